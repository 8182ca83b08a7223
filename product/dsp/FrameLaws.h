#pragma once

#include "product/dsp/SampleTypes.h"
#include "product/dsp/SaturationCurve.h"
#include "product/dsp/SimdPath.h"

// The per-frame laws of the band processor that no recurrence ties together, written for one
// frame of any sample type: a double, an S_Sample, or several frames side by side in a wide
// register (the wide kernels' own units). Every operation is per lane and in one order, so each
// form gives each frame the same bits.
namespace frame_laws
{
    // The curve's gain for r >= 0, per lane and without branches; the same arithmetic as
    // SaturationCurve::gainAt, so both give the same bits.
    template <typename T>
    T curveGain (const SaturationCurve& c, T r) noexcept
    {
        const T u = (r - T (c.threshold)) / c.width;
        const T u2 = u * u;
        const T u4 = u2 * u2;
        const T u6 = u4 * u2;
        const T u8 = u4 * u4;
        const T u10 = u8 * u2;
        const T p = u * (T (1.0) + u4 * SaturationCurve::c5 + u6 * SaturationCurve::c7
                                 + u8 * SaturationCurve::c9 + u10 * SaturationCurve::c11);
        const T knee = p * c.width + T (c.threshold);
        const T numerator = selectGreater (r, T (c.kneeEnd), T (c.ceiling), knee);
        return selectLess (r, T (c.threshold), T (1.0), numerator / r);
    }

    // The band's gain from its share of the energy; ratio receives the share's root.
    // quieterLane (g) gives each frame's lower lane in every lane of that frame.
    template <typename T, typename QuieterLane>
    T gainLaw (const SaturationCurve& curve, double upward, double link, const T& bandEnergy,
               const T& referenceEnergy, T& ratio, QuieterLane&& quieterLane) noexcept
    {
        const T share = bandEnergy / sampleMax (referenceEnergy, T (1e-8));
        const T r = sampleMin (T (1.0), sampleSqrt (sampleMax (T (0.0), share)));
        T g = curveGain (curve, r);

        if (upward != 0.0)
            g = sampleMax (T (1.0), g * upward);

        // The quieter lane's gain, weighted by how low the band sits (bass is linked most).
        if (link != 0.0)
            g = g * (1.0 - link) + quieterLane (g) * link;

        ratio = r;
        return g;
    }

    // The exciter's harmonics from the sources e (even) and o (odd) at the band's gain.
    template <typename T>
    T harmonics (bool even, bool odd, double drive, bool scaleByGain, const T& e, const T& o, const T& gain) noexcept
    {
        T h (0.0);

        if (even)
        {
            const T x = e * drive;
            const T x2 = x * x;
            h = x2 * 0.01 * (T (1.0) + x2 * 0.3);
        }

        if (odd)
        {
            // x minus a rational approximation of tanh (x).
            const T x = o * drive;
            const T x2 = x * x;
            const T x4 = x2 * x2;
            const T x6 = x4 * x2;
            const T num = x * (x6 + x4 * 378.0 + x2 * 17325.0 + T (135135.0));
            const T den = x6 * 28.0 + x4 * 3150.0 + x2 * 62370.0 + T (135135.0);
            h += (num / den - x) * 0.1;
        }

        if (scaleByGain)
        {
            // Only as much as the band's gain departs from 1.
            const T g2 = gain * gain;
            h *= sampleSqrt (sampleMax (T (0.0), T (1.0) - sampleMin (g2, T (1.0) / g2)));
        }

        return h;
    }

    // The four components of a gain-weighted filter mixed for the gain g (u = g^(1/3)): the
    // low-shelf weights g c0 + u^2 c1 + u c2 + c3, the high-shelf ones c0 + u c1 + u^2 c2 + g c3.
    template <typename T>
    T shelfWeights (bool lowShelf, const T& c0, const T& c1, const T& c2, const T& c3, const T& g) noexcept
    {
        const T u = sampleCbrt (g);
        return lowShelf ? g * c0 + u * u * c1 + u * c2 + c3
                        : c0 + u * c1 + u * u * c2 + g * c3;
    }
}

//==============================================================================
// The loops over a block's frames, through a vector path's kernels: the wide paths take several
// frames per register. n is at most 32; no array may overlap another.
template <typename T>
struct FrameKernels
{
    using GainLaw = void (*) (const SaturationCurve& curve, double upward, double link, const T* bandEnergy,
                              const T* referenceEnergy, T* ratio, T* gain, int n) noexcept;
    using Harmonics = void (*) (bool even, bool odd, double drive, bool scaleByGain, const T* e, const T* o,
                                const T* gain, T* harmonics, int n) noexcept;
    using ShelfWeights = void (*) (bool lowShelf, const T* const* components, const T* gain, T* out, int n) noexcept;

    GainLaw gainLaw;              // ratio[i] and gain[i] from the energies
    Harmonics harmonics;          // harmonics[i] += the frame's harmonics
    ShelfWeights shelfWeights;    // out[i] = the four components[k][i] mixed for gain[i]

    // The kernels of a path; an unavailable path gives the narrowest.
    static FrameKernels forPath (SimdPath path) noexcept;
};

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void useFrameKernelsAvx2 (FrameKernels<double>&) noexcept;
    void useFrameKernelsAvx2 (FrameKernels<S_Sample>&) noexcept;
    void useFrameKernelsAvx512 (FrameKernels<double>&) noexcept;
    void useFrameKernelsAvx512 (FrameKernels<S_Sample>&) noexcept;
}
