#include "ProcessorTestSupport.h"

#include "support/CheckedPlayback.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace processor_test;

namespace
{
    class ProcessorThreadTest : public ::testing::Test
    {
    protected:
        testing_support::ScopedDataFolder dataFolder;
        std::unique_ptr<TestProcessor> processor = std::make_unique<TestProcessor>();
    };

    using Clock = std::chrono::steady_clock;
}

TEST_F (ProcessorThreadTest, EditWhileTheAudioThreadProcessesReachesTheHostAtOnceAndTheEngineLater)
{
    prepare (*processor, 32);
    processor->flushHostNotifications();   // what construction left for the host
    HostListener host;
    processor->addListener (&host);

    {
        CallbackLockHolder audioThread (*processor);
        const auto start = Clock::now();

        processor->setParameterFromEditor (mode, 0.0f);
        processor->getHostParameter (mix)->setValue (0.9f);   // host automation meanwhile
        processor->flushHostNotifications();
        processor->tryUpdateParameters();
        processor->setCurrentProgram (40);

        // None of these waited for the audio thread.
        EXPECT_LT (Clock::now() - start, std::chrono::milliseconds (500));

        EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { mode, 0.0f } }));
        EXPECT_TRUE (processor->calls.empty());
        EXPECT_TRUE (processor->param (mode).testChangeBits (ChangeBits::EngineChange));
        EXPECT_FALSE (processor->param (mode).testChangeBits (ChangeBits::HostChange));
        EXPECT_FLOAT_EQ (processor->param (mix).getNormalisedValue(), 0.9f);
    }

    // Once the lock is free, the chunks deliver both, each once, with the new values.
    runChunks (*processor, parameterCount);
    auto indices = processor->calledIndices();
    std::sort (indices.begin(), indices.end());
    EXPECT_EQ (indices, (std::vector<int> { mode, mix }));

    for (const auto& c : processor->calls)
        EXPECT_NEAR (c.value, c.index == mode ? 0.0 : 90.0, 1e-4) << c.index;

    EXPECT_EQ (host.changes.size(), 1u);
    processor->removeListener (&host);
}

