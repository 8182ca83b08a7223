// The analyser display's arithmetic, checked without drawing: the data image's packing and
// extents, the grid geometry, the mask, the animated values, the shader sources and the ranges,
// masks and styles the display hands to its parts.
#include "DisplayTestSupport.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace display_test;

namespace
{
    // The display mapping in double: x of a frequency and y of a level over a view.
    double xOf (double f, double fMin, double fMax, double w)
    {
        // Logarithmic frequency axis: fMin maps to 0 and fMax to w. For example, 1000 Hz between
        // 20 Hz and 20 kHz on a width of 400 gives ln 50 / ln 1000 × 400 ≈ 226.5.
        return std::log (f / fMin) / std::log (fMax / fMin) * w;
    }

    // Linear level axis, with lMax at the top (y = 0) and lMin at y = h. For example, -40 dB on a
    // -100..0 scale with h = 300 gives 300 − 60/100 × 300 = 120, the row the extents test below
    // expects.
    double yOf (double level, double lMin, double lMax, double h)
    {
        return h - (level - lMin) / (lMax - lMin) * h;
    }

    struct Rgb
    {
        int r, g, b;
    };

    // Bits 16–23 go to red, 8–15 to green and 0–7 to blue; anything above bit 23 is dropped. For
    // example, 102400 = 1 × 65536 + 144 × 256 gives 1, 144, 0.
    Rgb bytes (std::uint32_t p)
    {
        return { (int) (p >> 16) & 255, (int) (p >> 8) & 255, (int) p & 255 };
    }
}

//==============================================================================
TEST (PlotDataPacking, PacksFixedPointWithNineFractionalBitsAndClamps)
{
    // Every packed value in the table is (y + 200) × 512, clamped. For example, 0 dB gives 200 ×
    // 512 = 102400 and 123.25 gives 323.25 × 512 = 165504. Values below -200, and NaN, give 0,
    // which decodes to -200. Values above 16184 give 8388608 = 2^23, which decodes to 16184.
    const struct
    {
        float y;
        std::uint32_t packed;
        float decoded;
    } cases[] {
        { -250.0f, 0, -200.0f },
        { -200.0f, 0, -200.0f },
        { 0.0f, 102400, 0.0f },                   // red 1, green 144, blue 0
        { 1.0f / 512.0f, 102401, 1.0f / 512.0f },
        { 123.25f, 165504, 123.25f },
        { 16184.0f, 8388608, 16184.0f },
        { 20000.0f, 8388608, 16184.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0, -200.0f },
    };

    for (const auto& c : cases)
    {
        // Each value makes the same round trip as a data-image texel: packed, split into three
        // bytes, then unpacked.
        const auto p = packPlotPosition (c.y);
        EXPECT_EQ (p, c.packed) << c.y;
        const auto b = bytes (p);
        EXPECT_EQ (unpackPlotPosition ((std::uint8_t) b.r, (std::uint8_t) b.g, (std::uint8_t) b.b), c.decoded) << c.y;
    }

    const auto zero = bytes (packPlotPosition (0.0f));
    EXPECT_EQ (zero.r, 1);
    EXPECT_EQ (zero.g, 144);
    EXPECT_EQ (zero.b, 0);

    // Inside the range every value comes back to the nearest 1/512.
    juce::Random random (22);

    for (int i = 0; i < 10000; ++i)
    {
        // The largest y drawn here is 15800, below the 16184 clamp, so every sample should come
        // back exactly to the nearest step.
        const float y = -200.0f + random.nextFloat() * 16000.0f;
        const auto b = bytes (packPlotPosition (y));
        // The bound is half of a 1/512 step, plus a little float error that grows with the size of
        // y.
        EXPECT_NEAR (unpackPlotPosition ((std::uint8_t) b.r, (std::uint8_t) b.g, (std::uint8_t) b.b), y, 1.0 / 1024.0 + 1.0e-6 * std::abs (y));
    }
}

// A layer set up as the display's analyser layers are, on a 400 × 300 plot.
struct PlotWithLayer  : public ::testing::Test
{
    // Members are destroyed in reverse order. Since addLayer receives this member's address, the
    // layer must stay declared before the plot.
    PlotLayer layer;     // outlives the plot that draws it
    TestPlot plot;

    // These settings give the mapping of xOf and yOf over 400 × 300. For example, a flat -40 dB
    // lands on y = 120 in the extents test.
    void SetUp() override
    {
        layer.setRange (-100.0f, 0.0f, 20.0f, 20000.0f);
        layer.setCentred (false);
        layer.setInverted (true);
        layer.setOffset (0.0f);
        plot.addLayer (&layer);
        plot.setLayerBounds ({ 0, 0, 400, 300 });
        plot.setBounds (0, 0, 400, 300);
    }

    // Two points at the ends of the layer's frequency range give the same level on every column.
    void setFlat (double value)
    {
        const double f[] { 20.0, 20000.0 };
        const double v[] { value, value };
        layer.setData (f, v, 2);
    }
};

TEST_F (PlotWithLayer, DataImageRowsCarryTheColumns)
{
    std::vector<double> f, v;

    for (int i = 0; i < 50; ++i)
    {
        // The frequencies run from 20 × 1000^0 = 20 Hz at i = 0 up to 20 × 1000 = 20 kHz at i =
        // 49. Since sin² lies in [0, 1], the levels stay within -90..-10 dB.
        f.push_back (20.0 * std::pow (1000.0, i / 49.0));
        v.push_back (-90.0 + 80.0 * std::sin (i * 0.3) * std::sin (i * 0.3));
    }

    layer.setData (f.data(), v.data(), (int) f.size());

    std::vector<float> columns;
    layer.copyColumns (columns);
    // One column for each of the plot's 400 pixels.
    ASSERT_EQ (columns.size(), 400u);
    EXPECT_EQ (plot.getColumnsInUse(), 400);

    const auto image = plot.getDataImage();
    // The image is 1024 × 4: one row for each of the four layers (main, band, in, out, as the
    // LineQuads test reads them). Only the first 400 texels of row 0 are checked here.
    ASSERT_EQ (image.getWidth(), 1024);
    ASSERT_EQ (image.getHeight(), 4);

    for (int j = 0; j < 400; ++j)
    {
        const auto c = image.getPixelAt (j, 0);
        // The tolerance of 1/1024 is half of the 1/512 packing step.
        EXPECT_NEAR (unpackPlotPosition (c.getRed(), c.getGreen(), c.getBlue()), columns[(size_t) j], 1.0 / 1024.0) << j;
    }
}

