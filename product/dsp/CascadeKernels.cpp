#include "product/dsp/CascadeKernels.h"

#include <juce_core/juce_core.h>

template <typename T>
ParallelCascades<T> ParallelCascades<T>::forPath (SimdPath path) noexcept
{
    ParallelCascades kernel;

   #if VELUNOR_WIDE_KERNELS
    if (simd_path::isAvailable (path))
    {
        if (path == SimdPath::avx512)
            kernel.wide = static_cast<WideKernel> (&wide_kernels::processCascadesAvx512);
        else if (path == SimdPath::avx2)
            kernel.wide = static_cast<WideKernel> (&wide_kernels::processCascadesAvx2);
    }
   #else
    (void) path;
   #endif

    return kernel;
}

template <typename T>
void ParallelCascades<T>::operator() (FilterCascade<T>* const* cascades, int count, const T* in, T* const* out,
                                      int n) const noexcept
{
    jassert (count >= 0 && count <= maxCascades);

    // Side by side only where each cascade would run fused on its own: the same number of
    // chained sections (a cascade whose histories are out of line runs section by section once).
    const int numSections = count > 0 ? cascades[0]->size() : 0;
    // The wide kernels are built for up to four chained sections.
    static_assert (FilterCascade<T>::reservedSections <= 4);
    bool sideBySide = wide != nullptr && count > 1 && numSections >= 1 && numSections <= FilterCascade<T>::reservedSections;

    for (int k = 0; k < count && sideBySide; ++k)
        sideBySide = cascades[k]->size() == numSections && cascades[k]->isChained();

    if (sideBySide)
    {
        Biquad<T>* sections[maxCascades] {};

        for (int k = 0; k < count; ++k)
            sections[k] = &(*cascades[k])[0];

        wide (sections, count, numSections, in, out, n);
        return;
    }

    for (int k = 0; k < count; ++k)
        cascades[k]->process (in, out[k], n);
}

template class ParallelCascades<double>;
template class ParallelCascades<S_Sample>;
