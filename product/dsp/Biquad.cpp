/*
 * Designs biquad low-pass, high-pass and high-shelf coefficients from a frequency normalised to
 * the rate and a Q. Each returns feedback terms negated as p1 and p2, and falls back to a default
 * set when f is out of range.
 */
#include "product/dsp/Biquad.h"

#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;
}

BiquadCoefficients designLowPass (double f, double q) noexcept
{
    BiquadCoefficients c;

    // The negated test also catches a NaN f, which then gets the pass-through.
    if (! (f < 0.5))
        return c;

    // Prewarped cotangent: at f = 0.25 and q = 0.7071, k = 1, l = 3.414 and b0 = 0.293.
    const double k = 1.0 / std::tan (pi * f);
    const double l = 1.0 + k / q + k * k;
    c.b0 = 1.0 / l;
    c.b1 = 2.0 / l;
    c.b2 = 1.0 / l;
    c.p1 = 2.0 * (k * k - 1.0) / l;
    c.p2 = -(k * k - k / q + 1.0) / l;
    return c;
}

BiquadCoefficients designHighPass (double f, double q) noexcept
{
    BiquadCoefficients c;

    // Above 0.5, or for NaN, b0 = 0 leaves every coefficient but a0 at zero, so the section
    // outputs silence.
    if (! (f <= 0.5))
    {
        c.b0 = 0.0;
        return c;
    }

    const double w = 2.0 * pi * f;
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    const double a = 1.0 + alpha;
    c.b0 = (1.0 + cosW) / (2.0 * a);
    c.b1 = -(1.0 + cosW) / a;
    c.b2 = (1.0 + cosW) / (2.0 * a);
    c.p1 = 2.0 * cosW / a;
    c.p2 = -(1.0 - alpha) / a;
    return c;
}

BiquadCoefficients designHighShelf (double f, double q, double gain) noexcept
{
    BiquadCoefficients c;

    if (! (f < 0.5))
        return c;

    // The square root splits a linear gain into A at each end of the cookbook shelf.
    const double A = std::sqrt (gain);
    const double w = 2.0 * pi * f;
    const double cosW = std::cos (w);
    const double t = 2.0 * std::sqrt (A) * std::sin (w) / (2.0 * q);
    const double d = (A + 1.0) - (A - 1.0) * cosW + t;
    c.b0 = A * ((A + 1.0) + (A - 1.0) * cosW + t) / d;
    c.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW) / d;
    c.b2 = A * ((A + 1.0) + (A - 1.0) * cosW - t) / d;
    c.p1 = -2.0 * ((A - 1.0) - (A + 1.0) * cosW) / d;
    c.p2 = -((A + 1.0) - (A - 1.0) * cosW - t) / d;
    return c;
}
