#include "product/dsp/FftSize.h"

std::uint32_t nextFftSize (std::uint32_t n) noexcept
{
    if (n == 0)
        return 1;

    // B = number of binary digits of n, so 2^(B-1) <= n < 2^B.
    int bits = 0;

    for (auto v = n; v != 0; v >>= 1)
        ++bits;

    // Candidates are formed in 64 bits and never grown past the best so far, so no product
    // can wrap around and pose as a small size.
    std::uint64_t best = std::uint64_t { 1 } << bits;

    if (bits > 5)
    {
        for (std::uint64_t p2 = 32; p2 < best; p2 *= 2)
        {
            for (std::uint64_t p23 = p2; p23 < best; p23 *= 3)
            {
                for (std::uint64_t d = p23; d < best; d *= 5)
                {
                    if (d == n)
                        return n;

                    if (d > n)
                    {
                        best = d;
                        break;
                    }
                }
            }
        }
    }

    return best <= UINT32_MAX ? static_cast<std::uint32_t> (best) : 0;
}
