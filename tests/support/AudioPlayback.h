#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <functional>
#include <thread>

namespace testing_support
{
    // Pink noise (white noise through Paul Kellet's economy filter) with a resonance: a
    // two-pole peak of about +20 dB at the given frequency, so that a balancer has something to
    // take down. Repeatable from its seed; allocates nothing.
    class ResonantPinkNoise
    {
    public:
        ResonantPinkNoise (double sampleRate, double resonanceHz = 1000.0, std::uint32_t seed = 1)
            : state (seed != 0 ? seed : 1)
        {
            const double pi = 3.14159265358979323846;
            const double w = 2.0 * pi * resonanceHz / sampleRate;
            const double r = 0.995;
            a1 = -2.0 * r * std::cos (w);
            a2 = r * r;
            gain = (1.0 - r) * 1.5;
        }

        float next() noexcept
        {
            const double white = nextWhite();
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            const double pink = (b0 + b1 + b2 + white * 0.1848) * 0.05;

            const double peak = gain * pink - a1 * y1 - a2 * y2;
            y2 = y1;
            y1 = peak;
            return (float) (pink + peak);
        }

        void fill (float* out, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                out[i] = next();
        }

    private:
        double nextWhite() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (double) state / 4294967295.0 * 2.0 - 1.0;
        }

        std::uint32_t state;
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        double a1 = 0.0, a2 = 0.0, gain = 0.0, y1 = 0.0, y2 = 0.0;
    };

    //==============================================================================
    // Plays resonant pink noise (a different seed per channel) at about real time on a thread of
    // its own until destroyed: process gets the buffers of each block, as an audio thread hands
    // them to a plug-in.
    class AudioPlayback
    {
    public:
        using Process = std::function<void (float* const* channels, int numChannels, int numSamples)>;

        // realtime: the thread asks for the real-time priority hosts give their audio threads
        // (and plays at normal priority where that is not allowed).
        AudioPlayback (double sampleRate, int blockSize, int numChannels, Process p, bool realtime = false)
            : rate (sampleRate), buffer (numChannels, blockSize), process (std::move (p))
        {
            thread = std::thread ([this] { run(); });

            if (realtime)
            {
                sched_param priority {};
                priority.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
                pthread_setschedparam (thread.native_handle(), SCHED_FIFO, &priority);
            }
        }

        ~AudioPlayback()
        {
            stop = true;
            thread.join();
        }

        std::atomic<int> blocks { 0 };
        std::atomic<double> cpuSeconds { 0.0 };     // of the playing thread so far
        std::atomic<int> lateBlocks { 0 };          // finished after the period they were due in
        std::atomic<int> lateWakeups { 0 };         // of those, the ones the system woke up too late to
                                                    // play at all, however quickly they were processed

    private:
        // A host's audio thread has run long before a plug-in's first block, so the stack it lends
        // the plug-in is in memory already; a new thread's is not, and the first deep call would
        // fault its pages in (and could wait there for the address space's lock).
        [[gnu::noinline]] static void touchStack()
        {
            volatile char stack[256 * 1024];

            for (std::size_t i = 0; i < sizeof (stack); i += 1024)
                stack[i] = 0;
        }

        void run()
        {
            touchStack();
            ResonantPinkNoise left (rate, 1000.0, 1), right (rate, 1000.0, 2);
            const int n = buffer.getNumSamples();
            const auto period = std::chrono::microseconds ((long long) (1.0e6 * n / rate));
            auto next = std::chrono::steady_clock::now();

            while (! stop)
            {
                const bool wokeLate = std::chrono::steady_clock::now() > next + period;
                buffer.clear();
                left.fill (buffer.getWritePointer (0), n);

                if (buffer.getNumChannels() > 1)
                    right.fill (buffer.getWritePointer (1), n);

                process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
                ++blocks;

                // A device would have played this block by the end of its period; after a dropout
                // it starts again from now, so one stall counts once.
                if (const auto now = std::chrono::steady_clock::now(); now > next + period)
                {
                    ++lateBlocks;

                    if (wokeLate)
                        ++lateWakeups;

                    next = now - period;
                }

                timespec t {};
                clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
                cpuSeconds = (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;

                next += period;
                std::this_thread::sleep_until (next);
            }
        }

        const double rate;
        juce::AudioBuffer<float> buffer;
        Process process;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    // Playback through a processor's processBlock under its callback lock, as the format
    // wrappers call it.
    inline AudioPlayback::Process processorPlayback (juce::AudioProcessor& processor)
    {
        return [&processor] (float* const* channels, int numChannels, int numSamples)
        {
            juce::AudioBuffer<float> block (channels, numChannels, numSamples);
            juce::MidiBuffer midi;
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (block, midi);
        };
    }
}