// While audio runs, the audio thread copies the requested data between chunks and the editor
// only builds it, never taking the callback lock; once audio stops, the editor serves itself.
TEST_F (ProcessorThreadTest, EditorDataIsServedBetweenChunksWhileAudioRunsAndByTheEditorOnceItStops)
{
    prepare (*processor, 256);
    processor->chunkMicroseconds = 50;   // an engine that keeps the lock busy

    std::atomic<bool> stop { false };
    std::atomic<int> audioBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            {
                // As the format wrappers do around every processing call.
                const juce::ScopedLock sl (processor->getCallbackLock());
                buffer.clear();
                processor->processBlock (buffer, midi);
            }

            ++audioBlocks;
            std::this_thread::yield();
        }
    });

    while (audioBlocks.load() == 0)
        std::this_thread::yield();

    // One editor frame: take what arrived, ask for every slot again.
    const auto frame = [this]
    {
        processor->receiveReplies();
        int received = 0;

        for (int id = 0; id < DataInterface::numSlots; ++id)
            if (processor->isReceived (id) && processor->getCachedData (id) == juce::var (id * 10))
                ++received;

        for (int id = 0; id < DataInterface::numSlots; ++id)
            processor->requestData (id);

        processor->sendRequests();
        return received == DataInterface::numSlots;
    };

    int frames = 0, complete = 0;

    for (; frames < 150; ++frames)
    {
        complete += frame() ? 1 : 0;
        const int seen = audioBlocks.load();

        // Editor edits and host automation keep arriving meanwhile.
        processor->setParameterFromEditor (gain, (float) (frames % 10) / 10.0f);
        processor->getHostParameter (mix)->setValue ((float) (frames % 7) / 7.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

        // On a loaded machine the audio thread may not have run at all meanwhile: the next frame
        // waits (a little) for two blocks, so that one began after the requests, as in a host.
        const auto wait = Clock::now() + std::chrono::milliseconds (100);

        while (audioBlocks.load() < seen + 2 && Clock::now() < wait)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();

    // Loose: a frame misses its data only when no chunk ran since the last one.
    EXPECT_GT (complete, frames / 2);
    EXPECT_EQ (processor->dataServedOnAudioThread.load(), processor->dataServed.load());
    EXPECT_FALSE (processor->dataServedDuringChunk.load());
    EXPECT_FALSE (processor->dataBuiltOffMessageThread.load());

    // Audio has stopped: once it has been quiet for a while, the editor serves itself.
    const int servedByAudio = processor->dataServed.load();
    const auto deadline = Clock::now() + std::chrono::seconds (5);
    bool served = false;

    while (! served && Clock::now() < deadline)
    {
        served = frame() && processor->dataServed.load() > servedByAudio;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    EXPECT_TRUE (served);
    EXPECT_EQ (processor->dataServedOnAudioThread.load(), servedByAudio);
}

// Hosts may process on a pool of threads and send a program change from any of them: each is
// an audio thread, so the change is handed over at once instead of waiting for a lock that the
// message thread holds.
TEST_F (ProcessorThreadTest, ProgramChangeFromASecondAudioThreadIsHandedOverWithoutWaiting)
{
    prepare (*processor, 32);
    juce::WaitableEvent firstProcessed, secondProcessed, firstProcessedAgain, programSent, finish;

    std::thread first ([&]
    {
        runChunks (*processor, 1);
        firstProcessed.signal();
        secondProcessed.wait();
        runChunks (*processor, 1);   // the most recent audio thread is this one again
        firstProcessedAgain.signal();
        finish.wait();
    });

    std::thread second ([&]
    {
        firstProcessed.wait();
        runChunks (*processor, 1);
        secondProcessed.signal();
        firstProcessedAgain.wait();
        processor->setCurrentProgram (2);
        programSent.signal();
    });

    {
        // The message thread busy with the controller (a preset file written, say).
        const juce::ScopedLock controllerBusy (processor->getParamController().getLock());
        EXPECT_TRUE (programSent.wait (5000));
        EXPECT_EQ (processor->getCurrentProgram(), 0);
    }

    finish.signal();
    first.join();
    second.join();
    EXPECT_TRUE (runMessagesUntil ([this] { return processor->getCurrentProgram() == 2; }));
}

// While audio plays on its own thread, the message thread's edits, batch and program changes and
// the preset operations that write the settings file never make the audio thread wait (nor
// allocate), and the engine still receives every change.
TEST_F (ProcessorThreadTest, AudioNeverWaitsForTheMessageThreadsDispatchOrPresetFiles)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    prepare (*processor, blockSize, rate);

    // Dispatches that take a while, as retuning an engine does: time the audio thread would
    // spend waiting if another thread dispatched under its lock.
    processor->dispatchMicroseconds = 300;

    testing_support::ProcessingFaults faults;
    // At the real-time priority hosts give their audio threads.
    auto playback = std::make_unique<testing_support::AudioPlayback> (rate, blockSize, 4,
                                                                      testing_support::checkedProcessorPlayback (*processor, faults),
                                                                      true);
    ASSERT_TRUE (runMessagesUntil ([&] { return playback->blocks > 10; }));

    auto& controller = processor->getParamController();
    const auto enginePending = [this]
    {
        for (int i = 0; i < parameterCount; ++i)
            if (processor->param (i).testChangeBits (ChangeBits::EngineChange))
                return true;

        return false;
    };

    for (int round = 0; round < 24; ++round)
    {
        const juce::String name ("Round " + juce::String (round));
        const float position = round % 2 == 0 ? 0.2f : 0.8f;

        for (const int index : { freq, gain, mix, meta })
            processor->setParameterFromEditor (index, position);

        processor->flushHostNotifications();
        processor->tryUpdateParameters();
        processor->setCurrentProgram (round % 3);

        EXPECT_TRUE (controller.storeUserPreset (controller.findFreeUserSlot(), name));
        controller.renameCurrentPreset (name + " renamed");
        EXPECT_TRUE (controller.saveCurrentPreset());
        EXPECT_TRUE (controller.deleteCurrentUserPreset());
        EXPECT_TRUE (controller.saveAsDefaultPreset());
        EXPECT_TRUE (controller.revertDefaultPresetToFactory());
        processor->tryUpdateParameters();

        testing_support::runMessagesFor (std::chrono::milliseconds (5));
    }

    // The last edit reaches the engine while audio still plays.
    processor->setParameterFromEditor (gain, 0.6f);
    EXPECT_TRUE (runMessagesUntil ([&] { return ! enginePending(); }));

    playback.reset();
    EXPECT_EQ (faults.blockedTimes.load(), 0) << faults.describe();
    EXPECT_EQ (faults.allocations.load(), 0u);
}

// Host automation and an editor edit of one parameter at the same moment. Whichever lands last,
// the value the engine and saved states read and the position the host reads come from one
// write, in every round.
TEST_F (ProcessorThreadTest, SimultaneousHostAndEditorWritesLeaveValueAndPositionTogether)
{
    auto& target = processor->param (mix);
    auto* hostSide = processor->getHostParameter (mix);
    constexpr int rounds = 300000;
    std::atomic<int> started { 0 }, finished { 0 };

    // The host's write comes a little later each round, so the two sweep across each other.
    std::thread host ([&]
    {
        for (int round = 1; round <= rounds; ++round)
        {
            while (started.load() < round)
            {
            }

            for (volatile int spin = round % 1000; spin > 0; spin = spin - 1)
            {
            }

            hostSide->setValue (0.2f + (float) (round % 5) * 0.01f);
            finished = round;
        }
    });

    int inconsistent = 0;

    for (int round = 1; round <= rounds; ++round)
    {
        started = round;
        processor->getParamController().setParameterWithUndo (mix, 0.8f - (float) (round % 5) * 0.01f);

        while (finished.load() < round)
        {
        }

        if (target.getValue() != target.normalisedToValue (target.getNormalisedValue()))
            ++inconsistent;
    }

    host.join();
    EXPECT_EQ (inconsistent, 0);
}
