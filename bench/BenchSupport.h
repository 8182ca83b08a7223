#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

namespace bench_support
{
    // CPU seconds of the calling thread: what the audio thread spends, whatever else the machine does.
    inline double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }

    // CPU seconds of every thread of the process together.
    inline double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }

    // The body of a benchmark program's main once its benchmarks are registered.
    inline int runRegisteredBenchmarks (int argc, char** argv)
    {
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    // n samples of seeded noise, low-passed towards pink, whose level sweeps from -70 dB to 0 dB
    // and back, so every speed zone of the gain smoothing is visited.
    inline std::vector<double> sweptNoise (int n, std::uint32_t seed)
    {
        std::vector<double> x ((size_t) n);
        std::mt19937 rng (seed);
        std::normal_distribution<double> d (0.0, 0.3);
        double state = 0.0;

        for (int i = 0; i < n; ++i)
        {
            state = 0.97 * state + d (rng);
            const double phase = (double) i / (double) n;
            const double dB = -70.0 + 70.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
            x[(size_t) i] = 0.25 * state * std::pow (10.0, dB / 20.0);
        }

        return x;
    }
}
