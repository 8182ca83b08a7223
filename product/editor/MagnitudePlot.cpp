/*
 * Draws the analyser plot with OpenGL on the context's render thread. layerDataChanged, called
 * from the message thread under plotLock, packs each layer's column positions into one row of an
 * RGB image and records its extents; the next render unpacks that image into float texels and
 * uploads them. render then draws the grid lines, then the curves with the line shader, then the
 * handles. The curves cover either the whole view or only rectangles that lineSlabs and lineQuads
 * cut out, each drawn with a build holding just the code it needs. When nothing it reads has
 * changed, a frame blits the passes kept from the last one. Layer alphas, the crosshair and the
 * handle glows animate towards their targets, and finishFrame keeps requesting frames while any of
 * them moves.
 */
#include "product/editor/MagnitudePlot.h"

#include "framework/lookandfeel/Palette.h"
#include "framework/lookandfeel/ScalableLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace juce::gl;

namespace
{
    // The plot's background, 0xff232527 with its brightness × 1.2 by the looks' HSB arithmetic;
    // in high contrast the colour itself.
    const juce::Colour background (0xff2a2c2f);
    const juce::Colour highContrastBackground (0xff232527);

    // Grid colours: the solid lines and the dashed lines at the ends of the audible range.
    const juce::Colour solidGridColour (0x20f0f0f0);
    const juce::Colour dashedGridColour (0x3bf0f0f0);

    // Per-frame share c of the remaining distance at 10 ms frames, as k = -20 ln c.
    double rateFor (double c) noexcept
    {
        // Examples: c = 0.1 gives k ≈ 46.1, c = 0.005 gives ≈ 106, and c = 0.0005 gives ≈ 152.
        return -20.0 * std::log (c);
    }

    float linear (std::uint8_t channel) noexcept
    {
        // Channels are converted with a 2.2 power curve; 128 becomes about 0.22.
        return std::pow ((float) channel / 255.0f, 2.2f);
    }

    // Framebuffer columns per strip of the line pass's rectangles. Narrower strips fit the
    // curves closer, but each rectangle is two triangles, and a software rasteriser shades the
    // blocks along their shared edge once for each: measured best at 32 (4 to 64 tried).
    constexpr int lineStripWidth = 32;

    int truncated (float value) noexcept
    {
        // Positions can be far outside the view; keep the conversion defined.
        return (int) std::clamp (value, -1.0e9f, 1.0e9f);
    }
}

// Returns bands of framebuffer rows that never overlap. Each band spans the union of the columns
// of every area touching it and carries the OR of their region flags. Example: area A at rows 0 to
// 100, columns 0 to 50, and area B at rows 50 to 150, columns 40 to 200, give edges 0, 50, 100,
// 150. That makes three slabs: rows 0 to 50 over columns 0 to 50 (A), rows 50 to 100 over columns
// 0 to 200 (A and B), and rows 100 to 150 over columns 40 to 200 (B).
std::vector<LineSlab> lineSlabs (const std::array<float, 4>& minY, const std::array<float, 4>& maxY,
                                 const std::array<float, 4>& minX, const std::array<float, 4>& maxX,
                                 float width, float height, float analyserBottom, float renderingScale,
                                 int physicalWidth, int physicalHeight,
                                 bool analyserInShown, bool analyserOutShown)
{
    // The rows and columns each region of the line program may touch (analyser spectra from
    // the higher one's top down to their bottom, the band curve down to 55 % of the height, the main curve between
    // its extents), in framebuffer pixels down from the top, with a margin for rounding.
    struct Area
    {
        int top, bottom, left, right, region;
    };

    const auto rows = [&] (float top, float bottom) -> std::pair<int, int>
    {
        // The view range is cut to one pixel beyond each side, scaled, rounded outwards with 2
        // more rows and clamped to the framebuffer. Example at scale 2: top 10 gives row 18, and
        // bottom 50.3 gives 101 + 2 = 103.
        return { std::clamp ((int) std::floor (std::max (-1.0f, top) * renderingScale) - 2, 0, physicalHeight),
                 std::clamp ((int) std::ceil (std::min (height + 1.0f, bottom) * renderingScale) + 2, 0, physicalHeight) };
    };

    const auto columns = [&] (float left, float right) -> std::pair<int, int>
    {
        return { std::clamp ((int) std::floor (std::max (-1.0f, left) * renderingScale) - 2, 0, physicalWidth),
                 std::clamp ((int) std::ceil (std::min (width + 1.0f, right) * renderingScale) + 2, 0, physicalWidth) };
    };

    std::vector<Area> areas;

    const auto add = [&] (int region, float top, float bottom, float left, float right)
    {
        // A layer whose extents were collapsed to 0, 0 fails top < bottom and adds no area.
        if (! (top < bottom && left <= right))
            return;

        const auto [t, b] = rows (top, bottom);
        const auto [l, r] = columns (left, right);

        if (t < b && l < r)
            areas.push_back ({ t, b, l, r, region });
    };

    // Both spectra share one area that reaches from the higher of their tops down to the analyser
    // bottom.
    if (analyserInShown || analyserOutShown)
        add ((analyserInShown ? LineSlab::analyserIn : 0) | (analyserOutShown ? LineSlab::analyserOut : 0),
             std::min (minY[2], minY[3]), std::min (height, analyserBottom), std::min (minX[2], minX[3]),
             std::max (maxX[2], maxX[3]));

    // The band curve's area always runs down to 55 % of the height, whatever its own lowest
    // extent.
    add (LineSlab::band, minY[1], 0.55f * height, minX[1], maxX[1]);
    add (LineSlab::main, minY[0], maxY[0], minX[0], maxX[0]);

    std::vector<int> edges;

    for (const auto& a : areas)
    {
        edges.push_back (a.top);
        edges.push_back (a.bottom);
    }

    std::sort (edges.begin(), edges.end());
    // Each pair of neighbouring edges bounds one candidate band.
    edges.erase (std::unique (edges.begin(), edges.end()), edges.end());

    // Bands of rows that never overlap, so no pixel is blended twice.
    std::vector<LineSlab> slabs;

    for (size_t i = 1; i < edges.size(); ++i)
    {
        const int top = edges[i - 1];
        const int bottom = edges[i];
        int left = physicalWidth, right = 0, regions = 0;

        for (const auto& a : areas)
        {
            // Half-open test: an area ending exactly where the band starts does not touch it.
            if (a.top < bottom && a.bottom > top)
            {
                left = std::min (left, a.left);
                right = std::max (right, a.right);
                regions |= a.region;
            }
        }

        // A band lying in a gap between areas keeps left = physicalWidth and right = 0, and is
        // dropped.
        if (left < right)
            slabs.push_back ({ { left, top, right - left, bottom - top }, regions });
    }

    return slabs;
}

