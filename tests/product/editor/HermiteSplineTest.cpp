#include "product/editor/HermiteSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    HermiteSpline makeSpline (const std::vector<double>& x, const std::vector<double>& y)
    {
        HermiteSpline s;
        s.resize ((int) x.size());

        for (int i = 0; i < (int) x.size(); ++i)
            s.setAbscissa (i, x[(size_t) i]);

        s.setOrdinates (y.data(), (int) y.size());
        s.computeMonotoneTangents();
        return s;
    }

    // The segment's cubic in the Hermite basis on t in [0, 1], in long double.
    double hermiteBasis (const HermiteSpline& s, int k, double at)
    {
        const auto& x = s.getAbscissae();
        const auto& y = s.getOrdinates();
        const auto& m = s.getTangents();
        const long double h = (long double) x[(size_t) k + 1] - x[(size_t) k];
        const long double t = ((long double) at - x[(size_t) k]) / h;
        const long double t2 = t * t, t3 = t2 * t;

        return (double) ((2 * t3 - 3 * t2 + 1) * y[(size_t) k] + (t3 - 2 * t2 + t) * h * m[(size_t) k]
                         + (-2 * t3 + 3 * t2) * y[(size_t) k + 1] + (t3 - t2) * h * m[(size_t) k + 1]);
    }

    // The segment holding at, the first or last one outside the knots.
    int segmentOf (const HermiteSpline& s, double at)
    {
        const auto& x = s.getAbscissae();
        const auto it = std::upper_bound (x.begin(), x.end(), at);
        return std::clamp ((int) (it - x.begin()) - 1, 0, s.size() - 2);
    }
}

// Tangents worked out by hand from the Fritsch-Carlson rules.
TEST (HermiteSpline, MonotoneTangentsMatchHandWorkedTables)
{
    const double tau = 3.0 / std::sqrt (2501.0);   // circle limit for slopes (1, 50) and (50, 1)

    struct Case { const char* what; std::vector<double> x, y, tangents; };
    const Case cases[] {
        { "steep middle: both ends limited to the circle", { 0, 1, 2, 3 }, { 0, 0.1, 10, 10.1 },
          { 0.1 * tau, 5 * tau, 5 * tau, 0.1 * tau } },
        { "local maximum is flat", { 0, 1, 2 }, { 0, 1, 0 }, { 1, 0, -1 } },
        { "flat segment stays flat", { 0, 1, 2, 3 }, { 0, 1, 1, 2 }, { 1, 0, 0, 1 } },
        { "uneven spacing, inside the circle", { 0, 1, 3 }, { 0, 2, 3 }, { 2, 1.25, 0.5 } },
        { "two points: the secant", { 1, 3 }, { 4, 1 }, { -1.5, -1.5 } },
    };

    for (const auto& c : cases)
    {
        const auto s = makeSpline (c.x, c.y);

        for (size_t i = 0; i < c.tangents.size(); ++i)
            EXPECT_NEAR (s.getTangents()[i], c.tangents[i], 1e-12) << c.what << " knot " << i;
    }
}

TEST (HermiteSpline, MonotoneDataGivesAMonotoneCurveWithoutOvershoot)
{
    std::vector<double> irregular { -2.0, -1.3, -0.9, -0.35, -0.1, 0.0, 0.05, 0.4, 1.1, 2.5 };
    std::vector<double> tanhY, logisticY;

    for (double v : irregular)
    {
        tanhY.push_back (std::tanh (3.0 * v));
        logisticY.push_back (1.0 / (1.0 + std::exp (-20.0 * v)));
    }

    struct Case { const char* what; std::vector<double> x, y; };
    const Case cases[] {
        { "tanh on irregular knots", irregular, tanhY },
        { "steep logistic", irregular, logisticY },
        { "step", { 0, 1, 2, 3, 4, 5 }, { 0, 0, 0, 1, 1, 1 } },
        { "falling with a plateau", { 0, 1, 2, 3, 4, 5, 6 }, { 3, 2.9, 1, 1, 0.99, -5, -5.01 } },
        { "analyser-like fall over ln f", { 3.0, 3.1, 5.0, 5.01, 8.0, 10.0 }, { -20, -20.5, -60, -60, -120, -210 } },
    };

    for (const auto& c : cases)
    {
        const auto s = makeSpline (c.x, c.y);

        for (int k = 0; k + 1 < (int) c.x.size(); ++k)
        {
            const double y0 = c.y[(size_t) k], y1 = c.y[(size_t) k + 1];
            const double lo = std::min (y0, y1), hi = std::max (y0, y1);
            const double direction = y1 >= y0 ? 1.0 : -1.0;
            double previous = y0;

            // Through the knots, and never outside them or against the data's direction.
            EXPECT_NEAR (s.evaluate (c.x[(size_t) k], k), y0, 1e-12) << c.what;
            EXPECT_NEAR (s.evaluate (c.x[(size_t) k + 1], k), y1, 1e-9) << c.what;

            for (int i = 1; i <= 200; ++i)
            {
                const double at = c.x[(size_t) k] + (c.x[(size_t) k + 1] - c.x[(size_t) k]) * i / 200.0;
                const double v = s.evaluate (at, k);
                EXPECT_GE (v, lo - 1e-9) << c.what << " segment " << k;
                EXPECT_LE (v, hi + 1e-9) << c.what << " segment " << k;
                EXPECT_GE (direction * (v - previous), -1e-9) << c.what << " segment " << k;
                previous = v;
            }
        }
    }

    // Close to the smooth function it samples.
    const auto s = makeSpline (irregular, tanhY);

    for (double at = -2.0; at <= 2.5; at += 0.01)
        EXPECT_NEAR (s.evaluate (at, segmentOf (s, at)), std::tanh (3.0 * at), 0.08) << at;
}

