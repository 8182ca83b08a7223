// Message-thread time of one editor frame on the real processor, while an audio thread
// processes blocks as a host would (run it with xvfb-run and LIBGL_ALWAYS_SOFTWARE=1).
//
// EditorTick/base: the editor base's tick alone (toolbar, preset box, banners, settings, the
// data requests it sends).
// EditorTick/data: as an editor that reads every data slot each frame: the replies received
// and built into values, every slot asked for again, then the tick.
// Time: the mean tick; counters: the median and the worst single tick in microseconds, wall time.
#include "support/AudioPlayback.h"
#include "support/ManualFrames.h"
#include "support/TempFolder.h"
#include "BenchSupport.h"

#include "framework/editor/QuorvaneEditor.h"
#include "framework/processor/GlobalParamList.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // The base editor with its frames taken over by the benchmark.
    class BenchEditor : public testing_support::ManualFrames<QuorvaneEditor>
    {
    public:
        explicit BenchEditor (QuorvaneAudioProcessor& p) : ManualFrames (p)
        {
            stopFrames();
            setScale (scale);
        }
    };

    void editorTick (benchmark::State& state, bool readData)
    {
        WqxHalcyraAudioProcessor processor;
        processor.getGlobalParams().getParameterOrInvalid (GlobalParamList::checkForUpdate).setValue (0.0, true);
        processor.prepareToPlay (44100.0, 512);

        BenchEditor editor (processor);
        testing_support::AudioPlayback audio (44100.0, 512, processor.getTotalNumInputChannels(),
                                              testing_support::processorPlayback (processor));

        // Past the curtain and the first frame's full refresh.
        editor.tick (60);

        std::vector<double> micros;
        micros.reserve (100000);

        for (auto _ : state)
        {
            const auto start = Clock::now();

            if (readData)
            {
                processor.receiveReplies();

                for (int slot = 0; slot < DataInterface::numSlots; ++slot)
                    editor.requestProcessorUpdate (slot);
            }

            editor.frameTick();
            const std::chrono::duration<double> tickTime = Clock::now() - start;
            state.SetIterationTime (tickTime.count());
            micros.push_back (tickTime.count() * 1.0e6);

            // Frames are 10 ms apart at the most: give the audio thread time to answer.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        if (! micros.empty())
        {
            std::sort (micros.begin(), micros.end());
            state.counters["median_us"] = micros[micros.size() / 2];
            state.counters["worst_us"] = micros.back();
        }

        processor.releaseResources();
    }

    void registerAll()
    {
        for (const bool readData : { false, true })
            benchmark::RegisterBenchmark (readData ? "EditorTick/data" : "EditorTick/base", editorTick, readData)
                ->Unit (benchmark::kMicrosecond)->UseManualTime()->Iterations (20000);
    }
}

int main (int argc, char** argv)
{
    const testing_support::ScopedDataFolder dataFolder;
    const juce::ScopedJuceInitialiser_GUI framework;
    registerAll();
    return bench_support::runRegisteredBenchmarks (argc, argv);
}
