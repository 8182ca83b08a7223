/*
 * Checks FftPlan against a direct DFT computed in long double over the sizes the analyser plans,
 * and then pins down the rest of its contract: the ordered output layout, the sign of the
 * exponent, bit-exact lane independence for two-lane S_Sample data, in-place use, refusal of
 * unsupported sizes, and the zeroed, 64-byte aligned FftBuffer. Each test calls create and needs
 * it to return true before calling transform. In the layout that transform writes, slot 0 holds
 * the real part at DC, slot 1 holds the real part at N/2, and slots 2k and 2k+1 hold the real and
 * imaginary parts of bin k. A released plan reports no plan and size 0, and its transform leaves
 * the output untouched.
 */
#include "product/dsp/FftPlan.h"
#include "product/dsp/FftSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    // Draws n values uniformly from [-1, 1) with a Mersenne Twister seeded by seed, so the same
    // seed always gives the same signal.
    std::vector<double> randomSignal (int n, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        std::vector<double> x (static_cast<std::size_t> (n));

        for (auto& v : x)
            v = dist (rng);

        return x;
    }

    // Direct DFT in long double, X[k] = sum x[n] e^(-2 pi i k n / N), written out in the
    // ordered real layout; the twiddles come from one table indexed by k n mod N.
    std::vector<long double> directTransform (const std::vector<double>& x)
    {
        const auto n = x.size();
        const long double pi = 3.14159265358979323846264338327950288L;
        std::vector<long double> cosTable (n), sinTable (n);

        for (std::size_t i = 0; i < n; ++i)
        {
            // Entry i is the angle for any product k·n that is congruent to i mod N, so cos and
            // sin never see an angle above 2π; this keeps long-double accuracy for the largest
            // sizes.
            const auto angle = 2.0L * pi * static_cast<long double> (i) / static_cast<long double> (n);
            cosTable[i] = std::cos (angle);
            sinTable[i] = std::sin (angle);
        }

        std::vector<long double> out (n);

        // Only bins 0 to N/2 are computed, because for real input the upper half is their
        // conjugate mirror; every size tested is even, so k == n/2 is the real Nyquist bin.
        for (std::size_t k = 0; k <= n / 2; ++k)
        {
            long double re = 0.0L, im = 0.0L;
            std::size_t index = 0;

            for (std::size_t i = 0; i < n; ++i)
            {
                re += x[i] * cosTable[index];
                im -= x[i] * sinTable[index];
                // index tracks k·i mod N by adding k and wrapping once; since k ≤ N/2 < N, one
                // subtraction always suffices, e.g. N = 6, k = 2 gives 0, 2, 4, 0, 2, 4.
                index += k;

                if (index >= n)
                    index -= n;
            }

            // The imaginary parts at DC and Nyquist are zero for real input, so their real parts
            // share slots 0 and 1.
            if (k == 0)
                out[0] = re;
            else if (k == n / 2)
                out[1] = re;
            else
            {
                out[2 * k] = re;
                out[2 * k + 1] = im;
            }
        }

        return out;
    }

    // Runs the plan out of place into a new vector of the input's length.
    std::vector<double> transform (FftPlan<double>& plan, const std::vector<double>& x)
    {
        std::vector<double> out (x.size());
        plan.transform (x.data(), out.data());
        return out;
    }
}

// Every size the analyser plans at the usual rates (5 Hz resolution from 22.05 to 192 kHz),
// and small sizes that exercise each radix alone and mixed.
class FftPlanSizeTest : public testing::TestWithParam<int> {};

TEST_P (FftPlanSizeTest, MatchesDirectTransformInOrderedLayout)
{
    const int n = GetParam();
    FftPlan<double> plan;
    ASSERT_TRUE (plan.create (n));
    EXPECT_EQ (plan.getSize(), n);

    // Seeding with n gives each size its own repeatable signal.
    const auto x = randomSignal (n, static_cast<unsigned> (n));
    const auto expected = directTransform (x);
    const auto actual = transform (plan, x);

    // Rounding grows like sqrt(N) for random data; a wrong twiddle or index is off by O(1).
    const double tolerance = 1e-14 * std::sqrt (static_cast<double> (n));
    double worst = 0.0;

    for (int i = 0; i < n; ++i)
        worst = std::max (worst, static_cast<double> (std::fabs (actual[static_cast<std::size_t> (i)] - expected[static_cast<std::size_t> (i)])));

    EXPECT_LE (worst, tolerance) << "N = " << n;
}

// The larger sizes, such as 4608 and 36000, are the rounded-up sizes for sample rate / 5 Hz; the
// small ones use factors 2, 3 and 5 on their own and mixed.
INSTANTIATE_TEST_SUITE_P (AnalyserAndSmallSizes, FftPlanSizeTest,
                          testing::Values (2, 4, 6, 10, 12, 30, 32, 48, 60, 100, 360, 1600,
                                           4608, 6400, 9216, 9600, 18432, 19200, 36000, 38400));

TEST (FftPlanTest, ImpulseAndConstantGiveClosedForms)
{
    for (const int n : { 9216, 9600 })
    {
        FftPlan<double> plan;
        ASSERT_TRUE (plan.create (n));

        std::vector<double> impulse (static_cast<std::size_t> (n), 0.0);
        impulse[0] = 1.0;
        const auto fromImpulse = transform (plan, impulse);

        for (int k = 0; k < n; ++k)
            ASSERT_EQ (fromImpulse[static_cast<std::size_t> (k)], k < 2 || k % 2 == 0 ? 1.0 : 0.0) << k;

        const auto fromConstant = transform (plan, std::vector<double> (static_cast<std::size_t> (n), 1.0));
        // A constant 1 sums to N at DC and gives 0 at every other bin, within 1e-9·N.
        EXPECT_DOUBLE_EQ (fromConstant[0], n);

        for (int k = 1; k < n; ++k)
            ASSERT_NEAR (fromConstant[static_cast<std::size_t> (k)], 0.0, 1e-9 * n) << k;
    }
}

