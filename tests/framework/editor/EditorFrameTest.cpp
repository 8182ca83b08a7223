#include "EditorTestSupport.h"

#include "support/CheckedPlayback.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace editor_test;

namespace
{
    using testing_support::runMessagesFor;

    class EditorFrameTest : public testing::Test, public EditorFixture
    {
    };
}

TEST_F (EditorFrameTest, RefreshRateIsClampedToFiveToAHundredFramesPerSecond)
{
    auto editor = makeEditor();
    EXPECT_EQ (editor->getFramesPerSecond(), 25);
    EXPECT_EQ (editor->getFramePeriodMs(), 40);
    EXPECT_EQ (stored ("refreshRate", "fps"), "25");

    const struct
    {
        int rate, framesPerSecond, periodMs;
    } cases[] { { 0, 5, 200 }, { 4, 5, 200 }, { 5, 5, 200 }, { 25, 25, 40 }, { 100, 100, 10 },
                { 101, 100, 10 }, { 1000, 100, 10 }, { -1, 100, 10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        editor->setRefreshRate (c.rate);
        EXPECT_EQ (editor->getFramesPerSecond(), c.framesPerSecond);
        EXPECT_EQ (editor->getFramePeriodMs(), c.periodMs);
        EXPECT_TRUE (editor->areFramesRunning());
    }
}

TEST_F (EditorFrameTest, AStoredFrameRateIsUsedFromTheStart)
{
    store ("refreshRate", "fps", "60");
    auto editor = makeEditor();
    EXPECT_EQ (editor->getFramesPerSecond(), 60);
    EXPECT_EQ (editor->getFramePeriodMs(), 16);
}

// Loose bounds: the machine may be busy, but the frames come at about the rate, never faster.
TEST_F (EditorFrameTest, FramesArriveAtAboutTheRateInARealWindow)
{
    auto editor = makeEditor();
    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());

    const struct
    {
        int rate;
        int fewest, most;       // in one second
    } cases[] { { 50, 10, 55 }, { 5, 1, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        editor->setRefreshRate (c.rate);
        const int before = editor->ticks;
        runMessagesFor (std::chrono::milliseconds (1000));
        const int frames = editor->ticks - before;
        EXPECT_GE (frames, c.fewest);
        EXPECT_LE (frames, c.most);
    }

    EXPECT_GT (editor->getFrameCount(), 4);
    EXPECT_EQ (editor->curtain.getParentComponent(), nullptr);   // the first frames took it away
}

// The frame thread posts a frame and waits for it; the editor goes before the message is
// handled. The message then ticks nothing, and the thread did not hold up the destruction.
TEST_F (EditorFrameTest, AFrameQueuedWhenTheEditorIsDeletedTicksNothing)
{
    int ticks = 0;
    auto editor = makeEditor();
    editor->tickCounter = &ticks;
    editor->setRefreshRate (100);

    // Long enough for several posts: the first one stays queued, as nothing handles messages.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    editor.reset();

    EXPECT_TRUE (testing_support::deliverPostedMessages());
    EXPECT_EQ (ticks, 0);
}

// The host closes the editor in a call that the tick makes (here from the tick's middle, as a
// host answering a notification would): the destruction does not wait for the tick that is
// running below it on the same thread, and the tick touches nothing of the editor afterwards.
TEST_F (EditorFrameTest, AnEditorDeletedFromWithinItsOwnTickNeitherHangsNorIsTouchedAfterwards)
{
    for (const bool inTheMiddle : { false, true })
    {
        SCOPED_TRACE (inTheMiddle);
        int ticks = 0;
        auto editor = makeEditor();
        editor->tickCounter = &ticks;
        auto& hook = inTheMiddle ? editor->duringTick : editor->beforeTick;
        hook = [&editor] { editor.reset(); };

        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor == nullptr; }, std::chrono::seconds (5)));
        EXPECT_EQ (ticks, 1);
        EXPECT_TRUE (testing_support::deliverPostedMessages());
        EXPECT_EQ (ticks, 1);
    }
}

// With an editor open and asking for every data slot at 100 frames per second, as the product's
// editor does, the processing neither allocates nor blocks: the audio thread only copies the
// requested data between chunks. The editor still receives its data.
TEST_F (EditorFrameTest, AnEditorRequestingDataAtAHundredFramesLeavesTheProcessingFreeOfAllocationsAndWaits)
{
    constexpr int blockSize = 512;
    processor->prepareToPlay (44100.0, blockSize);

    auto editor = makeEditor();
    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());
    int framesWithData = 0, spectraReceived = 0, blocks = 0;

    editor->beforeTick = [&]
    {
        processor->receiveReplies();
        int received = 0;

        for (int slot = 0; slot < DataInterface::numSlots; ++slot)
            received += processor->isReceived (slot) ? 1 : 0;

        framesWithData += received > 0 ? 1 : 0;
        spectraReceived += processor->isReceived (EditorDataSlot::inputSpectrum) ? 1 : 0;

        for (int slot = 0; slot < DataInterface::numSlots; ++slot)
            editor->requestProcessorUpdate (slot);
    };

    editor->setRefreshRate (100);

    testing_support::ProcessingFaults faults;

    {
        // At the real-time priority hosts give their audio threads.
        testing_support::AudioPlayback audio (44100.0, blockSize, 4, testing_support::checkedProcessorPlayback (*processor, faults),
                                              true);
        // Counted in frames and blocks, not in time: a sanitizer on a busy machine slows both.
        testing_support::runMessagesUntil ([&] { return editor->ticks > 100 && audio.blocks > 100; },
                                           std::chrono::seconds (60));
        blocks = audio.blocks;
    }

    EXPECT_GT (blocks, 50);
    EXPECT_GT (editor->ticks, 50);
    EXPECT_GT (framesWithData, editor->ticks / 2);
    EXPECT_GT (spectraReceived, 0);
    EXPECT_EQ (faults.allocations.load(), 0u);
    EXPECT_EQ (faults.blockedTimes.load(), 0) << faults.describe();
}
