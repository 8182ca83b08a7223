// Built with AVX2 (see CMakeLists.txt): reached only through GainSmoothing::forPath.
#include "product/dsp/GainSmoothing.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideGainSmoothing.h"

namespace wide_kernels
{
    // Up to four mono bands to a register.
    void smoothGainsAvx2 (const GainSmoothingBand<double>* bands, int count, int n) noexcept
    {
        smoothSideBySide<double, WideSample<4>> (bands, count, n);
    }

    // Two stereo bands to a register.
    void smoothGainsAvx2 (const GainSmoothingBand<S_Sample>* bands, int count, int n) noexcept
    {
        for (int k = 0; k < count; k += 2)
            smoothSideBySide<S_Sample, WideSample<4>> (bands + k, count - k < 2 ? count - k : 2, n);
    }
}
#endif