juce::String LineBuild::defines (int build)
{
    // Each build turns into 0/1 preprocessor switches for the line shader. The crosshair is always
    // off in these builds, because render draws the crosshair only through the whole program.
    const auto flag = [] (const char* name, bool on) { return juce::String ("#define ") + name + (on ? " 1\n" : " 0\n"); };

    return flag ("WITH_ANALYSER_IN", analyserIn (build) != absent)
         + flag ("WITH_ANALYSER_IN_LINE", analyserIn (build) == line)
         + flag ("WITH_ANALYSER_OUT", analyserOut (build) != absent)
         + flag ("WITH_ANALYSER_OUT_LINE", analyserOut (build) == line)
         + flag ("WITH_BAND", band (build) != absent)
         + flag ("WITH_BAND_LINE", band (build) == line)
         + flag ("WITH_MAIN", main (build))
         + flag ("WITH_CROSSHAIR", false);
}

// Each slab is walked in strips of stripWidth columns. For each strip the rows where each layer's
// line can fall are found from the texels, which splits the strip into row segments. Every segment
// gets a quad whose build says, per layer, line, fill or absent. A quad continues the previous
// strip's quad when the build and the rows match and the two meet, so a steady curve gives a few
// wide quads instead of many narrow ones.
void lineQuads (const std::vector<LineSlab>& slabs, const float* texels, int texelWidth, int columnsInUse,
                float height, int physicalWidth, int physicalHeight, LineReach reach, int stripWidth,
                std::vector<LineQuad>& quads)
{
    quads.clear();

    if (height <= 0.0f || physicalHeight <= 0 || stripWidth <= 0)
        return;

    // Converts view pixels to framebuffer rows; at a rendering scale of 2 this is 2.
    const float rowsPerPixel = (float) physicalHeight / height;
    const float columns = (float) columnsInUse;

    // Blocks of 4 rows count from the bottom of the framebuffer, where the rasteriser's do.
    const auto alignUp = [physicalHeight] (int y) { return physicalHeight - (physicalHeight - y + 3) / 4 * 4; };
    // Both round to a multiple of 4 counted from the framebuffer's bottom. alignUp moves upwards
    // and alignDown moves downwards. Example with physicalHeight 100: alignUp (10) = 100 - 92 = 8,
    // and alignDown (10) = 100 - 88 = 12.
    const auto alignDown = [physicalHeight] (int y) { return physicalHeight - (physicalHeight - y) / 4 * 4; };

    // The rows of one layer in one strip: its line from lineTop to lineBottom, its fill below.
    struct Zone
    {
        int lineTop, lineBottom;
    };

    // The highest and lowest value the strip's pixels read of a row (one texel of margin each
    // side for the rounding of their positions), widened by the reach, in framebuffer rows.
    const auto zoneOf = [&] (int row, int x0, int x1, float rowReach) -> Zone
    {
        // Without texels, the line zone covers the whole height, so every row is drawn as line.
        if (texels == nullptr || texelWidth <= 0)
            return { 0, physicalHeight };

        // Maps a framebuffer column's centre to a data column. Example: physicalWidth 200 and 100
        // columns in use map x = 10 to floor (5.25) = 5.
        const auto texelAt = [&] (int x) { return (int) std::floor (((float) x + 0.5f) / (float) physicalWidth * columns); };
        const int first = std::clamp (texelAt (x0) - 1, 0, texelWidth - 1);
        const int last = std::clamp (texelAt (x1 - 1) + 1, 0, texelWidth - 1);
        // Each texel holds four floats (its column's neighbours), and the row index picks the
        // layer.
        const float* t = texels + (size_t) (row * texelWidth + first) * 4;
        float lowest = t[0], highest = t[0];

        for (int i = 0; i < (last - first + 1) * 4; ++i)
        {
            lowest = std::min (lowest, t[i]);
            highest = std::max (highest, t[i]);
        }

        const auto top = (lowest - rowReach) * rowsPerPixel;
        const auto bottom = (highest + rowReach) * rowsPerPixel;
        // One more row each side, and the alignment, only widen the zone.
        return { alignUp ((int) std::clamp (std::floor (top), -1.0e6f, 1.0e6f) - 1),
                 alignDown ((int) std::clamp (std::ceil (bottom), -1.0e6f, 1.0e6f) + 1) };
    };

    // The quads of the strip before, still open to be widened.
    std::vector<size_t> open, nowOpen;
    std::vector<int> edges;

    for (const auto& slab : slabs)
    {
        const auto& r = slab.area;
        open.clear();

        // Strips start on a multiple of 4 columns, so strip boundaries follow the 4-column blocks.
        // The first strip is clipped to the slab's left edge.
        for (int x0 = r.getX() / 4 * 4; x0 < r.getRight(); x0 += stripWidth)
        {
            const int left = std::max (x0, r.getX());
            const int right = std::min (x0 + stripWidth, r.getRight());
            const int top = r.getY(), bottom = r.getBottom();

            const bool in = (slab.regions & LineSlab::analyserIn) != 0;
            const bool out = (slab.regions & LineSlab::analyserOut) != 0;
            const bool band = (slab.regions & LineSlab::band) != 0;
            const bool main = (slab.regions & LineSlab::main) != 0;
            const Zone none { bottom, bottom };
            const Zone zones[] { in ? zoneOf (2, left, right, reach.spectrum) : none,
                                 out ? zoneOf (3, left, right, reach.spectrum) : none,
                                 band ? zoneOf (1, left, right, reach.band) : none,
                                 main ? zoneOf (0, left, right, reach.main) : none };

            // The segment boundaries are the strip's own top and bottom plus every zone boundary
            // strictly inside it.
            edges.assign ({ top, bottom });

            for (const auto& z : zones)
                for (const int e : { z.lineTop, z.lineBottom })
                    if (e > top && e < bottom)
                        edges.push_back (e);

            std::sort (edges.begin(), edges.end());
            edges.erase (std::unique (edges.begin(), edges.end()), edges.end());

            // Spectra and the band curve fill below their lines; the main curve does not.
            const auto reachOf = [] (const Zone& z, int y, bool fills)
            {
                // Rows inside the zone are line. Rows below it are fill for the layers that fill,
                // and absent otherwise; rows above it are always absent.
                return y >= z.lineTop && y < z.lineBottom ? LineBuild::line
                                                          : fills && y >= z.lineBottom ? LineBuild::fill : LineBuild::absent;
            };

            nowOpen.clear();
            int segmentTop = top, segmentBuild = 0;

            const auto close = [&] (int segmentBottom)
            {
                // Build 0 draws nothing, so it gets no quad, and an empty segment is skipped.
                if (segmentBuild == 0 || segmentBottom <= segmentTop)
                    return;

                for (const auto i : open)
                {
                    auto& q = quads[i];

                    // Only quads opened by the previous strip are candidates, so merging never
                    // joins quads with a gap between them.
                    if (q.build == segmentBuild && q.area.getY() == segmentTop && q.area.getBottom() == segmentBottom
                        && q.area.getRight() == left)
                    {
                        q.area.setRight (right);
                        nowOpen.push_back (i);
                        return;
                    }
                }

                nowOpen.push_back (quads.size());
                quads.push_back ({ { left, segmentTop, right - left, segmentBottom - segmentTop }, segmentBuild });
            };

            for (size_t i = 0; i + 1 < edges.size(); ++i)
            {
                const int y = edges[i];
                // The state at the segment's top row holds down to the next edge, because every
                // zone boundary is an edge.
                const int build = LineBuild::of (in ? reachOf (zones[0], y, true) : 0, out ? reachOf (zones[1], y, true) : 0,
                                                 band ? reachOf (zones[2], y, true) : 0,
                                                 main && reachOf (zones[3], y, false) == LineBuild::line);

                if (build != segmentBuild)
                {
                    close (y);
                    segmentTop = y;
                    segmentBuild = build;
                }
            }

            close (bottom);
            // This strip's quads become the ones the next strip may extend.
            std::swap (open, nowOpen);
        }
    }
}

