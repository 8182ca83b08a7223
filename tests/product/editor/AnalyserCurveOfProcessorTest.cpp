// The analyser curve as the editor makes it from a real processor's spectra at 48 kHz: one
// display tick per 10 ms of audio, a frame whenever the analyser has made one.

#include "product/editor/AnalyzerCurveProcessor.h"

#include "product/dsp/DspCore.h"
#include "product/dsp/FftSize.h"
#include "product/dsp/ProcessorWithEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
    using Curve = AnalyzerCurveProcessor;

    constexpr double rate = 48000.0;
    constexpr int tickSamples = 480;   // 10 ms: one tick at the editor's 100 frames per second
    constexpr double pi = 3.14159265358979323846;

    // The analyser's hop: a quarter of its window, a transform of at least rate / 5 Hz points.
    int analyserHop()
    {
        const auto n = nextFftSize ((std::uint32_t) std::lround (rate / DspCore<double>::analyserResolutionHz));
        return (int) n / FasterFFTAnalyzerProcessor<double>::overlapFactor;
    }

    // A processor with an editor open (so its analysers run), fed one signal on both input
    // channels, the sidechain silent.
    class Feed
    {
    public:
        Feed()
        {
            processor.setRateAndBufferSizeDetails (rate, tickSamples);
            processor.prepareToPlay (rate, tickSamples);
            editor.reset (processor.createEditorIfNeeded());
            processor.getData (EditorDataSlot::inputSpectrum);   // asks for the first spectrum
        }

        ~Feed()
        {
            editor.reset();
        }

        // One hop of audio (the first time a whole window), a tick at a time; returns the frame
        // of the window that ends there.
        SpectrumFrame nextFrame (const std::function<double()>& source)
        {
            const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, tickSamples);
            juce::MidiBuffer midi;
            const int length = fed == 0 ? analyserHop() * FasterFFTAnalyzerProcessor<double>::overlapFactor : analyserHop();

            for (int done = 0; done < length; done += tickSamples, fed += tickSamples)
            {
                buffer.clear();

                for (int i = 0; i < tickSamples; ++i)
                {
                    const auto x = (float) source();
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }

                processor.processBlock (buffer, midi);
            }

            // The analyser's thread makes the frame; each request asks for the next one.
            const auto due = std::chrono::steady_clock::now() + std::chrono::seconds (10);

            while (std::chrono::steady_clock::now() < due)
            {
                const auto reply = processor.getData (EditorDataSlot::inputSpectrum);

                if (const auto* values = reply.getArray())
                {
                    SpectrumFrame frame;

                    for (const auto& v : *values)
                        frame.push_back ((double) v);

                    return frame;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            ADD_FAILURE() << "no spectrum from the analyser";
            return {};
        }

    private:
        product_test::ProcessorWithEditor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        long fed = 0;
    };

    // As the editor sets it up at 48 kHz, with the default target slope.
    Curve editorCurve (int smoothingMode, double tilt = 4.5)
    {
        Curve c;
        c.buildFrequencyGrid (4.0, Curve::gridTopFrequency (rate), 5.0);
        c.prepareOutput();
        c.setBallistics (100.0, 0.65);
        c.setSmoothingMode (smoothingMode);
        c.setTilt (tilt, 1000.0);
        return c;
    }

    // One frame and the ticks until the next, each tick's output handed to onTick.
    void play (Curve& c, const SpectrumFrame& frame, const std::function<void (const std::vector<double>&)>& onTick)
    {
        std::vector<double> out;
        c.processFrame (frame);

        for (int t = 0; t < analyserHop() / tickSamples; ++t)
        {
            c.updateBallistics();
            c.computeOutput (out);
            onTick (out);
        }
    }

    size_t peakOf (const std::vector<double>& v)
    {
        return (size_t) (std::max_element (v.begin(), v.end()) - v.begin());
    }

    // Paul Kellet's pink-noise filter on Gaussian white noise, and its exact power response.
    class PinkNoise
    {
    public:
        double next()
        {
            const double w = white (rng);
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            const double out = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
            return out;
        }

        static double powerDb (double f)
        {
            const auto z1 = std::polar (1.0, -2.0 * pi * f / rate);
            const double poles[] { 0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.7616 };
            const double gains[] { 0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980 };
            std::complex<double> h = 0.5362 + 0.115926 * z1;

            for (int i = 0; i < 6; ++i)
                h += gains[i] / (1.0 - poles[i] * z1);

            return 10.0 * std::log10 (std::norm (h));
        }

    private:
        std::mt19937 rng { 1234 };
        std::normal_distribution<double> white { 0.0, 0.02 };
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    };

    // Least-squares slope of y over log2 x.
    double slopePerOctave (const std::vector<double>& x, const std::vector<double>& y)
    {
        double mx = 0, my = 0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            mx += std::log2 (x[i]);
            my += y[i];
        }

        mx /= (double) x.size();
        my /= (double) x.size();
        double sxy = 0, sxx = 0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            sxy += (std::log2 (x[i]) - mx) * (y[i] - my);
            sxx += (std::log2 (x[i]) - mx) * (std::log2 (x[i]) - mx);
        }

        return sxy / sxx;
    }
}

