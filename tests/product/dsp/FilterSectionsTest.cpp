/*
 * Tests the filter building blocks: Biquad design against the published formulas and its magnitude
 * response, Biquad and FilterCascade state handling, the OnePole smoother and its min/max follower
 * mode, LoudnessMeter, and DelayLine. Every design takes its frequency as a fraction of the sample
 * rate, so 0.5 is half the rate. BiquadCoefficients store the feedback terms p1 and p2 already
 * negated, so the recurrence is y = b0 x + b1 x1 + b2 x2 + p1 y1 + p2 y2. Many tests copy a
 * running filter and step a reference by hand, reading its public x1, x2, y1, y2 and coefficients.
 * ScopedAllocationCounter checks that growing a cascade by assignment, and resizing a delay line
 * with reserved room, make no allocation.
 */
#include "product/dsp/Biquad.h"
#include "product/dsp/LoudnessMeter.h"
#include "product/dsp/OnePole.h"
#include "product/dsp/DelayLine.h"

#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>

using namespace dsp_test;

namespace
{
    //==============================================================================
    // The Audio EQ Cookbook (R. Bristow-Johnson), as published: coefficients over a0, with the
    // feedback ones negated to match the stored form.
    enum class Kind { lowPass, highPass, highShelf };

    // Computes in long double and rounds only the final ratios, so the reference's own error stays
    // far below the 1e-11 tolerance. f is the cutoff as a fraction of the rate, so w0 = 2π f.
    // Dividing by a0 normalises it to 1, and p1 = −a1/a0, p2 = −a2/a0 give the negated feedback.
    BiquadCoefficients cookbook (Kind kind, double f, double q, double gain)
    {
        const long double w0 = 2.0L * (long double) pi * (long double) f;
        const long double cw = std::cos (w0);
        const long double alpha = std::sin (w0) / (2.0L * (long double) q);
        long double b0, b1, b2, a0, a1, a2;

        if (kind == Kind::lowPass)
        {
            b0 = (1.0L - cw) / 2.0L; b1 = 1.0L - cw; b2 = (1.0L - cw) / 2.0L;
            a0 = 1.0L + alpha; a1 = -2.0L * cw; a2 = 1.0L - alpha;
        }
        else if (kind == Kind::highPass)
        {
            b0 = (1.0L + cw) / 2.0L; b1 = -(1.0L + cw); b2 = (1.0L + cw) / 2.0L;
            a0 = 1.0L + alpha; a1 = -2.0L * cw; a2 = 1.0L - alpha;
        }
        else
        {
            // gain is a linear amplitude, and going through dB makes A = 10^(dB/40) = √gain; for
            // example, gain 1.5849 (+4 dB) gives A ≈ 1.2589.
            const long double dbGain = 20.0L * std::log10 ((long double) gain);
            const long double A = std::pow (10.0L, dbGain / 40.0L);
            const long double t = 2.0L * std::sqrt (A) * alpha;
            b0 = A * ((A + 1.0L) + (A - 1.0L) * cw + t);
            b1 = -2.0L * A * ((A - 1.0L) + (A + 1.0L) * cw);
            b2 = A * ((A + 1.0L) + (A - 1.0L) * cw - t);
            a0 = (A + 1.0L) - (A - 1.0L) * cw + t;
            a1 = 2.0L * ((A - 1.0L) - (A + 1.0L) * cw);
            a2 = (A + 1.0L) - (A - 1.0L) * cw - t;
        }

        BiquadCoefficients c;
        c.b0 = (double) (b0 / a0);
        c.b1 = (double) (b1 / a0);
        c.b2 = (double) (b2 / a0);
        c.p1 = (double) (-a1 / a0);
        c.p2 = (double) (-a2 / a0);
        return c;
    }

