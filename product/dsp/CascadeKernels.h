#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/SimdPath.h"

// Runs several filter cascades over the same input, cascade k from in into out[k] as its own
// process (in, out[k], n) would. The wide paths run cascades of one length side by side, each
// in its own lanes with its own coefficients: the components of a shelf or Flat Top, or the
// active bands' detector filters.
template <typename T>
class ParallelCascades
{
public:
    // The cascades' sections (count pointers to numSections sections each, chained), one input,
    // count outputs; n at most 32; no output may overlap the input or another output.
    using WideKernel = void (*) (Biquad<T>* const* sections, int count, int numSections, const T* in,
                                 T* const* out, int n) noexcept;

    static constexpr int maxCascades = 4;

    // The kernel of a path; an unavailable path gives the narrowest (one cascade at a time).
    static ParallelCascades forPath (SimdPath path) noexcept;

    // count (at most maxCascades) cascades from in into out[k].
    void operator() (FilterCascade<T>* const* cascades, int count, const T* in, T* const* out, int n) const noexcept;

private:
    WideKernel wide = nullptr;
};

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void processCascadesAvx2 (Biquad<double>* const*, int, int, const double*, double* const*, int) noexcept;
    void processCascadesAvx2 (Biquad<S_Sample>* const*, int, int, const S_Sample*, S_Sample* const*, int) noexcept;
    void processCascadesAvx512 (Biquad<double>* const*, int, int, const double*, double* const*, int) noexcept;
    void processCascadesAvx512 (Biquad<S_Sample>* const*, int, int, const S_Sample*, S_Sample* const*, int) noexcept;
}
