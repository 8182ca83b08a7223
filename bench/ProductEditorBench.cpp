// Cost of the product editor on whatever OpenGL the machine offers (here Mesa's llvmpipe under
// Xvfb: run it with xvfb-run and LIBGL_ALWAYS_SOFTWARE=1), while a playing instance processes
// resonant pink noise in real time on an audio thread of its own.
//
// EditorSession/preset:<p>/scale:<percent>: the editor at its default size with its own frames
// at 100 per second, first with the host playing, then after it stops. Preset 0 is the default
// state, whose band never acts; preset 1 the factory program "Sunset", whose high shelf acts, so
// the Range knob's level ring moves. Counters while playing (4 s after the first second):
// editor_cpu_per_s, the CPU seconds of the whole process except the audio thread per second of
// wall time (message thread, frame thread, the OpenGL rendering thread and the rasteriser's
// threads, the analysers' worker); frames_per_s, the display's frames (any cause);
// tick_median_us and tick_worst_us, the message-thread time of one product tick; late_blocks,
// audio blocks finished after their period from opening to closing (late_at_open: in the first
// second), and late_wakeups, those of them whose thread the system woke only after the period
// had passed (not the plug-in's doing). After the host stops: settle_s, from the stop to the
// last frame before 1.5 s without one (up to 30 s); stopped_cpu_per_s and stopped_frames_per_s
// over the 2 s after that.
// EditorFrame/<scale>: one tick that takes a new spectrum, and the OpenGL frame it asks for,
// until the GPU has finished it. Wall time.
// EditorOpen/<scale>: the editor opened on a playing instance, five times. open_ms: from the
// window being shown to the end of the display's first frame (its passes; the framework's
// composite and swap follow); open_render_cpu_ms: the rendering thread's CPU up to then (the
// context's creation, the programs built with it, and the first frame with the shader code the
// rasteriser compiles at its first draws). curves_ms and curves_render_cpu_ms: the same up to the
// first frame whose picture differs from the first one's in more than 2000 pixels (the first
// frames come before the editor has handed its curves over); frames are read back until then,
// a few milliseconds each. open_message_stall_ms: the longest the message thread was away from
// its loop until then (a message, or a frame that holds it while it paints the components).
// frame_render_cpu_ms: the rendering thread's CPU per frame over the next 30 frames
// (frame_render_cpu_worst_ms: the most any one of them took, in any round). builds_ms: the
// rendering thread's CPU to build the plot's programs again on their own.
// Set MESA_SHADER_CACHE_DISABLE=true to measure a machine whose shader cache is cold.
// IdleWindow: what the framework alone costs with nothing to do, for comparison with the stopped
// editor: a window of the editor's default size holding a tooltip window (as every editor does)
// and nothing else; idle_cpu_per_s over 4 s.

