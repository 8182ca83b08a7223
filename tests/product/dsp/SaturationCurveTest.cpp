/*
 * Checks the soft-clip gain curve. Gain is unity up to threshold, follows a polynomial knee up to
 * kneeEnd, and equals ceiling / x beyond it, so the output stays at the ceiling. setCeiling and
 * setKnee recompute threshold, width and kneeEnd together. The same file checks the band Q derived
 * from a bandwidth in ERB and the fixed gain floor.
 */
#include "product/dsp/SaturationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SaturationCurve, NewCurveIsIdentityBelowTheKneeAndCeilingAboveIt)
{
    const SaturationCurve c;
    EXPECT_EQ (c.ceiling, 1.0);
    EXPECT_EQ (c.threshold, 0.5);
    EXPECT_EQ (c.width, 0.5);
    // By the formula checked below, kneeEnd = (1 - knee) * ceiling * 1.8046875 + threshold; with
    // ceiling 1 and knee 0.5 that is 0.90234375 + 0.5 = 1.40234375.
    EXPECT_EQ (c.kneeEnd, 1.40234375);

    struct Case { double x, gain; };
    // Past kneeEnd the gain is ceiling / x, so 2.0 gets 0.5 and 100 gets 0.01, an output of
    // exactly 1. An input of 0.5 sits on the threshold and still gets unity.
    const Case cases[] = {
        { 0.25, 1.0 }, { -0.25, 1.0 }, { 0.4999, 1.0 },
        { 2.0, 0.5 }, { -2.0, 0.5 }, { 100.0, 0.01 },
        { 1.40234375, 1.0 / 1.40234375 }, { -1.40234375, 1.0 / 1.40234375 },
        { 0.5, 1.0 }
    };

    for (const auto& k : cases)
        EXPECT_NEAR (c.gainAt (k.x), k.gain, 1e-15) << k.x;
}

TEST (SaturationCurve, SettersRecomputeThresholdWidthAndKneeEnd)
{
    SaturationCurve c;
    c.setCeiling (0.5);
    c.setKnee (0.5);
    EXPECT_EQ (c.threshold, 0.25);
    EXPECT_EQ (c.width, 0.25);
    // With ceiling 0.5 and knee 0.5, threshold is 0.25 and kneeEnd is 0.5 * 0.5 * 1.8046875 + 0.25
    // = 0.701171875.
    EXPECT_EQ (c.kneeEnd, 0.701171875);

    // Cut setting of a range of -12 dB: ceiling 0.251, knee -3 dB.
    c.setCeiling (0.25118864315095796);
    c.setKnee (0.7079457843841379);
    EXPECT_NEAR (c.threshold, 0.25118864315095796 * 0.7079457843841379, 1e-17);
    EXPECT_NEAR (c.kneeEnd, (1.0 - 0.7079457843841379) * 0.25118864315095796 * 1.8046875 + c.threshold, 1e-16);
}

TEST (SaturationCurve, KneePolynomialJoinsBothEndsWithMatchingSlopes)
{
    // Coefficients -3.609375 / K^5, 5.15625 / K^7, -3.0078125 / K^9, 0.65625 / K^11, K = 1.8046875.
    EXPECT_NEAR (SaturationCurve::c5, -0.1885480107003341, 1e-16);
    EXPECT_NEAR (SaturationCurve::c7, 0.08270273922137554, 1e-16);
    EXPECT_NEAR (SaturationCurve::c9, -0.01481264680793888, 1e-17);
    EXPECT_NEAR (SaturationCurve::c11, 0.0009923096247055638, 1e-18);

    const double k = SaturationCurve::kneeLength;
    const auto p = SaturationCurve::kneePolynomial;
    const double h = 1e-6;
    // Central differences with step h check slope 1 at zero and value 1 with slope 0 at K. So the
    // knee meets the unity line and the flat ceiling without a change of slope.
    EXPECT_NEAR (p (0.0), 0.0, 0.0);
    EXPECT_NEAR ((p (h) - p (-h)) / (2 * h), 1.0, 1e-9);
    EXPECT_NEAR (p (k), 1.0, 1e-15);
    EXPECT_NEAR ((p (k + h) - p (k - h)) / (2 * h), 0.0, 1e-9);

    // Monotone over the knee: the output never overshoots the ceiling.
    for (double u = 0.0; u < k; u += k / 1000.0)
        EXPECT_LE (p (u), p (u + k / 1000.0) + 1e-15);
}