// Lowest y, highest y, first x and last x.
static std::array<int, 4> extentsOf (const PlotLayer& layer)
{
    // Gathered in the order lowest y, highest y, first column, last column, so that one array
    // comparison checks all four.
    const auto& e = layer.getExtents();
    return { e.lowest, e.highest, e.firstColumn, e.lastColumn };
}

TEST_F (PlotWithLayer, ExtentsPadTheColumnsAndCollapseWhenNothingShows)
{
    // No data: every extent 0.
    plot.layerDataChanged (layer);
    EXPECT_EQ (extentsOf (layer), (std::array<int, 4> { 0, 0, 0, 0 }));

    // Flat at -40 dB: y = 120 on every column, padded by 8 pixels; the columns span the plot.
    setFlat (-40.0);
    // From the yOf mapping, 120 − 8 = 112 and 120 + 8 = 128. The column span is reported as 0 to
    // 401 for a 400-wide plot.
    EXPECT_EQ (extentsOf (layer), (std::array<int, 4> { 112, 128, 0, 401 }));

    // Entirely below the view: no column reaches it, so nothing is drawn across.
    setFlat (-150.0);
    // yOf (-150) = 300 + 150 = 450, so the padded rows are 442 and 458, below the 300-row view.
    // With no column in view, the first and last columns are both 0.
    EXPECT_EQ (extentsOf (layer), (std::array<int, 4> { 442, 458, 0, 0 }));

    // Below the view up to 1 kHz, then in it: the first column is where it rises into view.
    const double f[] { 20.0, 999.0, 1001.0, 20000.0 };
    const double v[] { -150.0, -150.0, -50.0, -50.0 };
    layer.setData (f, v, 4);
    const auto e = extentsOf (layer);
    // The step into view is at xOf (1000) ≈ 226.5. The first column sits the 8-pixel pad before
    // it, within 3 for the interpolation between 999 and 1001 Hz.
    EXPECT_NEAR (e[2], xOf (1000.0, 20.0, 20000.0, 400.0) - 8.0, 3.0);
    EXPECT_EQ (e[3], 401);
}

TEST_F (PlotWithLayer, ExtentsPadByTheScale)
{
    // The pad grows with the scale: 8 × 1.5 = 12 around row 120.
    plot.setScale (1.5f);
    setFlat (-40.0);
    EXPECT_EQ (extentsOf (layer), (std::array<int, 4> { 120 - 12, 120 + 12, 0, 401 }));
}

TEST_F (PlotWithLayer, MaskKeepsFadesAtZeroOrAboveAndSharesTooWideMargins)
{
    plot.setBounds (0, 0, 100, 300);
    // Negative values come back as 0. The two 80s do not fit the 100-wide plot and come back as 20
    // each, while 10 and 150 fit in the 300-row height and are kept.
    plot.setMask (-5, 3, -1, 4, 80, 80, 10, 150);
    const ViewMargins expected { 0, 3, 0, 4, 20, 20, 10, 150 };
    EXPECT_EQ (plot.getMask(), expected);

    // Values that fit are kept exactly as given.
    plot.setMask (1, 2, 3, 4, 30, 40, 5, 6);
    const ViewMargins unchanged { 1, 2, 3, 4, 30, 40, 5, 6 };
    EXPECT_EQ (plot.getMask(), unchanged);

    // As the shaders read it: outer and inner edges.
    const auto m = OpenGLPlot::maskVectors (unchanged, 100.0f, 300.0f);
    EXPECT_EQ (m.horizontal, (std::array<float, 4> { 30.0f, 60.0f, 31.0f, 58.0f }));
    EXPECT_EQ (m.vertical, (std::array<float, 4> { 5.0f, 294.0f, 8.0f, 290.0f }));
}

TEST_F (PlotWithLayer, ALayerTheDisplayDoesNotKnowIsIgnored)
{
    // This layer is never passed to addLayer. A change notice about it must leave the plot's
    // columns untouched, even though its data covers the whole range.
    PlotLayer stranger;
    stranger.setBounds (0, 0, 400, 300);
    const double f[] { 20.0, 20000.0 };
    const double v[] { 0.0, 0.0 };
    stranger.setData (f, v, 2);

    plot.layerDataChanged (stranger);
    EXPECT_EQ (plot.getColumnsInUse(), 0);
}

//==============================================================================
TEST (PlotGrid, SolidLinesAtDecadeMultiplesAndEvery10dB)
{
    const int w = 800, h = 500;
    // An 800 × 500 view from -130 to 10 dB and from 4 Hz to 26460 Hz, at scale 1.
    const auto grid = computePlotGrid (-130.0f, 10.0f, 4.0f, 26460.0f, w, h, 1.0f);

    // 20 Hz and 20 kHz are skipped; 30 kHz lies beyond the top.
    std::vector<double> frequencies { 10 };

    // 20 Hz is left out of the tens because it gets a dashed line instead.
    for (int m = 3; m <= 9; ++m)
        frequencies.push_back (10.0 * m);

    for (const double decade : { 100.0, 1000.0 })
        for (int m = 1; m <= 9; ++m)
            frequencies.push_back (decade * m);

    frequencies.push_back (10000);

    std::vector<float> xs, ys;

    for (const auto& l : grid.solid)
    {
        if (l.x1 == l.x2)
        {
            xs.push_back (l.x1);
            EXPECT_EQ (l.y1, 0.0f);
            // Vertical lines stop 20 pixels above the bottom, at 480.
            EXPECT_EQ (l.y2, (float) (h - 20));
        }
        else
        {
            ys.push_back (l.y1);
            EXPECT_EQ (l.x1, 0.0f);
            EXPECT_EQ (l.x2, (float) w);
        }
    }

    ASSERT_EQ (xs.size(), frequencies.size());

    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR (xs[i], std::floor (xOf (frequencies[i], 4.0, 26460.0, w)) - 0.5, 1.0e-3) << frequencies[i];

    // 0 dB down to -130 dB; 10 dB lies just above the view.
    ASSERT_EQ (ys.size(), 14u);

    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_NEAR (ys[i], yOf (-10.0 * (double) i, -130.0, 10.0, h) - 1.0, 1.0e-3);

    // -130 dB is the bottom of the level range, so the last line lies at 500 − 1 = 499.
    EXPECT_NEAR (ys.back(), h - 1.0, 1.0e-3);
}

