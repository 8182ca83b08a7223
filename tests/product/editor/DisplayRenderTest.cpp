// The analyser display drawn by OpenGL in a window and read back from its framebuffer.
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace display_test;
using namespace juce::gl;

namespace
{
    constexpr int width = 800, height = 500;
    constexpr double minFrequency = 4.0, maxFrequency = 26460.0;

    double xOf (double f, double w = width)
    {
        return std::log (f / minFrequency) / std::log (maxFrequency / minFrequency) * w;
    }

    double frequencyAt (double x)
    {
        return minFrequency * std::pow (maxFrequency / minFrequency, x / width);
    }

    // Rows of the band curves (their own level scale, 0 dB at 9/42 of the height) and of the
    // spectra's levels (-130 to 10 dB).
    double bandRow (double value)
    {
        return (9.0 - value) * height / 42.0;
    }

    double levelRow (double level)
    {
        return height - (level + 130.0) / 140.0 * height;
    }

    // The row of the brightest pixel of a column within [top, bottom): the middle of the rows
    // that come within 3 of the brightest.
    double brightestRow (const juce::Image& frame, int x, int top, int bottom)
    {
        int best = -1;

        for (int y = top; y < bottom; ++y)
            best = std::max (best, brightness (frame.getPixelAt (x, y)));

        double sum = 0.0;
        int count = 0;

        for (int y = top; y < bottom; ++y)
        {
            if (brightness (frame.getPixelAt (x, y)) >= best - 3)
            {
                sum += y;
                ++count;
            }
        }

        return sum / count;
    }

    bool isBackground (juce::Colour c, juce::Colour background)
    {
        return std::abs (brightness (c) - brightness (background)) <= 3;
    }

    // The display at the editor's spectrum range in a window, with its frames recorded.
    struct RenderedDisplay  : public ::testing::Test
    {
        BandHandleArea handles;
        FrequencyMagnitudeDisplay display;
        FrameRecorder recorder { display.getPlot() };
        std::unique_ptr<testing_support::DesktopWindow> window;
        std::vector<double> grid = logGrid (300, minFrequency, maxFrequency);

        void SetUp() override
        {
            display.getPlot().setHandleArea (&handles);
            handles.setBounds ({ 0, 0, width, height });
            display.setRange (-130.0f, 10.0f, (float) minFrequency, (float) maxFrequency);
        }

        void show()
        {
            window = std::make_unique<testing_support::DesktopWindow> (display, width, height);
        }

        // Every curve far below the view unless given.
        void setCurves (const std::function<double (double)>& main, const std::function<double (double)>& in = {})
        {
            std::vector<double> m, off (grid.size(), -200.0), i;

            for (const double f : grid)
            {
                m.push_back (main (f));
                i.push_back (in ? in (f) : -200.0);
            }

            display.setCurves (grid.data(), m.data(), off.data(), (int) grid.size(), off.data(), i.data(), false);
        }

        // The main curve at 0 dB (so the output spectrum is drawn at its own levels), the band
        // curve at 0 dB, and the two spectra at flat levels.
        void setFlatSpectra (double in, double out, bool solo)
        {
            const std::vector<double> zero (grid.size(), 0.0), i (grid.size(), in), o (grid.size(), out);
            display.setCurves (grid.data(), zero.data(), o.data(), (int) grid.size(), zero.data(), i.data(), solo);
        }

        juce::Colour background()
        {
            return display.getPlot().getBackgroundColour();
        }
    };
}

TEST_F (RenderedDisplay, MainCurveIsDrawnWhereItsValuesMap)
{
    // A tent in log frequency, peaking at 0 dB at 1 kHz and falling 12 dB per decade.
    const auto tent = [] (double f) { return -12.0 * std::abs (std::log10 (f / 1000.0)); };
    setCurves (tent);
    show();

    const auto frame = recorder.settledFrame();
    ASSERT_TRUE (frame.isValid());
    ASSERT_EQ (frame.getWidth(), width);

    // Within the layers' unfaded area, each column's brightest row lies on the curve.
    for (int x = 240; x <= 740; x += 20)
    {
        const double expected = bandRow (tent (frequencyAt (x + 0.5)));
        EXPECT_NEAR (brightestRow (frame, x, 0, height - 210), expected, 2.0) << "column " << x;
    }

    // The peak stands at the column of 1 kHz.
    int topRow = height;
    std::vector<int> peakColumns;

    for (int x = 450; x < 550; ++x)
    {
        const int row = (int) std::lround (brightestRow (frame, x, 0, height - 210));

        if (row < topRow)
        {
            topRow = row;
            peakColumns = { x };
        }
        else if (row == topRow)
        {
            peakColumns.push_back (x);
        }
    }

    const double peak = 0.5 * (peakColumns.front() + peakColumns.back());
    EXPECT_NEAR (peak, xOf (1000.0), 2.0);
    EXPECT_NEAR (topRow, bandRow (0.0), 2.0);
}

