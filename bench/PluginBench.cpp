#include "BenchSupport.h"
#include "support/TempFolder.h"

#include "product/dsp/ProductParameters.h"
#include "product/dsp/SimdPath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// createPluginFilter, the plug-in modules' entry, is declared by JUCE and defined in product/.

// CPU cost of the whole plug-in as a host's audio thread sees it: the product processor made by
// the same factory hook the modules use, prepared at 48 kHz, fed 512-sample host blocks of
// single-precision stereo (and a silent sidechain) through processBlock with the callback lock
// held, as the format wrappers call it. No editor is open, so the analysers stay idle.
//
// Counters: rtf = CPU seconds of the calling thread per second of audio (the real-time factor on
// one core); worst_block_us = the longest single host block, wall clock.
//
// Plugin/Default: the default preset. Plugin/Worst: three Flat Top bands, each with even and
// odd harmonics, driven by the external sidechain (fed its own noise). Names ending /sse2, /avx2
// or /avx512 run the processor on that vector path (skipped where the machine lacks it); the
// others on the widest the machine has.
//
// Plugin/IdleThreads/8: eight instances as a host session holds them, no editor open, fed in
// real time from one audio thread: one second to settle, then five seconds measured. Counter
// other_threads_cpu_per_s = CPU seconds of every thread except the audio thread (the analyser
// workers, anything else the instances run) per second of audio; the aim is at most 0.005.
namespace
{
    using namespace bench_support;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Ten seconds of swept noise in whole blocks, decorrelated between the channels by the seed.
    std::vector<float> testSignal (std::uint32_t seed)
    {
        const auto x = sweptNoise ((int) (10.0 * sampleRate) / blockSize * blockSize, seed);
        return { x.begin(), x.end() };
    }

    // Restores the widest vector path allowed when it goes.
    struct ScopedSimdPath
    {
        SimdPath saved = simd_path::getWidestAllowed();
        explicit ScopedSimdPath (SimdPath path) { simd_path::setWidestAllowed (path); }
        ~ScopedSimdPath() { simd_path::setWidestAllowed (saved); }
    };

    void runPlugin (benchmark::State& state, int quality, bool worstCase, SimdPath path)
    {
        if (! simd_path::isAvailable (path))
        {
            state.SkipWithError ((std::string (simd_path::name (path)) + " is not available on this machine").c_str());
            return;
        }

        const ScopedSimdPath scopedPath (path);
        std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
        const auto& parameters = plugin->getParameters();

        // The default preset, with the host's quality choice.
        auto* precision = parameters[ProductParameter::precision];
        precision->setValueNotifyingHost ((float) quality / 2.0f);

        if (worstCase)
        {
            using namespace ProductParameter;

            for (int index : { (int) shape, (int) shape2, (int) shape3 })
                parameters[index]->setValueNotifyingHost (1.0f);   // Flat Top

            for (int index : { (int) bandActive2, (int) bandActive3, (int) even, (int) odd, (int) even2, (int) odd2,
                               (int) even3, (int) odd3, (int) sidechain })
                parameters[index]->setValueNotifyingHost (1.0f);
        }

        plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        if (precision->getCurrentValueAsText() != juce::StringArray { "Eco", "Precise", "Insane" }[quality])
        {
            state.SkipWithError ("the quality did not take");
            return;
        }

        const auto left = testSignal (1), right = testSignal (2);
        const auto sideLeft = testSignal (3), sideRight = testSignal (4);
        const size_t length = left.size();
        juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                                         blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;

        if (worstCase && buffer.getNumChannels() < 4)
        {
            state.SkipWithError ("no sidechain input");
            return;
        }

        auto processBlock = [&]
        {
            buffer.clear();
            std::copy_n (left.data() + position, blockSize, buffer.getWritePointer (0));
            std::copy_n (right.data() + position, blockSize, buffer.getWritePointer (1));

            if (worstCase)
            {
                std::copy_n (sideLeft.data() + position, blockSize, buffer.getWritePointer (2));
                std::copy_n (sideRight.data() + position, blockSize, buffer.getWritePointer (3));
            }

            position = (position + blockSize) % length;

            const juce::ScopedLock lock (plugin->getCallbackLock());
            plugin->processBlock (buffer, midi);
        };

        // Settle for one second: the first fade from dry to wet and the detectors.
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
            processBlock();

        double cpu = 0.0, worst = 0.0;
        std::int64_t blocks = 0;

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const double before = threadCpuSeconds();
            processBlock();
            cpu += threadCpuSeconds() - before;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            worst = std::max (worst, took.count());
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            ++blocks;
        }

