/*
 * Checks the two-lane stereo sample type and the counted sample blocks against plain double
 * arithmetic, lane by lane and bit for bit. Blocks carry a count, and arithmetic and loading act
 * only below it. The loaders copy host channels into a block and zero a whole chunk that holds a
 * NaN, an infinity or a magnitude of at least 100000.
 */
#include "product/dsp/SampleTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

// Built twice: with the SSE2 operators and with the plain per-lane fallback (VELUNOR_SSE2=0).
namespace
{
    // Compares the 64-bit patterns rather than the values. Here -0.0 differs from 0.0, and a NaN
    // matches a NaN with the same bits, the opposite of what == does.
    bool sameBits (double a, double b)
    {
        std::uint64_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }
}

TEST (SampleTypes, OperatorsAreTheScalarOperationsPerLane)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> d (-10.0, 10.0);

    for (int i = 0; i < 1000; ++i)
    {
        const double a = d (rng), b = d (rng), c = d (rng), e = d (rng), s = d (rng);
        const S_Sample x (a, b), y (c, e);

        // Entries pair by index with left and right, so a failure is reported by k; for example, 8
        // is the square root and 9 the cube-root power.
        const S_Sample results[] = { x + y, x - y, x * y, x / y, x * s, s * x, x / s, -x, sampleSqrt (x * x), samplePow (x * x, 1.0 / 3.0) };
        const double left[] = { a + c, a - c, a * c, a / c, a * s, s * a, a / s, -a, std::sqrt (a * a), std::pow (a * a, 1.0 / 3.0) };
        const double right[] = { b + e, b - e, b * e, b / e, b * s, s * b, b / s, -b, std::sqrt (b * b), std::pow (b * b, 1.0 / 3.0) };

        for (size_t k = 0; k < std::size (results); ++k)
            EXPECT_TRUE (sameBits (results[k].left, left[k]) && sameBits (results[k].right, right[k])) << k;
    }

    S_Sample z (1.0, 2.0);
    z += S_Sample (0.5);
    z *= 2.0;
    z -= S_Sample (1.0, 1.0);
    z /= S_Sample (2.0, 0.5);   // (1, 2) + 0.5, * 2, - 1 = (2, 4)
    EXPECT_EQ (z, S_Sample (1.0, 8.0));
    EXPECT_NE (z, S_Sample (1.0, 1.0));
    // A sample must be exactly two doubles aligned to 16 bytes, the width of one SSE2 register.
    static_assert (sizeof (S_Sample) == 2 * sizeof (double) && alignof (S_Sample) == 16, "two adjacent doubles");
}

TEST (SampleBlock, NewBlocksAreZeroBeyondTheirCount)
{
    SampleBlock<S_Sample> a;
    for (auto& x : a.data)
        x = S_Sample (7.0, 9.0);
    a.count = 3;

    // Storage past the count of 3 holds (7, 9), so a result must carry the count and hold zeros
    // there instead of the source's tail.
    const auto scaled = a * 2.0;
    const auto sum = a + a;
    EXPECT_EQ (scaled.count, 3);
    EXPECT_EQ (sum.count, 3);

    for (int i = 0; i < SampleBlock<S_Sample>::capacity; ++i)
    {
        EXPECT_EQ (scaled[i], i < 3 ? S_Sample (14.0, 18.0) : S_Sample());
        EXPECT_EQ (sum[i], i < 3 ? S_Sample (14.0, 18.0) : S_Sample());
    }

    // In place only over the count.
    a *= 0.5;
    // Over the count, 0.5 turns (7, 9) into (3.5, 4.5), adding the block to itself restores (7,
    // 9), and subtracting a copy leaves zero. Slot 3 keeps (7, 9) throughout.
    a += a;
    a -= SampleBlock<S_Sample> (a);
    EXPECT_EQ (a[0], S_Sample());
    EXPECT_EQ (a[3], S_Sample (7.0, 9.0));
}

