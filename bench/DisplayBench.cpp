// Cost of the analyser display per editor frame, on whatever OpenGL the machine offers (here
// Mesa's llvmpipe under Xvfb: run it with xvfb-run and LIBGL_ALWAYS_SOFTWARE=1).
//
// DisplayUpdate/<scale>: the curves of one frame handed to the display on the message thread:
// four layers resampled into their pixel columns and written into the data image. CPU time.
// DisplayFrame/<scale>: the same, then the frame the plot draws on its rendering thread (the
// three passes, the rulers and logo painted over them, the swap), until the GPU has finished
// it. Wall time from the hand-over to the finished frame.
// The display is 1000 × 520 at scale 1 (the editor's plot area), so 1500 × 780 at 1.5.

#include "support/DesktopWindows.h"
#include "support/DisplayScene.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
    constexpr int width = 1000, height = 520;

    void displayUpdate (benchmark::State& state, float scale)
    {
        testing_support::DisplayScene scene (scale, width, height);
        int tick = 0;

        for (auto _ : state)
            scene.setCurves (++tick);
    }

    void displayFrame (benchmark::State& state, float scale)
    {
        testing_support::DisplayScene scene (scale, width, height);
        scene.setCurves (0);

        std::atomic<int> frames { 0 };
        scene.display.getPlot().setFrameObserver ([&frames] (MagnitudePlot&)
        {
            juce::gl::glFinish();
            ++frames;
        });

        testing_support::DesktopWindow window (scene.display, scene.getWidth(), scene.getHeight());

        // Past the first frames and the animations they start.
        testing_support::runMessagesUntil ([&frames] { return frames > 0; }, std::chrono::seconds (10));
        testing_support::runMessagesUntil ([] { return false; }, std::chrono::milliseconds (500));

        int tick = 0;

        for (auto _ : state)
        {
            const int before = frames;
            scene.setCurves (++tick);

            if (! testing_support::runMessagesUntil ([&] { return frames > before; }, std::chrono::seconds (10)))
            {
                state.SkipWithError ("no frame");
                break;
            }
        }

        scene.display.getPlot().setFrameObserver (nullptr);
    }

    void registerAll()
    {
        for (const float scale : { 1.0f, 1.5f })
        {
            const auto name = std::to_string (scale).substr (0, 3);
            benchmark::RegisterBenchmark (("DisplayUpdate/" + name).c_str(), displayUpdate, scale)->Unit (benchmark::kMicrosecond);
            benchmark::RegisterBenchmark (("DisplayFrame/" + name).c_str(), displayFrame, scale)
                ->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
        }
    }
}

int main (int argc, char** argv)
{
    const testing_support::ScopedDataFolder dataFolder;
    const juce::ScopedJuceInitialiser_GUI framework;
    registerAll();
    return bench_support::runRegisteredBenchmarks (argc, argv);
}
