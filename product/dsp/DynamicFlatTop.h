#pragma once

#include "product/dsp/AnalogFilter.h"

// A band boost or cut with a flat top: the third-order Butterworth low shelf
// (s + u)(s^2 + u s + u^2) / ((s + 1)(s^2 + s + 1)) under the low-pass to band-pass transform
// s -> Q (s + 1/s). Four component filters over one denominator always run; the gain g
// (u = g^(1/3)) only weights them: g F0 + u^2 F1 + u F2 + F3 (g at the centre, 1 far from it).
template <typename T>
struct DynamicFlatTop
{
    FilterCascade<T> components[4];   // F0 is the band-pass
    AnalogFilter analogF0Hz;          // for the display
    AnalogFilter prototypeF0;         // normalised to 1 rad/s
    double frequencyHz = 1000.0;
    double q = 1.0;

    DynamicFlatTop()
    {
        analogF0Hz.reserve (3);
        prototypeF0.reserve (3);
    }

    // In place; gain holds g per sample (per lane).
    void process (SampleBlock<T>& block, const T* gain) noexcept
    {
        process (block.data, block.count, gain);
    }

    void process (T* samples, int n, const T* gain) noexcept
    {
        ScratchBuffer<T, SampleBlock<T>::capacity> c[4];

        for (int k = 0; k < 4; ++k)
            components[k].process (samples, c[k], n);

        for (int i = 0; i < n; ++i)
        {
            const T g = gain[i];
            const T u = sampleCbrt (g);
            samples[i] = g * c[0][i] + u * u * c[1][i] + u * c[2][i] + c[3][i];
        }
    }

    void reset() noexcept
    {
        for (auto& c : components)
            c.reset();
    }

    // Appends the whole filter at the constant gain g, in Hz, for the display.
    void appendResponse (AnalogFilter& out, double g) const;
};

// The three denominators of the transformed Butterworth, in section order:
// s^2 + s/Q + 1, s^2 - 2 m1 s + m1^2 + o1^2, s^2 - 2 m2 s + m2^2 + o2^2.
void flatTopDenominators (double q, AnalogBiquad (&sections)[3]);

// Designs the four components as bilinear images at f (normalised to rate), copies them into
// the record's cascades (their states stay) and stores the display filter, frequency and Q.
template <typename T>
void designFlatTop (DynamicFlatTop<T>& flatTop, double f, double q, double rate);
