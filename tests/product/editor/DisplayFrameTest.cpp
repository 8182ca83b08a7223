// The analyser display's frames for a fixed set of curves, compared pixel for pixel with frames
// kept beside this file, so that a change meant to make drawing cheaper cannot change what the
// user sees unnoticed. The dither is a fixed function of the pixel, so it is the same in both.
//
// After a change that is meant to change the picture, look at the new frames and keep them:
//     VELUNOR_KEEP_FRAMES=1 ctest --test-dir build -R display_tests.KeptFrames
#include "DisplayTestSupport.h"
#include "support/DisplayScene.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace display_test;

namespace
{
    // Within this much per channel counts as the same frame.
    constexpr int tolerance = 2;

    juce::File keptFrame (const juce::String& name)
    {
        return juce::File (VELUNOR_KEPT_FRAMES_DIR).getChildFile (name + ".png");
    }

    bool keepingFrames()
    {
        const char* v = std::getenv ("VELUNOR_KEEP_FRAMES");
        return v != nullptr && juce::String (v).getIntValue() != 0;
    }

    testing_support::ImageDifference compareFrames (const juce::Image& a, const juce::Image& b)
    {
        return testing_support::compareColours (a, b, tolerance);
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The frame matches the kept one of that name; with VELUNOR_KEEP_FRAMES set it becomes the
    // kept one. A frame that differs is written next to the test program for a look.
    void expectKeptFrame (const juce::Image& frame, const juce::String& name)
    {
        ASSERT_TRUE (frame.isValid());
        const auto file = keptFrame (name);

        if (keepingFrames())
        {
            writePng (frame, file);
            std::cout << "kept " << file.getFullPathName() << "\n";
            return;
        }

        const auto kept = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (kept.isValid()) << "no kept frame " << file.getFullPathName();
        ASSERT_EQ (kept.getBounds(), frame.getBounds()) << name;

        const auto d = compareFrames (frame, kept);

        if (d.pixels > 0)
            writePng (frame, juce::File::getCurrentWorkingDirectory().getChildFile (name + "-drawn.png"));

        EXPECT_EQ (d.pixels, 0) << name << ": first at " << d.first.x << ", " << d.first.y << ", largest difference "
                                << d.largest << " (the drawn frame is in " << name << "-drawn.png)";
    }

    // The display as the editor shows it at its default size, in a window of its own.
    struct SceneFrames  : public ::testing::Test
    {
        testing_support::DisplayScene scene { 1.0f, 772, 525 };
        FrameRecorder recorder { scene.display.getPlot() };
        std::unique_ptr<testing_support::DesktopWindow> window;

        void show()
        {
            scene.setCurves (0);
            window = std::make_unique<testing_support::DesktopWindow> (scene.display, scene.getWidth(), scene.getHeight());
        }

        void showCrosshair (juce::Point<int> at)
        {
            auto& plot = scene.display.getPlot();
            plot.setMouseHeld (true);
            plot.setMousePosition (at);
        }
    };
}

TEST_F (SceneFrames, KeptFramesAreDrawnAgainWithAndWithoutTheCrosshair)
{
    show();
    expectKeptFrame (recorder.settledFrame(), "scene");

    showCrosshair ({ 300, 150 });
    expectKeptFrame (recorder.settledFrame(), "scene-crosshair");
}

TEST_F (SceneFrames, RowsDrawnOnlyWhereTheLayersReachGiveTheWholeViewFrame)
{
    show();
    const auto inRows = recorder.settledFrame();
    ASSERT_TRUE (inRows.isValid());

    scene.display.getPlot().setWholeViewLinePass (true);
    const auto whole = recorder.settledFrame();
    ASSERT_TRUE (whole.isValid());

    // Every pixel is worked out from its own position either way, so the frames are identical,
    // not only within the tolerance: a layer left out where it still adds a trace shows.
    const auto d = compareFrames (inRows, whole);
    EXPECT_EQ (d.largest, 0) << "first at " << d.first.x << ", " << d.first.y;
    EXPECT_EQ (d.pixels, 0) << "first at " << d.first.x << ", " << d.first.y << ", largest difference " << d.largest;

    // The same at other scales (other line widths and reaches, columns no longer one per pixel),
    // with other curves, and with the output spectrum hidden.
    const struct
    {
        float scale;
        int tick;
        bool outputShown;
    } cases[] { { 1.25f, 7, true }, { 1.5f, 13, true }, { 1.0f, 21, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale) + ", output shown " + std::to_string (c.outputShown));
        testing_support::DisplayScene other (c.scale, 772, 525);
        FrameRecorder otherRecorder (other.display.getPlot());
        other.display.setAnalyserOutVisible (c.outputShown);
        other.setCurves (c.tick);
        const testing_support::DesktopWindow otherWindow (other.display, other.getWidth(), other.getHeight());

        const auto a = otherRecorder.settledFrame();
        other.display.getPlot().setWholeViewLinePass (true);
        const auto b = otherRecorder.settledFrame();
        ASSERT_TRUE (a.isValid() && b.isValid());

        const auto e = compareFrames (a, b);
        EXPECT_EQ (e.largest, 0);
        EXPECT_EQ (e.pixels, 0) << "first at " << e.first.x << ", " << e.first.y << ", largest difference " << e.largest;
    }
}

