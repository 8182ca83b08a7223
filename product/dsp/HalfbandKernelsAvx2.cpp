// Built with AVX2 (see CMakeLists.txt): reached only through HalfbandWindows::forPath.
#include "product/dsp/HalfbandFilter.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideHalfband.h"

namespace wide_kernels
{
    // Four mono windows to a register.
    void dotWindowsAvx2 (const double* x, const double* branch, int paddedHalf, int branchLength, double* out) noexcept
    {
        dotWindows<double, WideSample<4>> (x, branch, paddedHalf, branchLength, out);
    }

    // Two stereo windows to a register.
    void dotWindowsAvx2 (const S_Sample* x, const S_Sample* branch, int paddedHalf, int branchLength, S_Sample* out) noexcept
    {
        dotWindows<S_Sample, WideSample<4>> (x, branch, paddedHalf, branchLength, out);
    }
}
#endif
