#pragma once

#include <cstddef>
#include <vector>

// A cubic Hermite spline through n knots (x ascending, y, and the slope m at each knot).
// Segment s is the cubic between knots s and s + 1; evaluation in a given segment also
// extrapolates it beyond its knots.
class HermiteSpline
{
public:
    HermiteSpline() = default;

    int size() const noexcept { return (int) x.size(); }

    // New knots keep their abscissae and ordinates at 0 until set.
    void resize (int n);

    void setAbscissa (int i, double value) noexcept { x[(std::size_t) i] = value; }

    // Whether the n values are bitwise the ordinates (n must be the knot count).
    bool hasOrdinates (const double* values, int n) const noexcept;
    void setOrdinates (const double* values, int n) noexcept;

    // Fritsch-Carlson: tangents that keep the curve monotone wherever the data is, with no
    // overshoot past a knot. Needs two knots; with fewer the tangents are 0.
    void computeMonotoneTangents();

    // The cubic of segment k (limited to the last segment) at x; 0 with fewer than two knots.
    double evaluate (double at, int k) const noexcept;

    // The largest of the curve at both ends of [at - halfWidth, at + halfWidth] and of the
    // knots inside; k is the segment that holds at. Cheaper than the true maximum of the
    // cubics and enough for a column of a plot, where the window is a fraction of a pixel.
    double maxOverWindow (double at, double halfWidth, int k) const noexcept;

    const std::vector<double>& getAbscissae() const noexcept  { return x; }
    const std::vector<double>& getOrdinates() const noexcept  { return y; }
    const std::vector<double>& getTangents() const noexcept   { return m; }

private:
    std::vector<double> x, y, m;
};
