#include "product/dsp/DspCore.h"
#include "product/dsp/SimdPath.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

// CPU cost of one processing core, as the audio thread sees it. Each iteration processes one
// second of audio in host blocks, cut into chunks of at most 32 samples as the processor does,
// with flush-to-zero and denormals-are-zero on as the processor sets them.
//
// Counters: rtf = CPU seconds of the calling thread per second of audio (the real-time factor
// on one core); worst_block_us = the longest single host block, wall clock.
//
// Names ending /sse2, /avx2 or /avx512 run the core on that vector path (skipped where the
// machine lacks it); the others on the widest the machine has.
namespace
{
    using namespace bench_support;

    enum class Scenario
    {
        defaultPreset,   // one Bell band at 4 kHz, range 0 dB, timing 0.5, slope 4.5 dB/oct
        worstCase,       // three Flat Top bands, even and odd harmonics, external sidechain
        bypassHeld,      // the default preset with Bypass on, after the ramp
        silentTail       // the default preset fed silence after signal
    };

    struct ScopedFlushToZero
    {
       #if defined(__SSE__) || defined(_M_X64)
        unsigned int saved = _mm_getcsr();
        ScopedFlushToZero() { _mm_setcsr (saved | 0x8040u); }
        ~ScopedFlushToZero() { _mm_setcsr (saved); }
       #endif
    };

    // Ten seconds of swept noise.
    std::vector<double> testSignal (double rate, std::uint32_t seed)
    {
        return sweptNoise ((int) (10.0 * rate), seed);
    }

    template <typename T>
    T makeSample (double l, double r);

    template <>
    double makeSample<double> (double l, double) { return l; }

    template <>
    S_Sample makeSample<S_Sample> (double l, double r) { return { l, r }; }

    template <typename T>
    void configure (DspCore<T>& core, Scenario scenario, int quality, double rate)
    {
        core.setQuality (quality);
        core.prepare (rate);
        auto& bp = core.getBandProcessor();
        const double bandRate = rate * core.getOversamplingFactor();

        if (scenario == Scenario::worstCase)
        {
            const double freqs[3] = { 120.0, 1000.0, 6000.0 };

            for (int b = 0; b < 3; ++b)
            {
                bp.setBand (b, true, (int) BandShape::flatTop, freqs[b] / bandRate, 10.0, 0.5);
                bp.setRange (b, std::pow (10.0, -8.0 / 20.0));
                bp.setTiming (b, 0.5);
                bp.setHarmonics (b, true, true, 1.0);
            }
        }
        else
        {
            bp.setBand (0, true, (int) BandShape::bell, 4000.0 / bandRate, 10.0, 0.5);
            bp.setRange (0, 1.0);
            bp.setTiming (0, 0.5);
        }

        bp.setTargetSlope (4.5);
        core.setBypass (scenario == Scenario::bypassHeld);
        core.reset();
    }