TEST_F (RenderedDisplay, SpectrumIsFilledBelowItsCurve)
{
    setCurves ([] (double) { return -200.0; }, [] (double) { return -50.0; });
    show();

    const auto frame = recorder.settledFrame();
    ASSERT_TRUE (frame.isValid());
    const int x = (int) xOf (700.0);
    const double curve = levelRow (-50.0);

    EXPECT_NEAR (brightestRow (frame, x, 0, height - 210), curve, 2.0);
    EXPECT_TRUE (isBackground (frame.getPixelAt (x, (int) curve - 20), background()));
    EXPECT_FALSE (isBackground (frame.getPixelAt (x, (int) curve + 20), background()));
}

TEST_F (RenderedDisplay, WhereTheOutputLiesAboveTheInputItsFillIsDarkenedAndFaded)
{
    // The input's weight is signed: between an output at -30 dB and an input at -75 dB, far from
    // both lines, the mix takes the input's colour away again, and almost nothing is left.
    display.setAnalyserOutVisible (true);
    setFlatSpectra (-75.0, -30.0, false);
    show();

    const auto frame = recorder.settledFrame();
    ASSERT_TRUE (frame.isValid());
    const auto bg = brightness (background());
    const int out = (int) levelRow (-30.0), in = (int) levelRow (-75.0);

    for (const int x : { 300, 400, 500 })
    {
        SCOPED_TRACE (x);
        // Both lines are drawn.
        EXPECT_GT (brightness (frame.getPixelAt (x, out)) - bg, 150);
        EXPECT_GT (brightness (frame.getPixelAt (x, in)) - bg, 100);

        // Between them, 80 pixels from the output's line: the background, give or take the
        // dither (an unsigned weight showed the output's fill here at about 36 levels).
        EXPECT_LT (std::abs (brightness (frame.getPixelAt (x, (out + in) / 2)) - bg), 10);
    }
}

TEST_F (RenderedDisplay, SpectraStopAtTheBottomMarginWithSoloOn)
{
    // With solo on, the output spectrum carries the band curve too; a quiet one lies near the
    // lowest level line, and nothing of either spectrum is drawn below the layers' bottom margin
    // (154 pixels), where the frequency labels are.
    display.setAnalyserOutVisible (true);
    setFlatSpectra (-80.0, -80.0, true);
    show();

    const int line = (int) levelRow (-80.0);
    ASSERT_LT (line, height - 154);

    // Drawn only over the rows the layers reach, and over the whole view.
    for (const bool wholeView : { false, true })
    {
        SCOPED_TRACE (wholeView);
        display.getPlot().setWholeViewLinePass (wholeView);
        const auto frame = recorder.settledFrame();
        ASSERT_TRUE (frame.isValid());

        for (const int x : { 100, 300, 500, 700 })
        {
            SCOPED_TRACE (x);
            EXPECT_FALSE (isBackground (frame.getPixelAt (x, line), background()));

            for (int y = height - 152; y < height; y += 4)
                ASSERT_TRUE (isBackground (frame.getPixelAt (x, y), background())) << "row " << y;
        }
    }
}