        plugin->releaseResources();
        state.SetItemsProcessed (blocks * blockSize);
        state.counters["rtf"] = cpu / ((double) (blocks * blockSize) / sampleRate);
        state.counters["worst_block_us"] = worst * 1e6;
    }

    void runIdleThreads (benchmark::State& state, int numInstances)
    {
        std::vector<std::unique_ptr<juce::AudioProcessor>> plugins;

        for (int i = 0; i < numInstances; ++i)
        {
            plugins.emplace_back (createPluginFilter());
            plugins.back()->setRateAndBufferSizeDetails (sampleRate, blockSize);
            plugins.back()->prepareToPlay (sampleRate, blockSize);
        }

        const auto left = testSignal (1), right = testSignal (2);
        const int blocksPerSecond = (int) sampleRate / blockSize;
        const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                       std::chrono::duration<double> (blockSize / sampleRate));
        constexpr int settleSeconds = 1, measuredSeconds = 5;
        double others = 0.0;

        for (auto _ : state)
        {
            // A host's audio thread: every instance once per block, then wait for the next one.
            // It measures the process's CPU apart from its own over the seconds after settling.
            std::thread audio ([&]
            {
                juce::AudioBuffer<float> buffer (4, blockSize);
                juce::MidiBuffer midi;
                auto due = std::chrono::steady_clock::now();
                double processBefore = 0.0, audioBefore = 0.0;

                for (int b = 0; b < (settleSeconds + measuredSeconds) * blocksPerSecond; ++b)
                {
                    if (b == settleSeconds * blocksPerSecond)
                    {
                        processBefore = processCpuSeconds();
                        audioBefore = threadCpuSeconds();
                    }

                    const size_t position = (size_t) (b % (10 * blocksPerSecond)) * blockSize;

                    for (auto& plugin : plugins)
                    {
                        buffer.clear();
                        std::copy_n (left.data() + position, blockSize, buffer.getWritePointer (0));
                        std::copy_n (right.data() + position, blockSize, buffer.getWritePointer (1));

                        const juce::ScopedLock lock (plugin->getCallbackLock());
                        plugin->processBlock (buffer, midi);
                    }

                    due += blockDuration;
                    std::this_thread::sleep_until (due);
                }

                others += processCpuSeconds() - processBefore - (threadCpuSeconds() - audioBefore);
            });

            // This thread waits here all along, so it spends nothing in the measured seconds.
            audio.join();
        }

        for (auto& plugin : plugins)
            plugin->releaseResources();

        const double audioSeconds = (double) (measuredSeconds * blocksPerSecond * blockSize) / sampleRate;
        state.counters["other_threads_cpu_per_s"] = others / ((double) state.iterations() * audioSeconds);
    }
}

int main (int argc, char** argv)
{
    // The processor reads and writes the per-user settings: never the real ones.
    testing_support::ScopedDataFolder dataFolder;
    juce::ScopedJuceInitialiser_GUI framework;

    const char* qualityNames[] { "Eco", "Precise", "Insane" };

    for (int q = 0; q < 3; ++q)
        benchmark::RegisterBenchmark ((std::string ("Plugin/Default/48kHz/512/") + qualityNames[q]).c_str(),
                                      [q] (benchmark::State& s) { runPlugin (s, q, false, SimdPath::avx512); })
            ->Unit (benchmark::kMicrosecond);

    for (int q = 0; q < 3; ++q)
    {
        for (auto path : simd_path::all)
        {
            for (bool worst : { false, true })
            {
                const auto name = std::string ("Plugin/") + (worst ? "Worst" : "Default") + "/48kHz/512/" + qualityNames[q]
                                + "/" + simd_path::name (path);
                benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& s) { runPlugin (s, q, worst, path); })
                    ->Unit (benchmark::kMicrosecond);
            }
        }
    }

    benchmark::RegisterBenchmark ("Plugin/IdleThreads/8", [] (benchmark::State& s) { runIdleThreads (s, 8); })
        ->Iterations (1)
        ->UseRealTime()
        ->Unit (benchmark::kMillisecond);

    return bench_support::runRegisteredBenchmarks (argc, argv);
}
