#pragma once

#include "support/AllocationCounter.h"
#include "support/AudioPlayback.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace testing_support
{
    // What an audio thread must never do, counted around each processing call: heap
    // allocations, and blocking in the kernel (on a lock, an event, a sleep); under
    // ThreadSanitizer, waiting for the callback lock.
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
            auto& lock = processor.getCallbackLock();

            // The lock the wrappers take around processing: held by another thread, it makes this
            // one wait.
            const bool lockWasHeld = ! lock.tryEnter();

            if (lockWasHeld)
                lock.enter();

            processor.processBlock (buffer, midi);
            lock.exit();

            faults.allocations += counter.count();

           #if defined (__SANITIZE_THREAD__)
            // ThreadSanitizer's runtime blocks threads of its own accord (it locks each thread's
            // slot around synchronisation and takes slots over between threads), so there the
            // kernel's count says nothing about the program: the wait counted is the one for
            // the callback lock.
            juce::ignoreUnused (switchesBefore);
            faults.blockedTimes += lockWasHeld ? 1 : 0;
           #else
            faults.blockedTimes += std::max (voluntarySwitchesOfThisThread() - switchesBefore, lockWasHeld ? 1L : 0L);
           #endif
        };
    }
}
