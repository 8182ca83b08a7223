// The product editor open on the desktop with its display drawing, while audio plays on another
// thread: the processing allocates nothing and never waits.

#include "ProductEditorSupport.h"

#include "support/CheckedPlayback.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <chrono>

using namespace product_editor_test;

namespace
{
    class ProductEditorAudioTest  : public testing::Test, public ProductEditorFixture
    {
    };
}

TEST_F (ProductEditorAudioTest, OpenEditorWithTheDisplayDrawingLeavesTheProcessingFreeOfAllocationsAndWaits)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    processor->prepareToPlay (rate, blockSize);

   #if defined (__SANITIZE_THREAD__)
    // Mesa's software rasteriser threads are not instrumented: the driver's own start-up
    // handshakes between them and the rendering thread look like races. One rasteriser thread
    // leaves the checks to the threads this program makes.
    setenv ("LP_NUM_THREADS", "0", 1);
   #endif

    // The editor's own frames, at 100 per second.
    editor = std::make_unique<ProductEditor> (*processor);
    auto window = std::make_unique<testing_support::DesktopWindow> (*editor, editor->getWidth(), editor->getHeight());

    std::atomic<int> renderedFrames { 0 };
    editor->getDisplay().getPlot().setFrameObserver ([&] (MagnitudePlot&) { ++renderedFrames; });

    testing_support::ProcessingFaults faults;
    // At the real-time priority hosts give their audio threads: a busy machine must not starve
    // it for so long that the editor takes the audio for stopped.
    auto playback = std::make_unique<testing_support::AudioPlayback> (rate, blockSize, 4,
                                                                      testing_support::checkedProcessorPlayback (*processor, faults),
                                                                      true);

    const auto loud = [&]
    {
        const auto& levels = editor->getInputLevels();
        return std::any_of (levels.begin(), levels.end(), [] (double l) { return l > -100.0; });
    };

    // The first frame comes once the context has built every program, which takes long under
    // a sanitizer on a software renderer.
    testing_support::runMessagesUntil ([&] { return loud() && renderedFrames > 10; }, std::chrono::seconds (90));
    testing_support::runMessagesFor (std::chrono::milliseconds (1500));

    // Closed while audio still plays.
    editor->getDisplay().getPlot().setFrameObserver (nullptr);
    const bool spectraShown = loud();
    window.reset();
    editor.reset();
    testing_support::runMessagesFor (std::chrono::milliseconds (100));

    const int blocks = playback->blocks;
    playback.reset();

    EXPECT_GT (blocks, 50);
    EXPECT_TRUE (spectraShown);
    EXPECT_GT (renderedFrames.load(), 10);
    EXPECT_EQ (faults.allocations.load(), 0u);
    EXPECT_EQ (faults.blockedTimes.load(), 0) << faults.describe();
}