TEST (PlotGrid, DashedLinesStandAt20HzAnd20kHzInsteadOfSolidOnes)
{
    const struct
    {
        float scale;
        float dash, period, bottom;
    } cases[] { { 1.0f, 2.0f, 4.0f, 480.0f }, { 1.25f, 2.5f, 5.0f, 475.0f }, { 1.5f, 3.0f, 6.0f, 470.0f } };

    for (const auto& c : cases)
    {
        const auto grid = computePlotGrid (-130.0f, 10.0f, 10.0f, 40000.0f, 800, 500, c.scale);

        for (const double f : { 20.0, 20000.0 })
        {
            // Dashed lines stand at the floored x itself, without the 0.5 offset the solid lines
            // get.
            const auto x = (float) std::floor (xOf (f, 10.0, 40000.0, 800.0));
            int dashes = 0;

            for (const auto& l : grid.dashed)
            {
                if (l.x1 != x)
                    continue;

                EXPECT_EQ (l.x2, x);
                EXPECT_NEAR (l.y1, dashes * c.period, 1.0e-3);
                EXPECT_NEAR (l.y2 - l.y1, c.dash, 1.0e-3);
                ++dashes;
            }

            // For example, 480 / 4 = 120 dashes at scale 1, 475 / 5 = 95 at 1.25, and ceil (470 /
            // 6) = 79 at 1.5.
            EXPECT_EQ (dashes, (int) std::ceil (c.bottom / c.period)) << f << " at " << c.scale;

            for (const auto& l : grid.solid)
                EXPECT_FALSE (l.x1 == l.x2 && std::abs (l.x1 - (x - 0.5f)) < 0.01f) << f;
        }
    }
}

//==============================================================================
TEST (LineSlabs, BandsOfRowsNeverOverlapAndCoverEachShownRegion)
{
    // Extents per layer (main, band, in, out) in view pixels, on a 772 × 525 view at scale 1.5.
    const std::array<float, 4> minY { 200, 150, 120, 300 }, maxY { 260, 400, 525, 525 };
    // In view pixels, before scaling.
    const std::array<float, 4> minX { 10, 20, 0, 100 }, maxX { 700, 600, 772, 500 };
    const float scale = 1.5f;
    // 772 × 1.5 = 1158 and 525 × 1.5 = 787.5, which rounds up to 788.
    const int w = 1158, h = 788;

    struct Case
    {
        bool in, out;
    };

    // Each on/off combination of the input and output spectra.
    for (const auto c : { Case { true, true }, Case { true, false }, Case { false, true }, Case { false, false } })
    {
        SCOPED_TRACE (std::to_string (c.in) + std::to_string (c.out));
        // The bottom of the analyser region is given as the full 525 rows here, so the spectra are
        // not cut.
        const auto slabs = lineSlabs (minY, maxY, minX, maxX, 772.0f, 525.0f, 525.0f, scale, w, h, c.in, c.out);

        // A pixel in two slabs would be blended twice.
        for (size_t i = 0; i < slabs.size(); ++i)
            for (size_t j = i + 1; j < slabs.size(); ++j)
                EXPECT_FALSE (slabs[i].area.intersects (slabs[j].area));

        // The region bits of the slab holding the pixel, or 0 if none holds it. Since slabs never
        // overlap, the first match is the only one.
        const auto regionsAt = [&slabs] (int x, int y)
        {
            for (const auto& s : slabs)
                if (s.area.contains (x, y))
                    return s.regions;

            return 0;
        };

        const int analyser = (c.in ? LineSlab::analyserIn : 0) | (c.out ? LineSlab::analyserOut : 0);

        // Inside each region, at its edges too, the slab there holds it; an analyser not shown
        // is in none.
        EXPECT_EQ (regionsAt (0, 180), analyser);
        // The input spectrum reaches x = 772 and y = 525 in the view, which is 1158 × 788 in the
        // framebuffer, so the last pixel (1157, 787) lies in it.
        EXPECT_EQ (regionsAt (1157, 787), analyser);
        // The band's minX 20 and minY 150 scale to 30 and 225.
        EXPECT_EQ (regionsAt (30, 226) & LineSlab::band, LineSlab::band);
        // The band's maxX 600 and maxY 400 scale to 900 and 600. Pixel (899, 430) lies inside both
        // limits.
        EXPECT_EQ (regionsAt (899, 430) & LineSlab::band, LineSlab::band);
        // The main curve's minX 10 and minY 200 scale to 15 and 300.
        EXPECT_EQ (regionsAt (15, 301) & LineSlab::main, LineSlab::main);
        // The main curve's maxX 700 and maxY 260 scale to 1050 and 390.
        EXPECT_EQ (regionsAt (1049, 389) & LineSlab::main, LineSlab::main);

        // Above every region nothing is drawn.
        EXPECT_EQ (regionsAt (500, 100), 0);

        for (const auto& s : slabs)
        {
            // No slab carries the bit of a hidden analyser, and every slab lies inside the
            // framebuffer.
            EXPECT_EQ (s.regions & ~analyser & (LineSlab::analyserIn | LineSlab::analyserOut), 0);
            EXPECT_TRUE (juce::Rectangle<int> (w, h).contains (s.area));
        }
    }
}