    // Routes each Kind to the design function under test, so the parameterised test can compare it
    // with cookbook.
    BiquadCoefficients design (Kind kind, double f, double q, double gain)
    {
        if (kind == Kind::lowPass)
            return designLowPass (f, q);

        if (kind == Kind::highPass)
            return designHighPass (f, q);

        return designHighShelf (f, q, gain);
    }

    void expectRelativelyNear (double got, double expected, double tolerance, const char* what)
    {
        // The tolerance is relative, plus 1e-15 absolute, so an expected value of 0 does not
        // demand an exact 0.
        EXPECT_NEAR (got, expected, tolerance * std::abs (expected) + 1e-15) << what;
    }

    struct CookbookCase
    {
        Kind kind;
        double f, q, gain;
    };

    // Names each parameter set in gtest output by kind, frequency, Q and gain.
    void PrintTo (const CookbookCase& c, std::ostream* os)
    {
        const char* names[] = { "lowPass", "highPass", "highShelf" };
        *os << names[(int) c.kind] << "_f" << c.f << "_q" << c.q << "_gain" << c.gain;
    }

    class CookbookDesigns : public testing::TestWithParam<CookbookCase> {};
}

TEST_P (CookbookDesigns, MatchThePublishedFormulas)
{
    const auto& p = GetParam();
    const auto got = design (p.kind, p.f, p.q, p.gain);
    const auto expected = cookbook (p.kind, p.f, p.q, p.gain);

    expectRelativelyNear (got.b0, expected.b0, 1e-11, "b0");
    expectRelativelyNear (got.b1, expected.b1, 1e-11, "b1");
    expectRelativelyNear (got.b2, expected.b2, 1e-11, "b2");
    expectRelativelyNear (got.p1, expected.p1, 1e-11, "p1");
    expectRelativelyNear (got.p2, expected.p2, 1e-11, "p2");
    // The stored a0 must be exactly 1, matching the division by a0.
    EXPECT_EQ (got.a0, 1.0);
}

// The cases range from a cutoff of 10.13 Hz at 384 kHz, where 1 − cos w0 is tiny, up to 0.49 of
// the rate, and include shelf gains below and above 1.
INSTANTIATE_TEST_SUITE_P (Designs, CookbookDesigns, testing::Values (
    CookbookCase { Kind::lowPass, 20.0 / 44100.0, 0.7071067811865476, 1.0 },
    CookbookCase { Kind::lowPass, 250.0 / 88200.0, 0.7071067811865476, 1.0 },
    CookbookCase { Kind::lowPass, 10.13 / 384000.0, 0.5, 1.0 },
    CookbookCase { Kind::lowPass, 0.2, 3.0, 1.0 },
    CookbookCase { Kind::lowPass, 0.49, 0.3, 1.0 },
    CookbookCase { Kind::highPass, 45.0 / 48000.0, 0.5, 1.0 },
    CookbookCase { Kind::highPass, 50.0 / 352800.0, 0.5, 1.0 },
    CookbookCase { Kind::highPass, 6250.0 / 96000.0, 0.7071067811865476, 1.0 },
    CookbookCase { Kind::highPass, 0.35, 4.0, 1.0 },
    CookbookCase { Kind::highShelf, 1500.0 / 44100.0, 0.7071067811865476, 1.5848931924611136 },
    CookbookCase { Kind::highShelf, 1500.0 / 384000.0, 0.7071067811865476, 1.5848931924611136 },
    CookbookCase { Kind::highShelf, 0.1, 2.0, 0.125 },
    CookbookCase { Kind::highShelf, 0.45, 0.4, 8.0 }));