TEST_F (RenderedDisplay, GridLinesStandAtTheirFrequenciesAndLevelsInsideTheMask)
{
    show();

    for (const float scale : { 1.0f, 1.5f })
    {
        display.setScale (scale);
        const auto frame = recorder.settledFrame();
        ASSERT_TRUE (frame.isValid());

        const auto lit = [&] (int x, int y) { return brightness (frame.getPixelAt (x, y)) > brightness (background()) + 15; };
        const auto litNear = [&] (int x, int y) { return lit (x - 1, y) || lit (x, y); };

        for (const double f : { 100.0, 1000.0, 10000.0 })
        {
            const int x = (int) xOf (f);
            EXPECT_TRUE (litNear (x, 200)) << f << " Hz at " << scale;
            EXPECT_FALSE (lit (x - 3, 200) || lit (x + 2, 200)) << f << " Hz at " << scale;
            // Masked above the top margin and over the control panel.
            EXPECT_FALSE (litNear (x, 2)) << f;
            EXPECT_FALSE (litNear (x, height - 100)) << f;
        }

        // Between the 3 and 4 kHz lines.
        const int between = (int) (0.5 * (xOf (3000.0) + xOf (4000.0)));

        for (const double level : { 0.0, -30.0, -60.0 })
        {
            const int y = (int) std::floor (levelRow (level) + 0.5);
            EXPECT_TRUE (lit (between, y) || lit (between, y - 1) || lit (between, y + 1)) << level << " dB";
            EXPECT_FALSE (lit (between, y + 4) || lit (between, y - 4)) << level << " dB";
            // Left of the left margin.
            EXPECT_FALSE (lit (20, y - 1) || lit (20, y) || lit (20, y + 1)) << level << " dB";
        }

        // Dashes at 20 Hz: half of the rows lit.
        const int dashed = (int) xOf (20.0);
        int litRows = 0;

        for (int y = 100; y < 160; ++y)
            litRows += lit (dashed, y) ? 1 : 0;

        EXPECT_NEAR (litRows, 30, 3) << scale;
    }
}

TEST_F (RenderedDisplay, CurveOutsideTheMaskIsOnlyFaint)
{
    setCurves ([] (double) { return -3.0; });
    show();

    const auto frame = recorder.settledFrame();
    ASSERT_TRUE (frame.isValid());
    const int row = (int) bandRow (-3.0);
    const auto bg = brightness (background());

    // Full strength inside; left of layer 1's left margin (26 pixels) a tenth, plus the glow.
    const int inside = brightness (frame.getPixelAt (400, row)) - bg;
    const int outside = brightness (frame.getPixelAt (15, row)) - bg;
    EXPECT_GT (inside, 300);
    EXPECT_LT (outside, inside / 4);

    // Nothing far from the curve.
    EXPECT_TRUE (isBackground (frame.getPixelAt (400, row + 60), background()));
}

