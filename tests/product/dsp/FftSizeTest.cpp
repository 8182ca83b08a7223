#include "product/dsp/FftPlan.h"
#include "product/dsp/FftSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
    // Every 2^l 3^m 5^k with l >= 5 up to 2^33, sorted: the sizes an FFT size may take.
    const std::vector<std::uint64_t>& smoothSizes()
    {
        static const auto sizes = []
        {
            std::vector<std::uint64_t> all;
            const std::uint64_t limit = std::uint64_t { 1 } << 33;

            for (std::uint64_t a = 32; a <= limit; a *= 2)
                for (std::uint64_t b = a; b <= limit; b *= 3)
                    for (std::uint64_t c = b; c <= limit; c *= 5)
                        all.push_back (c);

            std::sort (all.begin(), all.end());
            return all;
        }();

        return sizes;
    }

    std::uint32_t expectedSize (std::uint32_t n)
    {
        if (n == 0)
            return 1;

        // Below 32: the next power of two above n (strictly, so 16 gives 32).
        if (n < 32)
        {
            std::uint32_t p = 2;

            while (p <= n)
                p *= 2;

            return p;
        }

        const auto it = std::lower_bound (smoothSizes().begin(), smoothSizes().end(), std::uint64_t { n });
        return *it <= UINT32_MAX ? static_cast<std::uint32_t> (*it) : 0;
    }
}

TEST (FftSizeTest, KnownValues)
{
    struct Case { std::uint32_t n, size; };

    const Case cases[] = {
        { 0, 1 }, { 1, 2 }, { 2, 4 }, { 16, 32 }, { 31, 32 }, { 32, 32 }, { 33, 64 }, { 100, 128 },
        // sample rate / 5 Hz at 22.05, 32, 44.1, 48, 88.2, 96, 176.4 and 192 kHz
        { 4410, 4608 }, { 6400, 6400 }, { 8820, 9216 }, { 9600, 9600 },
        { 17640, 18432 }, { 19200, 19200 }, { 35280, 36000 }, { 38400, 38400 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nextFftSize (c.n), c.size) << c.n;
}

TEST (FftSizeTest, IsSmallestSmoothSizeNotBelowN)
{
    for (std::uint32_t n = 0; n <= 100000; ++n)
        ASSERT_EQ (nextFftSize (n), expectedSize (n)) << n;

    // Large inputs, where products of the candidate factors exceed 32 bits.
    std::mt19937 rng (7);
    std::uniform_int_distribution<std::uint32_t> dist (100000, UINT32_MAX);

    for (int i = 0; i < 20000; ++i)
    {
        const auto n = dist (rng);
        ASSERT_EQ (nextFftSize (n), expectedSize (n)) << n;
    }

    EXPECT_EQ (nextFftSize (2099551), 2160000u);
    EXPECT_EQ (nextFftSize (UINT32_MAX), 0u);   // 2^32 would be next: no size fits
}

TEST (FftSizeTest, EverySizeAbove32CanBePlanned)
{
    for (std::uint32_t n = 33; n <= 200000; n += 7)
        ASSERT_TRUE (FftPlan<double>::isSupportedSize (static_cast<std::int32_t> (nextFftSize (n)))) << n;
}
