// Built with AVX2 (see CMakeLists.txt): reached only through ParallelCascades::forPath.
#include "product/dsp/CascadeKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideCascades.h"

namespace wide_kernels
{
    // Up to four mono cascades to a register.
    void processCascadesAvx2 (Biquad<double>* const* sections, int count, int numSections, const double* in,
                              double* const* out, int n) noexcept
    {
        runGroup<double, WideSample<4>> (sections, count, numSections, in, out, n);
    }

    // Two stereo cascades to a register.
    void processCascadesAvx2 (Biquad<S_Sample>* const* sections, int count, int numSections, const S_Sample* in,
                              S_Sample* const* out, int n) noexcept
    {
        for (int k = 0; k < count; k += 2)
            runGroup<S_Sample, WideSample<4>> (sections + k, count - k < 2 ? count - k : 2, numSections, in, out + k, n);
    }
}
#endif