TEST (LineSlabs, SpectraEndAtTheirBottom)
{
    // The spectra stop at the bottom margin (371 of 525 view pixels); the band and main curves'
    // rows are not cut.
    const std::array<float, 4> minY { 380, 150, 120, 300 }, maxY { 520, 400, 525, 525 };
    const std::array<float, 4> minX { 10, 20, 0, 100 }, maxX { 700, 600, 772, 500 };

    for (const float scale : { 1.0f, 1.5f })
    {
        // The framebuffer size is the view size times the scale, rounded.
        const int w = juce::roundToInt (772 * scale), h = juce::roundToInt (525 * scale);
        const auto slabs = lineSlabs (minY, maxY, minX, maxX, 772.0f, 525.0f, 371.0f, scale, w, h);
        int analyserBottom = 0, mainBottom = 0;

        for (const auto& s : slabs)
        {
            if ((s.regions & (LineSlab::analyserIn | LineSlab::analyserOut)) != 0)
                analyserBottom = std::max (analyserBottom, s.area.getBottom());

            if ((s.regions & LineSlab::main) != 0)
                mainBottom = std::max (mainBottom, s.area.getBottom());
        }

        // A margin of a few pixels for rounding.
        EXPECT_GE (analyserBottom, (int) std::ceil (371.0f * scale)) << scale;
        // The spectra end at ceil (371 × scale), for example 557 at 1.5.
        EXPECT_LE (analyserBottom, (int) std::ceil (371.0f * scale) + 3) << scale;
        // The main curve's extent reaches 520 view rows, past 371, and its slabs still reach that
        // far.
        EXPECT_GE (mainBottom, (int) (520 * scale)) << scale;
    }
}

TEST (LineQuads, EachPixelGetsEveryLineAndFillThatCanReachIt)
{
    // A 200 × 120 view with 200 columns per layer: a main curve with a step, a band curve with a
    // dip, an input spectrum of one-column peaks (the steepest slopes there are, some at the
    // edges of strips) and an output spectrum rising from the bottom.
    constexpr int columns = 200, textureWidth = 256;
    constexpr float width = 200.0f, height = 120.0f, analyserBottom = 100.0f;
    // The fields are read below as reach.main, reach.band and reach.spectrum, each the distance
    // around the curve within which a pixel needs the line.
    const LineReach reach { 4.0f, 2.0f, 3.0f };

    // Rows 0 to 3 hold the main, band, input and output curves, which is the order needs () reads
    // them in.
    juce::Image data (juce::Image::RGB, textureWidth, 4, true);
    std::array<float, 4> minY, maxY, minX {}, maxX {};

    for (int r = 0; r < 4; ++r)
    {
        // The extremes are seeded so that the first column sets them. minX stays 0 and maxX stays
        // the full width for every layer.
        minY[(size_t) r] = 1.0e9f;
        maxY[(size_t) r] = -1.0e9f;
        maxX[(size_t) r] = width;

        for (int j = 0; j < columns; ++j)
        {
            // Row 0 steps from 40 to 55 at column 90. Row 1 dips down to 55 around column 60. Row
            // 2 peaks at 20 on columns 3 and 4 of every 16 and on column 100, and sits at 80
            // elsewhere. Row 3 falls from row 118 to about 38 across the columns.
            const float y = r == 0 ? (j < 90 ? 40.0f : 55.0f)
                          : r == 1 ? 30.0f + 25.0f * std::exp (-std::pow ((j - 60) / 8.0f, 2.0f))
                          : r == 2 ? (j % 16 == 3 || j % 16 == 4 || j == 100 ? 20.0f : 80.0f)
                                   : 118.0f - 0.4f * (float) j;
            const auto v = packPlotPosition (y);
            data.setPixelAt (j, r, juce::Colour ((std::uint8_t) (v >> 16), (std::uint8_t) (v >> 8), (std::uint8_t) v));
            // Padded by 8 on each side, the same padding the layers' own extents get at scale 1.
            minY[(size_t) r] = std::min (minY[(size_t) r], y - 8.0f);
            maxY[(size_t) r] = std::max (maxY[(size_t) r], y + 8.0f);
        }
    }

    std::vector<float> texels;
    // For each row and texel, this yields four floats, read below as the four columns a pixel's
    // line can reach, at index (row × textureWidth + t) × 4.
    unpackColumnNeighbours (data, columns, texels);

    struct Case
    {
        float scale;
        bool in, out;
        int strip;
    };

    // The strip widths cover 4 to 32, combined with the three scales and the input and output
    // spectra shown or hidden.
    for (const auto c : { Case { 1.0f, true, true, 4 }, Case { 1.25f, true, false, 8 }, Case { 1.5f, false, true, 16 },
                          Case { 1.0f, true, true, 32 }, Case { 1.5f, true, true, 4 } })
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale) + " in " + std::to_string (c.in) + " out "
                      + std::to_string (c.out) + " strip " + std::to_string (c.strip));
        const int w = juce::roundToInt (width * c.scale), h = juce::roundToInt (height * c.scale);
        const auto slabs = lineSlabs (minY, maxY, minX, maxX, width, height, analyserBottom, c.scale, w, h, c.in, c.out);
        std::vector<LineQuad> quads;
        // quads is filled with rectangles of framebuffer pixels, each tagged with the build it is
        // drawn with.
        lineQuads (slabs, texels.data(), textureWidth, columns, height, w, h, reach, c.strip, quads);

        // The build drawn at each pixel, 0 for none; never two, and only inside the slabs.
        std::vector<int> builds ((size_t) (w * h), 0);
        std::vector<int> regions ((size_t) (w * h), 0);

        for (const auto& s : slabs)
            for (int y = s.area.getY(); y < s.area.getBottom(); ++y)
                for (int x = s.area.getX(); x < s.area.getRight(); ++x)
                    regions[(size_t) (y * w + x)] = s.regions;

        int overlapping = 0, outside = 0;

        for (const auto& q : quads)
        {
            // Build 0 would mean nothing drawn, so no quad may carry it.
            ASSERT_TRUE (q.build > 0 && q.build < LineBuild::count);

            for (int y = q.area.getY(); y < q.area.getBottom(); ++y)
            {
                for (int x = q.area.getX(); x < q.area.getRight(); ++x)
                {
                    auto& b = builds[(size_t) (y * w + x)];
                    // A pixel already claimed by an earlier quad counts as an overlap, and a pixel
                    // outside every slab counts as outside.
                    overlapping += b != 0 ? 1 : 0;
                    outside += regions[(size_t) (y * w + x)] == 0 ? 1 : 0;
                    b = q.build;
                }
            }
        }

        EXPECT_EQ (overlapping, 0);
        EXPECT_EQ (outside, 0);

        // What each layer needs at a pixel: its line within the reach of the four columns the
        // pixel reads (either texel, should its position round the other way), its fill below.
        const auto needs = [&] (int row, int x, int y, float rowReach, bool fills)
        {
            // k is the pixel centre's position in columns, and viewY its position in view rows.
            const float k = ((float) x + 0.5f) / (float) w * (float) columns;
            const float viewY = ((float) y + 0.5f) / (float) h * height;
            int need = LineBuild::absent;

            // A position that lands exactly on a texel boundary may round either way in the
            // shader, so both neighbouring texels are checked.
            for (const float nudge : { -1.0e-3f, 1.0e-3f })
            {
                const int t = std::clamp ((int) std::floor (k + nudge), 0, textureWidth - 1);
                const float* v = texels.data() + (size_t) (row * textureWidth + t) * 4;
                const float lowest = std::min ({ v[0], v[1], v[2], v[3] });
                const float highest = std::max ({ v[0], v[1], v[2], v[3] });

                // A pixel within the reach of the four columns' span needs the line. A pixel below
                // the highest of them needs only the fill, for layers that fill. Elsewhere nothing
                // is needed.
                if (viewY >= lowest - rowReach && viewY <= highest + rowReach)
                    need = LineBuild::line;
                else if (fills && viewY > highest)
                    need = std::max (need, (int) LineBuild::fill);
            }

            return need;
        };

        int missing = 0, spectrumLinePixels = 0, spectrumPixels = 0;
        juce::Point<int> firstMissing;

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const int r = regions[(size_t) (y * w + x)];
                const int b = builds[(size_t) (y * w + x)];
                bool ok = true;

                if ((r & LineSlab::analyserIn) != 0)
                    ok = ok && LineBuild::analyserIn (b) >= needs (2, x, y, reach.spectrum, true);

                if ((r & LineSlab::analyserOut) != 0)
                    ok = ok && LineBuild::analyserOut (b) >= needs (3, x, y, reach.spectrum, true);

                if ((r & LineSlab::band) != 0)
                    ok = ok && LineBuild::band (b) >= needs (1, x, y, reach.band, true);

                if ((r & LineSlab::main) != 0)
                    ok = ok && (LineBuild::main (b) || needs (0, x, y, reach.main, false) == LineBuild::absent);

                // Only the first failing pixel is kept for the message. Every failure is counted.
                if (! ok && missing++ == 0)
                    firstMissing = { x, y };

                if ((r & LineSlab::analyserIn) != 0)
                {
                    ++spectrumPixels;
                    spectrumLinePixels += LineBuild::analyserIn (b) == LineBuild::line ? 1 : 0;
                }

                // A layer not shown is in no build.
                EXPECT_TRUE (c.in || LineBuild::analyserIn (b) == LineBuild::absent);
                EXPECT_TRUE (c.out || LineBuild::analyserOut (b) == LineBuild::absent);
            }
        }

        EXPECT_EQ (missing, 0) << "first at " << firstMissing.x << ", " << firstMissing.y;

        // And the lines are left out somewhere: the peaks' line reaches only part of the rows.
        if (c.in)
        {
            // If the line were built into every spectrum pixel, this would pass for the wrong
            // reason. The one-column peaks reach only some rows.
            EXPECT_LT (spectrumLinePixels, spectrumPixels * 3 / 4);
        }

        // Rectangles start on blocks of 4 columns and 4 rows counted from the framebuffer's
        // bottom, unless a slab's edge cuts them.
        for (const auto& q : quads)
        {
            const auto onSlabEdge = [&] (int v, bool column)
            {
                return std::any_of (slabs.begin(), slabs.end(), [&] (const LineSlab& s)
                {
                    return column ? (v == s.area.getX() || v == s.area.getRight())
                                  : (v == s.area.getY() || v == s.area.getBottom());
                });
            };

            EXPECT_TRUE (q.area.getX() % 4 == 0 || onSlabEdge (q.area.getX(), true));
            // Rows are counted from the framebuffer's bottom, so the alignment is checked on h −
            // y.
            EXPECT_TRUE ((h - q.area.getY()) % 4 == 0 || onSlabEdge (q.area.getY(), false)) << q.area.toString();
            EXPECT_TRUE ((h - q.area.getBottom()) % 4 == 0 || onSlabEdge (q.area.getBottom(), false)) << q.area.toString();
        }
    }
}

