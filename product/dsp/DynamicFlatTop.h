#pragma once

#include "product/dsp/DynamicShelf.h"

// A band boost or cut with a flat top: the third-order Butterworth low shelf
// (s + u)(s^2 + u s + u^2) / ((s + 1)(s^2 + s + 1)) under the low-pass to band-pass transform
// s -> Q (s + 1/s). Its four components take the low-shelf weights: g at the centre, 1 far
// from it.
template <typename T>
struct DynamicFlatTop : GainWeightedFilter<T>
{
    // components: F0 is the band-pass
    using GainWeightedFilter<T>::frequencyHz;
    using GainWeightedFilter<T>::q;

    DynamicFlatTop() : GainWeightedFilter<T> (3) {}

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