std::uint32_t packPlotPosition (float y) noexcept
{
    // Positions are offset by 200 pixels and stored in steps of 1/512 pixel, in 24 bits. Example:
    // y = 0 gives 102400, which is red 1, green 144, blue 0. Negative or NaN values give 0, which
    // unpacks to -200.
    const double p = ((double) y + 200.0) * 512.0 + 0.5;

    if (! (p > 0.0))
        return 0;

    // The cap keeps the value within 24 bits, which covers positions up to 16184.
    return (std::uint32_t) std::min (p, 8388608.0);
}

float unpackPlotPosition (std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    // Inverse of packPlotPosition: 65536 + 144 * 256 = 102400, and 102400 / 512 - 200 = 0.
    return (float) (red * 65536 + green * 256 + blue) / 512.0f - 200.0f;
}

void unpackColumnNeighbours (const juce::Image& dataImage, int columnsInUse, std::vector<float>& texels)
{
    const int width = dataImage.getWidth();
    const int height = dataImage.getHeight();
    // Columns past the ones in use repeat the last column in use.
    const int last = std::max (0, std::min (columnsInUse, width) - 1);
    texels.resize ((size_t) (width * height * 4));

    // An image without columns leaves the vector resized to no values.
    if (width == 0)
        return;

    const juce::Image::BitmapData pixels (dataImage, juce::Image::BitmapData::readOnly);
    std::vector<float> row ((size_t) width);

    for (int r = 0; r < height; ++r)
    {
        for (int j = 0; j < width; ++j)
        {
            const auto c = pixels.getPixelColour (j, r);
            row[(size_t) j] = unpackPlotPosition (c.getRed(), c.getGreen(), c.getBlue());
        }

        auto* out = texels.data() + (size_t) (r * width * 4);

        for (int j = 0; j < width; ++j)
            for (int i = 0; i < 4; ++i)
                *out++ = row[(size_t) std::clamp (j - 1 + i, 0, last)];
    }
}

PlotGrid computePlotGrid (float minLevel, float maxLevel, float minFrequency, float maxFrequency,
                          int width, int height, float scale)
{
    PlotGrid grid;
    const auto w = (float) width;
    const auto h = (float) height;
    const float logMin = std::log (minFrequency);
    const float logSpan = std::log (maxFrequency) - logMin;
    // Frequencies lie on a log scale. Example: a range of 10 Hz to 10 kHz over 300 pixels puts 100
    // Hz at 100.
    const auto xOf = [&] (float f) { return (std::log (f) - logMin) / logSpan * w; };
    // Vertical lines end this far above the bottom of the view.
    const auto bottom = (float) (height - scaledInt (scale, 20.5f));

    // 10, 30 … 90, 100 … 900, 1000 … 9000, 10000, 30000, 40000 …; 20 Hz and 20 kHz get the
    // dashed lines instead.
    float step = 10.0f;

    for (float f = 10.0f; f < maxFrequency; f += step)
    {
        if (f != 20.0f && f != 20000.0f)
        {
            const float x = (float) truncated (xOf (f)) - 0.5f;

            if (x >= 0.0f && x <= w)
                grid.solid.push_back ({ x, 0.0f, x, bottom });
        }

        // The step grows tenfold after each decade mark, so the loop visits 10, 20 … 100, 200 …
        // 1000, 2000 … 10000, 20000, 30000 and so on.
        if (f == 100.0f || f == 1000.0f || f == 10000.0f)
            step *= 10.0f;
    }

    // Level lines fall on multiples of 10 dB. Example with -180 to 10 dB: 10 dB maps to y = -1 and
    // is skipped, and -180 dB maps to h - 1.
    const float top = std::floor (maxLevel / 10.0f) * 10.0f;
    const float lowest = std::ceil (minLevel / 10.0f) * 10.0f;

    for (float v = top; v >= lowest; v -= 10.0f)
    {
        const float y = h - (v - minLevel) / (maxLevel - minLevel) * h - 1.0f;

        if (y >= 0.0f && y <= h)
            grid.solid.push_back ({ 0.0f, y, w, y });
    }

    // The step of 4 × scale could not advance at scale 0, so no dashes are made then. Dashes and
    // gaps are each 2 × scale long.
    if (scale > 0.0f)
    {
        for (const float f : { 20.0f, 20000.0f })
        {
            const float x = xOf (f);

            // An equal minimum and maximum frequency make the position non-finite, and that line
            // is skipped.
            if (! std::isfinite (x))
                continue;

            for (float y = 0.0f; y < bottom; y += 4.0f * scale)
                grid.dashed.push_back ({ (float) truncated (x), y, (float) truncated (x), y + 2.0f * scale });
        }
    }

    return grid;
}

