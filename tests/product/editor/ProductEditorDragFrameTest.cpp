// The frames the display draws while a band handle is dragged through the X server (XTest), on
// an X server of the program's own: the pointer moves here cannot reach other tests' windows.

#include "ProductEditorSupport.h"

#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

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
}

// A dragged handle moves its band's curve, which comes back from the processor a tick or two
// later. Each frame that draws the handle somewhere new draws its curve anew too: the handle
// never runs ahead of the curve it gives, nor the curve behind the handle's frame.
TEST (DraggedHandle, MovesInTheSameFrameAsItsCurve)
{
    if (xServer == nullptr || ! xServer->isRunning())
        GTEST_SKIP() << "no X server of the test's own (Xvfb)";

    testing_support::XTestInput input;
    ASSERT_TRUE (input.isAvailable());

    // No audio plays: the editor serves its own requests, band curves included.
    WqxHalcyraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ProductEditor editor (processor);
    editor.stopFrames();
    testing_support::DesktopWindow window (editor, editor.getWidth(), editor.getHeight());

    std::mutex framesLock;
    std::vector<DrawnFrame> frames;
    auto& bandCurve = editor.getDisplay().getLayer (1);

    // The rendering thread holds the plot's lock: the layer and the handles are as drawn.
    editor.getDisplay().getPlot().setFrameObserver ([&] (MagnitudePlot& plot)
    {
        const auto handles = plot.getDrawnHandles();
        const std::lock_guard<std::mutex> sl (framesLock);
        frames.push_back ({ handles.items[0].x, handles.items[0].y, bandCurve.getColumns() });
    });

    const auto frameCount = [&]
    {
        const std::lock_guard<std::mutex> sl (framesLock);
        return frames.size();
    };

    // Ticks as the frame thread would, letting each frame asked for be drawn.
    const auto tickFor = [&] (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            editor.tick (1);
            testing_support::runMessagesFor (10ms);
        }
    };

    // Until the band curve has come and the first frames are out.
    ASSERT_TRUE (testing_support::runMessagesUntil ([&]
    {
        editor.tick (1);
        const std::lock_guard<std::mutex> sl (framesLock);
        return ! frames.empty() && ! frames.back().curve.empty();
    }, 20s));
    tickFor (30);

    const auto* handle = editor.getHandleArea().getHandle (0);
    const auto origin = input.windowOrigin (editor.getPeer()->getNativeHandle());
    const juce::Point<int> start = origin + juce::Point<int> (juce::roundToInt (handle->x),
                                                              juce::roundToInt (handle->y) + editor.getDisplay().getY());
    const auto startX = handle->x;
    const auto firstFrame = frameCount();

    input.moveTo (start);
    tickFor (3);
    input.press();
    tickFor (3);

    for (int step = 1; step <= 12; ++step)
    {
        input.moveTo (start + juce::Point<int> (12 * step, step % 3 == 0 ? 6 : 0));
        tickFor (2 + step % 3);
    }

    tickFor (10);
    input.release();
    tickFor (10);

    editor.getDisplay().getPlot().setFrameObserver (nullptr);
    const std::lock_guard<std::mutex> sl (framesLock);

    ASSERT_GT (handle->x, startX + 100.0f) << "the drag did not move the handle";
    int handleMoves = 0;

    for (size_t i = std::max<size_t> (firstFrame, 1); i < frames.size(); ++i)
    {
        const auto& before = frames[i - 1];
        const auto& now = frames[i];

        if (now.handleX == before.handleX && now.handleY == before.handleY)
            continue;

        ++handleMoves;
        EXPECT_NE (now.curve, before.curve) << "frame " << i << ": the handle moved to " << now.handleX
                                            << " and its curve stayed";
    }

    EXPECT_GE (handleMoves, 5);

    // The last frame draws the handle where the drag left it.
    EXPECT_EQ (frames.back().handleX, handle->x);
    EXPECT_EQ (frames.back().handleY, handle->y);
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
