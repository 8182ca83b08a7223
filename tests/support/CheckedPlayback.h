#pragma once

#include "support/AllocationCounter.h"
#include "support/AudioPlayback.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

namespace testing_support
{
    // What an audio thread must never do, counted around each processing call: heap
    // allocations, and blocking in the kernel (on a lock, an event, a sleep); under
    // ThreadSanitizer, waiting for the callback lock.
    struct ProcessingFaults
    {
        std::atomic<std::size_t> allocations { 0 };
        std::atomic<long> blockedTimes { 0 };

        // What a failure of the above has to go on: page faults, each of which may wait in the
        // kernel, and waits for the callback lock.
        std::atomic<long> pageFaults { 0 };
        std::atomic<long> callbackLockWaits { 0 };

        std::string describe() const
        {
            return "page faults in processing: " + std::to_string (pageFaults.load())
                 + ", waits for the callback lock: " + std::to_string (callbackLockWaits.load());
        }
    };

    // The calling thread's times blocked in the kernel and page faults so far.
    struct ThreadKernelCounts
    {
        long voluntarySwitches = 0, pageFaults = 0;

        static ThreadKernelCounts now()
        {
            rusage usage {};
            getrusage (RUSAGE_THREAD, &usage);
            return { usage.ru_nvcsw, usage.ru_minflt + usage.ru_majflt };
        }
    };

    // Plays into the processor as the format wrappers do (under its callback lock), counting
    // the faults of each call into faults, which must outlive the playback.
    inline AudioPlayback::Process checkedProcessorPlayback (juce::AudioProcessor& processor, ProcessingFaults& faults)
    {
        return [&processor, &faults] (float* const* channels, int numChannels, int numSamples)
        {
            juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
            juce::MidiBuffer midi;
            const auto before = ThreadKernelCounts::now();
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
            const auto after = ThreadKernelCounts::now();
            faults.pageFaults += after.pageFaults - before.pageFaults;
            faults.callbackLockWaits += lockWasHeld ? 1 : 0;

           #if defined (__SANITIZE_THREAD__)
            // ThreadSanitizer's runtime blocks threads of its own accord (it locks each thread's
            // slot around synchronisation and takes slots over between threads), so there the
            // kernel's count says nothing about the program: the wait counted is the one for
            // the callback lock.
            faults.blockedTimes += lockWasHeld ? 1 : 0;
           #else
            faults.blockedTimes += std::max (after.voluntarySwitches - before.voluntarySwitches, lockWasHeld ? 1L : 0L);
           #endif
        };
    }
}
