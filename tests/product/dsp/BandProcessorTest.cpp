#include "product/dsp/BandProcessor.h"

#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{
    constexpr double rate = 88200.0;
    constexpr int bell = (int) BandShape::bell;

    double dB (double g) { return std::pow (10.0, g / 20.0); }

    // A processor at 88.2 kHz with the default slope, ready to run.
    template <typename T>
    std::unique_ptr<BandProcessor<T>> makeProcessor()
    {
        auto p = std::make_unique<BandProcessor<T>>();
        p->prepare (rate);
        p->setTargetSlope (4.5);
        return p;
    }

    // Runs x (left lane) and y (right lane) through the processor in blocks of 32.
    std::vector<S_Sample> run (BandProcessor<S_Sample>& p, const std::vector<double>& x, const std::vector<double>& y)
    {
        std::vector<S_Sample> out (x.size());
        SampleBlock<S_Sample> block;

        for (size_t pos = 0; pos < x.size(); pos += 32)
        {
            block.count = (int) std::min<size_t> (32, x.size() - pos);
            for (int i = 0; i < block.count; ++i)
                block[i] = { x[pos + (size_t) i], y[pos + (size_t) i] };

            p.process (block, block);

            for (int i = 0; i < block.count; ++i)
                out[pos + (size_t) i] = block[i];
        }

        return out;
    }

    std::vector<double> run (BandProcessor<double>& p, const std::vector<double>& x, const std::vector<double>& = {})
    {
        std::vector<double> out (x.size());
        SampleBlock<double> block;

        for (size_t pos = 0; pos < x.size(); pos += 32)
        {
            block.count = (int) std::min<size_t> (32, x.size() - pos);
            for (int i = 0; i < block.count; ++i)
                block[i] = x[pos + (size_t) i];

            p.process (block, block);

            for (int i = 0; i < block.count; ++i)
                out[pos + (size_t) i] = block[i];
        }

        return out;
    }

    // Amplitude of the component at f over the last `span` samples.
    double amplitudeAt (const std::vector<double>& y, double f, int span)
    {
        double s = 0.0, c = 0.0;
        const int n = (int) y.size();

        for (int i = n - span; i < n; ++i)
        {
            s += y[(size_t) i] * std::sin (2.0 * pi * f * i);
            c += y[(size_t) i] * std::cos (2.0 * pi * f * i);
        }

        return 2.0 * std::hypot (s, c) / span;
    }

    // The normalised frequency above the centre where the band-pass's magnitude is `level`.
    double frequencyWhereBandPassIs (const BiquadCoefficients& bp, double centre, double level)
    {
        double lo = centre, hi = 0.49;

        for (int i = 0; i < 200; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (std::abs (digitalResponse (bp, mid)) > level ? lo : hi) = mid;
        }

        return 0.5 * (lo + hi);
    }

    // Band 0 a Bell at centreHz with the given range and the fastest timing, ready to run.
    std::unique_ptr<BandProcessor<double>> makeBell (double centreHz, double bw, double rangeDb)
    {
        auto p = makeProcessor<double>();
        p->setBand (0, true, bell, centreHz / rate, bw, 0.5);
        p->setRange (0, dB (rangeDb));
        p->setTiming (0, 0.0);
        p->reset();
        return p;
    }

    // A steady sine at f settles at the gain g: the applied gain, and the dynamic Bell's
    // 1 / (1 + (1/g - 1) BP) at f in the output.
    void expectSteadyBellGain (BandProcessor<double>& p, double f, double g)
    {
        const auto bp = p.getConfiguration().bellSections[0].bandPass.coefficients;
        const double expected = 1.0 / std::abs (1.0 + (1.0 / g - 1.0) * digitalResponse (bp, f));

        const auto y = run (p, sine (88200, f, 0.5), {});
        EXPECT_NEAR (amplitudeAt (y, f, 20000) / 0.5, expected, 5e-3 * expected);
        EXPECT_NEAR (p.getAppliedGain (0), g, 1e-2 * g);
    }
}

