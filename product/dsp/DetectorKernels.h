#pragma once

#include "product/dsp/BandDetector.h"
#include "product/dsp/SimdPath.h"

// Runs count detectors of one block, detector k from in[k] into out[k] (n samples each, at
// most 32), as its own process would. The wider paths run several detectors side by side.
template <typename T>
using DetectorKernel = void (*) (BandDetector<T>* const* detectors, const T* const* in, T* const* out,
                                 int count, int n) noexcept;

// The kernel of a path; an unavailable path gives the narrowest.
template <typename T>
DetectorKernel<T> detectorKernelFor (SimdPath path) noexcept;

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void processDetectorsAvx2 (BandDetector<double>* const*, const double* const*, double* const*, int, int) noexcept;
    void processDetectorsAvx2 (BandDetector<S_Sample>* const*, const S_Sample* const*, S_Sample* const*, int, int) noexcept;
    void processDetectorsAvx512 (BandDetector<double>* const*, const double* const*, double* const*, int, int) noexcept;
    void processDetectorsAvx512 (BandDetector<S_Sample>* const*, const S_Sample* const*, S_Sample* const*, int, int) noexcept;
}
