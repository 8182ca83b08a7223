/*
 * Supplies each FrameKernels table: plain loops that apply one frame_laws function per frame,
 * index by index, and forPath, which starts from those loops and, when wide kernels are built and
 * the requested path is available, hands the table to that path's wide_kernels function.
 */
#include "product/dsp/FrameLaws.h"

namespace
{
    template <typename T>
    void gainLawFrames (const SaturationCurve& curve, double upward, double link, const T* bandEnergy,
                        const T* referenceEnergy, T* ratio, T* gain, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            gain[i] = frame_laws::gainLaw (curve, upward, link, bandEnergy[i], referenceEnergy[i], ratio[i],
                                           [] (const T& g) { return T (lanesMin (g)); });
    }

    template <typename T>
    void harmonicsFrames (bool even, bool odd, double drive, bool scaleByGain, const T* e, const T* o,
                          const T* gain, T* harmonics, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            harmonics[i] += frame_laws::harmonics (even, odd, drive, scaleByGain, e[i], o[i], gain[i]);
    }
}

namespace
{
    template <typename T>
    void shelfWeightFrames (bool lowShelf, const T* const* c, const T* gain, T* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = frame_laws::shelfWeights (lowShelf, c[0][i], c[1][i], c[2][i], c[3][i], gain[i]);
    }
}

template <typename T>
FrameKernels<T> FrameKernels<T>::forPath (SimdPath path) noexcept
{
    FrameKernels kernels { &gainLawFrames<T>, &harmonicsFrames<T>, &shelfWeightFrames<T> };

   #if VELUNOR_WIDE_KERNELS
    // An unavailable path keeps the narrow loops, so no code built for instructions the processor
    // lacks is reached.
    if (simd_path::isAvailable (path))
    {
        if (path == SimdPath::avx512)
            wide_kernels::useFrameKernelsAvx512 (kernels);
        else if (path == SimdPath::avx2)
            wide_kernels::useFrameKernelsAvx2 (kernels);
    }
   #else
    (void) path;
   #endif

    return kernels;
}

template struct FrameKernels<double>;
template struct FrameKernels<S_Sample>;
