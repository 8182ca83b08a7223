#pragma once

#include "framework/processor/Decibels.h"
#include "product/dsp/Biquad.h"

// Short-term level of a signal for the equal-loudness trim: a presence lift (+4 dB high shelf
// at 1.5 kHz), a 45 Hz high-pass, the square, a 20 Hz low-pass and the square root.
template <typename T>
struct LoudnessMeter
{
    Biquad<T> lowPass20;
    Biquad<T> presence;
    Biquad<T> highPass45;

    // Coefficients only; the states stay.
    void prepare (double rate) noexcept
    {
        lowPass20.setCoefficients (designLowPass (20.0 / rate, 0.7071067811865476));
        presence.setCoefficients (designHighShelf (1500.0 / rate, 0.7071067811865476, decibelsToGain (4.0)));
        highPass45.setCoefficients (designHighPass (45.0 / rate, 0.5));
    }

    // In place: each sample becomes its short-term level.
    void measure (SampleBlock<T>& block) noexcept
    {
        auto* x = block.data;
        const int n = block.count;

        presence.process (x, x, n);
        highPass45.process (x, x, n);

        for (int i = 0; i < n; ++i)
            x[i] = x[i] * x[i];

        lowPass20.process (x, x, n);

        for (int i = 0; i < n; ++i)
            x[i] = sampleSqrt (sampleMax (x[i], T (0.0)));
    }

    void reset() noexcept
    {
        lowPass20.clear();
        presence.clear();
        highPass45.clear();
    }
};
