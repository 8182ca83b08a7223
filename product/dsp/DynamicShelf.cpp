/*
 * Designs the four components of the dynamic shelf over D(s) = (s + 1)(s^2 + s/Q + 1) as
 * two-section cascades. It digitises them and keeps F0 and F3 in Hz for the display, and
 * appendResponse gives the shelf at one fixed gain.
 */
#include "product/dsp/DynamicShelf.h"

#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
}

template <typename T>
void designShelf (DynamicShelf<T>& shelf, double f, double q, double rate, bool lowShelf)
{
    const double r = 1.0 / q;
    const AnalogBiquad lowPass1 { 0.0, 0.0, 1.0, 0.0, 1.0, 1.0 };   // 1 / (s + 1)
    const AnalogBiquad highPass1 { 0.0, 1.0, 0.0, 0.0, 1.0, 1.0 };  // s / (s + 1)

    // The numerators sum to D: with r = 1/Q, 1 + (1 + r) s + (1 + r) s^2 + s^3 equals (s + 1)(s^2
    // + r s + 1), and at Q = 1 that is s^3 + 2s^2 + 2s + 1.
    const AnalogBiquad parts[4][2] = {
        { lowPass1, { 0.0, 0.0, 1.0, 1.0, r, 1.0 } },
        { lowPass1, { 0.0, 1.0 + r, 0.0, 1.0, r, 1.0 } },
        { lowPass1, { 1.0 + r, 0.0, 0.0, 1.0, r, 1.0 } },
        { highPass1, { 1.0, 0.0, 0.0, 1.0, r, 1.0 } }
    };

    for (int k = 0; k < 4; ++k)
        analogToDigital (parts[k], 2, f, shelf.components[k]);

    const double hz = f * rate;
    const double w = twoPi * hz;
    shelf.analogF0Hz.resize (2);
    shelf.analogF3Hz.resize (2);

    for (int i = 0; i < 2; ++i)
    {
        shelf.analogF0Hz[i] = parts[0][i].scaledTo (w);
        shelf.analogF3Hz[i] = parts[3][i].scaledTo (w);
    }

    shelf.prototypeF0.assign (parts[0], 2);
    shelf.frequencyHz = hz;
    shelf.q = q;
    shelf.lowShelf = lowShelf;
}

template <typename T>
void DynamicShelf<T>::appendResponse (AnalogFilter& out, double g) const
{
    const double u = std::pow (g, 1.0 / 3.0);
    const double w = twoPi * frequencyHz;
    const double r = 1.0 / q;

    // Worked example: g = 8 gives u = 2, so the low shelf's gain at s = 0 is u times u^2, which is
    // 8, and it falls to 1 at high frequencies; the high shelf mirrors this.
    if (lowShelf)
    {
        out.add (AnalogBiquad (0.0, 1.0, u, 0.0, 1.0, 1.0).scaledTo (w));
        out.add (AnalogBiquad (1.0, u * r, u * u, 1.0, r, 1.0).scaledTo (w));
    }
    else
    {
        out.add (AnalogBiquad (0.0, u, 1.0, 0.0, 1.0, 1.0).scaledTo (w));
        out.add (AnalogBiquad (u * u, u * r, 1.0, 1.0, r, 1.0).scaledTo (w));
    }
}

template struct DynamicShelf<double>;
template struct DynamicShelf<S_Sample>;
template void designShelf (DynamicShelf<double>&, double, double, double, bool);
template void designShelf (DynamicShelf<S_Sample>&, double, double, double, bool);