#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"
#include "support/DesktopWindows.h"
#include "support/ManualFrames.h"
#include "support/MessageLoop.h"
#include "support/AudioPlayback.h"
#include "support/TempFolder.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
    // The Linux message loop's own dispatch step (juce_events).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // The editor timing its own ticks.
    class TimedEditor  : public testing_support::ManualFrames<WqxHalcyraAudioProcessorEditor>
    {
    public:
        using ManualFrames::ManualFrames;

        void frameTick() override
        {
            const auto start = Clock::now();
            WqxHalcyraAudioProcessorEditor::frameTick();

            if (timing)
                ticks.push_back (std::chrono::duration<double, std::micro> (Clock::now() - start).count());
        }

        bool timing = false;
        std::vector<double> ticks;
    };

    // Runs the message loop, blocking between events, until the time is up.
    void runMessagesFor (std::chrono::milliseconds duration)
    {
        const auto end = Clock::now() + duration;

        while (Clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    double percentile (std::vector<double> v, double p)
    {
        if (v.empty())
            return 0.0;

        std::sort (v.begin(), v.end());
        return v[(size_t) std::min ((double) v.size() - 1.0, p * (double) (v.size() - 1) + 0.5)];
    }

    // The factory program of that name; -1 when there is none.
    int programNamed (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (processor.getProgramName (i) == name)
                return i;

        return -1;
    }

    void editorSession (benchmark::State& state)
    {
        const bool actingPreset = state.range (0) != 0;
        const float scale = (float) state.range (1) / 100.0f;

        // Made as a host makes it, through the plug-in's entry, which handles its messages before
        // it plays.
        std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
        auto& processor = static_cast<WqxHalcyraAudioProcessor&> (*plugin);
        processor.getParamController().setConfigValue ("ui_scale", "scale", juce::String (scale, 2));

        if (actingPreset)
        {
            const int program = programNamed (processor, "Sunset");

            if (program < 0)
            {
                state.SkipWithError ("no factory program Sunset");
                return;
            }

            processor.setCurrentProgram (program);
        }

        runMessagesFor (std::chrono::milliseconds (100));
        processor.prepareToPlay (rate, blockSize);
        auto audio = std::make_unique<testing_support::AudioPlayback> (rate, blockSize, 4,
                                                                       testing_support::processorPlayback (processor), true);

        for (auto _ : state)
        {
            // Blocks played late from before the editor opens until after it has closed.
            const int lateBefore = audio->lateBlocks;
            const int wakeupsBefore = audio->lateWakeups;
            auto editor = std::make_unique<TimedEditor> (processor);
            auto window = std::make_unique<testing_support::DesktopWindow> (*editor, editor->getWidth(), editor->getHeight());

            std::atomic<int> frames { 0 };
            std::atomic<double> lastFrame { 0.0 };
            const auto origin = Clock::now();
            const auto since = [origin] (Clock::time_point t) { return std::chrono::duration<double> (t - origin).count(); };

            editor->getDisplay().getPlot().setFrameObserver ([&] (MagnitudePlot&)
            {
                ++frames;
                lastFrame = since (Clock::now());
            });

            runMessagesFor (std::chrono::milliseconds (1000));

            editor->timing = true;
            const int lateAtOpen = audio->lateBlocks - lateBefore;

            // Playing.
            {
                const int framesBefore = frames;
                const double audioBefore = audio->cpuSeconds;
                const double cpuBefore = bench_support::processCpuSeconds();
                const auto wallBefore = Clock::now();

                runMessagesFor (std::chrono::milliseconds (4000));

                const double wall = std::chrono::duration<double> (Clock::now() - wallBefore).count();
                const double cpu = bench_support::processCpuSeconds() - cpuBefore - (audio->cpuSeconds - audioBefore);

                state.counters["editor_cpu_per_s"] = cpu / wall;
                state.counters["audio_cpu_per_s"] = (audio->cpuSeconds - audioBefore) / wall;
                state.counters["tick_median_us"] = percentile (editor->ticks, 0.5);
                state.counters["tick_worst_us"] = percentile (editor->ticks, 1.0);
                state.counters["ticks_per_s"] = (double) editor->ticks.size() / wall;
                state.counters["frames_per_s"] = (double) (frames - framesBefore) / wall;
            }

            state.counters["late_blocks"] = audio->lateBlocks - lateBefore;
            state.counters["late_wakeups"] = audio->lateWakeups - wakeupsBefore;
            state.counters["late_at_open"] = lateAtOpen;

            // The host stops: its audio thread runs on without calling the plug-in.
            audio = std::make_unique<testing_support::AudioPlayback> (rate, blockSize, 4, [] (float* const*, int, int) {}, true);
            const double stopped = since (Clock::now());

            for (;;)
            {
                runMessagesFor (std::chrono::milliseconds (100));
                const double now = since (Clock::now());

                if (now - std::max (stopped, lastFrame.load()) >= 1.5 || now - stopped >= 30.0)
                    break;
            }

            state.counters["settle_s"] = std::max (0.0, lastFrame - stopped);

            {
                const int framesBefore = frames;
                const double cpuBefore = bench_support::processCpuSeconds();
                const double audioBefore = audio->cpuSeconds;
                const auto wallBefore = Clock::now();

                runMessagesFor (std::chrono::milliseconds (2000));

                const double wall = std::chrono::duration<double> (Clock::now() - wallBefore).count();
                const double cpu = bench_support::processCpuSeconds() - cpuBefore - (audio->cpuSeconds - audioBefore);
                state.counters["stopped_cpu_per_s"] = cpu / wall;
                state.counters["stopped_frames_per_s"] = (double) (frames - framesBefore) / wall;
            }

            editor->getDisplay().getPlot().setFrameObserver (nullptr);
            window.reset();
            editor.reset();
            runMessagesFor (std::chrono::milliseconds (200));

            // Playing again for the next round.
            audio = std::make_unique<testing_support::AudioPlayback> (rate, blockSize, 4,
                                                                      testing_support::processorPlayback (processor), true);
        }
    }

    void editorFrame (benchmark::State& state, float scale)
    {
        WqxHalcyraAudioProcessor processor;
        processor.getParamController().setConfigValue ("ui_scale", "scale", juce::String (scale, 2));
        processor.prepareToPlay (rate, blockSize);
        testing_support::AudioPlayback audio (rate, blockSize, 4, testing_support::processorPlayback (processor));

        TimedEditor editor (processor);
        editor.stopFrames();
        testing_support::DesktopWindow window (editor, editor.getWidth(), editor.getHeight());

        std::atomic<int> frames { 0 };
        editor.getDisplay().getPlot().setFrameObserver ([&frames] (MagnitudePlot&)
        {
            juce::gl::glFinish();
            ++frames;
        });

        // Past the first frames and the animations they start.
        testing_support::runMessagesUntil ([&] { editor.frameTick(); return frames > 0; }, std::chrono::seconds (10));
        testing_support::runMessagesUntil ([&] { editor.frameTick(); return false; }, std::chrono::milliseconds (1000));

        for (auto _ : state)
        {
            // The request for the next spectrum, and time for the audio thread to serve it. The
            // editor hands new curves over at most every third tick, so two ticks go first (with
            // any frame they draw).
            state.PauseTiming();

            for (int i = 0; i < 2; ++i)
            {
                const int drawn = frames;
                editor.frameTick();
                testing_support::runMessagesUntil ([&] { return frames > drawn; }, std::chrono::milliseconds (60));
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (25));
            state.ResumeTiming();

            // A spectrum served late leaves the tick without news: the next tick takes it.
            const int before = frames;
            bool drawn = false;

            for (int attempt = 0; attempt < 50 && ! drawn; ++attempt)
            {
                editor.frameTick();
                drawn = testing_support::runMessagesUntil ([&] { return frames > before; }, std::chrono::milliseconds (200));
            }

            if (! drawn)
            {
                state.SkipWithError ("no frame");
                break;
            }
        }

        editor.getDisplay().getPlot().setFrameObserver (nullptr);
    }

    // Pixels of two frames of the same size that differ.
    int changedPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return 0;

        int n = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return n;
    }

    void editorOpen (benchmark::State& state, float scale)
    {
        WqxHalcyraAudioProcessor processor;
        processor.getParamController().setConfigValue ("ui_scale", "scale", juce::String (scale, 2));
        processor.prepareToPlay (rate, blockSize);
        testing_support::AudioPlayback audio (rate, blockSize, 4, testing_support::processorPlayback (processor), true);
        runMessagesFor (std::chrono::milliseconds (200));

        std::vector<double> open, openCpu, curves, curvesRenderCpu, messageStalls, frameCpu, builds;
        double frameWorst = 0.0;

        for (auto _ : state)
        {
            auto editor = std::make_unique<TimedEditor> (processor);
            auto& plot = editor->getDisplay().getPlot();

            // The frame observer runs on the rendering thread, which the context starts with
            // itself (no other context is open here), so its CPU clock counts from then.
            std::vector<double> cpuAtFrame;
            cpuAtFrame.reserve (64);
            std::atomic<int> frames { 0 };
            std::atomic<double> firstFrameAt { 0.0 }, curvesAt { 0.0 }, curvesCpu { 0.0 };
            Clock::time_point shown;
            juce::Image firstFrame;

            plot.setFrameObserver ([&] (MagnitudePlot& drawn)
            {
                const auto at = std::chrono::duration<double, std::milli> (Clock::now() - shown).count();

                if (frames == 0)
                {
                    firstFrameAt = at;
                    firstFrame = drawn.readFrame();
                }
                else if (curvesAt == 0.0 && changedPixels (firstFrame, drawn.readFrame()) > 2000)
                {
                    curvesAt = at;
                    curvesCpu = 1000.0 * bench_support::threadCpuSeconds();
                }

                if (cpuAtFrame.size() < cpuAtFrame.capacity())
                    cpuAtFrame.push_back (bench_support::threadCpuSeconds());

                ++frames;
            });

            shown = Clock::now();
            auto window = std::make_unique<testing_support::DesktopWindow> (*editor, editor->getWidth(), editor->getHeight());

            // The longest the message thread was away from its loop until the curves show: a
            // frame that paints the editor's components holds it for the whole frame.
            auto lastTurn = Clock::now();
            double longestAway = 0.0;
            const auto opened = [&]
            {
                const auto now = Clock::now();

                if (curvesAt == 0.0)
                    longestAway = std::max (longestAway, std::chrono::duration<double, std::milli> (now - lastTurn).count());

                lastTurn = now;
                return frames > 31 && curvesAt > 0.0;
            };

            if (! testing_support::runMessagesUntil (opened, std::chrono::seconds (30)))
            {
                state.SkipWithError ("too few frames");
                break;
            }

            plot.setFrameObserver (nullptr);
            open.push_back (firstFrameAt);
            curves.push_back (curvesAt);
            messageStalls.push_back (longestAway);
            curvesRenderCpu.push_back (curvesCpu);
            openCpu.push_back (1000.0 * cpuAtFrame[0]);
            frameCpu.push_back (1000.0 * (cpuAtFrame[31] - cpuAtFrame[1]) / 30.0);

            for (size_t i = 1; i < 32; ++i)
                frameWorst = std::max (frameWorst, 1000.0 * (cpuAtFrame[i] - cpuAtFrame[i - 1]));

            double buildCpu = 0.0;
            plot.openGLContext.executeOnGLThread ([&] (juce::OpenGLContext&)
            {
                const double before = bench_support::threadCpuSeconds();
                plot.createShaders();
                buildCpu = bench_support::threadCpuSeconds() - before;
            }, true);
            builds.push_back (1000.0 * buildCpu);

            window.reset();
            editor.reset();
            runMessagesFor (std::chrono::milliseconds (300));
        }

        state.counters["open_ms"] = percentile (open, 0.5);
        state.counters["open_worst_ms"] = percentile (open, 1.0);
        state.counters["open_render_cpu_ms"] = percentile (openCpu, 0.5);
        state.counters["curves_ms"] = percentile (curves, 0.5);
        state.counters["curves_worst_ms"] = percentile (curves, 1.0);
        state.counters["curves_render_cpu_ms"] = percentile (curvesRenderCpu, 0.5);
        state.counters["open_message_stall_ms"] = percentile (messageStalls, 0.5);
        state.counters["frame_render_cpu_ms"] = percentile (frameCpu, 0.5);
        state.counters["frame_render_cpu_worst_ms"] = frameWorst;
        state.counters["builds_ms"] = percentile (builds, 0.5);
    }

    void idleWindow (benchmark::State& state)
    {
        for (auto _ : state)
        {
            juce::Component content;
            content.setSize (772, 554);
            juce::TooltipWindow tooltips (&content);
            testing_support::DesktopWindow window (content, content.getWidth(), content.getHeight());
            runMessagesFor (std::chrono::milliseconds (1000));

            const double cpuBefore = bench_support::processCpuSeconds();
            const auto wallBefore = Clock::now();
            runMessagesFor (std::chrono::milliseconds (4000));
            const double wall = std::chrono::duration<double> (Clock::now() - wallBefore).count();
            state.counters["idle_cpu_per_s"] = (bench_support::processCpuSeconds() - cpuBefore) / wall;
        }
    }

    void registerAll()
    {
        benchmark::RegisterBenchmark ("EditorSession", editorSession)->ArgNames ({ "preset", "scale" })
            ->Args ({ 0, 100 })->Args ({ 1, 100 })->Args ({ 0, 150 })->Args ({ 1, 150 })
            ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

        benchmark::RegisterBenchmark ("IdleWindow", idleWindow)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

        for (const float scale : { 1.0f, 1.5f })
        {
            const auto name = std::to_string (scale).substr (0, 3);
            benchmark::RegisterBenchmark (("EditorFrame/" + name).c_str(), editorFrame, scale)
                ->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
            benchmark::RegisterBenchmark (("EditorOpen/" + name).c_str(), editorOpen, scale)
                ->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
        }
    }
}

int main (int argc, char** argv)
{
    const testing_support::ScopedDataFolder dataFolder;
    const juce::ScopedJuceInitialiser_GUI framework;
    testing_support::allowWindowsWithoutWindowManager();
    registerAll();
    return bench_support::runRegisteredBenchmarks (argc, argv);
}
