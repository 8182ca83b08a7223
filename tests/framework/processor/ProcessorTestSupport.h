/*
 * Helpers shared by the processor tests: a listener that records what the processor tells its
 * host, a preparation that leaves no pending changes or recorded engine calls, a loop of silent
 * 32-sample blocks, and an object that keeps the callback lock taken on a second thread.
 */
#pragma once

#include "TestProcessor.h"
#include "support/MessageLoop.h"

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace processor_test
{
    // What the host hears from the processor.
    struct HostListener  : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            // Keeps the host slot and normalised value in arrival order, so tests compare the
            // whole sequence, duplicates included.
            changes.push_back ({ index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            ++processorChanges;
            latencyChanges += details.latencyChanged ? 1 : 0;
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back ({ index, true }); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override   { gestures.push_back ({ index, false }); }

        std::vector<std::pair<int, float>> changes;
        std::vector<std::pair<int, bool>> gestures;
        int processorChanges = 0;
        int latencyChanges = 0;
    };

    // Sets rate and block size before prepareToPlay, then drops what preparation left pending or
    // recorded, so each test's expectations start from nothing.
    inline void prepare (TestProcessor& p, int blockSize = 64, double rate = 44100.0)
    {
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        p.forgetPendingChanges();
        p.clearCalls();
    }

    // Blocks of 32 samples through the single-precision entry: one engine chunk each.
    inline void runChunks (TestProcessor& p, int chunks)
    {
        juce::AudioBuffer<float> buffer (4, 32);
        juce::MidiBuffer midi;

        for (int i = 0; i < chunks; ++i)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    }

    using testing_support::runMessagesUntil;

    // Holds the processor's callback lock on another thread, as the audio thread does while it
    // processes, until released.
    class CallbackLockHolder
    {
    public:
        explicit CallbackLockHolder (juce::AudioProcessor& p)
            : thread ([this, &p]
              {
                  const juce::ScopedLock sl (p.getCallbackLock());
                  held.signal();
                  release.wait();
              })
        {
            // Returns only once the other thread holds the lock, so what the test does next meets
            // a taken lock.
            held.wait();
        }

        ~CallbackLockHolder()
        {
            unlock();
        }

        void unlock()
        {
            // Signalled before the join; otherwise the thread would wait on release forever and
            // the join would never return.
            release.signal();

            if (thread.joinable())
                thread.join();
        }

    private:
        // Declared before thread, so both events exist when the thread starts and waits on them.
        juce::WaitableEvent held, release;
        std::thread thread;
    };
}
