/*
 * Picks the kernel and release function that DetectorGroups runs, with running each detector on
 * its own as the fallback, and builds the class for mono and stereo samples.
 */
#include "product/dsp/DetectorKernels.h"

template <typename T>
void DetectorGroups<T>::processOneByOne (DetectorBank<T>*, BandDetector<T>* const* detectors, const T* const* in,
                                         T* const* out, int count, int n) noexcept
{
    for (int k = 0; k < count; ++k)
        detectors[k]->process (in[k], out[k], n);
}

template <typename T>
void DetectorGroups<T>::setPath (SimdPath path) noexcept
{
    // Runs the old path's release before both pointers are replaced, so held detectors get their
    // states back in the layout they were stored in.
    release();
    // Kept when the path is unavailable or wide kernels are not built.
    kernel = &processOneByOne;
    releaseBanks = &releaseNothing;

   #if VELUNOR_WIDE_KERNELS
    if (simd_path::isAvailable (path))
    {
        if (path == SimdPath::avx512)
        {
            kernel = static_cast<Kernel> (&wide_kernels::processDetectorsAvx512);
            releaseBanks = static_cast<Release> (&wide_kernels::releaseDetectorsAvx512);
        }
        else if (path == SimdPath::avx2)
        {
            kernel = static_cast<Kernel> (&wide_kernels::processDetectorsAvx2);
            releaseBanks = static_cast<Release> (&wide_kernels::releaseDetectorsAvx2);
        }
    }
   #else
    (void) path;
   #endif
}

template <typename T>
bool DetectorGroups<T>::isHoldingAny() const noexcept
{
    for (const auto& b : banks)
        if (b.count != 0)
            return true;

    return false;
}

template class DetectorGroups<double>;
template class DetectorGroups<S_Sample>;