//==============================================================================
TEST (AnalyserCurveOfProcessor, SinePeaksAtItsFrequencyWithinTheSmoothingWidth)
{
    ASSERT_EQ (analyserHop() % tickSamples, 0);

    // Off the bins (5 Hz apart) and off the grid.
    const double frequency = 1234.5, amplitude = 0.5;
    Feed feed;
    long n = 0;
    std::vector<SpectrumFrame> frames;

    for (int i = 0; i < 12; ++i)
        frames.push_back (feed.nextFrame ([&] { return amplitude * std::sin (2.0 * pi * frequency * (double) n++ / rate); }));

    struct Case { int mode; double width; };
    const Case cases[] {
        { Curve::rawSmoothing, 0.0 },                                  // the grid point's own band
        { Curve::twelfthOctaveSmoothing, std::log (2.0) / 12.0 },
        { Curve::erbSmoothing, std::log (1.0 + (24.7 + 0.108 * frequency) / frequency) },
    };

    for (const auto& c : cases)
    {
        auto curve = editorCurve (c.mode);
        std::vector<double> last;

        for (const auto& frame : frames)
            play (curve, frame, [&] (const std::vector<double>& out) { last = out; });

        const auto peak = peakOf (last);
        const double peakFrequency = curve.getGrid()[peak];
        const double width = c.mode == Curve::rawSmoothing ? curve.getBandWidths()[peak] : c.width;
        EXPECT_LE (std::abs (std::log (peakFrequency / frequency)), width) << c.mode << ": peak at " << peakFrequency;

        // Unsmoothed, the level is the sine's through the analyser's Hann window, scaled so a
        // full-scale sine reads 20 log10 (1 / (2 sqrt (3/8))), plus the tilt at that point.
        if (c.mode == Curve::rawSmoothing)
        {
            const double expected = 20.0 * std::log10 (amplitude / (2.0 * std::sqrt (0.375))) + 4.5 * std::log2 (peakFrequency / 1000.0);
            EXPECT_NEAR (last[peak], expected, 0.3);
        }
    }
}

TEST (AnalyserCurveOfProcessor, PinkNoiseSlopeIsItsBinPowerPlusTheTilt)
{
    Feed feed;
    PinkNoise pink;
    auto curve = editorCurve (Curve::rawSmoothing);
    const auto& grid = curve.getGrid();
    std::vector<double> sum (grid.size(), 0.0);
    int ticks = 0;

    // 10 s of audio; the first second settles the analyser's window and the rise timing.
    for (int i = 0; i < 200; ++i)
    {
        const auto frame = feed.nextFrame ([&] { return pink.next(); });

        play (curve, frame, [&] (const std::vector<double>& out)
        {
            if (i < 20)
                return;

            for (size_t k = 0; k < out.size(); ++k)
                sum[k] += out[k];

            ++ticks;
        });
    }

    // Below 570 Hz each grid point is one 5 Hz bin at 48 kHz, so every point has the same
    // statistics and the mean curve has exactly the slope of the noise's power (-3 dB per
    // octave) plus the tilt.
    std::vector<double> frequencies, levels, expected;

    for (size_t k = 0; k < grid.size(); ++k)
    {
        if (grid[k] >= 50.0 && grid[k] <= 560.0)
        {
            frequencies.push_back (grid[k]);
            levels.push_back (sum[k] / ticks);
            expected.push_back (PinkNoise::powerDb (grid[k]) + 4.5 * std::log2 (grid[k] / 1000.0));
        }
    }

    const double noiseSlope = slopePerOctave (frequencies, expected) - 4.5;
    EXPECT_NEAR (noiseSlope, -3.01, 0.1);

    // Over noise seeds the measured slope scatters by about 0.09 dB per octave around the
    // prediction; this seed's noise is fixed, so the test is repeatable.
    const double measured = slopePerOctave (frequencies, levels);
    EXPECT_NEAR (measured, noiseSlope + 4.5, 0.25) << "the generator's own slope is " << noiseSlope;
}

TEST (AnalyserCurveOfProcessor, FallsWithTheTimeConstantAfterAStepAndRestsAtTheFloorOnSilence)
{
    const double frequency = 1000.0;
    Feed feed;
    long n = 0;
    auto curve = editorCurve (Curve::rawSmoothing);
    const auto point = peakOf ([&] {
        std::vector<double> distance;
        for (double f : curve.getGrid())
            distance.push_back (-std::abs (std::log (f / frequency)));
        return distance;
    }());

    std::vector<double> track;
    std::vector<bool> atFloor;   // the frame fed on this tick holds the floor at the point
    const auto record = [&] (const SpectrumFrame& frame)
    {
        bool first = true;
        play (curve, frame, [&] (const std::vector<double>& out)
        {
            track.push_back (out[point]);
            atFloor.push_back (first && curve.getPointLevel()[point] == Curve::floorDb);
            first = false;
        });
    };

    for (int i = 0; i < 30; ++i)
        record (feed.nextFrame ([&] { return 0.5 * std::sin (2.0 * pi * frequency * (double) n++ / rate); }));

    for (int i = 0; i < 40; ++i)
        record (feed.nextFrame ([] { return 0.0; }));

    // From the first frame at the floor the point glides down: the distance to the floor
    // shrinks by e in 0.65 s.
    const auto step = (size_t) (std::find (atFloor.begin(), atFloor.end(), true) - atFloor.begin());
    ASSERT_LT (step + 70, track.size());
    EXPECT_GT (track[step - 1], -20.0);

    const double d0 = track[step + 1] - Curve::floorDb;
    const double d65 = track[step + 66] - Curve::floorDb;
    const double tau = 0.65 / std::log (d0 / d65);
    EXPECT_NEAR (tau, 0.65, 0.005);

    // Silence from the start: every point stays at the floor, unweighted, in every mode.
    Feed silent;
    for (int mode : { Curve::rawSmoothing, Curve::twelfthOctaveSmoothing, Curve::erbSmoothing })
    {
        auto quiet = editorCurve (mode);

        for (int i = 0; i < 6; ++i)
            play (quiet, silent.nextFrame ([] { return 0.0; }), [&] (const std::vector<double>& out)
            {
                EXPECT_EQ (out, std::vector<double> (out.size(), Curve::floorDb)) << mode;
            });
    }
}