TEST_F (RenderedDisplay, HandleIsDrawnAtItsPositionAndSelectedHandlesOnTop)
{
    // Two handles on one spot, hidden at first.
    handles.addHandle ("I", juce::Colour (0xffff3030), 1000.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    handles.addHandle ("II", juce::Colour (0xff3030ff), 1000.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    handles.setAllActive (true);
    handles.select (0);
    handles.setHandleVisible (0, false);
    handles.setHandleVisible (1, false);
    handles.updatePositions();
    show();

    const auto* h = handles.getHandle (0);
    EXPECT_NEAR (h->x, xOf (1000.0), 0.01);
    EXPECT_NEAR (h->y, bandRow (0.0), 0.01);
    const int cx = juce::roundToInt (h->x);
    const int cy = juce::roundToInt (h->y);

    // What the handles change against the frame without them, around their spot.
    const auto without = recorder.settledFrame();
    ASSERT_TRUE (without.isValid());

    struct Ink
    {
        double total = 0.0, x = 0.0, y = 0.0;
    };

    const auto inkOf = [&] (const juce::Image& frame)
    {
        Ink ink;

        for (int y = cy - 40; y < cy + 40; ++y)
        {
            for (int x = cx - 40; x < cx + 40; ++x)
            {
                const double d = std::abs (brightness (frame.getPixelAt (x, y)) - brightness (without.getPixelAt (x, y)));
                ink.total += d;
                ink.x += d * (x + 0.5);
                ink.y += d * (y + 0.5);
            }
        }

        if (ink.total > 0.0)
        {
            ink.x /= ink.total;
            ink.y /= ink.total;
        }

        return ink;
    };

    // Red, green and blue of the ring, left and right of the centre.
    const auto ringRedOverBlue = [&] (const juce::Image& frame)
    {
        int redOverBlue = 0;

        for (int dx = 8; dx <= 11; ++dx)
            for (const int x : { cx + dx, cx - dx })
                redOverBlue += frame.getPixelAt (x, cy).getRed() - frame.getPixelAt (x, cy).getBlue();

        return redOverBlue;
    };

    handles.setHandleVisible (0, true);
    handles.setHandleVisible (1, true);
    auto frame = recorder.settledFrame();
    const auto active = inkOf (frame);
    EXPECT_GT (active.total, 5000.0);
    EXPECT_NEAR (active.x, cx, 1.0);
    EXPECT_NEAR (active.y, cy, 1.0);

    // The selected handle is drawn last: its colour shows.
    EXPECT_GT (ringRedOverBlue (frame), 200);
    handles.select (1);
    EXPECT_LT (ringRedOverBlue (recorder.settledFrame()), -200);

    // Inactive handles are drawn at a fifth of their strength, and four fifths of that.
    handles.setAllActive (false);
    const auto inactive = inkOf (recorder.settledFrame());
    EXPECT_GT (inactive.total, 0.05 * active.total);
    EXPECT_LT (inactive.total, 0.35 * active.total);

    // Frames draw the handles as the message thread last published them, never the model while
    // it changes: moved without a frame request, they stay where they were until one comes.
    handles.setAllActive (true);
    const auto before = inkOf (recorder.settledFrame());
    handles.setHandleFrequency (0, 100.0f);
    handles.setHandleFrequency (1, 100.0f);
    handles.updatePositions();
    const auto started = inkOf (recorder.settledFrameStartedDirectly());
    EXPECT_NEAR (started.total, before.total, 0.05 * before.total);
    EXPECT_NEAR (started.x, cx, 1.0);
    EXPECT_LT (inkOf (recorder.settledFrame()).total, 0.2 * before.total);
}

TEST (PlotPrograms, AProgramThatFailsKeepsTheOldOneAndFramesGoOn)
{
    PlotLayer layer;     // outlives the plot that draws it
    TestPlot plot;
    layer.setRange (-100.0f, 0.0f, 20.0f, 20000.0f);
    layer.setCentred (false);
    layer.setInverted (true);
    layer.setOffset (0.0f);
    plot.addLayer (&layer);
    layer.setLineThickness (1);
    plot.setLayerBounds ({ 0, 0, 400, 300 });

    const double f[] { 20.0, 20000.0 };
    const double v[] { -40.0, -40.0 };
    layer.setData (f, v, 2);

    // The grid program cannot be built from the start.
    plot.replaceShaderText (OpenGLPlot::rulerShaderResource, "#vertex___\nnot a shader\n#fragment___\nnot one either\n");

    FrameRecorder recorder (plot);
    testing_support::DesktopWindow window (plot, 400, 300);
    auto frame = recorder.settledFrame();
    ASSERT_TRUE (frame.isValid());

    const auto curveShown = [&] (const juce::Image& image) { return std::abs (brightestRow (image, 200, 0, 300) - 120.0) <= 2.0; };
    EXPECT_TRUE (curveShown (frame));

    const auto lineProgram = [&] { return plot.getProgramID (OpenGLPlot::Program::line); };
    const GLuint built = lineProgram();
    EXPECT_NE (built, 0u);
    EXPECT_EQ (plot.getProgramID (OpenGLPlot::Program::ruler), 0u);
    // No handle area, no handle program.
    EXPECT_EQ (plot.getProgramID (OpenGLPlot::Program::handle), 0u);

    // Without a grid program the grid pass is skipped: no line at 1 kHz.
    const int gridColumn = (int) (std::log (1000.0 / 20.0) / std::log (40000.0 / 20.0) * 400.0);
    EXPECT_TRUE (isBackground (frame.getPixelAt (gridColumn, 60), plot.getBackgroundColour()));
    EXPECT_TRUE (isBackground (frame.getPixelAt (gridColumn - 1, 60), plot.getBackgroundColour()));

    // Rebuilt from a source that does not compile, and from one without sections: the old
    // program stays and draws on.
    for (const juce::String broken : { "#vertex___\n#version 330\nvoid main() { nonsense }\n#fragment___\n", "void main() {}\n" })
    {
        plot.replaceShaderText (OpenGLPlot::lineShaderResource, broken);
        plot.openGLContext.executeOnGLThread ([&plot] (juce::OpenGLContext&) { plot.createShaders(); }, true);

        EXPECT_EQ (lineProgram(), built);
        EXPECT_TRUE (curveShown (recorder.settledFrame()));
    }
}

TEST_F (RenderedDisplay, EveryBuildOfTheLineProgramIsMadeWithTheContext)
{
    // Built when the context is made, the first frame finds every one (one per combination of
    // what reaches a rectangle: LineBuild); none is compiled inside a frame. Again after the
    // context is made anew.
    std::atomic<int> atFirstFrame { -1 };
    std::atomic<int> frames { 0 };
    display.getPlot().setFrameObserver ([&] (MagnitudePlot& plot)
    {
        if (frames++ == 0)
            atFirstFrame = plot.getNumLineVariants();
    });

    setCurves ([] (double) { return -3.0; }, [] (double) { return -50.0; });

    for (int round = 0; round < 2; ++round)
    {
        frames = 0;
        atFirstFrame = -1;
        show();
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return frames > 0; }, std::chrono::seconds (10)));
        EXPECT_EQ (atFirstFrame, LineBuild::count - 1) << round;
        window.reset();
    }

    display.getPlot().setFrameObserver (nullptr);
}