TEST (BandProcessor, LatencyIsTheSlowestRegionsTimeConstant)
{
    // floor (tau0 rate + 0.5) with tau0 = 1 / (2 pi 50 Hz 0.5 0.234 sqrt 3).
    const double tau0 = 1.0 / (2.0 * pi * 50.0 * 0.5 * 0.234 * std::sqrt (3.0));

    for (double r : { 88200.0, 96000.0, 176400.0, 384000.0 })
    {
        BandProcessor<double> p;
        p.prepare (r);
        EXPECT_EQ (p.getLatencySamples(), (int) std::floor (tau0 * r + 0.5)) << r;
        EXPECT_EQ ((int) p.getMainDelayLength(), p.getLatencySamples());
    }

    BandProcessor<double> p;
    p.prepare (88200.0);
    EXPECT_EQ (p.getLatencySamples(), 1385);
    p.prepare (96000.0);
    EXPECT_EQ (p.getLatencySamples(), 1508);
    p.prepare (176400.0);
    EXPECT_EQ (p.getLatencySamples(), 2771);
}

TEST (BandProcessor, SpeedFactorZones)
{
    const double g30 = std::pow (10.0, -30.0 / 20.0), g60 = std::pow (10.0, -60.0 / 20.0);
    using P = BandProcessor<double>;

    EXPECT_EQ (P::speedFactor (decibelsToGain (-30.0)), 1.0);
    EXPECT_EQ (P::speedFactor (1.0), 1.0);
    EXPECT_EQ (P::speedFactor (decibelsToGain (-60.0)), 8.0);
    EXPECT_EQ (P::speedFactor (0.0), 8.0);
    // Falling from 1 just above -60 dB to nearly 0 just below -30 dB.
    EXPECT_NEAR (P::speedFactor (g60 * 1.000001), 1.0, 1e-5);
    EXPECT_NEAR (P::speedFactor (g30 * 0.999999), 0.0, 1e-5);
    EXPECT_NEAR (P::speedFactor (0.5 * (g30 + g60)), 0.5, 1e-9);
}

TEST (BandProcessor, SilenceRelaxesEveryBandToItsRestingGainEightTimesFaster)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 1000.0 / rate, 4.0, 0.5);
    p->setBand (1, true, bell, 200.0 / rate, 4.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setRange (1, dB (4.0));
    p->setTiming (0, 0.0);
    p->setTiming (1, 0.0);
    p->reset();

    // Pull the gains away first, then silence.
    run (*p, sine (20000, 1000.0 / rate, 0.5), {});
    run (*p, std::vector<double> (40000, 0.0), {});

    EXPECT_EQ (p->getAttackCutoffInUse (0), 8.0 * p->getConfiguration().attackCutoff[0]);
    EXPECT_NEAR (p->getAppliedGain (0), 1.0, 1e-9);
    EXPECT_NEAR (p->getAppliedGain (1), dB (4.0), 1e-9);

    // The envelope falls with its own 0.3 s time constant.
    run (*p, std::vector<double> (300000, 0.0), {});
    p->setSelectedBand (0);
    EXPECT_NEAR (p->getSelectedBandEnvelope(), 0.0, 1e-3);
}

TEST (BandProcessor, LoudSignalRunsTheSmoothingAtFullSpeed)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 1000.0 / rate, 4.0, 0.5);
    p->setTiming (0, 0.5);
    p->reset();
    run (*p, sine (8000, 1000.0 / rate, 0.5), {});
    EXPECT_EQ (p->getAttackCutoffInUse (0), p->getConfiguration().attackCutoff[0]);
    EXPECT_EQ (p->getReleaseCutoffInUse (0), p->getConfiguration().releaseCutoff[0]);
}

