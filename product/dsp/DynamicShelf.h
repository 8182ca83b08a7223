#pragma once

#include "product/dsp/AnalogFilter.h"

// A shelf whose gain may change every sample without disturbing any filter state: four
// component filters over one denominator D (s) = (s + 1)(s^2 + s/Q + 1) always run, and only
// their weights follow the gain g (u = g^(1/3)):
//   low shelf  g F0 + u^2 F1 + u F2 + F3  (g at low frequencies, 1 at high)
//   high shelf F0 + u F1 + u^2 F2 + g F3  (1 at low frequencies, g at high)
// The components sum to 1, so g = 1 is transparent.
template <typename T>
struct DynamicShelf
{
    FilterCascade<T> components[4];   // F0 = 1/D, F1 = (1 + 1/Q) s/D, F2 = (1 + 1/Q) s^2/D, F3 = s^3/D
    AnalogFilter analogF0Hz;          // for the display
    AnalogFilter analogF3Hz;
    AnalogFilter prototypeF0;         // normalised to 1 rad/s
    double frequencyHz = 1000.0;
    double q = 1.0;
    bool lowShelf = true;

    DynamicShelf()
    {
        analogF0Hz.reserve (2);
        analogF3Hz.reserve (2);
        prototypeF0.reserve (2);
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

        if (lowShelf)
        {
            for (int i = 0; i < n; ++i)
            {
                const T g = gain[i];
                const T u = sampleCbrt (g);
                samples[i] = g * c[0][i] + u * u * c[1][i] + u * c[2][i] + c[3][i];
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const T g = gain[i];
                const T u = sampleCbrt (g);
                samples[i] = c[0][i] + u * c[1][i] + u * u * c[2][i] + g * c[3][i];
            }
        }
    }

    void reset() noexcept
    {
        for (auto& c : components)
            c.reset();
    }

    // Appends the whole shelf at the constant gain g, in Hz, for the display:
    // low (s + u)/(s + 1) (s^2 + (u/Q) s + u^2)/(s^2 + s/Q + 1),
    // high (u s + 1)/(s + 1) (u^2 s^2 + (u/Q) s + 1)/(s^2 + s/Q + 1).
    void appendResponse (AnalogFilter& out, double g) const;
};

// Designs the four components as bilinear images at f (normalised to rate) of the analog
// components, copies them into the record's cascades (their states stay) and stores the
// display filters, the frequency in Hz, Q and the flag.
template <typename T>
void designShelf (DynamicShelf<T>& shelf, double f, double q, double rate, bool lowShelf);
