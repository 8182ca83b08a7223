#pragma once

#include "product/dsp/LoudnessMeter.h"
#include "product/dsp/SaturationCurve.h"

#include <juce_core/juce_core.h>

// Tracks how much louder the processed signal is than the dry one, so that the bypassed signal
// can be scaled to the same loudness (the equal-loudness bypass). The stereo form compares the
// mean of its two channels' loudness; the ratio and the gain are single values.
template <typename T>
struct EqualLoudnessGain
{
    LoudnessMeter<T> dryMeter, wetMeter;
    Biquad<double> smoother;          // low-pass over the per-sample loudness ratio
    double gain = 1.0;                // linear
    bool enabled = false;             // the equal-loudness bypass option
    double outputGainAtBypass = 1.0;  // the output gain when Bypass was last switched on

    // Coefficients only; the states stay.
    void prepare (double sampleRate) noexcept
    {
        dryMeter.prepare (sampleRate);
        wetMeter.prepare (sampleRate);
        smoother.setCoefficients (designLowPass ((1.0 / 3.0) / sampleRate, 0.5));
    }

    // Meters cleared, the smoother resting at a ratio of 1, gain 1.
    void reset() noexcept
    {
        dryMeter.reset();
        wetMeter.reset();

        const auto& c = smoother.coefficients;
        const double denominator = 1.0 - c.p1 - c.p2;
        const double rest = denominator != 0.0 ? (c.b0 + c.b1 + c.b2) / denominator : 0.0;
        smoother.x1 = smoother.x2 = denominator != 0.0 ? 1.0 : 0.0;
        smoother.y1 = smoother.y2 = rest;
        gain = 1.0;
    }

    void update (const SampleBlock<T>& dry, const SampleBlock<T>& wet) noexcept
    {
        const int n = dry.count;
        jassert (n <= SampleBlock<T>::maxFrames && wet.count == n);

        if (n <= 0)
            return;

        auto d = dry;
        auto w = wet;
        dryMeter.measure (d);
        wetMeter.measure (w);

        // Below the -60 dB floor in either signal the ratio holds, so quiet passages do not
        // pull the gain towards 0 or infinity.
        const double floor = gainFloor();
        double ratios[SampleBlock<T>::capacity];
        double r = gain;

        for (int i = 0; i < n; ++i)
        {
            const double dl = lanesMean (d[i]);
            const double wl = lanesMean (w[i]);

            if (dl > floor && wl > floor)
                r = wl / dl;

            ratios[i] = r;
        }

        smoother.process (ratios, ratios, n);
        gain = ratios[n - 1];
    }

    double bypassFactor() const noexcept { return outputGainAtBypass * gain; }
};