//==============================================================================
MagnitudePlot::MagnitudePlot()
{
    backgroundColour = background;
    // Forced, so the slow rates are set even though the switch already reads false.
    setFastAnimations (false, true);
}

MagnitudePlot::~MagnitudePlot()
{
    // Before any member goes: shutdown and the last frame use them.
    shutdownOpenGL();
}

void MagnitudePlot::setFastAnimations (bool fast, bool force)
{
    // Only this thread writes the switch: an unchanged one is known without waiting for a frame
    // that holds the lock (the editor asks every tick).
    if (fast == fastAnimations && ! force)
        return;

    const juce::ScopedLock sl (plotLock);

    fastAnimations = fast;

    const auto setRates = [fast] (AnimatedValue& v, double c) { v.setRate (rateFor (fast ? 0.1 : c)); };

    for (auto& v : layerAlphas)
        setRates (v, 0.0005);

    setRates (crosshairAlpha, 0.005);

    // Three animated values per handle: selected, hover and pressed, in that order. Hover moves
    // faster than the other two.
    for (int i = 0; i < 3; ++i)
    {
        setRates (handleGlows[(size_t) (3 * i)], 0.001);
        setRates (handleGlows[(size_t) (3 * i + 1)], 0.005);
        setRates (handleGlows[(size_t) (3 * i + 2)], 0.001);
    }
}

void MagnitudePlot::setHighContrast (bool on, bool force)
{
    if (on == highContrast && ! force)
        return;

    const juce::ScopedLock sl (plotLock);

    highContrast = on;
    // The background changes under the lock, because the render thread reads it to clear, in the
    // uniforms and in the kept-pass inputs.
    backgroundColour = on ? highContrastBackground : background;
}

juce::Colour MagnitudePlot::getBackgroundColour() const
{
    const juce::ScopedLock sl (plotLock);
    return backgroundColour;
}

void MagnitudePlot::setScale (float newScale)
{
    {
        const juce::ScopedLock sl (plotLock);
        scale = newScale;
    }

    // A new scale changes the grid and the handle size, so the plot repaints.
    repaint();
}

float MagnitudePlot::getScale() const
{
    const juce::ScopedLock sl (plotLock);
    return scale;
}

void MagnitudePlot::setSpectrumAverages (float in, float out)
{
    const juce::ScopedLock sl (plotLock);
    spectrumAverages = { in, out };
}

void MagnitudePlot::setFrameObserver (FrameObserver observer)
{
    const juce::ScopedLock sl (plotLock);
    frameObserver = std::move (observer);
}

void MagnitudePlot::setWholeViewLinePass (bool wholeView)
{
    {
        const juce::ScopedLock sl (plotLock);
        wholeViewLinePass = wholeView;
    }

    requestFrame();
}

//==============================================================================
void MagnitudePlot::layerDataChanged (PlotLayer& layer)
{
    const juce::ScopedLock sl (plotLock);

    // The image is made at the first data, with cleared pixels, one row per layer.
    if (! dataImage.isValid())
        dataImage = juce::Image (juce::Image::RGB, imageWidth, imageHeight, true);

    lastRowIndex = 3;

    const int row = layers.indexOf (&layer);

    // A layer that is not in the plot's list, or whose dirty flag is not set, leaves the image and
    // its extents as they are.
    if (row < 0 || ! layer.takeDirtyFlag (false))
        return;

    layer.copyColumns (columnScratch);
    const auto n = (int) columnScratch.size();
    // The column count follows the layer just packed, limited to the image width.
    columnsInUse = std::min (imageWidth, n);

    PlotLayer::Extents e;
    // Sentinels, so that the first column sets both bounds.
    e.lowest = 9999999;
    e.highest = -9999999;
    e.firstColumn = 0;
    e.lastColumn = 0;

    const int pad = scaledInt (scale, 8.5f);
    const auto height = (float) getPlotHeight();
    bool reachedView = false;

    {
        juce::Image::BitmapData pixels (dataImage, juce::Image::BitmapData::readWrite);

        for (int j = 0; j < n; ++j)
        {
            const float y = columnScratch[(size_t) j];

            // Columns or rows beyond the image still count towards the extents, but are not
            // written.
            if (j < imageWidth && row < imageHeight)
            {
                const auto p = packPlotPosition (y);
                pixels.setPixelColour (j, row, juce::Colour ((std::uint8_t) (p >> 16), (std::uint8_t) (p >> 8),
                                                             (std::uint8_t) p, (std::uint8_t) 255));
            }

            // Extents are in view pixels, widened by the scaled pad on each side.
            e.lowest = std::min (e.lowest, truncated (y) - pad);
            e.highest = std::max (e.highest, truncated (y) + pad);

            // The first column to reach the view from below, and the last one in it.
            if (! reachedView)
                e.firstColumn = j;

            // y grows downwards, so y <= height means the curve is inside the view. firstColumn
            // keeps moving until the first such column, and lastColumn stays at the last one.
            if (y <= height)
            {
                reachedView = true;
                e.lastColumn = j;
            }
        }
    }

    const auto width = (float) getPlotWidth();

    if (n > 0)
    {
        // Data columns are converted to view pixels and padded. Example: 100 columns over 400
        // pixels, a first column of 10 and a pad of 8 give 32.
        e.firstColumn = std::max (0, juce::roundToInt ((float) e.firstColumn * width / (float) n) - pad);
        e.lastColumn = std::min (getPlotWidth() + 1, juce::roundToInt ((float) e.lastColumn * width / (float) n) + pad);
    }

    // Empty ranges collapse to 0, 0, which lineSlabs skips as an area with no height.
    if (e.firstColumn >= e.lastColumn)
        e.firstColumn = e.lastColumn = 0;

    if (e.lowest >= e.highest)
        e.lowest = e.highest = 0;

    layer.setExtents (e);
    // The texture is uploaded on the render thread at its next frame, from this image.
    textureDirty = true;
    requestFrame();
}