TEST (LineQuads, EveryBuildHoldsWhatItsNumberSays)
{
    // Each build number stands for one combination, and its defines say exactly that.
    std::set<juce::String> seen;

    // Builds run from 1 up to count − 1; 0 is no build.
    for (int build = 1; build < LineBuild::count; ++build)
    {
        const auto d = LineBuild::defines (build);
        EXPECT_TRUE (seen.insert (d).second) << build;
        // Decomposing a build and composing it again with of () gives the same number.
        EXPECT_EQ (LineBuild::of (LineBuild::analyserIn (build), LineBuild::analyserOut (build), LineBuild::band (build),
                                  LineBuild::main (build)), build);
        EXPECT_EQ (d.contains ("WITH_ANALYSER_IN 1"), LineBuild::analyserIn (build) != LineBuild::absent) << build;
        EXPECT_EQ (d.contains ("WITH_ANALYSER_IN_LINE 1"), LineBuild::analyserIn (build) == LineBuild::line) << build;
        EXPECT_EQ (d.contains ("WITH_ANALYSER_OUT 1"), LineBuild::analyserOut (build) != LineBuild::absent) << build;
        EXPECT_EQ (d.contains ("WITH_ANALYSER_OUT_LINE 1"), LineBuild::analyserOut (build) == LineBuild::line) << build;
        EXPECT_EQ (d.contains ("WITH_BAND 1"), LineBuild::band (build) != LineBuild::absent) << build;
        EXPECT_EQ (d.contains ("WITH_BAND_LINE 1"), LineBuild::band (build) == LineBuild::line) << build;
        EXPECT_EQ (d.contains ("WITH_MAIN 1"), LineBuild::main (build)) << build;
        // No build in this set enables the crosshair.
        EXPECT_TRUE (d.contains ("WITH_CROSSHAIR 0")) << build;
    }
}

