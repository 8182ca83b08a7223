/*
 * Each benchmark builds its object and a fixed-seed noise block once, outside the timed loop, then
 * times repeated calls on 32-sample blocks in mono (double) and stereo (S_Sample) forms. The
 * biquad cascade, the one-pole follower, the band detector and the dynamic flat top are registered
 * through templates. The grouped detector kernel is registered at static initialisation, for every
 * vector path and one to four detectors. Each run reports how many samples it processed.
 */
#include "product/dsp/BandDetector.h"
#include "product/dsp/DetectorKernels.h"
#include "product/dsp/DynamicFlatTop.h"
#include "product/dsp/OnePole.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

// Throughput of the per-sample kernels, in blocks of 32 samples. Items are samples (frames),
// so the stereo figures count two lanes per item.
namespace
{
    template <typename T>
    SampleBlock<T> noiseBlock()
    {
        // A fixed seed gives every call the same block, so all benchmarks and both sample types
        // see identical input.
        std::mt19937 rng (1);
        std::uniform_real_distribution<double> d (-1.0, 1.0);
        SampleBlock<T> b;
        b.count = 32;
        for (int i = 0; i < 32; ++i)
            b[i] = T (d (rng));
        return b;
    }

    template <typename T>
    void biquadCascade (benchmark::State& state)
    {
        FilterCascade<T> cascade;
        const BiquadCoefficients c[3] = { designLowPass (0.01, 0.7), designHighPass (0.001, 0.5), designHighShelf (0.05, 0.7, 2.0) };
        cascade.assign (c, 3);
        auto block = noiseBlock<T>();

        for (auto _ : state)
        {
            // The cascade works in place, so each iteration filters the previous iteration's
            // output rather than fresh noise.
            cascade.process (block.data, block.count);
            benchmark::DoNotOptimize (block);
            block[0] = block[1] * 0.5;   // keep the signal finite and alive
        }

        state.SetItemsProcessed (state.iterations() * 32);
    }

    template <typename T>
    void follower (benchmark::State& state)
    {
        OnePole<T> f (designOnePoleLowPass (0.001, true));
        auto block = noiseBlock<T>();

        for (auto _ : state)
        {
            // Copying each time keeps the input the same noise on every iteration; the copy's cost
            // is inside the timed region.
            auto copy = block;
            f.processFollower (copy, true);
            benchmark::DoNotOptimize (copy);
        }

        state.SetItemsProcessed (state.iterations() * 32);
    }

    template <typename T>
    void bandDetector (benchmark::State& state)
    {
        BandDetector<T> d;
        d.prepare (384000.0);
        auto in = noiseBlock<T>();
        SampleBlock<T> out;
        out.count = 32;

        for (auto _ : state)
        {
            d.process (in, out);
            benchmark::DoNotOptimize (out);
        }

        state.SetItemsProcessed (state.iterations() * 32);
    }

    // The reference and the band detectors of one block through a vector path's kernel: count
    // detectors (1 to 4), as the band processor runs them.
    template <typename T>
    void detectorGroup (benchmark::State& state, SimdPath path, int count)
    {
        // Paths the CPU lacks are still registered, so they are reported as skipped rather than
        // run on unsupported instructions.
        if (! simd_path::isAvailable (path))
        {
            state.SkipWithError ((std::string (simd_path::name (path)) + " is not available on this machine").c_str());
            return;
        }

        DetectorGroups<T> groups;
        groups.setPath (path);
        BandDetector<T> detectors[4];
        BandDetector<T>* pointers[4];
        SampleBlock<T> in[4], out[4];
        const T* inputs[4];
        T* outputs[4];

        for (int k = 0; k < 4; ++k)
        {
            detectors[k].prepare (384000.0);
            pointers[k] = &detectors[k];
            in[k] = noiseBlock<T>();
            inputs[k] = in[k].data;
            outputs[k] = out[k].data;
        }

        for (auto _ : state)
        {
            // All four detectors are prepared, but only the first count of them are processed.
            groups.process (pointers, inputs, outputs, count, 32);
            benchmark::DoNotOptimize (out);
        }

        // Items scale with the detector count: with count 3, each iteration adds 96 items.
        state.SetItemsProcessed (state.iterations() * 32 * count);
    }

    template <typename T>
    void dynamicFlatTop (benchmark::State& state)
    {
        DynamicFlatTop<T> ft;
        designFlatTop (ft, 1000.0 / 384000.0, 2.0, 384000.0);
        auto block = noiseBlock<T>();
        // The gain array fills the block's whole capacity with 1.7, so process finds a gain for
        // every sample whatever block.count is.
        T gains[SampleBlock<T>::capacity];
        for (auto& g : gains)
            g = T (1.7);

        for (auto _ : state)
        {
            auto copy = block;
            ft.process (copy, gains);
            benchmark::DoNotOptimize (copy);
        }

        state.SetItemsProcessed (state.iterations() * 32);
    }
}

BENCHMARK_TEMPLATE (biquadCascade, double);
BENCHMARK_TEMPLATE (biquadCascade, S_Sample);
BENCHMARK_TEMPLATE (follower, double);
BENCHMARK_TEMPLATE (follower, S_Sample);
BENCHMARK_TEMPLATE (bandDetector, double);
BENCHMARK_TEMPLATE (bandDetector, S_Sample);
BENCHMARK_TEMPLATE (dynamicFlatTop, double);
BENCHMARK_TEMPLATE (dynamicFlatTop, S_Sample);

// Items are detector samples: one sample of one detector.
const bool detectorGroupsRegistered = []
{
    // Each path gets four counts for two sample types, so eight benchmarks per path.
    for (auto path : simd_path::all)
    {
        for (int count = 1; count <= 4; ++count)
        {
            const auto suffix = std::to_string (count) + "/" + simd_path::name (path);
            benchmark::RegisterBenchmark (("detectorGroup<S_Sample>/" + suffix).c_str(),
                                          [=] (benchmark::State& s) { detectorGroup<S_Sample> (s, path, count); });
            benchmark::RegisterBenchmark (("detectorGroup<double>/" + suffix).c_str(),
                                          [=] (benchmark::State& s) { detectorGroup<double> (s, path, count); });
        }
    }

    // The flag only exists so that this lambda runs during static initialisation, before
    // BENCHMARK_MAIN lists and runs the benchmarks.
    return true;
}();

BENCHMARK_MAIN();
