/*
 * Recomputes the soft-knee curve's derived points after setKnee or setCeiling, and turns a band's
 * bandwidth into its Q.
 */
#include "product/dsp/SaturationCurve.h"

void SaturationCurve::update() noexcept
{
    threshold = ceiling * knee;
    width = (1.0 - knee) * ceiling;
    // With knee 0.5 and ceiling 1: threshold 0.5, width 0.5, kneeEnd 0.5 * 1.8046875 + 0.5 =
    // 1.40234375, the default values.
    kneeEnd = width * kneeLength + threshold;
}

void SaturationCurve::setKnee (double k) noexcept
{
    knee = k;
    update();
}

void SaturationCurve::setCeiling (double c) noexcept
{
    ceiling = c;
    update();
}

double bandQFromBandwidth (double bw, double fc, int shape) noexcept
{
    const double f = fc < 100.0 ? 100.0 : (fc > 10000.0 ? 10000.0 : fc);
    const double q = f / ((24.7 + 0.108 * f) * bw);
    return q * (shape == 0 ? 1.5707963267948966 : 1.0471975511965976);
}