TEST (FftPlanTest, SineAtBinOneHasNegativeImaginaryPart)
{
    const int n = 9600;
    FftPlan<double> plan;
    ASSERT_TRUE (plan.create (n));

    std::vector<double> x (static_cast<std::size_t> (n));

    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t> (i)] = std::sin (2.0 * M_PI * i / n);

    const auto out = transform (plan, x);
    EXPECT_NEAR (out[2], 0.0, 1e-9);
    EXPECT_NEAR (out[3], -n / 2.0, 1e-9);
}

TEST (FftPlanTest, EachLaneOfTwoLaneTransformEqualsSingleLaneBitForBit)
{
    for (const int n : { 32, 4608, 9216, 9600, 38400 })
    {
        const auto left = randomSignal (n, 1);
        const auto right = randomSignal (n, 2);
        // The two-lane plan must give each lane the same bits that the mono plan gives for that
        // channel alone.
        std::vector<S_Sample> pairs (static_cast<std::size_t> (n));

        for (std::size_t i = 0; i < pairs.size(); ++i)
            pairs[i] = { left[i], right[i] };

        FftPlan<S_Sample> stereo;
        FftPlan<double> mono;
        ASSERT_TRUE (stereo.create (n));
        ASSERT_TRUE (mono.create (n));

        std::vector<S_Sample> out (pairs.size());
        stereo.transform (pairs.data(), out.data());

        const auto expectedLeft = transform (mono, left);
        const auto expectedRight = transform (mono, right);

        for (std::size_t i = 0; i < out.size(); ++i)
        {
            // memcmp compares bit patterns, so even a sign difference on a zero fails.
            ASSERT_EQ (std::memcmp (&out[i].left, &expectedLeft[i], sizeof (double)), 0) << "N = " << n << ", " << i;
            ASSERT_EQ (std::memcmp (&out[i].right, &expectedRight[i], sizeof (double)), 0) << "N = " << n << ", " << i;
        }

        // Swapping the lanes swaps the results, so no lane borrows from the other.
        for (auto& p : pairs)
            std::swap (p.left, p.right);

        stereo.transform (pairs.data(), out.data());

        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (out[i].left == expectedRight[i] && out[i].right == expectedLeft[i]) << i;
    }
}

TEST (FftPlanTest, TransformMayWriteOverItsInput)
{
    const int n = 960;
    FftPlan<S_Sample> plan;
    ASSERT_TRUE (plan.create (n));

    const auto a = randomSignal (n, 3);
    const auto b = randomSignal (n, 4);
    std::vector<S_Sample> data (static_cast<std::size_t> (n)), separate (data.size());

    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = { a[i], b[i] };

    // The out-of-place result is the reference for the call below, which passes the same pointer
    // as input and output.
    plan.transform (data.data(), separate.data());
    plan.transform (data.data(), data.data());
    EXPECT_EQ (data, separate);
}

TEST (FftPlanTest, RefusesSizesOutsideTheLayoutAndFactorRule)
{
    // 7·1024, 11·32, 14 and 2·49·32 carry a prime factor above 5; 0, −32 and 1 are refused too, as
    // are the odd sizes 9, 15 and 1125 even though their only factors are 3 and 5.
    for (const int n : { 7 * 1024, 11 * 32, 14, 2 * 49 * 32, 0, -32, 1, 9, 15, 1125 })
    {
        FftPlan<double> mono;
        FftPlan<S_Sample> stereo;
        EXPECT_FALSE (mono.create (n)) << n;
        EXPECT_FALSE (stereo.create (n)) << n;
        EXPECT_FALSE (mono.hasPlan()) << n;
        EXPECT_EQ (mono.getSize(), 0) << n;
    }
}

TEST (FftPlanTest, FailedOrReleasedPlanLeavesOutputUntouched)
{
    FftPlan<double> plan;
    ASSERT_TRUE (plan.create (64));
    EXPECT_EQ (plan.release(), 0);
    EXPECT_FALSE (plan.hasPlan());
    EXPECT_EQ (plan.getSize(), 0);

    std::vector<double> in (64, 1.0), out (64, 5.0);
    plan.transform (in.data(), out.data());
    EXPECT_EQ (out, std::vector<double> (64, 5.0));

    // A refused size after a good one leaves no plan behind either.
    ASSERT_TRUE (plan.create (64));
    // 7·64 fails after create(64) succeeded, and hasPlan is false afterwards, so the earlier plan
    // is dropped; a later good size still creates.
    EXPECT_FALSE (plan.create (7 * 64));
    EXPECT_FALSE (plan.hasPlan());
    EXPECT_TRUE (plan.create (96));
}

TEST (FftPlanTest, BufferIsZeroedAndAligned)
{
    // 1001 elements: the start must lie on a 64-byte boundary and each element must equal a
    // default S_Sample.
    FftBuffer<S_Sample> buffer (1001);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.data()) % 64, 0u);

    for (std::size_t i = 0; i < buffer.size(); ++i)
        ASSERT_TRUE (buffer[i] == S_Sample {});
}