TEST (Biquad, LowAndHighPassAreThreeDecibelsDownAtTheirCutoff)
{
    for (double f : { 20.0 / 44100.0, 0.01, 0.1, 0.3, 0.45 })
    {
        // With Q = 1/√2, both the low-pass and the high-pass have magnitude √0.5 (−3 dB) at the
        // cutoff.
        const double half = std::sqrt (0.5);
        EXPECT_NEAR (std::abs (digitalResponse (designLowPass (f, half), f)), half, 1e-12) << f;
        EXPECT_NEAR (std::abs (digitalResponse (designHighPass (f, half), f)), half, 1e-12) << f;
        // At DC 1 - p1 - p2 is tiny for low cutoffs, so rounding of the coefficients shows.
        EXPECT_NEAR (std::abs (digitalResponse (designLowPass (f, half), 0.0)), 1.0, 1e-10);
        // The low-pass numerator b0 − b1 + b2 cancels at half the rate, and the high-pass
        // numerator b0 + b1 + b2 cancels at DC, so both magnitudes are 0 there.
        EXPECT_NEAR (std::abs (digitalResponse (designLowPass (f, half), 0.5)), 0.0, 1e-12);
        EXPECT_NEAR (std::abs (digitalResponse (designHighPass (f, half), 0.0)), 0.0, 1e-12);
        EXPECT_NEAR (std::abs (digitalResponse (designHighPass (f, half), 0.5)), 1.0, 1e-12);
    }
}