    template <typename T>
    void runCore (benchmark::State& state, Scenario scenario, int quality, double rate, int hostBlock,
                  SimdPath path = SimdPath::avx512)
    {
        if (! simd_path::isAvailable (path))
        {
            state.SkipWithError ((std::string (simd_path::name (path)) + " is not available on this machine").c_str());
            return;
        }

        ScopedFlushToZero ftz;
        auto core = std::make_unique<DspCore<T>>();
        const auto saved = simd_path::getWidestAllowed();
        simd_path::setWidestAllowed (path);
        configure (*core, scenario, quality, rate);
        simd_path::setWidestAllowed (saved);

        // The input prepared once, a whole number of host blocks long, so the timed loop only
        // copies it into the chunks.
        const auto left = testSignal (rate, 1);
        const auto side = testSignal (rate, 2);
        const size_t length = left.size() / 512 * 512;
        std::vector<T> mainInput (length), sideInput (length);

        for (size_t k = 0; k < length; ++k)
        {
            const size_t j = (k + 4410) % length;
            mainInput[k] = makeSample<T> (left[k], left[j]);
            sideInput[k] = makeSample<T> (side[k], side[j]);
        }

        const bool external = scenario == Scenario::worstCase;
        const int perIteration = (int) rate;   // one second of audio
        size_t position = 0;

        auto processSeconds = [&] (int samples, bool silent, double* worstBlock)
        {
            for (int done = 0; done < samples; done += hostBlock)
            {
                const int blockLength = std::min (hostBlock, samples - done);
                const auto start = std::chrono::steady_clock::now();

                for (int offset = 0; offset < blockLength; offset += 32)
                {
                    SampleBlock<T> block, sidechain;
                    block.count = sidechain.count = std::min (32, blockLength - offset);

                    if (position + (size_t) block.count > length)
                        position = 0;

                    for (int i = 0; i < block.count; ++i)
                    {
                        block[i] = silent ? T {} : mainInput[position + (size_t) i];
                        sidechain[i] = silent ? T {} : sideInput[position + (size_t) i];
                    }

                    position += (size_t) block.count;
                    core->processBlock (block, external ? sidechain : block, false, true, external);
                    benchmark::DoNotOptimize (block);
                }

                if (worstBlock != nullptr)
                {
                    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    *worstBlock = std::max (*worstBlock, took.count());
                }
            }
        };

        // Settle first (and run past the bypass ramp); the silent tail starts after signal.
        processSeconds (perIteration, false, nullptr);
        double worst = 0.0;
        double cpu = 0.0;
        int seconds = 0;

        for (auto _ : state)
        {
            if (scenario == Scenario::silentTail)
            {
                state.PauseTiming();
                processSeconds (perIteration, false, nullptr);
                state.ResumeTiming();
            }

            const double before = threadCpuSeconds();
            processSeconds (perIteration, scenario == Scenario::silentTail, &worst);
            cpu += threadCpuSeconds() - before;
            ++seconds;
        }

        state.counters["rtf"] = cpu / seconds;
        state.counters["worst_block_us"] = worst * 1e6;
    }

    void registerAll()
    {
        const double rates[] = { 44100.0, 48000.0, 96000.0 };
        const char* qualityNames[] = { "Eco", "Precise", "Insane" };
        const auto rateName = [] (double r) { return std::to_string ((int) (r / 100.0) / 10.0).substr (0, 4); };

        for (auto rate : rates)
        {
            for (int q = 0; q < 3; ++q)
            {
                const auto suffix = std::string ("/") + rateName (rate) + "kHz/" + qualityNames[q];

                benchmark::RegisterBenchmark (("Default" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::defaultPreset, q, rate, 512); });
                benchmark::RegisterBenchmark (("Worst" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::worstCase, q, rate, 512); });
                benchmark::RegisterBenchmark (("Mono" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<double> (s, Scenario::defaultPreset, q, rate, 512); });
                benchmark::RegisterBenchmark (("BypassHeld" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::bypassHeld, q, rate, 512); });
            }
        }

        // Each vector path at 48 kHz.
        for (int q = 0; q < 3; ++q)
        {
            for (auto path : simd_path::all)
            {
                const auto suffix = std::string ("/48.0kHz/") + qualityNames[q] + "/" + simd_path::name (path);

                benchmark::RegisterBenchmark (("Default" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::defaultPreset, q, 48000.0, 512, path); });
                benchmark::RegisterBenchmark (("Worst" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::worstCase, q, 48000.0, 512, path); });
                benchmark::RegisterBenchmark (("Mono" + suffix).c_str(), [=] (benchmark::State& s)
                                              { runCore<double> (s, Scenario::defaultPreset, q, 48000.0, 512, path); });
            }
        }

        for (int q = 0; q < 3; ++q)
        {
            const auto suffix = std::string ("/48kHz/") + qualityNames[q];

            for (int hostBlock : { 1, 32, 512 })
                benchmark::RegisterBenchmark (("DefaultBlock" + std::to_string (hostBlock) + suffix).c_str(),
                                              [=] (benchmark::State& s)
                                              { runCore<S_Sample> (s, Scenario::defaultPreset, q, 48000.0, hostBlock); });

            benchmark::RegisterBenchmark (("SilentTail" + suffix).c_str(), [=] (benchmark::State& s)
                                          { runCore<S_Sample> (s, Scenario::silentTail, q, 48000.0, 512); });
        }
    }
}

int main (int argc, char** argv)
{
    registerAll();
    return bench_support::runRegisteredBenchmarks (argc, argv);
}