TEST (SampleTypes, LaneHelpersMatchTheScalarOnesPerLane)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Signed zeros and NaN appear in both argument positions, so the lane helpers must pick the
    // same operand as the scalar ones, even where the choice depends on argument order.
    const double values[] = { -2.0, -0.0, 0.0, 0.5, 1.0, 3.0, nan };

    for (double a : values)
        for (double b : values)
        {
            const S_Sample x (a, b), y (b, a);
            const auto lo = sampleMin (x, y), hi = sampleMax (x, y);
            EXPECT_TRUE (sameBits (lo.left, sampleMin (a, b)) && sameBits (lo.right, sampleMin (b, a))) << a << " " << b;
            EXPECT_TRUE (sameBits (hi.left, sampleMax (a, b)) && sameBits (hi.right, sampleMax (b, a))) << a << " " << b;

            // A lane takes the third argument where the comparison holds and the fourth otherwise.
            // Any NaN comparison fails, so NaN lanes get 3 or 4.
            const auto less = selectLess (x, y, S_Sample (1.0, 2.0), S_Sample (3.0, 4.0));
            EXPECT_EQ (less.left, a < b ? 1.0 : 3.0);
            EXPECT_EQ (less.right, b < a ? 2.0 : 4.0);

            const auto greater = selectGreater (x, y, S_Sample (1.0, 2.0), S_Sample (3.0, 4.0));
            EXPECT_EQ (greater.left, a > b ? 1.0 : 3.0);
            EXPECT_EQ (greater.right, b > a ? 2.0 : 4.0);
        }

    EXPECT_EQ (lanesMin (S_Sample (0.3, -0.2)), -0.2);
    EXPECT_EQ (lanesMax (S_Sample (0.3, -0.2)), 0.3);
    EXPECT_EQ (lanesMean (S_Sample (0.25, 0.75)), 0.5);
    EXPECT_EQ (lanesMean (0.25), 0.25);
}

TEST (SampleTypes, CubeRootIsWithinAFewUlpsAndEqualPerLane)
{
    // Against the C library's cube root, over the gains the shelves see and far beyond.
    for (double x = 1e-250; x < 1e250; x *= 1.0137)
    {
        const double r = sampleCbrt (x);
        const double ref = std::cbrt (x);
        // The tolerance is four spacings of doubles just above the reference. The factor 1.0137
        // visits about 84,600 values between 1e-250 and 1e250.
        ASSERT_LE (std::abs (r - ref), 4.0 * (std::nextafter (ref, 1e308) - ref)) << x;

        // The right lane holds 8x, whose cube root is 2r. The left lane must equal the scalar
        // result exactly, and the right only within eight spacings.
        const S_Sample two = sampleCbrt (S_Sample (x, 8.0 * x));
        ASSERT_EQ (two.left, r) << x;
        ASSERT_NEAR (two.right, 2.0 * r, 8.0 * (std::nextafter (ref, 1e308) - ref)) << x;
    }

    EXPECT_EQ (sampleCbrt (0.0), 0.0);
    EXPECT_EQ (sampleCbrt (S_Sample (0.0, 1.0)).left, 0.0);
    EXPECT_EQ (sampleCbrt (8.0), 2.0);
    EXPECT_EQ (sampleCbrt (0.125), 0.5);
}

// One unsafe value anywhere in a chunk zeroes the whole chunk, both channels, on the stereo
// and the mono load alike; a value just inside the limit passes unchanged.
TEST (SampleTypes, LoadingScreensOutUnsafeChunks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case { double value; bool zeroed; };
    // 100000 of either sign is zeroed while 99999.99 passes. The smallest denormal and zero also
    // pass unchanged.
    const Case cases[] {
        { nan, true }, { inf, true }, { -inf, true }, { 100000.0, true }, { -100000.0, true }, { 1.0e6, true },
        { 99999.99, false }, { -99999.99, false }, { 4.9e-324, false }, { 0.0, false },
    };

    for (const auto& c : cases)
    {
        // The bad value goes first, in the middle and last in the 32-sample chunk.
        for (int position : { 0, 17, 31 })
        {
            double left[32], right[32];

            for (int i = 0; i < 32; ++i)
            {
                left[i] = 0.25 + i;
                right[i] = -0.5 - i;
            }

            // In the right channel for the stereo load, in the only channel for the mono one.
            right[position] = c.value;

            SampleBlock<S_Sample> stereo;
            stereo.count = 32;
            stereo.loadStereo (left, right);

            SampleBlock<double> mono;
            mono.count = 32;
            mono.loadMono (right);

            SCOPED_TRACE (testing::Message() << c.value << " at " << position);
            EXPECT_EQ (stereo.count, 32);
            EXPECT_EQ (mono.count, 32);

            for (int i = 0; i < 32; ++i)
            {
                if (c.zeroed)
                {
                    ASSERT_TRUE (sameBits (stereo[i].left, 0.0) && sameBits (stereo[i].right, 0.0)) << i;
                    ASSERT_TRUE (sameBits (mono[i], 0.0)) << i;
                }
                else
                {
                    ASSERT_TRUE (sameBits (stereo[i].left, left[i]) && sameBits (stereo[i].right, right[i])) << i;
                    ASSERT_TRUE (sameBits (mono[i], right[i])) << i;
                }
            }
        }
    }
}
