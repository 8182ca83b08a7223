/*
 * Builds the tilt from three shelves at pivot / 10, pivot and 10 pivot, scales their numerators so
 * the pivot stays near unity, and loads them into the cascade, for double and S_Sample.
 */
#include "product/dsp/TiltFilter.h"

#include <cmath>

template <typename T>
void TiltFilter<T>::setSlope (double pivot, double gain)
{
    const double up = std::sqrt (gain);
    // With gain 4, up is 2 and down is 0.5.
    const double down = 1.0 / std::sqrt (gain);

    BiquadCoefficients c[3] = {
        AnalogBiquad::lowShelf (1.0 / gain, shelfQ).toDigital (pivot / 10.0),
        AnalogBiquad::highShelf (gain, shelfQ).toDigital (pivot),
        AnalogBiquad::highShelf (gain, shelfQ).toDigital (10.0 * pivot)
    };

    // The numerators carry the overall gain, so the pivot passes at about unity.
    const double scales[3] = { up, down, down };

    for (int i = 0; i < 3; ++i)
    {
        c[i].b0 *= scales[i];
        c[i].b1 *= scales[i];
        c[i].b2 *= scales[i];
    }

    this->assign (c, 3);
}

template class TiltFilter<double>;
template class TiltFilter<S_Sample>;
