// The frames the display draws while a band handle is dragged through the X server (XTest), on
// an X server of the program's own: the pointer moves here cannot reach other tests' windows.

#include "ProductEditorSupport.h"

#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/CheckedPlayback.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using product_editor_test::ProductEditor;

#if defined (__SANITIZE_THREAD__)
// Mesa's OpenGL driver and the X libraries are not instrumented and synchronise their own
// threads in ways ThreadSanitizer cannot follow; only this program's own accesses are checked.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif

namespace
{
    testing_support::PrivateXServer* xServer = nullptr;

    // What one frame drew of band 0: its handle and its curve's columns.
    struct DrawnFrame
    {
        float handleX = 0.0f, handleY = 0.0f;
        std::vector<float> curve;
    };

    // The editor of a prepared processor in a window, ticked by hand as the frame thread would,
    // with every frame it draws recorded on the rendering thread.
    class DragSession
    {
    public:
        explicit DragSession (bool withAudio)
        {
            processor.prepareToPlay (48000.0, 512);
            editor.stopFrames();

            // At the real-time priority hosts give their audio threads.
            if (withAudio)
                playback = std::make_unique<testing_support::AudioPlayback> (48000.0, 512, 4,
                                                                              testing_support::checkedProcessorPlayback (processor, faults),
                                                                              true);

            // The rendering thread holds the plot's lock: the layer and the handles are as drawn.
            auto& bandCurve = editor.getDisplay().getLayer (1);
            editor.getDisplay().getPlot().setFrameObserver ([this, &bandCurve] (MagnitudePlot& plot)
            {
                const auto handles = plot.getDrawnHandles();
                const std::lock_guard<std::mutex> sl (framesLock);
                frames.push_back ({ handles.items[0].x, handles.items[0].y, bandCurve.getColumns() });
            });
        }

        ~DragSession()
        {
            editor.getDisplay().getPlot().setFrameObserver (nullptr);
            playback.reset();
        }

        // Ticks, letting each frame asked for be drawn.
        void tickFor (int ticks)
        {
            for (int i = 0; i < ticks; ++i)
            {
                editor.tick (1);
                testing_support::runMessagesFor (10ms);
            }
        }

        // Until the band curve has come and is drawn. Before the processor's first curves the
        // layer holds the floor in every column; and a prepared processor's editor waits a while
        // for audio before it serves its own requests.
        bool waitForTheBandCurve()
        {
            const bool drawn = testing_support::runMessagesUntil ([this]
            {
                editor.tick (1);
                const std::lock_guard<std::mutex> sl (framesLock);
                const auto* curve = frames.empty() ? nullptr : &frames.back().curve;
                return curve != nullptr && std::adjacent_find (curve->begin(), curve->end(), std::not_equal_to<>()) != curve->end();
            }, 20s);

            tickFor (30);
            return drawn;
        }

        // Presses band 0's handle and moves it right in twelve steps of 12 pixels (every third
        // also 6 down), ticking 2 to 4 times after each; the button stays down.
        void dragBandZero (testing_support::XTestInput& input)
        {
            const auto* handle = editor.getHandleArea().getHandle (0);
            const auto origin = input.windowOrigin (editor.getPeer()->getNativeHandle());
            const juce::Point<int> start = origin + juce::Point<int> (juce::roundToInt (handle->x),
                                                                      juce::roundToInt (handle->y) + editor.getDisplay().getY());
            input.moveTo (start);
            tickFor (3);
            input.press();
            tickFor (3);

            for (int step = 1; step <= 12; ++step)
            {
                input.moveTo (start + juce::Point<int> (12 * step, step % 3 == 0 ? 6 : 0));
                tickFor (2 + step % 3);
            }
        }

        std::vector<DrawnFrame> takeFrames()
        {
            const std::lock_guard<std::mutex> sl (framesLock);
            return frames;
        }

        size_t frameCount()
        {
            const std::lock_guard<std::mutex> sl (framesLock);
            return frames.size();
        }

        WqxHalcyraAudioProcessor processor;
        ProductEditor editor { processor };
        testing_support::DesktopWindow window { editor, editor.getWidth(), editor.getHeight() };

    private:
        testing_support::ProcessingFaults faults;
        std::unique_ptr<testing_support::AudioPlayback> playback;
        std::mutex framesLock;
        std::vector<DrawnFrame> frames;
    };

    void useOneRasteriserThreadUnderThreadSanitizer()
    {
       #if defined (__SANITIZE_THREAD__)
        // Mesa's software rasteriser threads are not instrumented: one rasteriser thread leaves
        // the checks to the threads this program makes.
        setenv ("LP_NUM_THREADS", "0", 1);
       #endif
    }
}