void MagnitudePlot::updateGridLines()
{
    const juce::ScopedLock sl (plotLock);

    // The line buffers exist only once the context has made them; until then there is nothing to
    // fill.
    if (lineBuffers.empty())
        return;

    const auto grid = computePlotGrid (minLevel, maxLevel, minFrequency, maxFrequency,
                                       getPlotWidth(), getPlotHeight(), scale);
    // Buffer 0 holds the solid lines and buffer 1 the dashed ones; render picks their colours by
    // the same index.
    lineBuffers[0]->setLines (grid.solid);

    if (lineBuffers.size() > 1)
        lineBuffers[1]->setLines (grid.dashed);
}

//==============================================================================
void MagnitudePlot::updateTargets (const DrawnHandles& handles)
{
    // A layer fades towards its line thickness, so a thickness of 0, or a missing layer, fades
    // out.
    for (int i = 0; i < 4; ++i)
        layerAlphas[(size_t) i].setTarget (i < layers.size() ? layers[i]->getLineThickness() : 0.0f);

    for (int i = 0; i < std::min (3, handles.count); ++i)
    {
        const auto& h = handles.items[(size_t) i];
        handleGlows[(size_t) (3 * i)].setTarget (h.selected ? 1.0 : 0.0);
        handleGlows[(size_t) (3 * i + 1)].setTarget (h.hover ? 1.0 : 0.0);
        handleGlows[(size_t) (3 * i + 2)].setTarget (h.pressed ? 1.0 : 0.0);
    }

    // The crosshair shows only while the mouse is held inside the view above a strip at its
    // bottom.
    const juce::Rectangle<int> area (0, 0, getPlotWidth(), std::max (0, getPlotHeight() - scaledInt (scale, 140.5f)));
    crosshairAlpha.setTarget (mouseHeld && area.contains (getMousePosition()) ? 1.0 : 0.0);
}