TEST (Biquad, HighShelfReachesItsGainAtNyquistAndTheSquareRootAtItsFrequency)
{
    const double gain = 1.5848931924611136; // +4 dB
    const auto c = designHighShelf (0.05, 0.7071067811865476, gain);
    // The shelf is 1 at DC, reaches the full gain at half the rate, and is √gain at its own
    // frequency.
    EXPECT_NEAR (std::abs (digitalResponse (c, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (digitalResponse (c, 0.5)), gain, 1e-12);
    EXPECT_NEAR (std::abs (digitalResponse (c, 0.05)), std::sqrt (gain), 1e-12);
}

TEST (Biquad, DesignEdgesAtAndAboveHalfTheRate)
{
    for (double f : { 0.5, 0.6, 1.0 })
    {
        // At or above half the rate, the low-pass and the shelf fall back to a pass-through
        // section: b0 = 1 and every other term 0.
        const auto lp = designLowPass (f, 0.7);
        EXPECT_EQ (lp.b0, 1.0);
        EXPECT_EQ (lp.b1, 0.0);
        EXPECT_EQ (lp.b2, 0.0);
        EXPECT_EQ (lp.p1, 0.0);
        EXPECT_EQ (lp.p2, 0.0);

        const auto hs = designHighShelf (f, 0.7, 4.0);
        EXPECT_EQ (hs.b0, 1.0);
        EXPECT_EQ (hs.p1, 0.0);
    }

    // The high-pass still designs at exactly half the rate (its zeros cancel everything) ...
    const auto atHalf = designHighPass (0.5, 0.5);
    // At f = 0.5, cos w0 = −1, so b0 = (1 + cos w0)/2 is 0 up to rounding, while the feedback p1
    // stays non-zero.
    EXPECT_NEAR (atHalf.b0, 0.0, 1e-15);
    EXPECT_NE (atHalf.p1, 0.0);

    // ... and outputs zeros above it.
    Biquad<double> above (designHighPass (0.6, 0.5));
    for (double x : { 1.0, -0.5, 0.25 })
        EXPECT_EQ (above.processSample (x), 0.0);

    // A shelf of gain 1 passes everything unchanged.
    const auto flat = designHighShelf (0.1, 0.7, 1.0);
    // With A = 1 the shelf's numerator equals its denominator, so the response is 1 at every
    // frequency.
    for (double f : { 0.0, 0.05, 0.1, 0.3, 0.5 })
        EXPECT_NEAR (std::abs (digitalResponse (flat, f)), 1.0, 1e-14);
}

TEST (Biquad, NewCoefficientsKeepTheRunningState)
{
    const auto x = noise (200, 1);
    Biquad<double> running (designLowPass (0.05, 0.7));
    // Runs 100 samples first so the state is non-zero when the coefficients change; the output
    // goes to a temporary vector.
    running.process (x.data(), std::vector<double> (x.size()).data(), 100);

    // The copy keeps the state and coefficients before the change, for the comparisons below.
    const auto before = running;
    const auto next = designHighPass (0.2, 2.0);
    running.setCoefficients (next);

    EXPECT_EQ (running.x1, before.x1);
    EXPECT_EQ (running.x2, before.x2);
    EXPECT_EQ (running.y1, before.y1);
    EXPECT_EQ (running.y2, before.y2);

    // The next output continues the recurrence from the old state with the new coefficients.
    const double expected = next.b0 * x[100] + next.b1 * before.x1 + next.b2 * before.x2
                          + next.p1 * before.y1 + next.p2 * before.y2;
    EXPECT_NEAR (running.processSample (x[100]), expected, 1e-15);

    // A fresh section built from a design starts from rest.
    const Biquad<double> fresh (next);
    EXPECT_EQ (fresh.x1, 0.0);
    EXPECT_EQ (fresh.y1, 0.0);
}

TEST (Biquad, BlockSampleAndDiscardFormsAgree)
{
    const auto x = noise (64, 2);
    const auto c = designLowPass (0.03, 1.3);
    Biquad<double> byBlock (c), bySample (c), discarding (c);

    std::vector<double> y (x.size());
    // processDiscard writes no output, so only the y1 and y2 it leaves behind are checked against
    // the last two outputs of process.
    byBlock.process (x.data(), y.data(), (int) x.size());
    discarding.processDiscard (x.data(), (int) x.size());

    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (bySample.processSample (x[i]), y[i]);

    EXPECT_EQ (discarding.y1, y.back());
    EXPECT_EQ (discarding.y2, y[y.size() - 2]);
}

TEST (Biquad, SplitGivesThePartOfTheNextOutputThatDoesNotDependOnTheInput)
{
    const auto x = noise (20, 3);
    Biquad<double> b (designLowPass (0.1, 0.9));
    b.process (x.data(), std::vector<double> (x.size()).data(), (int) x.size());

    // split() returns b0 and s, where s is the part of the next output that comes from the stored
    // state, so the next output for any x is b0·x + s.
    const auto split = b.split();
    EXPECT_EQ (split.b0, b.coefficients.b0);

    for (double next : { 0.0, 0.7, -1.3 })
    {
        // Each probe runs on a copy, so all three start from the same state.
        auto copy = b;
        EXPECT_NEAR (copy.processSample (next), split.b0 * next + split.s, 1e-15);
    }
}

TEST (FilterCascade, RunsItsSectionsInOrderAndKeepsStatesOnAssign)
{
    FilterCascade<double> cascade;
    // A default cascade has one section.
    ASSERT_EQ (cascade.size(), 1);

    const BiquadCoefficients first[2] = { designLowPass (0.1, 0.7), designHighPass (0.01, 0.5) };
    cascade.assign (first, 2);

    const auto x = noise (32, 4);
    std::vector<double> y (x);
    cascade.process (y.data(), (int) y.size());

    Biquad<double> a (first[0]), b (first[1]);
    // The sections run in array order, first[0] then first[1], and each feeds the next.
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (b.processSample (a.processSample (x[i])), y[i]);

    // Growing to three: the first two keep their state, the new one starts from rest.
    const auto keptState = cascade[1];
    FilterCascade<double> source;
    const BiquadCoefficients next[3] = { designLowPass (0.2, 0.7), designLowPass (0.3, 0.7), designHighShelf (0.1, 1.0, 2.0) };
    source.assign (next, 3);

    {
        testing_support::ScopedAllocationCounter allocations;
        // Assigning from a longer cascade makes no allocation here. Section 1 keeps its x and y
        // state and takes the new coefficients, while the added section 2 starts at rest.
        cascade.assign (source);
        EXPECT_EQ (allocations.count(), 0u);
    }

    ASSERT_EQ (cascade.size(), 3);
    EXPECT_EQ (cascade[1].y1, keptState.y1);
    EXPECT_EQ (cascade[1].x2, keptState.x2);
    EXPECT_EQ (cascade[1].coefficients.b0, next[1].b0);
    EXPECT_EQ (cascade[2].y1, 0.0);
    EXPECT_EQ (cascade[2].coefficients.p1, next[2].p1);

    // reset zeroes the state of every section.
    cascade.reset();
    for (int i = 0; i < cascade.size(); ++i)
    {
        EXPECT_EQ (cascade[i].x1, 0.0);
        EXPECT_EQ (cascade[i].y2, 0.0);
    }
}

TEST (FilterCascade, AnEmptyCascadePassesTheSignal)
{
    FilterCascade<double> cascade;
    // With zero sections, process leaves the data as it was.
    cascade.setSize (0);
    auto x = noise (10, 5);
    const auto copy = x;
    cascade.process (x.data(), (int) x.size());
    EXPECT_EQ (x, copy);
}

//==============================================================================
TEST (OnePole, DesignsTheWarpedAndUnwarpedLowPass)
{
    // With true, c = 1/(π f) is used without warping; at f = 0.25 that is c = 4/π, b0 = b1 = 1/(1
    // + c) and p = (c − 1)/(c + 1). With false, the result at 0.25 is b0 = 0.5 and p = 0, as c =
    // 1/tan(π/4) = 1 gives.
    const auto unwarped = designOnePoleLowPass (0.25, true);
    const double c = 4.0 / pi;
    EXPECT_NEAR (unwarped.b0, 1.0 / (1.0 + c), 1e-15);
    EXPECT_EQ (unwarped.b1, unwarped.b0);
    EXPECT_NEAR (unwarped.p, (c - 1.0) / (c + 1.0), 1e-15);

    const auto warped = designOnePoleLowPass (0.25, false);
    EXPECT_NEAR (warped.b0, 0.5, 1e-15);
    EXPECT_NEAR (warped.p, 0.0, 1e-15);

    // The bilinear form is 3 dB down at its cutoff.
    for (double f : { 0.001, 0.01, 0.2 })
    {
        const auto d = designOnePoleLowPass (f, false);
        // A one-pole fits in a biquad by setting b0, b1 and p1, which lets digitalResponse
        // evaluate it; the other fields keep their defaults.
        BiquadCoefficients asBiquad;
        asBiquad.b0 = d.b0; asBiquad.b1 = d.b1; asBiquad.p1 = d.p;
        EXPECT_NEAR (std::abs (digitalResponse (asBiquad, f)), std::sqrt (0.5), 1e-12);
        EXPECT_NEAR (std::abs (digitalResponse (asBiquad, 0.0)), 1.0, 1e-12);
    }

    // At or above half the rate, either form passes the signal: b0 = 1, b1 = 0, p = 0.
    for (double f : { 0.5, 0.75 })
        for (bool u : { true, false })
        {
            const auto pass = designOnePoleLowPass (f, u);
            EXPECT_EQ (pass.b0, 1.0);
            EXPECT_EQ (pass.b1, 0.0);
            EXPECT_EQ (pass.p, 0.0);
        }
}

TEST (OnePole, AZeroCutoffHoldsInsteadOfGivingNaN)
{
    // A smoothing speed of exactly 0 scales any cutoff to 0; 1e-320 overflows c = 1 / (pi f).
    const double speed = 0.0;

    // −0.0, a negative cutoff and the subnormal 1e-320 all give the holding design b0 = b1 = 0, p
    // = 1, so the output stays at its last value.
    for (double f : { speed * 0.0050224, -0.0, -0.01, 1e-320 })
        for (bool unwarped : { true, false })
        {
            const auto c = designOnePoleLowPass (f, unwarped);
            EXPECT_EQ (c.b0, 0.0) << f;
            EXPECT_EQ (c.b1, 0.0) << f;
            EXPECT_EQ (c.p, 1.0) << f;

            OnePole<double> smoother;
            smoother.setSteadyState (0.8);
            // setCoefficients keeps the y1 that setSteadyState left.
            smoother.setCoefficients (c);
            EXPECT_EQ (smoother.y1, 0.8);

            for (double x : { 0.1, 0.9, 0.5 })
                EXPECT_EQ (smoother.processSample (x), 0.8);

            SampleBlock<double> block;
            block.count = 3;
            block[0] = 0.2; block[1] = 0.9; block[2] = 0.8;
            smoother.processFollower (block, true);
            EXPECT_EQ (block[0], 0.2);       // below the last output: passes
            EXPECT_EQ (block[1], 0.2);       // otherwise held

            // Resting at a gain with holding coefficients stays finite.
            smoother.setSteadyState (1.5);
            EXPECT_EQ (smoother.y1, 1.5);
        }
}

TEST (OnePole, ARunningSmootherTakesNewCoefficientsAndKeepsItsState)
{
    OnePole<double> smoother (designOnePoleLowPass (0.01, true));
    smoother.setSteadyState (0.5);
    // y1 only needs to be near 0.5, while x1 must equal 0.5 exactly.
    const double y1 = smoother.y1;
    EXPECT_NEAR (y1, 0.5, 1e-15);

    smoother.setCoefficients (designOnePoleLowPass (0.001, true));
    EXPECT_EQ (smoother.y1, y1);
    EXPECT_EQ (smoother.x1, 0.5);

    // Fed its resting value it stays there instead of dropping towards 0.
    EXPECT_NEAR (smoother.processSample (0.5), 0.5, 1e-15);
}

namespace
{
    // passes[i] says whether input i leaves processFollower unchanged; if it does not, the output
    // must follow the one-pole recurrence.
    struct FollowerCase
    {
        bool instantFall;
        double previous;
        double inputs[3];
        bool passes[3];   // whether each input comes out unchanged
    };

    void PrintTo (const FollowerCase& c, std::ostream* os)
    {
        *os << (c.instantFall ? "min" : "max") << "_from" << c.previous << "_" << c.inputs[0] << "_" << c.inputs[1] << "_" << c.inputs[2];
    }

    class Followers : public testing::TestWithParam<FollowerCase> {};
}

TEST_P (Followers, PassTheirDirectionAtOnceAndSmoothTheRest)
{
    const auto& p = GetParam();
    OnePole<double> follower (designOnePoleLowPass (0.01, true));
    follower.setSteadyState (p.previous);

    // The copy, made before processing, supplies the starting state and coefficients of the
    // hand-stepped reference.
    OnePole<double> reference = follower;
    SampleBlock<double> block;
    block.count = 3;
    for (int i = 0; i < 3; ++i)
        block[i] = p.inputs[i];

    follower.processFollower (block, p.instantFall);

    double previousOut = reference.y1;
    double previousIn = reference.x1;
    for (int i = 0; i < 3; ++i)
    {
        const auto& c = reference.coefficients;
        const double smoothed = c.b0 * p.inputs[i] + c.b1 * previousIn + c.p * previousOut;
        const double expected = p.passes[i] ? p.inputs[i] : smoothed;
        EXPECT_NEAR (block[i], expected, 1e-15) << i;
        // The recurrence continues from whatever was output, passed or smoothed, and from the raw
        // input, so a passed value resets the smoother to it.
        previousOut = block[i];
        previousIn = p.inputs[i];
    }

    // After the block, the follower's state holds the last output and the last input.
    EXPECT_EQ (follower.y1, block[2]);
    EXPECT_EQ (follower.x1, p.inputs[2]);
}

// In the second case, 1.0 equals the held 1.0 and is smoothed; 0.2 is lower and passes; 0.3 is
// then above 0.2 and is smoothed.
INSTANTIATE_TEST_SUITE_P (MinAndMax, Followers, testing::Values (
    // Min follower at 1: 0.5 passes at once, 0.7 rises through the recurrence, an equal value is smoothed.
    FollowerCase { true, 1.0, { 0.5, 0.7, 0.7 }, { true, false, false } },
    FollowerCase { true, 1.0, { 1.0, 0.2, 0.3 }, { false, true, false } },
    // Max follower mirrors it.
    FollowerCase { false, 0.0, { 0.5, 0.3, 0.3 }, { true, false, false } },
    FollowerCase { false, 0.5, { 0.5, 0.9, 0.1 }, { false, true, false } }));

TEST (OnePole, TwoLaneFollowersDecidePerLane)
{
    OnePole<S_Sample> follower (designOnePoleLowPass (0.01, true));
    follower.setSteadyState (S_Sample (0.5, 0.5));

    SampleBlock<S_Sample> block;
    block.count = 1;
    block[0] = S_Sample (0.2, 0.8);   // left falls, right rises
    // Each lane chooses separately: the left lane falls and passes at once, while the right lane
    // rises and is smoothed part of the way.
    follower.processFollower (block, true);

    EXPECT_EQ (block[0].left, 0.2);
    EXPECT_GT (block[0].right, 0.5);
    EXPECT_LT (block[0].right, 0.8);
}

//==============================================================================
TEST (LoudnessMeter, ZerosGiveZeros)
{
    LoudnessMeter<double> meter;
    // prepare takes the sample rate and must run before measure.
    meter.prepare (48000.0);
    SampleBlock<double> block;
    block.count = 32;
    // measure replaces the block's samples with the meter's output in place.
    meter.measure (block);

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (block[i], 0.0);
}

TEST (LoudnessMeter, ASteadySineSettlesAtItsWeightedRmsLevel)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        LoudnessMeter<double> meter;
        meter.prepare (rate);

        const double a = 0.3, f = 1000.0 / rate;
        // 3000 blocks of 32 samples, about two seconds at 44.1 kHz, which gives the smoother time
        // to settle.
        const auto x = sine (32 * 3000, f, a);
        SampleBlock<double> block;
        double last = 0.0;

        for (size_t start = 0; start < x.size(); start += 32)
        {
            block.count = 32;
            for (int i = 0; i < 32; ++i)
                block[i] = x[start + (size_t) i];

            meter.measure (block);
            last = block[31];
        }

        // The rms of the sine through the published shelf (+4 dB at 1.5 kHz) and high-pass.
        const double shelf = std::abs (digitalResponse (cookbook (Kind::highShelf, 1500.0 / rate, 0.7071067811865476, 1.5848931924611136), f));
        const double highPass = std::abs (digitalResponse (cookbook (Kind::highPass, 45.0 / rate, 0.5, 1.0), f));
        // A sine of amplitude a has rms a·√0.5, for example 0.2121 for a = 0.3, scaled here by
        // both filter magnitudes at f.
        const double expected = a * std::sqrt (0.5) * shelf * highPass;

        // The 20 Hz smoother leaves about 1e-4 of the 2 kHz ripple of the square.
        EXPECT_NEAR (last, expected, 2e-4 * expected) << rate;
    }
}