TEST_F (SceneFrames, AChildRepaintRidesOnTheNextDataFrameWhileTheyRun)
{
    show();
    ASSERT_TRUE (recorder.settledFrame().isValid());
    auto& ruler = scene.display.getHorizontalRuler();

    // New curves every few ticks, each with a ruler repaint just before them: one frame each.
    // (The repaint waits at most a few ticks for them, so the two come in one go here: a loaded
    // machine may hold this thread up that long.)
    constexpr int rounds = 20;

    // Data frames running first: before them a repaint rightly starts a frame of its own.
    for (int tick = 1; tick <= 2; ++tick)
    {
        const int drawn = recorder.count();
        scene.setCurves (100 + tick);
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > drawn; }, std::chrono::seconds (10)));
    }

    const int before = recorder.count();

    for (int tick = 1; tick <= rounds; ++tick)
    {
        const int drawn = recorder.count();
        ruler.repaint();
        scene.setCurves (tick);
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > drawn; }, std::chrono::seconds (10)));
        // Time for a second frame, if one was started.
        testing_support::runMessagesFor (std::chrono::milliseconds (60));
    }

    // Data frames further apart than a quarter of a second do not count as running, and on a
    // loaded machine a round can take that long: a repaint then starts its own frame, rightly.
    // A frame per repaint would give about twice as many.
    EXPECT_LE (recorder.count() - before, rounds + 3);

    // Without new curves, a repaint draws a frame of its own soon.
    testing_support::runMessagesFor (std::chrono::milliseconds (400));
    const int quiet = recorder.count();
    ruler.repaint();
    EXPECT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > quiet; }, std::chrono::milliseconds (300)));

    // And while they run, a repaint that no new curves follow is drawn within a few ticks.
    scene.setCurves (rounds + 1);
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > quiet + 1; }, std::chrono::seconds (10)));
    const int last = recorder.count();
    ruler.repaint();
    EXPECT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > last; }, std::chrono::milliseconds (300)));
}

TEST_F (SceneFrames, AFrameOnlyTheChildrenAskForShowsTheLastPassesWithoutDrawingThem)
{
    show();
    auto& plot = scene.display.getPlot();
    const auto full = recorder.settledFrame();
    ASSERT_TRUE (full.isValid());

    // Once no data frames run, the next frame keeps its passes; the ones after it show them.
    testing_support::runMessagesFor (std::chrono::milliseconds (400));
    const auto keeping = recorder.settledFrameStartedDirectly();
    ASSERT_TRUE (keeping.isValid());
    EXPECT_EQ (compareFrames (keeping, full).pixels, 0);

    const int drawn = plot.getNumPassFrames();
    const auto shown = recorder.settledFrameStartedDirectly();
    ASSERT_TRUE (shown.isValid());
    EXPECT_EQ (plot.getNumPassFrames(), drawn);
    const auto d = compareFrames (shown, full);
    EXPECT_EQ (d.pixels, 0) << "first at " << d.first.x << ", " << d.first.y << ", largest difference " << d.largest;

    // A repaint of a control on the display, as the user causes one.
    const int frames = recorder.count();
    scene.display.getHorizontalRuler().repaint();
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return recorder.count() > frames; }, std::chrono::seconds (10)));
    EXPECT_EQ (plot.getNumPassFrames(), drawn);

    // The mouse moving over the plot while the crosshair is hidden.
    plot.setMousePosition ({ 200, 100 });
    ASSERT_TRUE (recorder.settledFrameStartedDirectly().isValid());
    EXPECT_EQ (plot.getNumPassFrames(), drawn);

    // Anything the passes draw from makes them drawn again, however the frame was started.
    showCrosshair ({ 300, 150 });
    expectKeptFrame (recorder.settledFrameStartedDirectly(), "scene-crosshair");
    EXPECT_GT (plot.getNumPassFrames(), drawn);

    const int beforeCurves = plot.getNumPassFrames();
    scene.setCurves (1);
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return plot.getNumPassFrames() > beforeCurves; },
                                                    std::chrono::seconds (10)));
}

TEST (KeptFrameComparison, ChangesBeyondTheToleranceAreFound)
{
    // The comparison itself: one channel of one pixel off by 3 is a different frame, off by 2
    // the same one.
    juce::Image a (juce::Image::ARGB, 8, 4, true);
    a.clear (a.getBounds(), juce::Colour (0xff203040));
    auto b = a.createCopy();
    b.setPixelAt (5, 2, juce::Colour (0xff203042));
    EXPECT_EQ (compareFrames (a, b).pixels, 0);
    b.setPixelAt (5, 2, juce::Colour (0xff1d3040));
    const auto d = compareFrames (a, b);
    EXPECT_EQ (d.pixels, 1);
    EXPECT_EQ (d.largest, 3);
    EXPECT_EQ (d.first, juce::Point<int> (5, 2));
}