TEST (HermiteSpline, EvaluationIsTheHermiteCubicAndReproducesLines)
{
    // A line is reproduced exactly, also outside the knots (each segment extrapolates).
    const auto line = makeSpline ({ 0.5, 1.0, 2.5, 4.0 }, { 1.0, 2.0, 5.0, 8.0 });

    for (double at = -1.0; at <= 5.0; at += 0.25)
        EXPECT_NEAR (line.evaluate (at, segmentOf (line, at)), 2.0 * at, 1e-12) << at;

    // Any table: the power form equals the Hermite basis form, in and beyond each segment.
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> d (-10.0, 10.0);
    std::vector<double> x { 0.0 }, y { d (rng) };

    for (int i = 1; i < 12; ++i)
    {
        x.push_back (x.back() + 0.1 + std::abs (d (rng)) * 0.1);
        y.push_back (d (rng));
    }

    const auto s = makeSpline (x, y);

    for (int k = 0; k + 1 < s.size(); ++k)
        for (double t = -0.5; t <= 1.5; t += 0.125)
        {
            const double at = x[(size_t) k] + t * (x[(size_t) k + 1] - x[(size_t) k]);
            EXPECT_NEAR (s.evaluate (at, k), hermiteBasis (s, k, at), 1e-9) << k << " " << t;
        }

    // A segment beyond the last is the last one; fewer than two knots evaluate to 0.
    EXPECT_EQ (s.evaluate (x.back() + 1.0, 99), s.evaluate (x.back() + 1.0, s.size() - 2));
    EXPECT_EQ (makeSpline ({ 1.0 }, { 5.0 }).evaluate (1.0, 0), 0.0);
    EXPECT_EQ (HermiteSpline().evaluate (1.0, 0), 0.0);
}

TEST (HermiteSpline, WindowMaximumTakesBothEndsAndTheKnotsInside)
{
    const std::vector<double> x { 0.0, 0.3, 0.35, 0.5, 1.0, 1.2, 2.0 };
    const std::vector<double> y { 0.0, 4.0, -1.0, 3.0, 2.5, 7.0, 1.0 };
    const auto s = makeSpline (x, y);

    // Found from scratch for every window: the ends in their own segments (the first or last
    // one outside the knots) and every knot after the first that lies within the window. The
    // windows start left of the last knot, as every pixel column that is sampled does.
    const auto reference = [&] (double at, double w)
    {
        double best = std::max (s.evaluate (at - w, segmentOf (s, at - w)), s.evaluate (at + w, segmentOf (s, at + w)));

        for (size_t i = 1; i < x.size(); ++i)
            if (x[i] > at - w && x[i] <= at + w)
                best = std::max (best, y[i]);

        return best;
    };

    struct Case { double at, w; };
    const Case cases[] {
        { 0.1, 0.01 }, { 0.32, 0.01 }, { 0.32, 0.2 }, { 0.6, 0.45 }, { 1.1, 0.1 }, { 1.5, 0.2 },
        { -0.3, 0.1 }, { -0.05, 0.1 }, { 1.9, 0.5 }, { 2.2, 0.3 }, { 0.5, 0.0 }, { 1.0, 2.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (s.maxOverWindow (c.at, c.w, segmentOf (s, c.at)), reference (c.at, c.w), 1e-12)
            << c.at << " +- " << c.w;

    std::mt19937 rng (11);
    std::uniform_real_distribution<double> at (-0.5, 2.0), width (0.0, 0.6);

    for (int i = 0; i < 500; ++i)
    {
        const double a = at (rng), w = width (rng);
        EXPECT_NEAR (s.maxOverWindow (a, w, segmentOf (s, a)), reference (a, w), 1e-12) << a << " +- " << w;
    }
}
