#pragma once

#include <cmath>

// Decibel conversions shared by the parameters and the signal processing. The factors are
// computed once (thread-safe statics) so the audio thread only multiplies.
inline double decibelsToGain (double dB) noexcept
{
    static const double k = std::log (10.0) * 0.05;
    return std::exp (dB * k);
}

// Defined for positive gains.
inline double gainToDecibels (double gain) noexcept
{
    static const double k = 20.0 / std::log (10.0);
    return std::log (gain) * k;
}
