#pragma once

#include "product/dsp/OnePole.h"
#include "product/dsp/SimdPath.h"

// One band's gain smoothing over a block: stage 1 (the attack smoother, then the release
// follower: the applied gain, written over gain), stage 2 (the envelope: a smoother and a
// rising follower on ratio) and stage 3 (the displayed gain: a smoother and a falling follower
// on the applied gain). The bands are independent, so the wide paths run several side by side.
template <typename T>
struct GainSmoothingBand
{
    enum Stage { attack, release, ratioSmoother, ratioFollower, displaySmoother, displayFollower, numStages };

    OnePole<T>* stages[numStages];
    const T* ratio;
    T* gain;
};

template <typename T>
class GainSmoothing
{
public:
    static constexpr int maxBands = 4;

    using Kernel = void (*) (const GainSmoothingBand<T>* bands, int count, int n) noexcept;

    // The kernel of a path; an unavailable path gives the narrowest (one band at a time).
    static GainSmoothing forPath (SimdPath path) noexcept;

    // count (at most maxBands) bands over n (at most 32) samples each.
    void operator() (const GainSmoothingBand<T>* bands, int count, int n) const noexcept
    {
        (count > 1 ? wide : &oneByOne) (bands, count, n);
    }

private:
    Kernel wide = &oneByOne;

    static void oneByOne (const GainSmoothingBand<T>* bands, int count, int n) noexcept;
};

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void smoothGainsAvx2 (const GainSmoothingBand<double>*, int, int) noexcept;
    void smoothGainsAvx2 (const GainSmoothingBand<S_Sample>*, int, int) noexcept;
    void smoothGainsAvx512 (const GainSmoothingBand<double>*, int, int) noexcept;
    void smoothGainsAvx512 (const GainSmoothingBand<S_Sample>*, int, int) noexcept;
}
