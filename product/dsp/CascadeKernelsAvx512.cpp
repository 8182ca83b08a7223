// Built with AVX-512 (see CMakeLists.txt): reached only through ParallelCascades::forPath.
#include "product/dsp/CascadeKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideCascades.h"

namespace wide_kernels
{
    // Up to four mono cascades in four lanes: there are never more than four.
    void processCascadesAvx512 (Biquad<double>* const* sections, int count, int numSections, const double* in,
                                double* const* out, int n) noexcept
    {
        runGroup<double, WideSample<4>> (sections, count, numSections, in, out, n);
    }

    // Three or four stereo cascades in eight lanes, two in four.
    void processCascadesAvx512 (Biquad<S_Sample>* const* sections, int count, int numSections, const S_Sample* in,
                                S_Sample* const* out, int n) noexcept
    {
        if (count > 2)
            runGroup<S_Sample, WideSample<8>> (sections, count, numSections, in, out, n);
        else
            runGroup<S_Sample, WideSample<4>> (sections, count, numSections, in, out, n);
    }
}
#endif