TEST (BandProcessor, TimingSentAgainDuringSilenceStillRunsAtTheSilenceSpeed)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 1000.0 / rate, 4.0, 0.5);
    p->setTiming (0, 0.3);
    p->reset();
    run (*p, std::vector<double> (640, 0.0), {});

    p->setTiming (0, 0.3);
    run (*p, std::vector<double> (32, 0.0), {});

    const auto expected = designOnePoleLowPass (8.0 * p->getConfiguration().attackCutoff[0], true);
    EXPECT_EQ (p->getConfiguration().attackSmoothers[0].coefficients.b0, expected.b0);
    EXPECT_EQ (p->getConfiguration().attackSmoothers[0].coefficients.p, expected.p);
}

//==============================================================================
namespace
{
    struct GainLawCase
    {
        double range;        // dB
        double bandShare;    // |band-pass| at the probe frequency: the energy ratio r
    };

    void PrintTo (const GainLawCase& c, std::ostream* os) { *os << c.range << "dB_r" << c.bandShare; }

    class DynamicBell : public testing::TestWithParam<GainLawCase> {};
}

TEST_P (DynamicBell, SteadySineSettlesAtTheGainLawValue)
{
    // One sine: the band's share of the energy is the band-pass magnitude r at its frequency,
    // the gain law gives G (r), and the dynamic Bell passes 1 / (1 + (1/G - 1) BP) of it.
    const auto& c = GetParam();
    auto p = makeBell (2000.0, 3.0, c.range);
    const double centre = 2000.0 / rate;
    const auto bp = p->getConfiguration().bellSections[0].bandPass.coefficients;
    const double f = c.bandShare >= 1.0 ? centre : frequencyWhereBandPassIs (bp, centre, c.bandShare);
    expectSteadyBellGain (*p, f, p->getSettings().curves[0].gainAt (c.bandShare));
}

INSTANTIATE_TEST_SUITE_P (Ranges, DynamicBell, testing::Values (
    GainLawCase { -8.0, 1.0 },     // at the centre, above the knee: the range itself
    GainLawCase { -8.0, 0.4 },     // inside the knee
    GainLawCase { -12.0, 0.6 },
    GainLawCase { 0.0, 0.2 }));    // below the knee: unity

TEST (DynamicBell, CentreGainAtCeilingIsTheRange)
{
    auto p = makeBell (2000.0, 3.0, -8.0);
    const auto y = run (*p, sine (88200, 2000.0 / rate, 0.5), {});
    // r = 1 lies above the knee end: G = ceiling = -8 dB, and the Bell's centre gain is G.
    EXPECT_NEAR (amplitudeAt (y, 2000.0 / rate, 20000) / 0.5, dB (-8.0), 4e-3);
}

//==============================================================================
TEST (BandProcessor, NoActiveBandPassesTheInputDelayedExactly)
{
    auto p = makeProcessor<double>();
    p->setHarmonics (0, true, true, 1.0);
    p->reset();
    const auto x = noise (6000, 7);
    const auto y = run (*p, x, {});
    const int d = p->getLatencySamples();

    for (int i = 0; i < (int) x.size(); ++i)
        ASSERT_TRUE (sameBits (y[(size_t) i], i >= d ? x[(size_t) (i - d)] : 0.0)) << i;
}

TEST (BandProcessor, InactiveBandDecaysItsEnvelopeAndDisplayAndLeavesTheFlag)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 1000.0 / rate, 4.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setTiming (0, 0.0);
    p->reset();
    run (*p, sine (20000, 1000.0 / rate, 0.5), {});
    EXPECT_GT (p->getEnvelope (0), 0.5);
    EXPECT_LT (p->getDisplayedGain (0), 0.6);

    p->setBand (0, false, bell, 1000.0 / rate, 4.0, 0.5);
    p->takeCurvesChanged();
    const auto x = sine (300000, 1000.0 / rate, 0.5);
    const auto y = run (*p, x, {});

    EXPECT_FALSE (p->haveCurvesChanged());
    EXPECT_NEAR (p->getEnvelope (0), 0.0, 1e-3);
    EXPECT_NEAR (p->getDisplayedGain (0), 1.0, 1e-3);
    EXPECT_TRUE (sameBits (y.back(), x[x.size() - 1 - (size_t) p->getLatencySamples()]));
}

