/*
 * Chooses and runs the gain-smoothing kernel. forPath sets the wide member to a path's
 * wide_kernels function when that path is available. oneByOne walks the bands in turn, feeding
 * each sample through the band's six OnePole stages.
 */
#include "product/dsp/GainSmoothing.h"

template <typename T>
GainSmoothing<T> GainSmoothing<T>::forPath (SimdPath path) noexcept
{
    GainSmoothing kernel;

   #if VELUNOR_WIDE_KERNELS
    if (simd_path::isAvailable (path))
    {
        if (path == SimdPath::avx512)
            kernel.wide = static_cast<Kernel> (&wide_kernels::smoothGainsAvx512);
        else if (path == SimdPath::avx2)
            kernel.wide = static_cast<Kernel> (&wide_kernels::smoothGainsAvx2);
    }
   #else
    (void) path;
   #endif

    return kernel;
}

template <typename T>
void GainSmoothing<T>::oneByOne (const GainSmoothingBand<T>* bands, int count, int n) noexcept
{
    using Band = GainSmoothingBand<T>;

    for (int b = 0; b < count; ++b)
    {
        const auto& band = bands[b];
        const T* ratio = band.ratio;
        T* gain = band.gain;

        // The six recurrences in one pass so they overlap.
        typename OnePole<T>::Scoped attack (*band.stages[Band::attack]), release (*band.stages[Band::release]);
        typename OnePole<T>::Scoped ratioSmoother (*band.stages[Band::ratioSmoother]);
        typename OnePole<T>::Scoped ratioFollower (*band.stages[Band::ratioFollower]);
        typename OnePole<T>::Scoped displaySmoother (*band.stages[Band::displaySmoother]);
        typename OnePole<T>::Scoped displayFollower (*band.stages[Band::displayFollower]);

        for (int i = 0; i < n; ++i)
        {
            // The release follower acts on the attack smoother's output, and that result
            // overwrites gain[i], so stage 3 smooths the applied gain rather than the incoming
            // one.
            const T g = release.fall (attack (gain[i]));
            gain[i] = g;
            // Stages 2 and 3 store nothing in an array here; only their OnePole stages advance.
            ratioFollower.rise (ratioSmoother (ratio[i]));
            displayFollower.fall (displaySmoother (g));
        }
    }
}

template class GainSmoothing<double>;
template class GainSmoothing<S_Sample>;