void MagnitudePlot::render()
{
    const juce::ScopedLock sl (plotLock);
    beginFrame();

    const int w = getPlotWidth();
    const int h = getPlotHeight();
    const auto fw = (float) w;
    const auto fh = (float) h;
    const double renderingScale = openGLContext.getRenderingScale();
    const int physicalWidth = juce::roundToInt (w * renderingScale);
    const int physicalHeight = juce::roundToInt (h * renderingScale);

    const auto handles = getDrawnHandles();
    updateTargets (handles);

    const std::uint32_t now = juce::Time::getMillisecondCounter();
    // The first frame jumps every value to its target instead of animating from its start. The
    // unsigned subtraction stays correct when the millisecond counter wraps.
    const bool firstFrame = lastRenderTime == 0;
    const double dt = (double) (now - lastRenderTime) / 1000.0;
    lastRenderTime = now;

    const auto forEachValue = [this] (auto&& f)
    {
        for (auto& v : layerAlphas)
            f (v);

        f (crosshairAlpha);

        for (auto& v : handleGlows)
            f (v);
    };

    forEachValue ([&] (AnimatedValue& v) { firstFrame ? v.jumpToTarget() : v.update (dt); });

    auto mouse = getMousePosition();

    // While a handle is dragged, the crosshair follows the handle instead of the pointer.
    if (const auto* grabbed = handles.grabbed())
        mouse = { juce::roundToInt (grabbed->x), juce::roundToInt (grabbed->y) };

    // A frame that only the plot's children asked for shows the passes kept from the last one.
    const auto target = juce::OpenGLFrameBuffer::getCurrentFrameBufferTarget();
    const auto inputs = passInputs (handles, mouse, renderingScale);
    // Geometry published since the last upload counts as a change even when the inputs match.
    const bool freshGeometry = std::any_of (lineBuffers.begin(), lineBuffers.end(), [] (const auto& b) { return b->hasPublishedGeometry(); })
                               || (fullViewQuad != nullptr && fullViewQuad->hasPublishedGeometry())
                               || (handleQuad != nullptr && handleQuad->hasPublishedGeometry());

    // Unchanged inputs, texture and geometry at the same size let this frame copy the kept image
    // instead of drawing.
    if (! textureDirty && ! freshGeometry && inputs == keptInputs && keptPasses.isValid()
        && keptPasses.getWidth() == physicalWidth && keptPasses.getHeight() == physicalHeight)
    {
        showKeptPasses (target);
        finishFrame();
        return;
    }

    // While frames for new data run, the children's repaints ride on them, so nothing is kept
    // (the copy would cost every one of them). The passes are drawn into the frame itself either
    // way: the rasteriser may place line ends differently in a framebuffer of its own.
    const bool keep = ! areDataFramesRunning() && physicalWidth > 0 && physicalHeight > 0;
    // Cleared now, so if keeping fails, no later frame matches stale inputs.
    keptInputs.clear();

    if (! keep)
        keptPasses.release();

    ++passFrames;

    glViewport (0, 0, physicalWidth, physicalHeight);
    glClearColor (backgroundColour.getFloatRed(), backgroundColour.getFloatGreen(),
                  backgroundColour.getFloatBlue(), backgroundColour.getFloatAlpha());
    // No depth: no pass tests it, and with the stencil beside it a depth-only clear rewrites
    // both (the frame's end clears the two together).
    glClear (GL_COLOR_BUFFER_BIT);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable (GL_MULTISAMPLE);
    glDisable (GL_LINE_SMOOTH);
    glDisable (GL_DEPTH_TEST);

    // The texture is unpacked and uploaded only for frames after new data.
    if (textureDirty && dataImage.isValid() && dataTexture != nullptr)
    {
        unpackColumnNeighbours (dataImage, columnsInUse, columnTexels);
        dataTexture->load (columnTexels, dataImage.getWidth(), dataImage.getHeight());
        textureDirty = false;
    }

    // Grid lines.
    if (rulerProgram.program != nullptr)
    {
        rulerProgram.program->use();
        const auto m = maskVectors (mask, fw, fh);
        auto& u = *rulerProgram.uniforms;

        for (size_t i = 0; i < lineBuffers.size(); ++i)
        {
            auto& buffer = *lineBuffers[i];

            if (buffer.hasPublishedGeometry())
                buffer.upload();

            if (! buffer.hasUploadedGeometry())
                continue;

            // Grid geometry is drawn as outlines, one pixel wide, without smoothing.
            glPolygonMode (GL_FRONT_AND_BACK, GL_LINE);
            glDisable (GL_LINE_SMOOTH);
            glLineWidth (1.0f);

            const auto c = i == 0 ? solidGridColour : dashedGridColour;
            setUniform (u.resolution, fw, fh);
            setUniform (u.position, getLayerBounds().getX(), getLayerBounds().getY());
            setUniform (u.maskH, m.horizontal[0], m.horizontal[1], m.horizontal[2], m.horizontal[3]);
            setUniform (u.maskV, m.vertical[0], m.vertical[1], m.vertical[2], m.vertical[3]);
            setUniform (u.lineColour, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
            buffer.drawLines (*rulerProgram.attributes);
        }
    }

    // Curves and spectra, per pixel of one quad over the whole view.
    if (fullViewQuad != nullptr && fullViewQuad->hasPublishedGeometry())
        fullViewQuad->upload();

    if (lineProgram.program != nullptr && fullViewQuad != nullptr && fullViewQuad->hasUploadedGeometry()
        && dataTexture != nullptr)
    {
        // Missing layers keep zero extents.
        std::array<float, 4> minY {}, maxY {}, minX {}, maxX {};

        for (int i = 0; i < std::min (4, layers.size()); ++i)
        {
            const auto& e = layers[i]->getExtents();
            minY[(size_t) i] = (float) e.lowest;
            maxY[(size_t) i] = (float) e.highest;
            minX[(size_t) i] = (float) e.firstColumn;
            maxX[(size_t) i] = (float) e.lastColumn;
        }

        const auto outline = layers.size() > 0 ? layers[0]->getOutlineColour() : juce::Colour();
        const float t0 = layers.size() > 0 ? layers[0]->getOutlineWidth() : 0.0f;
        const float t1 = layers.size() > 1 ? layers[1]->getOutlineWidth() : 0.0f;
        // The mask follows layer 1's margins; its vertical entry 1 also bounds the spectra in
        // lineSlabs.
        const auto m = maskVectors (layers.size() > 1 ? layers[1]->getMargins() : ViewMargins {}, fw, fh);
        const auto accent = colourAccent;

        const auto setLineUniforms = [&] (LineUniforms& u)
        {
            setUniform (u.resolution, fw, fh);
            setUniform (u.framebufferSize, physicalWidth, physicalHeight);
            setUniform (u.dataTexResolution, columnsInUse, lastRowIndex, imageWidth, imageHeight);
            setUniform (u.mousePosAndAlpha, mouse.x, mouse.y, crosshairAlpha.getValue());
            setUniform (u.dividePos, dividePositions[0], dividePositions[1], 0.0f);
            setUniform (u.divideColBelow, accent.getFloatRed(), accent.getFloatGreen(), accent.getFloatBlue(), accent.getFloatAlpha());
            setUniform (u.divideColAbove, accent.getFloatRed(), accent.getFloatGreen(), accent.getFloatBlue(), accent.getFloatAlpha());
            setUniform (u.plotMinY, minY[0], minY[1], minY[2], minY[3]);
            setUniform (u.plotMaxY, maxY[0], maxY[1], maxY[2], maxY[3]);
            setUniform (u.plotMinX, minX[0], minX[1], minX[2], minX[3]);
            setUniform (u.plotMaxX, maxX[0], maxX[1], maxX[2], maxX[3]);
            setUniform (u.mainLineColour, linear (outline.getRed()), linear (outline.getGreen()), linear (outline.getBlue()),
                        outline.getFloatAlpha());
            setUniform (u.mainLineThickness, t0, 10.0f * t0);
            setUniform (u.fftLineThickness, t1, 3.0f * t1);
            setUniform (u.spectrumAverage, spectrumAverages[0], spectrumAverages[1]);
            setUniform (u.lineAlpha, layerAlphas[0].getValue(), layerAlphas[1].getValue(),
                        layerAlphas[2].getValue(), layerAlphas[3].getValue());
            setUniform (u.maskH, m.horizontal[0], m.horizontal[1], m.horizontal[2], m.horizontal[3]);
            setUniform (u.maskV, m.vertical[0], m.vertical[1], m.vertical[2], m.vertical[3]);
            setUniform (u.backgroundColour, backgroundColour.getFloatRed(), backgroundColour.getFloatGreen(),
                        backgroundColour.getFloatBlue(), 0.0f);
        };

        glActiveTexture (GL_TEXTURE0);
        dataTexture->bind();
        glDisable (GL_CULL_FACE);
        glPolygonMode (GL_FRONT_AND_BACK, GL_FILL);

        // The crosshair can be anywhere and only the whole program draws it, so while it shows, or
        // when whole-view drawing is set, one quad covers the view.
        if (crosshairAlpha.getValue() > 0.0 || wholeViewLinePass)
        {
            lineProgram.program->use();
            setLineUniforms (*lineProgram.uniforms);
            fullViewQuad->draw (*lineProgram.attributes);
        }
        else
        {
            // Only pixels a layer reaches can differ from the background, and the background is
            // drawn with alpha 0, which leaves the frame as it is. So the program is drawn only
            // over rectangles where layers reach, each with a build that holds just the code of
            // those layers: one draw per build, of all its rectangles.
            const auto slabs = lineSlabs (minY, maxY, minX, maxX, fw, fh, m.vertical[1], (float) renderingScale,
                                          physicalWidth, physicalHeight,
                                          layerAlphas[2].getValue() != 0.0, layerAlphas[3].getValue() != 0.0);
            // The texels of the four rows, four floats each.
            const bool haveTexels = imageWidth > 0 && columnTexels.size() >= (size_t) imageWidth * 4 * 4;
            // How far a line can still change a pixel, in view pixels: the coverage of a spectrum
            // reaches 1.5 times its doubled thickness, the band curve's 1.5 times its thickness,
            // the main curve's glow four line widths of twice its thickness; one pixel more
            // for rounding.
            const LineReach reach { 8.0f * t0 + 1.0f, 1.5f * t1 + 1.0f, 3.0f * t1 + 1.0f };
            lineQuads (slabs, haveTexels ? columnTexels.data() : nullptr, imageWidth, columnsInUse, fh,
                       physicalWidth, physicalHeight, reach, lineStripWidth, quads);

            // The stable sort groups quads by build, so each build is one glDrawArrays over a
            // contiguous run of 6 vertices per quad.
            std::stable_sort (quads.begin(), quads.end(), [] (const auto& a, const auto& b) { return a.build < b.build; });
            quadVertices.clear();

            for (const auto& q : quads)
                appendRectangleTriangles (quadVertices, q.area, physicalWidth, physicalHeight);

            if (! quads.empty())
            {
                // One buffer is made at first use and rewritten every frame, hence the stream
                // usage.
                if (quadBuffer == 0)
                    glGenBuffers (1, &quadBuffer);

                glBindBuffer (GL_ARRAY_BUFFER, quadBuffer);
                glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (quadVertices.size() * sizeof (float)), quadVertices.data(),
                              GL_STREAM_DRAW);
            }

            for (size_t i = 0; i < quads.size();)
            {
                size_t end = i;

                while (end < quads.size() && quads[end].build == quads[i].build)
                    ++end;

                // A build that failed to compile falls back to the whole program, which draws
                // those rectangles with all its code.
                auto& set = lineVariant (quads[i].build);
                set.program->use();
                setLineUniforms (*set.uniforms);
                glBindBuffer (GL_ARRAY_BUFFER, quadBuffer);
                set.attributes->enable();
                // Quad i starts at vertex i * 6, in the order the quads were appended.
                glDrawArrays (GL_TRIANGLES, (GLint) (i * 6), (GLsizei) ((end - i) * 6));
                set.attributes->disable();
                i = end;
            }
        }

        dataTexture->unbind();
    }

    // Band handles, the selected ones on top.
    if (handleQuad != nullptr && handleQuad->hasPublishedGeometry())
        handleQuad->upload();

    if (handles.count > 0 && handleProgram.program != nullptr)
    {
        handleProgram.program->use();

        // Unselected handles go first, so selected ones are drawn over them.
        for (const bool selected : { false, true })
            for (int i = 0; i < handles.count; ++i)
                if (handles.items[(size_t) i].selected == selected)
                    drawHandle (handles.items[(size_t) i], i);
    }

    // The GL state goes back to fill mode with no buffers bound, for whatever draws after the
    // plot.
    glDisable (GL_CULL_FACE);
    glPolygonMode (GL_FRONT_AND_BACK, GL_FILL);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);

    // The kept copy is taken after the handles, so it holds the complete frame.
    if (keep)
        keepPasses (target, physicalWidth, physicalHeight, inputs);

    finishFrame();
}

