#include "BenchSupport.h"
#include "support/TempFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

// createPluginFilter, the framework's plug-in factory hook, is declared by the framework's
// processor header and defined by the product processor.

// CPU cost of the whole plug-in as a host's audio thread sees it: the product processor made by
// the same factory hook the modules use, prepared at 48 kHz, fed 512-sample host blocks of
// single-precision stereo (and a silent sidechain) through processBlock with the callback lock
// held, as the format wrappers call it. No editor is open, so the analysers stay idle.
//
// Counters: rtf = CPU seconds of the calling thread per second of audio (the real-time factor on
// one core); worst_block_us = the longest single host block, wall clock.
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

    void runPlugin (benchmark::State& state, int quality)
    {
        std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());

        // The default preset, with the host's quality choice.
        auto* precision = plugin->getParameters()[12];
        precision->setValueNotifyingHost ((float) quality / 2.0f);
        plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        if (precision->getCurrentValueAsText() != juce::StringArray { "Eco", "Precise", "Insane" }[quality])
        {
            state.SkipWithError ("the quality did not take");
            return;
        }

        const auto left = testSignal (1), right = testSignal (2);
        const size_t length = left.size();
        juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                                         blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;

        auto processBlock = [&]
        {
            buffer.clear();
            std::copy_n (left.data() + position, blockSize, buffer.getWritePointer (0));
            std::copy_n (right.data() + position, blockSize, buffer.getWritePointer (1));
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
}

int main (int argc, char** argv)
{
    // The processor reads and writes the per-user settings: never the real ones.
    testing_support::ScopedDataFolder dataFolder;
    juce::ScopedJuceInitialiser_GUI framework;

    const char* qualityNames[] { "Eco", "Precise", "Insane" };

    for (int q = 0; q < 3; ++q)
        benchmark::RegisterBenchmark ((std::string ("Plugin/Default/48kHz/512/") + qualityNames[q]).c_str(),
                                      [q] (benchmark::State& s) { runPlugin (s, q); })
            ->Unit (benchmark::kMicrosecond);

    return bench_support::runRegisteredBenchmarks (argc, argv);
}
