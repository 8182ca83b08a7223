/*
 * Checks the half-band kernel design, the interpolating and decimating stages, the two-stage
 * cascade and the history buffer against long-double reference sums computed here. The kernel
 * tests check its shape: even-distance taps exactly zero, symmetry, unit sum, a centre near 0.5
 * and half gain at a quarter of the rate. The 345-tap kernel is also checked for a flat passband
 * and a stopband below -200 dB. The stage tests run once per StageCase row, comparing each stage
 * with a direct convolution shifted by that row's lag or phase. They also check that constants
 * settle to one and that block splitting leaves every bit unchanged.
 */
#include "product/dsp/HalfbandFilter.h"

#include "product/dsp/DspTestUtilities.h"

#include <gtest/gtest.h>

#include <complex>

using namespace dsp_test;

namespace
{
    struct StageCase
    {
        int taps;
        int branch;            // odd-distance taps
        int centreDelay;       // decimator centre delay
        int interpolatorLag;   // output m is the direct convolution's sample m - lag
        int decimatorPhase;    // output i is the direct convolution's sample 2i + phase
    };

    // Lets gtest name each instantiation by its tap count, such as "345taps", instead of dumping
    // the struct's bytes.
    void PrintTo (const StageCase& c, std::ostream* os) { *os << c.taps << "taps"; }

    class Stages : public testing::TestWithParam<StageCase> {};

    // |H| of the kernel at f (normalised to the stage's high rate), in long double.
    double kernelMagnitude (const std::vector<double>& h, double f)
    {
        // A single-frequency DFT, the sum of h[i]·e^(-j2πfi), kept in long double so the -200 dB
        // stopband checks are not swamped by rounding; at f = 0 it is just the sum of the taps.
        std::complex<long double> sum = 0.0L;

        for (size_t i = 0; i < h.size(); ++i)
            sum += (long double) h[i] * std::polar (1.0L, -2.0L * (long double) pi * (long double) f * (long double) i);

        return (double) std::abs (sum);
    }

    // Straight convolution of x with the kernel times gain, zero history.
    std::vector<double> convolve (const std::vector<double>& x, const std::vector<double>& h, double gain)
    {
        std::vector<double> y (x.size());

        for (size_t m = 0; m < x.size(); ++m)
        {
            long double acc = 0.0L;

            // Stopping at i = m treats samples before x[0] as zero, matching a stage that starts
            // with empty history.
            for (size_t i = 0; i < h.size() && i <= m; ++i)
                acc += (long double) gain * (long double) h[i] * (long double) x[m - i];

            y[m] = (double) acc;
        }

        return y;
    }
}

TEST_P (Stages, KernelIsAHalfBandLowPassSummingToOne)
{
    const auto& p = GetParam();
    const auto h = designHalfbandKernel (p.taps);
    ASSERT_EQ ((int) h.size(), p.taps);

    // The centre index: for 23 taps c = 11, for 345 taps c = 172.
    const int c = (p.taps - 1) / 2;
    double sum = 0.0;

    for (int i = 0; i < p.taps; ++i)
    {
        sum += h[(size_t) i];

        // The half-band property: apart from the centre, every tap an even distance from it is
        // exactly zero.
        if (i != c && (i - c) % 2 == 0)
        {
            EXPECT_EQ (h[(size_t) i], 0.0) << i;
        }

        EXPECT_NEAR (h[(size_t) i], h[(size_t) (p.taps - 1 - i)], 2.5e-16);
    }

    EXPECT_NEAR (sum, 1.0, 1e-14);
    EXPECT_NEAR (h[(size_t) c], 0.5, 2e-5);
    // Half the gain at a quarter of the high rate, the half-band point.
    EXPECT_NEAR (kernelMagnitude (h, 0.25), 0.5, 1e-4);
    // The branch length is the count of odd-distance taps; for 23 taps the centre is 11, so the 12
    // even indices 0..22 qualify, and for 345 taps the 172 odd indices do.
    EXPECT_EQ (HalfbandFilter<double> (p.taps, 1.0).getBranchLength(), p.branch);
}

TEST (HalfbandKernel, LongKernelIsFlatThenDeadQuiet)
{
    // The 345-tap stage: flat to 1e-9 dB up to 0.2268 of its rate, below -200 dB from 0.2732.
    const auto h = designHalfbandKernel (345);

    for (double f : { 0.0, 0.05, 0.1, 0.2, 0.2268 })
        EXPECT_NEAR (20.0 * std::log10 (kernelMagnitude (h, f)), 0.0, 1e-8) << f;

    for (double f : { 0.2732, 0.3, 0.4, 0.5 })
        EXPECT_LT (20.0 * std::log10 (kernelMagnitude (h, f)), -200.0) << f;
}

TEST_P (Stages, InterpolatorEqualsTheConvolutionOfTheZeroStuffedInput)
{
    const auto& p = GetParam();
    const auto x = noise (200, 3);
    // Zero-stuffing puts each input at an even index; the reference gain of 2 makes up for the
    // inserted zeros halving the level.
    std::vector<double> stuffed (2 * x.size(), 0.0);

    for (size_t k = 0; k < x.size(); ++k)
        stuffed[2 * k] = x[k];

    const auto reference = convolve (stuffed, designHalfbandKernel (p.taps), 2.0);

    HalfbandFilter<double> stage (p.taps, 2.0);
    std::vector<double> out (stuffed.size());
    // The count is of input samples; the stage writes two outputs for each one.
    stage.interpolate (x.data(), out.data(), (int) x.size());

    // The first lag outputs have no reference sample; with lag 1, out[1] is compared with
    // reference[0].
    for (size_t m = (size_t) p.interpolatorLag; m < out.size(); ++m)
        ASSERT_NEAR (out[m], reference[m - (size_t) p.interpolatorLag], 1e-14) << m;
}