//==============================================================================
TEST (DelayLine, SetLengthKeepsTheNewestSamples)
{
    DelayLine<double> d;
    d.setLength (10);
    std::vector<double> x { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
    d.process (x.data(), (int) x.size());   // now holds 4 ... 13, the next output is 4

    // 10 -> 4 keeps 10, 11, 12, 13 in order.
    d.setLength (4);
    std::vector<double> zeros (4, 0.0);
    d.process (zeros.data(), 4);
    // The four zero inputs push out the four newest samples, oldest first.
    EXPECT_EQ (zeros, (std::vector<double> { 10, 11, 12, 13 }));

    // 4 -> 10 outputs six zeros before the kept samples.
    std::vector<double> y { 21, 22, 23, 24 };
    d.process (y.data(), 4);                // holds 21 ... 24
    d.setLength (10);
    std::vector<double> out (10, -1.0);
    d.process (out.data(), 10);
    EXPECT_EQ (out, (std::vector<double> { 0, 0, 0, 0, 0, 0, 21, 22, 23, 24 }));

    // The same length keeps content and position.
    std::vector<double> z { 7, 8, 9 };
    d.process (z.data(), 3);
    d.setLength (10);
    std::vector<double> rest (10, 0.0);
    d.process (rest.data(), 10);
    // The line now holds seven −1s written by the previous call, then 7, 8, 9, so these come out
    // at positions 7 to 9.
    EXPECT_EQ (rest[7], 7.0);
    EXPECT_EQ (rest[9], 9.0);
}

// Length changes, shrinking and growing within the storage and beyond it, against a plain
// queue model of "keep the newest samples"; with room reserved, none of them allocates.
TEST (DelayLine, LengthChangesMatchAQueueModel)
{
    for (const bool reserved : { false, true })
    {
        DelayLine<double> d;
        std::deque<double> model;   // oldest first

        if (reserved)
            d.reserve (40);

        std::mt19937 rng (11);
        double next = 1.0;

        for (int round = 0; round < 200; ++round)
        {
            // Lengths run from 0 to 40, so with 40 reserved none of them should need to allocate.
            const auto n = (std::uint32_t) (rng() % 41);
            {
                testing_support::ScopedAllocationCounter allocations;
                d.setLength (n);

                if (reserved)
                {
                    EXPECT_EQ (allocations.count(), 0u) << round;
                }
            }

            // In the model, shrinking drops the oldest samples, and growing adds zeros at the
            // front, so the zeros come out first.
            while (model.size() > n)
                model.pop_front();
            while (model.size() < n)
                model.push_front (0.0);

            // Block lengths run from 0 to 49, often longer than the delay; the values count up, so
            // every sample is distinct.
            std::vector<double> x (rng() % 50);
            for (auto& v : x)
                v = next++;

            auto y = x;
            d.process (y.data(), (int) y.size());

            for (size_t i = 0; i < x.size(); ++i)
            {
                // With length 0 the model is empty, and each sample must pass through unchanged.
                double expected = x[i];

                // The oldest sample comes out and the new input joins at the back, keeping the
                // queue at length n.
                if (! model.empty())
                {
                    expected = model.front();
                    model.pop_front();
                    model.push_back (x[i]);
                }

                ASSERT_EQ (y[i], expected) << reserved << " " << round << " " << i;
            }
        }
    }
}

TEST (DelayLine, DelaysByExactlyItsLengthAcrossBlocks)
{
    for (std::uint32_t length : { 0u, 1u, 5u, 32u, 33u, 1108u })
    {
        DelayLine<double> d;
        d.setLength (length);
        const auto x = noise (3000, length + 7);
        std::vector<double> y (x);

        // Uneven blocks, including ones longer than the delay.
        size_t pos = 0;
        // size % 37 + 3 gives the sequence 1, 4, 7 … 37, 3, 6 …, so block boundaries fall at many
        // offsets from the delay.
        int size = 1;
        while (pos < y.size())
        {
            const int n = (int) std::min<size_t> ((size_t) size, y.size() - pos);
            d.process (y.data() + pos, n);
            pos += (size_t) n;
            size = size % 37 + 3;
        }

        for (size_t i = 0; i < y.size(); ++i)
            EXPECT_EQ (y[i], i < length ? 0.0 : x[i - length]) << length << " " << i;

        // clear keeps the length.
        d.clear();
        EXPECT_EQ (d.getLength(), length);
    }
}
