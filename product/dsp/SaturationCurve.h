#pragma once

#include "framework/processor/Decibels.h"

namespace saturation_detail
{
    constexpr double power (double x, int n) noexcept
    {
        double r = 1.0;

        for (int i = 0; i < n; ++i)
            r *= x;

        return r;
    }
}

// The soft-knee gain law of a band: the identity below the threshold, a flat ceiling above
// the knee end, and between them an odd polynomial that joins both with matching slopes.
struct SaturationCurve
{
    double ceiling = 1.0;     // the level the output approaches and never exceeds
    double knee = 0.5;        // where the curve leaves the identity, as a fraction of the ceiling
    double threshold = 0.5;   // ceiling * knee
    double kneeEnd = 1.40234375; // width * kneeLength + threshold
    double width = 0.5;       // (1 - knee) * ceiling

    // The knee polynomial's input span: p (kneeLength) = 1, p' (kneeLength) = 0.
    static constexpr double kneeLength = 1.8046875;

    void update() noexcept;
    void setKnee (double k) noexcept;
    void setCeiling (double c) noexcept;

    // The shaped value of x, meant for threshold <= |x| <= kneeEnd.
    double process (double x) const noexcept
    {
        const double a = x > 0.0 ? threshold : -threshold;
        const double u = (x - a) / width;
        return kneePolynomial (u) * width + a;
    }

    // Output over input; positive for negative x as well.
    double gainAt (double x) const noexcept
    {
        const double a = x < 0.0 ? -x : x;

        if (a < threshold)
            return 1.0;

        if (a > kneeEnd)
            return ceiling / a;

        return process (x) / x;
    }

    // Chosen so that p (kneeLength) = 1 and p' (kneeLength) = 0.
    static constexpr double c5 = -3.609375 / saturation_detail::power (kneeLength, 5);
    static constexpr double c7 = 5.15625 / saturation_detail::power (kneeLength, 7);
    static constexpr double c9 = -3.0078125 / saturation_detail::power (kneeLength, 9);
    static constexpr double c11 = 0.65625 / saturation_detail::power (kneeLength, 11);

    // The knee polynomial p (u) = u + C5 u^5 + C7 u^7 + C9 u^9 + C11 u^11.
    static double kneePolynomial (double u) noexcept
    {
        const double u2 = u * u;
        const double u4 = u2 * u2;
        const double u6 = u4 * u2;
        const double u8 = u4 * u4;
        const double u10 = u8 * u2;
        return u * (1.0 + c5 * u4 + c7 * u6 + c9 * u8 + c11 * u10);
    }
};

// A band's Q from its bandwidth in equivalent rectangular bandwidths (ERB = 24.7 + 0.108 f)
// at the centre fc, limited to 100 ... 10000 Hz: f / (ERB (f) * bw), times pi/2 for shape 0
// (Bell) and pi/3 for any other shape (Flat Top).
double bandQFromBandwidth (double bw, double fc, int shape) noexcept;

// The -60 dB gain floor, computed once: decibelsToGain (-60), which is 0.0009999999999999985
// rather than exactly 0.001, so comparisons against it use this value.
inline double gainFloor() noexcept
{
    static const double floor = decibelsToGain (-60.0);
    return floor;
}