// A dragged handle moves its band's curve, which comes back from the processor a tick or more
// later: with audio playing, the processor takes the move at its next block and may answer a
// request with curves of the move before. The band's curve changes with its frequency alone, so
// in every frame of the drag the handle moves sideways exactly when the curve changes: it never
// runs ahead of the curve it gives, nor the curve ahead of the handle. (A move up or down may go
// alone: the processor can take the frequency and the range in different blocks.)
TEST (DraggedHandle, MovesInTheSameFrameAsItsCurve)
{
    if (xServer == nullptr || ! xServer->isRunning())
        GTEST_SKIP() << "no X server of the test's own (Xvfb)";

    testing_support::XTestInput input;
    ASSERT_TRUE (input.isAvailable());
    useOneRasteriserThreadUnderThreadSanitizer();

    // Without audio the editor serves its own requests at its next tick; with audio the audio
    // thread serves them between chunks.
    for (const bool withAudio : { false, true })
    {
        SCOPED_TRACE (withAudio ? "audio playing" : "no audio");

        DragSession session (withAudio);
        ASSERT_TRUE (session.waitForTheBandCurve());

        const auto* handle = session.editor.getHandleArea().getHandle (0);
        const auto startX = handle->x;
        const auto firstFrame = session.frameCount();

        session.dragBandZero (input);
        session.tickFor (10);
        input.release();
        session.tickFor (10);

        const auto frames = session.takeFrames();
        ASSERT_GT (handle->x, startX + 100.0f) << "the drag did not move the handle";
        int handleMoves = 0;

        for (size_t i = std::max<size_t> (firstFrame, 1); i < frames.size(); ++i)
        {
            const auto& before = frames[i - 1];
            const auto& now = frames[i];
            const bool moved = now.handleX != before.handleX;
            handleMoves += moved ? 1 : 0;

            EXPECT_EQ (moved, now.curve != before.curve)
                << "frame " << i << ": the handle " << (moved ? "moved" : "stayed") << " at " << now.handleX
                << " and its curve " << (moved ? "stayed" : "moved");
        }

        EXPECT_GE (handleMoves, 5);

        // The last frame draws the handle where the drag left it.
        EXPECT_EQ (frames.back().handleX, handle->x);
        EXPECT_EQ (frames.back().handleY, handle->y);
    }
}

// A processor that does not answer (its callback lock held elsewhere: no requests are served,
// no change reaches its engine) sends no curves: the dragged handle still follows the mouse,
// and once the processor answers again the curve follows the handle.
TEST (DraggedHandle, FollowsTheMouseWhenNoCurvesCome)
{
    if (xServer == nullptr || ! xServer->isRunning())
        GTEST_SKIP() << "no X server of the test's own (Xvfb)";

    testing_support::XTestInput input;
    ASSERT_TRUE (input.isAvailable());
    useOneRasteriserThreadUnderThreadSanitizer();

    DragSession session (false);
    ASSERT_TRUE (session.waitForTheBandCurve());
    const auto* handle = session.editor.getHandleArea().getHandle (0);
    const auto startX = handle->x;
    const auto curveBefore = session.takeFrames().back().curve;

    std::promise<void> held, done;
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (session.processor.getCallbackLock());
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();

    session.dragBandZero (input);
    session.tickFor (15);
    const auto frames = session.takeFrames();
    done.set_value();
    holder.join();

    ASSERT_GT (handle->x, startX + 100.0f) << "the drag did not move the handle";
    EXPECT_EQ (frames.back().curve, curveBefore) << "a curve came from a processor that could not answer";
    EXPECT_EQ (frames.back().handleX, handle->x);
    EXPECT_EQ (frames.back().handleY, handle->y);

    // Answering again, the processor takes the moves and the curve follows.
    session.tickFor (10);
    input.release();
    session.tickFor (10);
    const auto after = session.takeFrames();
    EXPECT_NE (after.back().curve, curveBefore);
    EXPECT_EQ (after.back().handleX, handle->x);
}

//==============================================================================
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no X server.
    std::optional<testing_support::PrivateXServer> server;

    if (! testing::GTEST_FLAG (list_tests))
    {
        server.emplace();
        xServer = &*server;

        if (xServer->isRunning())
            testing_support::allowWindowsWithoutWindowManager();
    }

    testing_support::ScopedDataFolder dataFolder;
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    xServer = nullptr;
    return result;
}
