// Cost of one spectrum analyser at 48 kHz while the editor asks for spectra at its 100 frames
// per second, for the stereo (S_Sample) and mono (double) forms.
//
// AnalyserRealTime: one iteration is one second of audio delivered in real time, 480-sample
// host blocks (10 ms) pushed as 32-sample chunks, one spectrum request per host block. The CPU
// column is the whole process's CPU time per iteration, i.e. CPU seconds per second of audio,
// worker, pushes and reads together.
// AnalyserIdle: one second with no audio and no reader, when the worker sleeps until a reader
// asks (compare with PlainTimedWait, a bare 10 ms condition-variable wait loop: what polling
// would cost at the least).
// PushBlock: the audio thread's cost of one pushBlock (copy and wake-up).
// FftTransform: one transform at the analyser's sizes.

#include "product/dsp/FasterFFTAnalyzerProcessor.h"
#include "product/dsp/FftPlan.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int chunk = 32;
    constexpr int hostBlock = 480;

    template <typename T> T sampleAt (long n);
    template <> double sampleAt<double> (long n) { return std::sin (0.05 * static_cast<double> (n)); }
    template <> S_Sample sampleAt<S_Sample> (long n) { return { std::sin (0.05 * static_cast<double> (n)), std::cos (0.031 * static_cast<double> (n)) }; }

    template <typename T>
    void pushSamples (FasterFFTAnalyzerProcessor<T>& analyser, long& position, int count)
    {
        SampleBlock<T> block;

        for (int done = 0; done < count; done += chunk)
        {
            block.count = std::min (chunk, count - done);

            for (int i = 0; i < block.count; ++i)
                block.data[i] = sampleAt<T> (position++);

            analyser.pushBlock (block);
        }
    }

    template <typename T>
    void AnalyserRealTime (benchmark::State& state)
    {
        FasterFFTAnalyzerProcessor<T> analyser;
        analyser.prepare (sampleRate, 5.0);
        SpectrumFrame frame;
        std::int32_t serial = 0;
        long position = 0;
        int spectra = 0;

        for (auto _ : state)
        {
            auto due = std::chrono::steady_clock::now();

            for (int b = 0; b < static_cast<int> (sampleRate) / hostBlock; ++b)
            {
                pushSamples (analyser, position, hostBlock);
                spectra += analyser.getSpectrum (frame, serial) ? 1 : 0;
                due += std::chrono::milliseconds (10);
                std::this_thread::sleep_until (due);
            }
        }

        state.counters["spectra_per_s"] = benchmark::Counter (spectra / static_cast<double> (state.iterations()));
    }

    void AnalyserIdle (benchmark::State& state)
    {
        FasterFFTAnalyzerProcessor<S_Sample> analyser;
        analyser.prepare (sampleRate, 5.0);

        for (auto _ : state)
            std::this_thread::sleep_for (std::chrono::seconds (1));
    }

    void PlainTimedWait (benchmark::State& state)
    {
        std::atomic<bool> stop { false };

        std::thread waiter ([&stop]
        {
            std::mutex mutex;
            std::condition_variable condition;

            while (! stop.load())
            {
                std::unique_lock<std::mutex> lock (mutex);
                condition.wait_for (lock, std::chrono::milliseconds (10));
            }
        });

        for (auto _ : state)
            std::this_thread::sleep_for (std::chrono::seconds (1));

        stop = true;
        waiter.join();
    }

    template <typename T>
    void PushBlock (benchmark::State& state)
    {
        FasterFFTAnalyzerProcessor<T> analyser;
        analyser.prepare (sampleRate, 5.0);
        SampleBlock<T> block;
        block.count = chunk;

        for (int i = 0; i < chunk; ++i)
            block.data[i] = sampleAt<T> (i);

        for (auto _ : state)
            analyser.pushBlock (block);
    }

    template <typename T>
    void FftTransform (benchmark::State& state)
    {
        const auto n = static_cast<int> (state.range (0));
        FftPlan<T> plan;
        plan.create (n);
        FftBuffer<T> in (static_cast<std::size_t> (n)), out (static_cast<std::size_t> (n));

        for (int i = 0; i < n; ++i)
            in[static_cast<std::size_t> (i)] = sampleAt<T> (i);

        for (auto _ : state)
        {
            plan.transform (in.data(), out.data());
            benchmark::DoNotOptimize (out.data());
        }
    }
}

BENCHMARK_TEMPLATE (AnalyserRealTime, S_Sample)->Name ("AnalyserRealTime/stereo")->MeasureProcessCPUTime()->UseRealTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (AnalyserRealTime, double)->Name ("AnalyserRealTime/mono")->MeasureProcessCPUTime()->UseRealTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (AnalyserIdle)->MeasureProcessCPUTime()->UseRealTime()->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (PlainTimedWait)->MeasureProcessCPUTime()->UseRealTime()->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (PushBlock, S_Sample)->Name ("PushBlock/stereo");
BENCHMARK_TEMPLATE (PushBlock, double)->Name ("PushBlock/mono");
BENCHMARK_TEMPLATE (FftTransform, S_Sample)->Name ("FftTransform/stereo")->Arg (9216)->Arg (9600)->Arg (19200)->Arg (38400)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (FftTransform, double)->Name ("FftTransform/mono")->Arg (9216)->Arg (9600)->Arg (19200)->Arg (38400)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
