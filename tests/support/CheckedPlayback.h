#pragma once

#include "support/AllocationCounter.h"
#include "support/AudioPlayback.h"

#include <sys/resource.h>

#include <atomic>
#include <cstddef>

namespace testing_support
{
    // What an audio thread must never do, counted around each processing call: heap
    // allocations, and blocking in the kernel (on a lock, an event, a sleep).
    struct ProcessingFaults
    {
        std::atomic<std::size_t> allocations { 0 };
        std::atomic<long> blockedTimes { 0 };
    };

    // Times the calling thread blocked in the kernel so far.
    inline long voluntarySwitchesOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    // Plays into the processor as the format wrappers do (under its callback lock), counting
    // the faults of each call into faults, which must outlive the playback.
    inline AudioPlayback::Process checkedProcessorPlayback (juce::AudioProcessor& processor, ProcessingFaults& faults)
    {
        return [&processor, &faults] (float* const* channels, int numChannels, int numSamples)
        {
            juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
            juce::MidiBuffer midi;
            const auto switchesBefore = voluntarySwitchesOfThisThread();
            const ScopedAllocationCounter counter;

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            faults.allocations += counter.count();
            faults.blockedTimes += voluntarySwitchesOfThisThread() - switchesBefore;
        };
    }
}
