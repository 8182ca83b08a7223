// The product editor open on the desktop with its display drawing, while audio plays on another
// thread: the processing allocates nothing and never waits.

#include "ProductEditorSupport.h"

#include "support/AllocationCounter.h"
#include "support/DesktopWindows.h"
#include "support/ResonantPinkNoise.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace product_editor_test;

namespace
{
    struct WindowsWithoutWindowManager : public testing::Environment
    {
        void SetUp() override
        {
            if (testing_support::hasDisplay())
                testing_support::allowWindowsWithoutWindowManager();
        }
    };

    [[maybe_unused]] auto* const windows = testing::AddGlobalTestEnvironment (new WindowsWithoutWindowManager);

    long voluntarySwitchesOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    class ProductEditorAudioTest  : public testing::Test, public ProductEditorFixture
    {
    };
}

TEST_F (ProductEditorAudioTest, OpenEditorWithTheDisplayDrawingLeavesTheProcessingFreeOfAllocationsAndWaits)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    processor->prepareToPlay (rate, blockSize);

    // The editor's own frames, at 100 per second.
    editor = std::make_unique<ProductEditor> (*processor);
    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());

    std::atomic<int> renderedFrames { 0 };
    editor->getDisplay().getPlot().setFrameObserver ([&] (MagnitudePlot&) { ++renderedFrames; });

    std::atomic<bool> stop { false };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<long> blockedTimes { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        testing_support::ResonantPinkNoise left (rate, 1000.0, 1), right (rate, 1000.0, 2);

        while (! stop)
        {
            buffer.clear();
            left.fill (buffer.getWritePointer (0), blockSize);
            right.fill (buffer.getWritePointer (1), blockSize);

            {
                const auto switchesBefore = voluntarySwitchesOfThisThread();
                const testing_support::ScopedAllocationCounter counter;

                {
                    // As the format wrappers do around every processing call.
                    const juce::ScopedLock sl (processor->getCallbackLock());
                    processor->processBlock (buffer, midi);
                }

                allocations += counter.count();
                blockedTimes += voluntarySwitchesOfThisThread() - switchesBefore;
            }

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    const auto loud = [&]
    {
        const auto& levels = editor->getInputLevels();
        return std::any_of (levels.begin(), levels.end(), [] (double l) { return l > -100.0; });
    };

    testing_support::runMessagesUntil ([&] { return loud() && renderedFrames > 10; }, std::chrono::seconds (10));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    testing_support::runMessagesUntil ([&] { return std::chrono::steady_clock::now() >= end; }, std::chrono::seconds (3));

    // Closed while audio still plays.
    editor->getDisplay().getPlot().setFrameObserver (nullptr);
    const bool spectraShown = loud();
    editor.reset();
    testing_support::runMessagesUntil ([] { return false; }, std::chrono::milliseconds (100));

    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 50);
    EXPECT_TRUE (spectraShown);
    EXPECT_GT (renderedFrames.load(), 10);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (blockedTimes.load(), 0);
}