TEST (AnimatedValue, CoversItsShareOfTheDistancePerTenMillisecondFrame)
{
    // k = -20 ln c; the share per 10 ms frame is 2^(-k / 100).
    const struct
    {
        double c, share;
    } cases[] { { 0.1, 0.727 }, { 0.0005, 0.349 }, { 0.005, 0.480 }, { 0.001, 0.384 } };

    for (const auto& c : cases)
    {
        AnimatedValue v;
        // For example, c = 0.1 gives k ≈ 46.05, and 2^(-0.4605) ≈ 0.727 of the way from 0 to 1
        // after 10 ms.
        v.setRate (-20.0 * std::log (c.c));
        v.setTarget (1.0);
        // The argument is the frame's length in seconds.
        v.update (0.01);
        EXPECT_NEAR (v.getValue(), c.share, 0.0005) << c.c;

        // The speed is one of time, not frames: two 5 ms frames cover what one 10 ms frame does.
        AnimatedValue halves;
        halves.setRate (v.getRate());
        halves.setTarget (1.0);
        halves.update (0.005);
        halves.update (0.005);
        // Two half-length frames compound to the same share, within rounding.
        EXPECT_NEAR (halves.getValue(), v.getValue(), 1.0e-12) << c.c;
    }
}

TEST (AnimatedValue, ZeroLengthFramesStayLongPausesArriveAndTheFirstFrameJumps)
{
    AnimatedValue v;
    v.setRate (-20.0 * std::log (0.0005));
    v.setTarget (1.0);

    // A frame of zero length leaves the value where it was.
    v.update (0.0);
    EXPECT_EQ (v.getValue(), 0.0);

    // A pause of 2 s brings the value to within 1e-5 of the target.
    v.update (2.0);
    EXPECT_NEAR (v.getValue(), 1.0, 1.0e-5);

    AnimatedValue first;
    first.setRate (v.getRate());
    first.setTarget (0.4);
    // jumpToTarget sets the value exactly, with no share applied.
    first.jumpToTarget();
    EXPECT_EQ (first.getValue(), 0.4);
}

TEST (AnimatedValue, ReportsMovementUntilSettledAndOnceMore)
{
    AnimatedValue v;
    v.setRate (-20.0 * std::log (0.1));
    // Before any target is set, the value is not moving.
    EXPECT_FALSE (v.isMoving());

    v.setTarget (1.0);
    EXPECT_TRUE (v.isMoving());

    int frames = 0;

    // Capped at 1000 frames so that a value that never settles fails the checks instead of
    // hanging.
    while (v.isMoving() && frames < 1000)
    {
        v.update (0.01);
        ++frames;
    }

    // Once it stops reporting movement, the value sits exactly on the target, not just near it.
    EXPECT_EQ (v.getValue(), 1.0);
    EXPECT_LT (frames, 50);
    EXPECT_FALSE (v.isMoving());
}

TEST (AnimatedValue, AnglesTakeTheShorterWayRound)
{
    constexpr double pi = 3.14159265358979323846;
    AnimatedValue v;
    v.setAngular (true);
    v.setRate (-20.0 * std::log (0.1));
    v.setTarget (-pi + 0.1);
    v.jumpToTarget();

    // Across ±π the gap is 0.2. Going the other way round would cover nearly 2π.
    v.setTarget (pi - 0.1);
    v.update (0.01);

    // Down through -pi rather than up through 0.
    EXPECT_LT (v.getValue(), -pi + 0.1);
    // One 10 ms frame at c = 0.1 covers 0.727 of the 0.2 gap, taking the value below -π.
    EXPECT_NEAR (v.getValue(), -pi + 0.1 - 0.2 * 0.727, 0.001);
}

//==============================================================================
TEST (ShaderSections, EachStageTakesTheLinesBetweenItsMarkerAndTheOther)
{
    const juce::String text = "header line\r\n"
                              "#vertex___ stage\r\n"
                              "a = 1;\r\n"
                              "\r\n"
                              "#fragment___\r\n"
                              "b = 2;\r\n"
                              "#vertex___\r\n"
                              "c = 3;\r\n";

    // The two vertical blocks are joined in order. The header before any marker is dropped, and so
    // are the marker lines, together with the text after a marker.
    EXPECT_EQ (extractShaderSection (text, ShaderStage::vertex), "a = 1;\r\n\r\nc = 3;\r\n\n");
    // The fragment section ends where the next vertical marker starts.
    EXPECT_EQ (extractShaderSection (text, ShaderStage::fragment), "b = 2;\r\n");

    // No marker, no section.
    EXPECT_EQ (extractShaderSection ("a = 1;\n#fragment___\nb;\n", ShaderStage::vertex), "");

    // A break inside single quotes does not split: the joined line holds the other marker and
    // ends the section before anything is collected (which is why the sources hold no quotes).
    EXPECT_EQ (extractShaderSection ("#fragment___\nx 'y\n#vertex___' z\nw\n", ShaderStage::fragment), "");
    // Inside single quotes the line break is kept within the collected text.
    EXPECT_EQ (extractShaderSection ("#fragment___\nx 'y\nz' w\n", ShaderStage::fragment), "x 'y\nz' w\n\n");
}

TEST (ShaderSections, EmbeddedProgramsHaveBothStagesAt330WithoutQuotes)
{
    // Each shader program embedded in the binary, looked up by name with its size.
    for (const char* name : { OpenGLPlot::lineShaderResource, OpenGLPlot::rulerShaderResource, OpenGLPlot::handleShaderResource })
    {
        int size = 0;
        const char* data = lookupResource (name, size);
        ASSERT_NE (data, nullptr) << name;

        const juce::String text (juce::CharPointer_UTF8 (data), (size_t) size);
        // Single quotes would make the section splitter join lines, as the test above shows.
        EXPECT_FALSE (text.containsChar ('\'')) << name;
        // The first line break is part of a "\r\n", the line ending the expected "#version
        // 330\r\n" needs.
        EXPECT_EQ (text.indexOf ("\n"), text.indexOf ("\r\n") + 1) << name;

        for (const auto stage : { ShaderStage::vertex, ShaderStage::fragment })
            EXPECT_TRUE (extractShaderSection (text, stage).startsWith ("#version 330\r\n")) << name;
    }
}

