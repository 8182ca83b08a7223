/*
 * Designs the flat-top band filter by mapping the third-order Butterworth low shelf through the
 * band-pass transform. flatTopDenominators finds the three transformed denominator sections.
 * designFlatTop builds the four gain-weighted component cascades over those sections, digitises
 * them and stores the display data. appendResponse rebuilds the same filter at one fixed gain by
 * transforming the shelf's zeros in the same way.
 */
#include "product/dsp/DynamicFlatTop.h"

#include <cmath>
#include <complex>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double sqrt3 = 1.7320508075688772;

    // The quadratic s^2 - 2 m s + (m^2 + o^2) whose roots are m +- i o.
    AnalogBiquad quadratic (double b2Scale, double m, double o, bool numerator) noexcept
    {
        const double b1 = -2.0 * m * b2Scale;
        const double b0 = (m * m + o * o) * b2Scale;
        return numerator ? AnalogBiquad (b2Scale, b1, b0, 0.0, 0.0, 1.0)
                         : AnalogBiquad (0.0, 0.0, 1.0, b2Scale, b1, b0);
    }
}

void flatTopDenominators (double q, AnalogBiquad (&sections)[3])
{
    // Roots of Q^2 (s^2 + 1)^2 + Q s (s^2 + 1) + s^2: the transformed pair p^2 + p + 1.
    const auto z = std::sqrt (std::complex<double> (-2.0 * (8.0 * q * q + 1.0), -2.0 * sqrt3));
    const double alpha = z.real(), beta = z.imag();
    const double m1 = (alpha - 1.0) / (4.0 * q);
    const double o1 = (beta + sqrt3) / (4.0 * q);
    const double m2 = (-1.0 - alpha) / (4.0 * q);
    const double o2 = (sqrt3 - beta) / (4.0 * q);

    // This section is the real prototype pole p = -1: Q (s + 1/s) + 1 = 0, divided through by Q,
    // gives s^2 + s/Q + 1.
    sections[0] = { 0.0, 0.0, 1.0, 1.0, 1.0 / q, 1.0 };
    sections[1] = quadratic (1.0, m1, o1, false);
    sections[2] = quadratic (1.0, m2, o2, false);
}

template <typename T>
void designFlatTop (DynamicFlatTop<T>& flatTop, double f, double q, double rate)
{
    AnalogBiquad d[3];
    flatTopDenominators (q, d);

    // Numerators per section: band-pass s/Q, 2 (s^2 + 1) and s^2 + 1.
    const auto over = [] (double nb2, double nb1, double nb0, const AnalogBiquad& den)
    {
        return AnalogBiquad (nb2, nb1, nb0, den.a2, den.a1, den.a0);
    };

    const double r = 1.0 / q;
    // The rows are the prototype's 1/D, 2p/D, 2p^2/D and p^3/D, because p^3 + 2p^2 + 2p + 1 splits
    // into these four terms and so the components sum to 1. Each factor p becomes (s^2 + 1) once
    // an s/Q band-pass factor absorbs it.
    const AnalogBiquad parts[4][3] = {
        { over (0.0, r, 0.0, d[0]), over (0.0, r, 0.0, d[1]), over (0.0, r, 0.0, d[2]) },
        { over (0.0, r, 0.0, d[0]), over (2.0, 0.0, 2.0, d[1]), over (0.0, r, 0.0, d[2]) },
        { over (0.0, r, 0.0, d[0]), over (2.0, 0.0, 2.0, d[1]), over (1.0, 0.0, 1.0, d[2]) },
        { over (1.0, 0.0, 1.0, d[0]), over (1.0, 0.0, 1.0, d[1]), over (1.0, 0.0, 1.0, d[2]) }
    };

    for (int k = 0; k < 4; ++k)
        analogToDigital (parts[k], 3, f, flatTop.components[k]);

    const double hz = f * rate;
    const double w = twoPi * hz;
    flatTop.analogF0Hz.resize (3);

    for (int i = 0; i < 3; ++i)
        flatTop.analogF0Hz[i] = parts[0][i].scaledTo (w);

    flatTop.prototypeF0.assign (parts[0], 3);
    flatTop.frequencyHz = hz;
    flatTop.q = q;
}

template <typename T>
void DynamicFlatTop<T>::appendResponse (AnalogFilter& out, double g) const
{
    // Zeros of the low shelf, -u and u (-1/2 +- i sqrt3/2), under the same transform.
    const double u = std::pow (g, 1.0 / 3.0);
    // The same root formula as in flatTopDenominators, applied to p = u (-1/2 + i sqrt3/2). At g =
    // 1, u is 1, every numerator equals its denominator and the response is flat.
    const auto z = std::sqrt (std::complex<double> (-2.0 * (8.0 * q * q + u * u), -2.0 * sqrt3 * u * u));
    const double gamma = z.real(), delta = z.imag();
    const double h1 = (gamma - u) / (4.0 * q);
    const double l1 = (delta + sqrt3 * u) / (4.0 * q);
    const double h2 = (-u - gamma) / (4.0 * q);
    const double l2 = (sqrt3 * u - delta) / (4.0 * q);

    AnalogBiquad d[3];
    flatTopDenominators (q, d);

    // The real zero p = -u transforms to s^2 + (u/Q) s + 1, in the same way that the pole p = -1
    // gives the first denominator.
    const AnalogBiquad numerators[3] = {
        { 1.0, u / q, 1.0, 0.0, 0.0, 1.0 },
        quadratic (1.0, h1, l1, true),
        quadratic (1.0, h2, l2, true)
    };

    const double w = twoPi * frequencyHz;

    for (int i = 0; i < 3; ++i)
    {
        const AnalogBiquad s (numerators[i].b2, numerators[i].b1, numerators[i].b0, d[i].a2, d[i].a1, d[i].a0);
        out.add (s.scaledTo (w));
    }
}

// These explicit instantiations supply the two sample types, since the templates are defined in
// this source file.
template struct DynamicFlatTop<double>;
template struct DynamicFlatTop<S_Sample>;
template void designFlatTop (DynamicFlatTop<double>&, double, double, double);
template void designFlatTop (DynamicFlatTop<S_Sample>&, double, double, double);