TEST_F (RenderedDisplay, GeometryBufferTakesOnlyTheNewestGeometry)
{
    show();
    ASSERT_TRUE (recorder.settledFrame().isValid());

    auto& context = display.getPlot().openGLContext;
    std::unique_ptr<GLGeometryBuffer> buffer;
    const auto onGLThread = [&context] (std::function<void()> work)
    {
        context.executeOnGLThread ([&work] (juce::OpenGLContext&) { work(); }, true);
    };

    onGLThread ([&] { buffer = std::make_unique<GLGeometryBuffer> (context, GLGeometryBuffer::lineList); });

    const auto lines = [] (int count, float base)
    {
        std::vector<GLGeometryBuffer::Line> result;

        for (int i = 0; i < count; ++i)
            result.push_back ({ base + (float) i, 1.0f, base + (float) i, 9.0f });

        return result;
    };

    // What the GL buffers hold after an upload: the vertices and the index count.
    const auto uploaded = [&]
    {
        std::vector<float> vertices;
        int indices = 0;

        onGLThread ([&]
        {
            buffer->upload();
            indices = buffer->getUploadedIndexCount();
            vertices.resize ((size_t) indices * 2);
            glBindBuffer (GL_ARRAY_BUFFER, buffer->getVertexBufferID());
            glGetBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) (vertices.size() * sizeof (float)), vertices.data());
            glBindBuffer (GL_ARRAY_BUFFER, 0);
        });

        return std::make_pair (vertices, indices);
    };

    const auto expectLines = [&] (const std::vector<GLGeometryBuffer::Line>& expected)
    {
        EXPECT_TRUE (buffer->hasPublishedGeometry());
        const auto [vertices, indices] = uploaded();
        ASSERT_EQ (indices, (int) expected.size() * 2);
        EXPECT_FALSE (buffer->hasPublishedGeometry());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (vertices[4 * i], expected[i].x1 + 0.5f);
            EXPECT_EQ (vertices[4 * i + 1], expected[i].y1 + 0.5f);
            EXPECT_EQ (vertices[4 * i + 3], expected[i].y2 + 0.5f);
        }
    };

    // Two publishes before an upload: only the second arrives.
    buffer->setLines (lines (3, 10.0f));
    buffer->setLines (lines (5, 20.0f));
    expectLines (lines (5, 20.0f));

    // Again with the same count (written in place), then with another count.
    buffer->setLines (lines (5, 40.0f));
    expectLines (lines (5, 40.0f));
    buffer->setLines (lines (2, 60.0f));
    expectLines (lines (2, 60.0f));

    // Nothing new: the uploaded geometry stays.
    const auto [vertices, indices] = uploaded();
    EXPECT_EQ (indices, 4);
    EXPECT_EQ (vertices[0], 60.5f);

    onGLThread ([&] { buffer.reset(); });
}