//==============================================================================
// The display laid out without a window, at the editor's range.
struct DisplayLayout  : public ::testing::Test
{
    FrequencyMagnitudeDisplay display;
    BandHandleArea handles;

    // One handle on a 1000 × 600 display, from -130 to 10 dB and from 4 Hz to 198 kHz.
    void SetUp() override
    {
        display.getPlot().setHandleArea (&handles);
        handles.addHandle ("I", juce::Colour (0xffffcc99), 1000.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
        handles.setBounds ({ 0, 0, 1000, 600 });
        display.setBounds (0, 0, 1000, 600);
        display.setRange (-130.0f, 10.0f, 4.0f, 198000.0f);
    }
};

TEST_F (DisplayLayout, BandCurvesHandlesAndTheirRulerShareOneLevelScale)
{
    // Band levels are the display's divided by 10/3; 0 dB of a band lies at 9/42 of the height
    // for the band layers, the handles and the second level ruler alike.
    const double h = 600.0;
    const auto& ruler2 = display.getVerticalRuler2();

    for (int i = 0; i < 2; ++i)
    {
        auto& layer = display.getLayer (i);
        // -130 / (10/3) = -39 and 10 / (10/3) = 3.
        EXPECT_FLOAT_EQ (layer.getMinValue(), -130.0f / 3.3333333f);
        EXPECT_FLOAT_EQ (layer.getMaxValue(), 10.0f / 3.3333333f);
        EXPECT_EQ (layer.getOffset(), -9.0f);
        EXPECT_NEAR (layer.valueToPosition (0.0f), 9.0 / 42.0 * h, 0.01);
    }

    EXPECT_NEAR (handles.yOfGain (0.0f), 9.0 / 42.0 * h, 0.01);
    // The second ruler spans -33 to 9 dB, 42 dB in all, so 0 dB lies 9/42 of the way down: 600 ×
    // 9/42 ≈ 128.57.
    EXPECT_NEAR (ruler2.yOfLevel (0.0f), 9.0 / 42.0 * h, 0.01);
    EXPECT_NEAR (ruler2.getMinLevel(), -33.0f, 1.0e-4);
    EXPECT_NEAR (ruler2.getMaxLevel(), 9.0f, 1.0e-4);

    // The spectra use the display's own levels.
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ (display.getLayer (i).getMinValue(), -130.0f);
        EXPECT_EQ (display.getLayer (i).getMaxValue(), 10.0f);
        EXPECT_EQ (display.getLayer (i).getOffset(), -10.0f);
    }

    // Both rulers take the display's own level and frequency range.
    for (const Ruler* r : std::initializer_list<const Ruler*> { &display.getVerticalRuler(), &display.getHorizontalRuler() })
    {
        EXPECT_EQ (r->getMinLevel(), -130.0f);
        EXPECT_EQ (r->getMaxFrequency(), 198000.0f);
    }

    EXPECT_EQ (display.getPlot().getMinLevel(), -130.0f);
    EXPECT_EQ (display.getPlot().getMaxFrequency(), 198000.0f);
    // Handles use the same log mapping as the plot: ln 250 / ln 49500 × 1000 ≈ 510.8.
    EXPECT_NEAR (handles.xOfFrequency (1000.0f), xOf (1000.0, 4.0, 198000.0, 1000.0), 0.01);
}

TEST_F (DisplayLayout, NyquistSetsTheTopOfTheFrequencyAxis)
{
    display.setNyquist (22050.0f);
    // The top is 1.2 × Nyquist: 22050 × 1.2 = 26460.
    EXPECT_EQ (display.getMaxFrequency(), 26460.0f);
    EXPECT_EQ (display.getPlot().getMaxFrequency(), 26460.0f);
    EXPECT_EQ (display.getHorizontalRuler().getNyquist(), 22050.0f);
    EXPECT_EQ (display.getLayer (2).getMaxFrequency(), 26460.0f);
}

TEST_F (DisplayLayout, PartsAndMasksScaleAsTheyAreDefined)
{
    // trunc (scale × size) of the sizes at scale 1 (written + 0.5 there); W = 1000, H = 600.
    const struct
    {
        float scale;
        juce::Rectangle<int> logo, horizontal, vertical, vertical2;
        ViewMargins plotMask, layer0, layer1, layer2;
    } cases[] {
        { 1.0f, { 2, 452, 150, 148 }, { 0, 444, 1000, 26 }, { -11, 0, 52, 600 }, { 28, 0, 20, 600 },
          { 34, 20, 30, 50, 46, 20, 10, 150 }, { 100, 50, 0, 50, 40, 0, 0, 154 }, { 100, 50, 0, 50, 26, 0, 0, 154 },
          { 60, 50, 0, 50, 36, 0, 0, 154 } },
        { 1.25f, { 3, 415, 188, 185 }, { 0, 405, 1000, 33 }, { -14, 0, 65, 600 }, { 35, 0, 25, 600 },
          { 43, 25, 38, 63, 58, 25, 13, 188 }, { 125, 63, 0, 63, 50, 0, 0, 193 }, { 125, 63, 0, 63, 33, 0, 0, 193 },
          { 75, 63, 0, 63, 45, 0, 0, 193 } },
        { 1.5f, { 3, 378, 225, 222 }, { 0, 366, 1000, 39 }, { -17, 0, 78, 600 }, { 42, 0, 30, 600 },
          { 51, 30, 45, 75, 69, 30, 15, 225 }, { 150, 75, 0, 75, 60, 0, 0, 231 }, { 150, 75, 0, 75, 39, 0, 0, 231 },
          { 90, 75, 0, 75, 54, 0, 0, 231 } },
    };

    for (const auto& c : cases)
    {
        display.setScale (c.scale);
        EXPECT_EQ (display.getLogo().getBounds(), c.logo) << c.scale;
        EXPECT_EQ (display.getHorizontalRuler().getBounds(), c.horizontal) << c.scale;
        EXPECT_EQ (display.getVerticalRuler().getBounds(), c.vertical) << c.scale;
        EXPECT_EQ (display.getVerticalRuler2().getBounds(), c.vertical2) << c.scale;
        // The plot keeps the display's full size at every scale; only its mask changes.
        EXPECT_EQ (display.getPlot().getBounds(), juce::Rectangle<int> (0, 0, 1000, 600));
        EXPECT_EQ (display.getPlot().getMask(), c.plotMask) << c.scale;
        EXPECT_EQ (display.getLayer (0).getMargins(), c.layer0) << c.scale;
        EXPECT_EQ (display.getLayer (1).getMargins(), c.layer1) << c.scale;
        EXPECT_EQ (display.getLayer (2).getMargins(), c.layer2) << c.scale;
        // Both spectra share layer 2's margins.
        EXPECT_EQ (display.getLayer (3).getMargins(), c.layer2) << c.scale;

        // The outline widths are 1.25, 0.5 and 0.9, each multiplied by the scale.
        EXPECT_EQ (display.getLayer (0).getOutlineWidth(), 1.25f * c.scale);
        EXPECT_EQ (display.getLayer (1).getOutlineWidth(), 0.5f * c.scale);
        EXPECT_EQ (display.getLayer (2).getOutlineWidth(), 0.9f * c.scale);
        EXPECT_EQ (display.getPlot().getScale(), c.scale);
        EXPECT_EQ (handles.getScale(), c.scale);
        EXPECT_EQ (display.getLogo().scale, c.scale);
    }
}

