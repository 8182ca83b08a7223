// Built with AVX-512 (see CMakeLists.txt): reached only through GainSmoothing::forPath.
#include "product/dsp/GainSmoothing.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideGainSmoothing.h"

namespace wide_kernels
{
    // Up to four mono bands in four lanes: there are never more than three.
    void smoothGainsAvx512 (const GainSmoothingBand<double>* bands, int count, int n) noexcept
    {
        smoothSideBySide<double, WideSample<4>> (bands, count, n);
    }

    // Three or four stereo bands in eight lanes, two in four.
    void smoothGainsAvx512 (const GainSmoothingBand<S_Sample>* bands, int count, int n) noexcept
    {
        if (count > 2)
            smoothSideBySide<S_Sample, WideSample<8>> (bands, count, n);
        else
            smoothSideBySide<S_Sample, WideSample<4>> (bands, count, n);
    }
}
#endif