TEST_P (Stages, DecimatorKeepsEverySecondSampleOfTheConvolution)
{
    const auto& p = GetParam();
    const auto x = noise (400, 4);
    const auto reference = convolve (x, designHalfbandKernel (p.taps), 1.0);

    HalfbandDecimator<double> stage (p.taps);
    std::vector<double> out (x.size() / 2);
    // The count is of output samples, so 200 outputs consume all 400 inputs.
    stage.decimate (x.data(), out.data(), (int) out.size());

    // With phase 2 the bound stops before i = 199, whose reference sample 400 lies past the input.
    for (size_t i = 0; 2 * i + (size_t) p.decimatorPhase < x.size() && i < out.size(); ++i)
        ASSERT_NEAR (out[i], reference[2 * i + (size_t) p.decimatorPhase], 1e-14) << i;
}

TEST_P (Stages, ConstantSettlesToOneOnBothPhases)
{
    const auto& p = GetParam();
    HalfbandFilter<double> interpolator (p.taps, 2.0);
    HalfbandDecimator<double> decimator (p.taps);
    std::vector<double> ones (512, 1.0), up (1024), down (256);
    interpolator.interpolate (ones.data(), up.data(), 512);
    decimator.decimate (ones.data(), down.data(), 256);

    // With gain 2 one phase sums twice the centre tap and the other twice the remaining taps, so
    // each comes only near 1; the decimator sums every tap and lands within the kernel's unit-sum
    // tolerance.
    EXPECT_NEAR (up[1022], 1.0, 1e-4);
    EXPECT_NEAR (up[1023], 1.0, 1e-4);
    EXPECT_NEAR (down[255], 1.0, 1e-12);
}

TEST_P (Stages, BlockSizesGiveTheSameStream)
{
    const auto& p = GetParam();
    const auto x = noise (300, 5);
    HalfbandFilter<S_Sample> whole (p.taps, 2.0), single (p.taps, 2.0), chunked (p.taps, 2.0);
    std::vector<S_Sample> in (x.size());

    // The right channel is the negated left, so a mix-up between the channels would show.
    for (size_t i = 0; i < x.size(); ++i)
        in[i] = { x[i], -x[i] };

    std::vector<S_Sample> a (600), b (600), c (600);
    whole.interpolate (in.data(), a.data(), 300);

    for (int i = 0; i < 300; ++i)
        single.interpolate (in.data() + i, b.data() + 2 * i, 1);

    // Sixteen chunks of 17, then a last chunk of the 11 samples left after 289.
    for (int i = 0; i < 300; i += 17)
        chunked.interpolate (in.data() + i, c.data() + 2 * i, std::min (17, 300 - i));

    for (size_t i = 0; i < a.size(); ++i)
    {
        // sameBits requires identical bits, not just near values, so splitting a block must not
        // change the arithmetic.
        ASSERT_TRUE (sameBits (a[i].left, b[i].left) && sameBits (a[i].right, b[i].right)) << i;
        ASSERT_TRUE (sameBits (a[i].left, c[i].left) && sameBits (a[i].right, c[i].right)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (TapCounts, Stages, testing::Values (
    StageCase { 345, 172, 85, 0, 2 },
    StageCase { 51, 26, 12, 1, 1 },
    StageCase { 23, 12, 5, 1, 1 }));

TEST (HalfbandCascade, DecimatesByFourWithAnEvenDelay)
{
    // Stage B, one sample of delay, then stage A: the same as running them by hand.
    const auto x = noise (640, 6);
    HalfbandCascade<double> cascade (51, 23);
    std::vector<double> out (160);
    cascade.decimate (x.data(), out.data(), 160);

    HalfbandDecimator<double> inner (23), outer (51);
    // middle[0] stays zero as the one-sample delay; the inner stage fills middle[1..320], and the
    // outer stage reads middle[0..319].
    std::vector<double> middle (321, 0.0), expected (160);
    inner.decimate (x.data(), middle.data() + 1, 320);
    outer.decimate (middle.data(), expected.data(), 160);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (sameBits (out[i], expected[i])) << i;
}

TEST (HistoryBuffer, KeepsTheNewestSamplesNewestFirst)
{
    HistoryBuffer<double> h (5);
    double block[32];

    for (int i = 0; i < 32; ++i)
        block[i] = i + 1;

    // Whole blocks and single pushes mixed; the window always reads newest first.
    h.pushBlock (block, 32);
    // Each pushBlock is followed by a commit of the same count.
    h.commit (32);
    h.push (100.0);
    h.pushBlock (block, 3);
    h.commit (3);

    const double* w = h.newest();
    // The 32-sample block, then 100, then 1, 2, 3 were pushed, so the five newest, newest first,
    // are 3, 2, 1, 100, 32.
    EXPECT_EQ (w[0], 3.0);
    EXPECT_EQ (w[1], 2.0);
    EXPECT_EQ (w[2], 1.0);
    EXPECT_EQ (w[3], 100.0);
    EXPECT_EQ (w[4], 32.0);
}