TEST_F (DisplayLayout, StylesFollowVisibilityAndDimming)
{
    // The main curve takes the colour of the handle added in SetUp.
    EXPECT_EQ (display.getLayer (0).getOutlineColour(), juce::Colour (0xffffcc99));
    EXPECT_EQ (display.getLayer (2).getOutlineColour(), FrequencyMagnitudeDisplay::analyserLineColour);
    EXPECT_TRUE (display.getLayer (3).isFillEnabled());
    EXPECT_EQ (display.getLayer (3).getFillColour(), FrequencyMagnitudeDisplay::analyserFillColour);

    // "In" shown, "out" hidden at first.
    EXPECT_EQ (display.getLayer (2).getLineThickness(), 1.0f);
    // A hidden spectrum has a line thickness of 0.
    EXPECT_EQ (display.getLayer (3).getLineThickness(), 0.0f);

    display.setAnalyserOutVisible (true);
    display.setAnalyserInVisible (false);
    EXPECT_EQ (display.getLayer (2).getLineThickness(), 0.0f);
    EXPECT_EQ (display.getLayer (3).getLineThickness(), 1.0f);

    display.setDimmed (true);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (display.getLayer (i).getLineThickness(), i == 2 ? 0.0f : 0.4f) << i;

    EXPECT_NEAR (display.getHorizontalRuler().getAlpha(), 0.3f, 0.005f);
    EXPECT_NEAR (display.getVerticalRuler().getAlpha(), 0.3f, 0.005f);
    EXPECT_NEAR (display.getVerticalRuler2().getAlpha(), 0.3f, 0.005f);
    // The rulers fade to 0.3 while the logo keeps full alpha.
    EXPECT_EQ (display.getLogo().getAlpha(), 1.0f);

    display.setDimmed (false);
    // Undimming gives back thickness 1 and full alpha.
    EXPECT_EQ (display.getLayer (0).getLineThickness(), 1.0f);
    EXPECT_EQ (display.getVerticalRuler().getAlpha(), 1.0f);
}

TEST_F (DisplayLayout, BandRegionBecomesTheDividePositions)
{
    display.setBandRegion (100.0f, 10000.0f);
    const auto d = display.getPlot().getDividePositions();
    // ln 25 / ln 49500 × 1000 ≈ 297.8, and for 10 kHz, ln 2500 / ln 49500 × 1000 ≈ 723.8.
    EXPECT_NEAR (d[0], xOf (100.0, 4.0, 198000.0, 1000.0), 0.01);
    EXPECT_NEAR (d[1], xOf (10000.0, 4.0, 198000.0, 1000.0), 0.01);
}

TEST_F (DisplayLayout, SoloAddsTheBandCurveToTheOutputSpectrumOnly)
{
    const auto grid = logGrid (64, 4.0, 198000.0);
    const auto n = grid.size();
    std::vector<double> main (n), out (n), band (n), in (n, -80.0);

    for (size_t i = 0; i < n; ++i)
    {
        main[i] = -6.0 * std::sin (0.1 * (double) i);
        out[i] = -70.0 + 0.2 * (double) i;
        band[i] = 3.0 * std::cos (0.2 * (double) i);
    }

    // The columns a layer set up like the given one draws for a table.
    const auto columnsFor = [&] (PlotLayer& like, const std::vector<double>& values)
    {
        // A fresh layer set up like the given one turns the expected table into columns, so the
        // exact comparison below does not depend on how columns are computed.
        PlotLayer reference;
        reference.setBounds (like.getBounds());
        reference.setRange (like.getMinValue(), like.getMaxValue(), like.getMinFrequency(), like.getMaxFrequency());
        reference.setCentred (false);
        reference.setInverted (true);
        reference.setOffset (like.getOffset());
        reference.setOpenGLMode (true);
        reference.setData (grid.data(), values.data(), (int) n);
        return reference.getColumns();
    };

    for (const bool solo : { false, true })
    {
        // The argument order, as used here: grid, main, out, count, band, in, solo.
        display.setCurves (grid.data(), main.data(), out.data(), (int) n, band.data(), in.data(), solo);

        std::vector<double> combined (n);

        // With solo on, the output spectrum is drawn as main + out + band; without it, as main +
        // out.
        for (size_t i = 0; i < n; ++i)
            combined[i] = main[i] + out[i] + (solo ? band[i] : 0.0);

        EXPECT_EQ (display.getLayer (3).getColumns(), columnsFor (display.getLayer (3), combined)) << solo;
        // The main and band layers show their own tables whether or not solo is on.
        EXPECT_EQ (display.getLayer (0).getColumns(), columnsFor (display.getLayer (0), main)) << solo;
        EXPECT_EQ (display.getLayer (1).getColumns(), columnsFor (display.getLayer (1), band)) << solo;
    }
}