TEST (SaturationCurve, GainIsContinuousAtBothJoins)
{
    for (double ceiling : { 1.0, 0.5, 0.1258925412 })
        for (double knee : { 0.5, 0.7079457843841379, 0.5011872336272722 })
        {
            SaturationCurve c;
            c.setCeiling (ceiling);
            c.setKnee (knee);
            const double e = 1e-12;

            for (double edge : { c.threshold, c.kneeEnd })
            {
                EXPECT_NEAR (c.gainAt (edge - e), c.gainAt (edge + e), 1e-10);
                // A mirrored input must get the same gain, so the curve is checked as symmetric
                // about zero at each join.
                EXPECT_NEAR (c.gainAt (-edge - e), c.gainAt (edge + e), 1e-10);
            }

            // At kneeEnd, gain times input lands on the ceiling.
            EXPECT_NEAR (c.gainAt (c.kneeEnd) * c.kneeEnd, ceiling, 1e-14);
            // Output never exceeds the ceiling.
            for (double x = 0.0; x < 3.0; x += 0.001)
                EXPECT_LE (c.gainAt (x) * x, ceiling + 1e-14);
        }
}

TEST (BandQ, FromBandwidthInErb)
{
    struct Case { double bw, fc; int shape; double q; };
    // Q is fc / (ERB * bw) * pi / 2, with ERB = 24.7 + 0.108 fc and fc held between 100 Hz and 10
    // kHz. At 100 Hz the ERB is 35.5, so 50 Hz gives 100 / 35.5 * 1.5708 = 4.4248. Shapes 1 to 3
    // take two thirds of that, as the Flat Top case 1.4219 * 2 / 3 = 0.948 shows.
    const Case cases[] = {
        { 1.0, 50.0, 0, 4.42477838533774 },          // fc limited to 100 Hz
        { 1.0, 100.0, 0, 100.0 / 35.5 * 1.5707963267948966 },
        { 10.0, 20000.0, 3, 0.947947452880056 },     // fc limited to 10 kHz, Flat Top
        { 10.0, 1000.0, 0, 1.18371991469095 },
        { 10.0, 1000.0, 1, 1.18371991469095 * 2.0 / 3.0 },
        { 10.0, 1000.0, 2, 1.18371991469095 * 2.0 / 3.0 },
        { 2.5, 10000.0, 0, 10000.0 / (1104.7 * 2.5) * 1.5707963267948966 }
    };

    for (const auto& k : cases)
        EXPECT_NEAR (bandQFromBandwidth (k.bw, k.fc, k.shape), k.q, 1e-13 * k.q) << k.bw << " " << k.fc << " " << k.shape;
}

TEST (BandQ, ErbIsTheRoundedGlasbergMooreBandwidth)
{
    // Published: ERB = 24.7 (4.37 f / 1000 + 1). The rounded 0.108 f stays within 0.06 %.
    for (double f = 100.0; f <= 10000.0; f *= 1.1)
    {
        const double published = 24.7 * (4.37 * f / 1000.0 + 1.0);
        // Inverting the bw = 1, shape 0 result recovers the ERB the function used.
        const double erb = f / (bandQFromBandwidth (1.0, f, 0) / 1.5707963267948966);
        EXPECT_NEAR (erb / published, 1.0, 6e-4) << f;
    }
}

TEST (SaturationCurve, GainFloorIsTheComputedMinusSixtyDecibels)
{
    // -60 dB is 0.001. The expected value is the computed result with its rounding, so an exact
    // comparison catches any change in how the floor is computed.
    EXPECT_EQ (gainFloor(), 0.0009999999999999985);
}
