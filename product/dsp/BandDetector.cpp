/*
 * Designs and runs the level detector declared alongside. prepare turns the region edges into
 * high-pass, crossover and smoother coefficients plus alignment delays. process runs the shared
 * filter recurrences into four region buffers, then alignAndSum delays regions 1 to 3 and adds all
 * four. The strided alignAndSum lets a wide kernel run several detectors' filters and hand each
 * detector its lane back.
 */
#include "product/dsp/BandDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double butterworthQ = 0.7071067811865476;
    constexpr double smootherQ = 0.5;
}

// Example: 0.5 × 0.234 × √3 ≈ 0.2026, so region 0 smooths at about 10.13 Hz and region 3 at about
// 1266 Hz, each cutoff five times the one below.
template <typename T>
double BandDetector<T>::smootherCutoff (int region) noexcept
{
    // Proportional to the region's lower edge: e * 0.5 * 0.234 * sqrt (3).
    return regionEdges[region] * 0.5 * 0.234 * std::sqrt (3.0);
}

template <typename T>
void BandDetector<T>::prepare (double rate)
{
    filters.inputHighPass.setCoefficients (designHighPass (regionEdges[0] / rate, 0.5));

    for (int k = 0; k < 3; ++k)
    {
        const double f = regionEdges[k + 1] / rate;
        filters.crossovers[k].lowPass.setCoefficients (designLowPass (f, butterworthQ));
        filters.crossovers[k].highPass.setCoefficients (designHighPass (f, butterworthQ));
    }

    double tau[numRegions];

    for (int j = 0; j < numRegions; ++j)
    {
        const double s = smootherCutoff (j);
        filters.smoothers[j].setCoefficients (designLowPass (s / rate, smootherQ));
        tau[j] = 1.0 / (twoPi * s);
    }

    // Region 0's time constant, rounded, is the latency; each higher region's constant is a fifth
    // of the one below, so no delay length goes negative. At 48 kHz, τ0 ≈ 15.7 ms gives 754
    // samples and τ1 ≈ 3.14 ms gives 151, so region 1 waits 603.
    latencySamples = (int) std::floor (tau[0] * rate + 0.5);

    for (int j = 1; j < numRegions; ++j)
        alignDelays[j - 1].setLength ((std::uint32_t) (latencySamples - (int) std::floor (rate * tau[j] + 0.5)));
}

template <typename T>
void BandDetector<T>::reset() noexcept
{
    filters.clear();

    for (auto& d : alignDelays)
        d.clear();
}

template <typename T>
void BandDetector<T>::process (const SampleBlock<T>& in, SampleBlock<T>& out) noexcept
{
    process (in.data, out.data, in.count);

    // Slots past the count are zeroed, from slot 0 when the count is negative, so no stale value
    // is left in out.
    for (int i = std::max (in.count, 0); i < SampleBlock<T>::capacity; ++i)
        out.data[i] = T {};
}

template <typename T>
void BandDetector<T>::process (const T* in, T* outData, int n) noexcept
{
    jassert (n >= 0 && n <= SampleBlock<T>::maxFrames);
    ScratchBuffer<T, SampleBlock<T>::capacity> buffers[numRegions];
    T* const region[numRegions] = { buffers[0], buffers[1], buffers[2], buffers[3] };

    filters.process (in, region, n);
    alignAndSum (region, outData, n);
}

template <typename T>
void BandDetector<T>::alignAndSum (T* const* region, T* outData, int n) noexcept
{
    for (int j = 1; j < numRegions; ++j)
        alignDelays[j - 1].process (region[j], n);

    for (int i = 0; i < n; ++i)
        outData[i] = T {} + region[0][i] + region[1][i] + region[2][i] + region[3][i];
}

template <typename T>
void BandDetector<T>::alignAndSum (const double* const* region, int stride, T* outData, int n) noexcept
{
    typename DelayLine<T>::Scoped d1 (alignDelays[0]), d2 (alignDelays[1]), d3 (alignDelays[2]);

    const auto at = [stride] (const double* r, int i) noexcept
    {
        T x;
        // memcpy pulls one T out of the packed doubles at any offset without depending on its
        // alignment or type.
        std::memcpy (static_cast<void*> (&x), r + (std::ptrdiff_t) i * stride, sizeof (T));
        return x;
    };

    // The sum in the order of the other form, so both give the same bits.
    for (int i = 0; i < n; ++i)
        outData[i] = T {} + at (region[0], i) + d1 (at (region[1], i)) + d2 (at (region[2], i)) + d3 (at (region[3], i));
}

template class BandDetector<double>;
template class BandDetector<S_Sample>;
