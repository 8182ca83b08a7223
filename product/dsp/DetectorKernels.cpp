#include "product/dsp/DetectorKernels.h"

namespace
{
    template <typename T>
    void processOneByOne (BandDetector<T>* const* detectors, const T* const* in, T* const* out, int count, int n) noexcept
    {
        for (int k = 0; k < count; ++k)
            detectors[k]->process (in[k], out[k], n);
    }
}

template <typename T>
DetectorKernel<T> detectorKernelFor (SimdPath path) noexcept
{
   #if VELUNOR_WIDE_KERNELS
    if (simd_path::isAvailable (path))
    {
        if (path == SimdPath::avx512)
            return static_cast<DetectorKernel<T>> (&wide_kernels::processDetectorsAvx512);

        if (path == SimdPath::avx2)
            return static_cast<DetectorKernel<T>> (&wide_kernels::processDetectorsAvx2);
    }
   #else
    (void) path;
   #endif

    return &processOneByOne<T>;
}

template DetectorKernel<double> detectorKernelFor<double> (SimdPath) noexcept;
template DetectorKernel<S_Sample> detectorKernelFor<S_Sample> (SimdPath) noexcept;
