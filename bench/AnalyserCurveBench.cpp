// CPU cost of the analyser curve on the message thread, per display tick at 48 kHz: the
// curve of one analyser handed to a plot layer at the display's widest (1024 columns).
//
// CurveTick/<smoothing>/frame: a tick on which a new spectrum arrived (bins to grid points,
// decibels, rise timing), then the ballistics, the output and the layer's resampling.
// CurveTick/<smoothing>/no_frame: a tick without one (4 of 5 ticks at 100 frames per second).
// Smoothing: raw, 1/12 octave, ERB. The time is CPU time per tick.

#include "product/editor/AnalyzerCurveProcessor.h"
#include "product/editor/PlotLayer.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int bins = 9600 / 2 + 1;   // the analyser's 5 Hz transform at 48 kHz

    // A spectrum of noise falling 3 dB per octave, both channels.
    SpectrumFrame noiseFrame (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::normal_distribution<double> d (0.0, 1.0);
        SpectrumFrame frame ((size_t) (5 * bins));

        for (int i = 0; i < bins; ++i)
        {
            const double f = i * sampleRate / 9600.0;
            const double scale = 0.01 / std::sqrt (std::max (f, 5.0));
            frame[(size_t) i] = f;

            for (int k = 0; k < 4; ++k)
                frame[(size_t) (bins + 4 * i + k)] = scale * d (rng);
        }

        return frame;
    }

    void curveTick (benchmark::State& state, int smoothing, bool withFrame)
    {
        AnalyzerCurveProcessor curve;
        curve.buildFrequencyGrid (4.0, AnalyzerCurveProcessor::gridTopFrequency (sampleRate), 5.0);
        curve.prepareOutput();
        curve.setBallistics (100.0, 0.65);
        curve.setSmoothingMode (smoothing);
        curve.setTilt (4.5, 1000.0);

        // A spectrum layer as the display sets it up.
        PlotLayer layer;
        layer.setBounds (0, 0, 1024, 400);
        layer.setCentred (false);
        layer.setInverted (true);
        layer.setOffset (-10.0f);
        layer.setRange (-130.0f, 10.0f, 4.0f, 28800.0f);
        layer.setInterpolationMode (PlotLayer::monotoneInterpolation);
        layer.setOpenGLMode (true);

        const SpectrumFrame frames[] { noiseFrame (1), noiseFrame (2) };
        std::vector<double> out;
        size_t n = 0;

        for (auto _ : state)
        {
            if (withFrame)
                curve.processFrame (frames[n++ & 1]);

            curve.updateBallistics();
            curve.computeOutput (out);
            layer.setData (curve.getGrid().data(), out.data(), (int) out.size());
            benchmark::DoNotOptimize (layer.getColumns().data());
        }

        state.counters["grid_points"] = (double) curve.getGrid().size();
        state.counters["columns"] = (double) layer.getColumns().size();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    const std::pair<const char*, int> modes[] { { "raw", AnalyzerCurveProcessor::rawSmoothing },
                                                { "twelfth_octave", AnalyzerCurveProcessor::twelfthOctaveSmoothing },
                                                { "erb", AnalyzerCurveProcessor::erbSmoothing } };

    for (const auto& [name, mode] : modes)
        for (bool withFrame : { true, false })
            benchmark::RegisterBenchmark ((std::string ("CurveTick/") + name + (withFrame ? "/frame" : "/no_frame")).c_str(),
                                          [mode = mode, withFrame] (benchmark::State& s) { curveTick (s, mode, withFrame); })
                ->Unit (benchmark::kMicrosecond);

    return bench_support::runRegisteredBenchmarks (argc, argv);
}
