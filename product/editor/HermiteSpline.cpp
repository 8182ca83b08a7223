/*
 * Keeps knot abscissae, ordinates and tangents in three parallel vectors that resize keeps the
 * same length. Callers set the abscissae and ordinates, then call computeMonotoneTangents to fill
 * the slopes; evaluate and maxOverWindow read all three. hasOrdinates lets a caller see that the
 * data is unchanged and skip that recomputation. The tangent pass divides by the differences of
 * neighbouring abscissae, so it needs them ascending and distinct.
 */
#include "product/editor/HermiteSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void HermiteSpline::resize (int n)
{
    // A negative n is treated as 0 and empties the spline. Existing knots keep their values; only
    // appended ones start at 0.
    const auto count = (size_t) std::max (0, n);
    x.resize (count, 0.0);
    y.resize (count, 0.0);
    m.resize (count, 0.0);
}

bool HermiteSpline::hasOrdinates (const double* values, int n) const noexcept
{
    // A count different from the knot count returns false at once. With n == 0 the memcmp is
    // skipped, so the pointer is never read. Being bitwise, the test treats -0.0 and 0.0 as
    // different.
    return n == size() && (n == 0 || std::memcmp (values, y.data(), (size_t) n * sizeof (double)) == 0);
}

void HermiteSpline::setOrdinates (const double* values, int n) noexcept
{
    // At most size() values are copied: surplus input is ignored, and a shorter input leaves the
    // remaining ordinates as they were.
    std::copy (values, values + std::min (n, size()), y.begin());
}

void HermiteSpline::computeMonotoneTangents()
{
    const int n = size();
    // Reset first, so with fewer than two knots every tangent is 0.
    std::fill (m.begin(), m.end(), 0.0);

    if (n < 2)
        return;

    std::vector<double> secant ((size_t) n);

    for (int i = 0; i < n - 1; ++i)
        secant[(size_t) i] = (y[(size_t) i + 1] - y[(size_t) i]) / (x[(size_t) i + 1] - x[(size_t) i]);

    // Repeating the last secant gives the end knot the last segment's slope. Example: y 0, 1, 3 at
    // x 0, 1, 2 gives secants 1, 2, 2, so m0 = 1, m2 = 2 and the inner m1 = 1.5.
    secant[(size_t) n - 1] = secant[(size_t) n - 2];

    m[0] = secant[0];
    m[(size_t) n - 1] = secant[(size_t) n - 1];

    // A knot between a rise and a fall is a local extremum: flat there.
    for (int i = 1; i < n - 1; ++i)
    {
        const double before = secant[(size_t) i - 1], after = secant[(size_t) i];
        // Example: secants 2 and -1 multiply to a negative number, so the knot between them gets
        // slope 0.
        m[(size_t) i] = before * after < 0.0 ? 0.0 : 0.5 * (before + after);
    }

    // Limit each segment's end slopes to the circle of radius 3 (in units of its secant),
    // inside which the cubic cannot overshoot. In order: a segment starts from the slope the
    // previous one left.
    for (int i = 0; i < n - 1; ++i)
    {
        const double d = secant[(size_t) i];

        // A flat segment forces both of its end slopes to 0, overwriting the slope the previous
        // segment left, so the cubic stays exactly flat.
        if (d == 0.0)
        {
            m[(size_t) i] = m[(size_t) i + 1] = 0.0;
            continue;
        }

        const double alpha = m[(size_t) i] / d;
        const double beta = m[(size_t) i + 1] / d;
        const double r2 = alpha * alpha + beta * beta;

        if (r2 > 9.0)
        {
            // Example: alpha = beta = 3 gives r2 = 18 and tau = 3 / sqrt 18, about 0.707, which
            // scales both to about 2.12, onto the circle.
            const double tau = 3.0 / std::sqrt (r2);
            m[(size_t) i] = tau * alpha * d;
            m[(size_t) i + 1] = tau * beta * d;
        }
    }
}

double HermiteSpline::evaluate (double at, int k) const noexcept
{
    const int n = size();

    if (n < 2)
        return 0.0;

    // Out-of-range segments clamp, so a point past the last knot extrapolates the last cubic.
    const auto s = (size_t) std::clamp (k, 0, n - 2);
    const double h = x[s + 1] - x[s];
    const double t = at - x[s];
    const double delta = y[s + 1] - y[s];
    const double m0 = m[s], m1 = m[s + 1];

    // Power form of the segment's Hermite cubic.
    const double c2 = 3.0 * delta / (h * h) - (2.0 * m0 + m1) / h;
    const double c3 = (m0 + m1) / (h * h) - 2.0 * delta / (h * h * h);
    // Horner evaluation: t = 0 gives y[s], and t = h gives y[s + 1] with slopes m0 and m1.
    return y[s] + t * (m0 + t * (c2 + t * c3));
}

double HermiteSpline::maxOverWindow (double at, double halfWidth, int k) const noexcept
{
    const int n = size();

    if (n < 2)
        return 0.0;

    // k clamps to a knot index; evaluate clamps it further to a segment.
    k = std::clamp (k, 0, n - 1);
    const double lower = at - halfWidth;
    const double upper = at + halfWidth;

    int first = 0;

    // Search leftwards for the segment holding lower. If lower lies before the first knot, first
    // stays 0 and segment 0 is extrapolated.
    if (x[(size_t) k] <= lower)
    {
        first = k;
    }
    else
    {
        for (int i = k - 1; i >= 0; --i)
        {
            if (x[(size_t) i] <= lower && lower < x[(size_t) i + 1])
            {
                first = i;
                break;
            }
        }
    }

    int last = n - 1;

    // Search rightwards for the segment holding upper; past the last knot, last stays n - 1 and
    // evaluate uses the last segment.
    if (x[(size_t) k] > upper)
    {
        last = k;
    }
    else
    {
        for (int i = k; i < n - 1; ++i)
        {
            if (x[(size_t) i] <= upper && upper < x[(size_t) i + 1])
            {
                last = i;
                break;
            }
        }
    }

    double result = std::max (evaluate (upper, last), evaluate (lower, first));

    // The knots from first + 1 to last lie inside the window, so their ordinates bound the maximum
    // there.
    for (int i = first + 1; i <= last; ++i)
        result = std::max (result, y[(size_t) i]);

    return result;
}
