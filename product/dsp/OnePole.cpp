#include "product/dsp/OnePole.h"

#include <cmath>

OnePoleCoefficients designOnePoleLowPass (double f, bool unwarped) noexcept
{
    OnePoleCoefficients c;

    if (! (f < 0.5))
        return c;

    constexpr double pi = 3.141592653589793;
    const double k = f > 0.0 ? (unwarped ? 1.0 / (pi * f) : 1.0 / std::tan (pi * f)) : 0.0;

    // A cutoff at or below 0, or so small that c overflows, holds.
    if (! (f > 0.0) || std::isinf (k))
    {
        c.b0 = 0.0;
        c.p = 1.0;
        return c;
    }

    c.b0 = 1.0 / (1.0 + k);
    c.b1 = c.b0;
    c.p = (k - 1.0) / (k + 1.0);
    return c;
}