TEST (BandProcessor, CurvesChangeOnlyWhenTheDisplayedGainMoves)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 1000.0 / rate, 4.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->reset();

    // Signal, then silence: per block the flag rises exactly when the displayed gain moved.
    const auto x = sine (20000, 1000.0 / rate, 0.5);
    int moved = 0, still = 0;

    for (int k = 0; k < 3000; ++k)
    {
        SampleBlock<double> block;
        block.count = 32;
        for (int i = 0; i < 32; ++i)
            block[i] = k < 600 ? x[(size_t) (32 * k + i) % x.size()] : 0.0;

        const double before = p->getDisplayedGain (0);
        p->takeCurvesChanged();
        p->process (block, block);
        const bool changed = p->getDisplayedGain (0) != before;
        ASSERT_EQ (p->haveCurvesChanged(), changed) << k;
        (changed ? moved : still)++;
    }

    EXPECT_GT (moved, 0);
}

//==============================================================================
TEST (BandProcessor, SoloedBellGivesItsBandPartTimesItsGain)
{
    auto p = makeProcessor<double>();
    const double centre = 2000.0 / rate;
    p->setBand (0, true, bell, centre, 3.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setTiming (0, 0.0);
    p->setHarmonics (0, true, true, 2.0);
    p->setSoloBand (0);
    p->reset();

    const auto bp = p->getConfiguration().bellSections[0].bandPass.coefficients;
    const double f = frequencyWhereBandPassIs (bp, centre, 0.4);
    const auto x = sine (88200, f, 0.5);
    const auto y = run (*p, x, {});
    const double g = p->getSettings().curves[0].gainAt (0.4);

    // Only the band part, times the gain.
    EXPECT_NEAR (amplitudeAt (y, f, 20000) / 0.5, 0.4 * g, 5e-3 * g);

    // The exciter is not heard: the same without it, bit for bit.
    p->setHarmonics (0, false, false, 2.0);
    p->reset();
    const auto z = run (*p, x, {});

    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_TRUE (sameBits (y[i], z[i])) << i;
}

TEST (BandProcessor, SoloedWidebandBandIsHeardThroughItsBandFilter)
{
    auto p = makeProcessor<double>();
    const double centre = 2000.0 / rate;
    p->setBand (0, true, bell, centre, 3.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setTiming (0, 0.0);
    p->setWideband (0, true);
    p->setSoloBand (0);
    p->reset();

    const double f = frequencyWhereBandPassIs (p->getConfiguration().bellSections[0].bandPass.coefficients, centre, 0.4);
    const auto y = run (*p, sine (88200, f, 0.5), {});
    EXPECT_NEAR (amplitudeAt (y, f, 20000) / 0.5, 0.4 * p->getSettings().curves[0].gainAt (0.4), 5e-3);
}

TEST (BandProcessor, SoloOfAnInactiveBandIsTheDelayedInput)
{
    auto p = makeProcessor<double>();
    p->setBand (1, true, bell, 1000.0 / rate, 3.0, 0.5);
    p->setRange (1, dB (-8.0));
    p->setSoloBand (0);   // not active
    p->reset();
    const auto x = noise (5000, 8, 0.5);
    const auto y = run (*p, x, {});
    const int d = p->getLatencySamples();

    for (int i = d; i < (int) x.size(); ++i)
        ASSERT_TRUE (sameBits (y[(size_t) i], x[(size_t) (i - d)])) << i;
}

TEST (BandProcessor, WidebandBandScalesTheWholeSignal)
{
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 2000.0 / rate, 3.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setTiming (0, 0.0);
    p->setWideband (0, true);
    p->reset();

    // A tone in the band drives the gain; a tone far away is scaled by it as well.
    const auto inBand = sine (88200, 2000.0 / rate, 0.3);
    const auto far = sine (88200, 200.0 / rate, 0.01);
    std::vector<double> x (inBand.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = inBand[i] + far[i];

    const auto y = run (*p, x, {});
    const double g = p->getAppliedGain (0);
    EXPECT_LT (g, 0.6);
    EXPECT_NEAR (amplitudeAt (y, 200.0 / rate, 20000) / 0.01, g, 1e-2);
}

//==============================================================================
namespace
{
    struct LinkCase
    {
        double bandHz, leftHz, rightHz;
        bool linked;   // the weight is 1 at or below 100 Hz, 0 at or above 10 kHz
    };

    void PrintTo (const LinkCase& c, std::ostream* os) { *os << c.bandHz << "Hz"; }

    class StereoLink : public testing::TestWithParam<LinkCase> {};
}

TEST_P (StereoLink, BassBandsTakeTheSmallerGainTrebleBandsStayApart)
{
    const auto& c = GetParam();
    auto p = makeProcessor<S_Sample>();
    p->setBand (0, true, bell, c.bandHz / rate, 1.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setTiming (0, 0.0);
    p->reset();
    EXPECT_EQ (p->getConfiguration().linkWeight[0], c.linked ? 1.0 : 0.0);

    // Left: a tone in the band (cut to the ceiling); right: a tone far away (gain 1).
    run (*p, sine (88200, c.leftHz / rate, 0.5), sine (88200, c.rightHz / rate, 0.5));
    const auto g = p->getAppliedGain (0);

    EXPECT_NEAR (g.left, dB (-8.0), 0.02);

    if (c.linked)
        EXPECT_EQ (g.right, g.left);
    else
        EXPECT_NEAR (g.right, 1.0, 1e-3);

    // Unlinked (Dual Mono) the lanes are independent even for a bass band.
    p->setStereoLink (false);
    p->reset();
    run (*p, sine (88200, c.leftHz / rate, 0.5), sine (88200, c.rightHz / rate, 0.5));
    EXPECT_NEAR (p->getAppliedGain (0).right, 1.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Bands, StereoLink, testing::Values (
    LinkCase { 60.0, 60.0, 3000.0, true },
    LinkCase { 12000.0, 12000.0, 1000.0, false }));

//==============================================================================
TEST (BandProcessor, HarmonicsAreScaledByHowFarTheGainIsFromOne)
{
    // A tone far from the band leaves its gain at 1: the exciter then adds nothing.
    auto p = makeProcessor<double>();
    p->setBand (0, true, bell, 4000.0 / rate, 3.0, 0.5);
    p->setRange (0, dB (-8.0));
    p->setHarmonics (0, true, true, 2.0);
    p->reset();
    const auto x = sine (20000, 500.0 / rate, 0.5);
    const auto y = run (*p, x, {});
    const int d = p->getLatencySamples();

    for (int i = 10000; i < (int) y.size(); ++i)
        ASSERT_NEAR (y[(size_t) i], x[(size_t) (i - d)], 1e-9) << i;

    // A tone in the band is cut, and the exciter adds its second harmonic.
    p->reset();
    const auto z = run (*p, sine (44100, 4000.0 / rate, 0.5), {});
    EXPECT_GT (amplitudeAt (z, 2.0 * 4000.0 / rate, 20000), 1e-4);
}

//==============================================================================
namespace
{
    struct BoostCase
    {
        double bw;
        double bandShare;    // |band-pass| at the tone: 1 at the centre, 0 a decade below it
        double range;        // dB
        double gain;         // worked out by hand (below)
    };

    void PrintTo (const BoostCase& c, std::ostream* os) { *os << "bw" << c.bw << "_r" << c.bandShare << "_" << c.range << "dB"; }

    class Boost : public testing::TestWithParam<BoostCase> {};
}

// A Bell at 2205 Hz. Its width fraction sqrt (ln (t^2) / ln 1000), t = 2Q / (sqrt (1 + 4Q^2) - 1),
// with Q = 2205 / ((24.7 + 0.108 * 2205) bw) * pi/2, is the boost's ceiling in dB (between -12
// and 0 dB), with a -6 dB knee; the gain law's value times the boost is the gain, never below 1.
// bw 3: Q 4.39254, width fraction 0.181346 (-14.8 dB), so the ceiling is -12 dB (0.251189) and
// the knee spans r = 0.125893 ... 0.352013. bw 40: Q 0.329441, ceiling 0.590554.
TEST_P (Boost, SteadySineSettlesAtTheGainWorkedOutByHand)
{
    const auto& c = GetParam();
    auto p = makeBell (2205.0, c.bw, c.range);
    const double centre = 2205.0 / rate;
    const auto bp = p->getConfiguration().bellSections[0].bandPass.coefficients;
    const double f = c.bandShare >= 1.0 ? centre
                   : c.bandShare > 0.0 ? frequencyWhereBandPassIs (bp, centre, c.bandShare)
                                       : centre / 10.0;
    expectSteadyBellGain (*p, f, c.gain);
}

INSTANTIATE_TEST_SUITE_P (Ranges, Boost, testing::Values (
    // The band holds the whole signal: 0.251189 x 1.412538 = 0.354813 would cut; the boost stops at 1.
    BoostCase { 3.0, 1.0, 3.0, 1.0 },
    // A wide band: 0.590554 x 1.995262 = 1.178311.
    BoostCase { 40.0, 1.0, 6.0, 1.178311 },
    // Beyond the knee: 0.251189 x 2.818383 / 0.5 = 1.415892.
    BoostCase { 3.0, 0.5, 9.0, 1.415892 },
    // A tone a decade below the band (share 0.023, under the knee): the whole boost.
    BoostCase { 3.0, 0.0, 3.0, 1.412538 }));

//==============================================================================
namespace
{
    // tanh from Lambert's continued fraction x / (1 + x^2 / (3 + x^2 / (5 + ... + x^2 / 13))),
    // which is the exciter's [7/6] Pade approximant written another way.
    double tanhContinuedFraction (double x)
    {
        double d = 13.0;

        for (int k = 11; k >= 1; k -= 2)
            d = k + x * x / d;

        return x / d;
    }

    // Magnitude of harmonic k (0: the mean) of the odd shape 0.1 (tanh (x) - x) at x = X sin t,
    // by a trapezoid sum over one period: exact to rounding for a smooth periodic function.
    double oddHarmonic (double X, int k)
    {
        constexpr int points = 4096;
        double re = 0.0, im = 0.0;

        for (int i = 0; i < points; ++i)
        {
            const double t = 2.0 * pi * i / points;
            const double x = X * std::sin (t);
            const double h = 0.1 * (tanhContinuedFraction (x) - x);
            re += h * std::cos (k * t);
            im += h * std::sin (k * t);
        }

        return (k == 0 ? 1.0 : 2.0) * std::hypot (re, im) / points;
    }

    // The even shape 0.01 x^2 (1 + 0.3 x^2) at x = X sin t, as its Fourier series: with
    // sin^2 = (1 - cos 2t) / 2 and sin^4 = (3 - 4 cos 2t + cos 4t) / 8 it is
    // 0.005 X^2 + 0.001125 X^4 - (0.005 X^2 + 0.0015 X^4) cos 2t + 0.000375 X^4 cos 4t.
    double evenHarmonic (double X, int k)
    {
        const double x2 = X * X, x4 = x2 * x2;

        switch (k)
        {
            case 0:  return 0.005 * x2 + 0.001125 * x4;
            case 2:  return 0.005 * x2 + 0.0015 * x4;
            case 4:  return 0.000375 * x4;
            default: return 0.0;
        }
    }

    struct ExciterCase
    {
        bool even, odd, scaleByGain;
        double range;   // dB
    };

    void PrintTo (const ExciterCase& c, std::ostream* os)
    {
        *os << (c.even ? "even" : "") << (c.odd ? "odd" : "") << (c.scaleByGain ? "_scaled_" : "_") << c.range << "dB";
    }

    class Exciter : public testing::TestWithParam<ExciterCase> {};
}

// A tone well below a narrow band leaves the band's gain law at 1, so the gain is exactly 1 (a
// cut) or exactly the boost, the Bell passes the tone alone, and every harmonic in the output is
// the exciter's: its shape's Fourier series at the tone's level after the source filter, times
// sqrt (1 - 1/G^2) when the harmonics scale with the gain.
TEST_P (Exciter, HarmonicsAreTheFourierSeriesOfItsShapes)
{
    const auto& c = GetParam();
    auto p = makeProcessor<double>();
    constexpr int period = 100;   // 882 Hz: whole periods, no leakage between harmonics
    const double f = 1.0 / period, a = 0.9, drive = 2.0;
    p->setBand (0, true, bell, 6000.0 / rate, 1.0, 0.5);
    p->setRange (0, dB (c.range));
    p->setHarmonics (0, c.even, c.odd, drive);
    p->setHarmonicsScaledByGain (c.scaleByGain);
    p->reset();

    const auto y = run (*p, sine (30000, f, a), {});
    const int span = 200 * period;

    const double g = c.range > 0.0 ? dB (c.range) : 1.0;
    ASSERT_NEAR (p->getAppliedGain (0), g, 1e-12);
    const double scaling = c.scaleByGain ? std::sqrt (1.0 - 1.0 / (g * g)) : 1.0;

    // The even shape hears the tone through the band-pass at half the band's frequency, the
    // odd one through the band-pass at a third.
    const double evenLevel = drive * a * std::abs (digitalResponse (p->getConfiguration().halfSources[0].coefficients, f));
    const double oddLevel = drive * a * std::abs (digitalResponse (p->getConfiguration().thirdSources[0].coefficients, f));

    double mean = 0.0;

    for (int i = (int) y.size() - span; i < (int) y.size(); ++i)
        mean += y[(size_t) i] / span;

    for (const int k : { 0, 2, 3, 4, 5, 6, 7 })
    {
        const double expected = scaling * ((c.even ? evenHarmonic (evenLevel, k) : 0.0)
                                           + (c.odd && k % 2 == 1 ? oddHarmonic (oddLevel, k) : 0.0));
        const double measured = k == 0 ? mean : amplitudeAt (y, k * f, span);
        EXPECT_NEAR (measured, expected, 1e-8 * expected + 1e-12) << "harmonic " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Shapes, Exciter, testing::Values (
    ExciterCase { true, false, false, -8.0 },
    ExciterCase { false, true, false, -8.0 },
    ExciterCase { true, true, true, 6.0 }));

TEST (BandProcessor, ProcessingAllocatesNothing)
{
    auto p = makeProcessor<S_Sample>();

    for (int b = 0; b < 3; ++b)
    {
        p->setBand (b, true, b, (500.0 + 2000.0 * b) / rate, 3.0, 0.7);
        p->setRange (b, dB (b == 1 ? 3.0 : -6.0));
        p->setHarmonics (b, true, true, 1.0);
    }

    p->reset();
    SampleBlock<S_Sample> block;
    block.count = 32;

    testing_support::ScopedAllocationCounter counter;

    for (int k = 0; k < 200; ++k)
    {
        for (int i = 0; i < 32; ++i)
            block[i] = S_Sample (std::sin (0.05 * (32 * k + i)), std::cos (0.03 * (32 * k + i)));

        p->process (block, block);
        p->setSoloBand ((k / 50) % 2 != 0 ? 1 : -1);
    }

    EXPECT_EQ (counter.count(), 0u);
}
