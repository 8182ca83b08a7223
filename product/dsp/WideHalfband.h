#pragma once

// Neighbouring half-band output windows side by side, for the wide kernels' own translation
// units only.
#include "product/dsp/WideSample.h"

namespace
{
    inline double tapValue (double b) noexcept { return b; }
    inline double tapValue (const S_Sample& b) noexcept { return b.left; }

    // out[g] = the dot product at the window x + g, summed exactly as the two-lane dot does:
    // four partial sums over the symmetric pairs, then (s0 + s1) + (s2 + s3). The windows of
    // neighbouring outputs are one sample apart, so one unaligned load gives all of them.
    template <typename T, typename W>
    void dotWindows (const T* x, const T* branch, int paddedHalf, int branchLength, T* out) noexcept
    {
        const T* r = x + branchLength - 1;
        W s0, s1, s2, s3;

        for (int j = 0; j < paddedHalf; j += 4)
        {
            s0 += (loadRun<W> (x + j) + loadRun<W> (r - j)) * tapValue (branch[j]);
            s1 += (loadRun<W> (x + j + 1) + loadRun<W> (r - j - 1)) * tapValue (branch[j + 1]);
            s2 += (loadRun<W> (x + j + 2) + loadRun<W> (r - j - 2)) * tapValue (branch[j + 2]);
            s3 += (loadRun<W> (x + j + 3) + loadRun<W> (r - j - 3)) * tapValue (branch[j + 3]);
        }

        storeRun ((s0 + s1) + (s2 + s3), out);
    }
}