void MagnitudePlot::finishFrame()
{
    if (frameObserver != nullptr)
        frameObserver (*this);

    limitCompositeToChildren();

    // Another frame is requested while any animated value still moves, until all of them settle.
    bool moving = crosshairAlpha.isMoving();

    for (auto& v : layerAlphas)
        moving = v.isMoving() || moving;

    for (auto& v : handleGlows)
        moving = v.isMoving() || moving;

    if (moving)
        openGLContext.triggerRepaint();
}

void MagnitudePlot::keepPasses (GLuint target, int width, int height, const std::vector<float>& inputs)
{
    // A size change, or no image yet, makes a new framebuffer; if that fails, keptInputs stays
    // empty and no frame reuses it.
    if (keptPasses.getWidth() != width || keptPasses.getHeight() != height || ! keptPasses.isValid())
        if (! keptPasses.initialise (openGLContext, width, height))
            return;

    glBindFramebuffer (GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, keptPasses.getFrameBufferID());
    glBlitFramebuffer (0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    // The inputs are recorded only after a successful copy.
    keptInputs = inputs;
}

void MagnitudePlot::showKeptPasses (GLuint target)
{
    glBindFramebuffer (GL_READ_FRAMEBUFFER, keptPasses.getFrameBufferID());
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer (0, 0, keptPasses.getWidth(), keptPasses.getHeight(),
                       0, 0, keptPasses.getWidth(), keptPasses.getHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, target);
}

std::vector<float> MagnitudePlot::passInputs (const DrawnHandles& handles, juce::Point<int> mouse, double renderingScale) const
{
    // Everything the passes read besides the data texture and the geometry buffers, whose
    // changes are seen on their own.
    std::vector<float> v;
    const auto add = [&v] (auto... values) { (v.push_back ((float) values), ...); };
    const auto addColour = [&add] (juce::Colour c) { add (c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()); };

    // The window size, rendering scale, scale and drawing mode all change every pass.
    add (getPlotWidth(), getPlotHeight(), renderingScale, scale, wholeViewLinePass ? 1 : 0);

    // The mouse shows only through the crosshair (a grabbed handle's position is among the
    // handles), so moving it over the plot alone draws nothing new.
    if (crosshairAlpha.getValue() > 0.0)
        add (mouse.x, mouse.y);

    addColour (backgroundColour);

    // Program IDs are included, so rebuilt shaders never match the old inputs.
    for (const auto id : { lineProgram.program.get(), rulerProgram.program.get(), handleProgram.program.get() })
        add (id != nullptr ? id->getProgramID() : 0);

    for (const auto& a : layerAlphas)
        add (a.getValue());

    add (crosshairAlpha.getValue());

    for (const auto& g : handleGlows)
        add (g.getValue());

    add (handles.count);

    for (int i = 0; i < handles.count; ++i)
    {
        const auto& d = handles.items[(size_t) i];
        // The colour is split into 16-bit halves, because a float holds each half exactly but not
        // all 32 bits together.
        add (d.index, d.style, d.argb >> 16, d.argb & 0xffff, d.x, d.y, d.hover, d.pressed, d.selected, d.active, d.visible);
    }

    for (const auto m : mask)
        add (m);

    add (getLayerBounds().getX(), getLayerBounds().getY(), columnsInUse, lastRowIndex, imageWidth, imageHeight);
    add (dividePositions[0], dividePositions[1], dividePositions[2], spectrumAverages[0], spectrumAverages[1]);
    add (minLevel, maxLevel, minFrequency, maxFrequency);

    for (const auto* layer : layers)
    {
        const auto& e = layer->getExtents();
        add (e.lowest, e.highest, e.firstColumn, e.lastColumn, layer->getOutlineWidth(), layer->getLineThickness());
        addColour (layer->getOutlineColour());

        for (const auto m : layer->getMargins())
            add (m);
    }

    return v;
}

void MagnitudePlot::createShaders()
{
    {
        const juce::ScopedLock sl (plotLock);

        // The variants and their failure flags are reset, so a new context retries every build.
        for (auto& v : lineVariants)
            v.reset();

        lineVariantFailed = {};
        OpenGLPlot::createShaders();
    }

    // The builds nearly every frame asks for, now rather than inside the first frames, where each
    // one held up the frame (and the message thread, which waits for it) for tens of milliseconds
    // on a software renderer. They are this thread's alone, so the message thread need not wait
    // for them either. Building all of them would double the time to the first frame.
    for (int build = 1; build < LineBuild::count; ++build)
        if (LineBuild::madeWithContext (build))
            lineVariant (build);
}

bool MagnitudePlot::isLineBuildMade (int build) const
{
    // Build 0 and out-of-range builds never count as made.
    return build > 0 && build < LineBuild::count && lineVariants[(size_t) build].program != nullptr;
}

bool MagnitudePlot::makeLineBuild (int build)
{
    // True only when the build got a program of its own rather than the whole-program fallback.
    return &lineVariant (build) != &lineProgram;
}

int MagnitudePlot::getNumLineVariants() const
{
    return (int) std::count_if (lineVariants.begin(), lineVariants.end(), [] (const auto& v) { return v.program != nullptr; });
}

void MagnitudePlot::shutdown()
{
    const juce::ScopedLock sl (plotLock);

    keptPasses.release();
    keptInputs.clear();

    for (auto& v : lineVariants)
        v.reset();

    if (quadBuffer != 0)
        glDeleteBuffers (1, &quadBuffer);

    quadBuffer = 0;
    OpenGLPlot::shutdown();
}

OpenGLPlot::ProgramSet<OpenGLPlot::LineUniforms>& MagnitudePlot::lineVariant (int build)
{
    const auto index = (size_t) build;

    // A failed build is not retried until createShaders clears its flag.
    if (build <= 0 || index >= lineVariants.size() || lineVariantFailed[index])
        return lineProgram;

    auto& variant = lineVariants[index];

    // Built with the context or at first use; one that fails leaves its pixels to the whole
    // program.
    if (variant.program == nullptr)
    {
        if (! buildProgram (lineShaderResource, variant, LineBuild::defines (build)))
        {
            lineVariantFailed[index] = true;
            variant.reset();
            return lineProgram;
        }
    }

    return variant;
}

void MagnitudePlot::drawHandle (const DrawnHandle& handle, int slot)
{
    if (handleQuad == nullptr || ! handleQuad->hasUploadedGeometry())
        return;

    auto& u = *handleProgram.uniforms;
    const juce::Colour c (handle.argb);

    setUniform (u.resolution, (float) getPlotWidth(), (float) getPlotHeight());
    // The third component follows the scale, so handles grow with the editor.
    setUniform (u.handlePos, juce::roundToInt (handle.x), juce::roundToInt (handle.y), 100.0f * scale);
    setUniform (u.handleIndex, handle.index + 1);
    setUniform (u.handleStyle, handle.style);
    setUniform (u.handleState, handle.visible ? 1.0f : 0.0f, handle.active ? 1.0f : 0.0f);

    // Only the first three handles have animated glows.
    if (slot < 3)
        setUniform (u.glowState, handleGlows[(size_t) (3 * slot)].getValue(), handleGlows[(size_t) (3 * slot + 1)].getValue(),
                    handleGlows[(size_t) (3 * slot + 2)].getValue());

    // Colours are converted to linear values, as for the main line colour.
    setUniform (u.handleColour, linear (c.getRed()), linear (c.getGreen()), linear (c.getBlue()), c.getFloatAlpha());
    setUniform (u.backgroundColour, linear (backgroundColour.getRed()), linear (backgroundColour.getGreen()),
                linear (backgroundColour.getBlue()), 0.0f);
    handleQuad->draw (*handleProgram.attributes);
}

juce::Image MagnitudePlot::readFrame() const
{
    const double renderingScale = openGLContext.getRenderingScale();
    const int w = juce::roundToInt (getPlotWidth() * renderingScale);
    const int h = juce::roundToInt (getPlotHeight() * renderingScale);

    if (w <= 0 || h <= 0)
        return {};

    // The image's pixels are blue, green, red, alpha in memory, as GL_BGRA reads them.
    std::vector<std::uint8_t> bgra ((size_t) (w * h * 4));
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    // Reads the current framebuffer with rows packed tightly, bottom row first.
    glReadPixels (0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());

    juce::Image image (juce::Image::ARGB, w, h, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // GL rows run bottom-up; the frame is shown opaque whatever alpha blending left in it.
    for (int y = 0; y < h; ++y)
    {
        auto* row = pixels.getLinePointer (y);
        // The rows are flipped, since image row 0 is the top.
        std::memcpy (row, bgra.data() + (size_t) ((h - 1 - y) * w * 4), (size_t) (w * 4));

        for (int x = 0; x < w; ++x)
            row[x * 4 + 3] = 255;
    }

    return image;
}
