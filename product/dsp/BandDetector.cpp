#include "product/dsp/BandDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double butterworthQ = 0.7071067811865476;
    constexpr double smootherQ = 0.5;
}

template <typename T>
double BandDetector<T>::smootherCutoff (int region) noexcept
{
    // Proportional to the region's lower edge: e * 0.5 * 0.234 * sqrt (3).
    return regionEdges[region] * 0.5 * 0.234 * std::sqrt (3.0);
}

template <typename T>
void BandDetector<T>::prepare (double rate)
{
    inputHighPass.setCoefficients (designHighPass (regionEdges[0] / rate, 0.5));

    for (int k = 0; k < 3; ++k)
    {
        const double f = regionEdges[k + 1] / rate;
        crossovers[k].lowPass.setCoefficients (designLowPass (f, butterworthQ));
        crossovers[k].highPass.setCoefficients (designHighPass (f, butterworthQ));
    }

    double tau[numRegions];

    for (int j = 0; j < numRegions; ++j)
    {
        const double s = smootherCutoff (j);
        smoothers[j].setCoefficients (designLowPass (s / rate, smootherQ));
        tau[j] = 1.0 / (twoPi * s);
    }

    latencySamples = (int) std::floor (tau[0] * rate + 0.5);

    for (int j = 1; j < numRegions; ++j)
        alignDelays[j - 1].setLength ((std::uint32_t) (latencySamples - (int) std::floor (rate * tau[j] + 0.5)));
}

template <typename T>
void BandDetector<T>::reset() noexcept
{
    inputHighPass.clear();

    for (auto& c : crossovers)
    {
        c.lowPass.clear();
        c.highPass.clear();
    }

    for (auto& s : smoothers)
        s.clear();

    for (auto& d : alignDelays)
        d.clear();

    for (auto& q : quadratureNetworks)
        q.clear();
}

namespace
{
    // Sections 0, 2, ... of an all-pass chain on a and sections 1, 3, ... of another on b, side
    // by side and two samples per step: the even and odd samples of each chain are independent
    // recurrences, so four of them overlap.
    template <int numSections, typename T>
    void processChainsSideBySide (AllpassZ2<T>* sections, T* a, T* b, int n) noexcept
    {
        FilterChain<AllpassZ2<T>, numSections> p (sections[0], 2), q (sections[1], 2);
        int i = 0;

        for (; i + 1 < n; i += 2)
        {
            p.pair (a[i], a[i + 1]);
            q.pair (b[i], b[i + 1]);
        }

        if (i < n)
        {
            a[i] = p (a[i]);
            b[i] = q (b[i]);
        }
    }
}

template <typename T>
void BandDetector<T>::process (const SampleBlock<T>& in, SampleBlock<T>& out) noexcept
{
    process (in.data, out.data, in.count);

    for (int i = std::max (in.count, 0); i < SampleBlock<T>::capacity; ++i)
        out.data[i] = T {};
}

template <typename T>
void BandDetector<T>::process (const T* in, T* outData, int n) noexcept
{
    jassert (n >= 0 && n <= SampleBlock<T>::maxFrames);
    ScratchBuffer<T, SampleBlock<T>::capacity> region[numRegions];

    // The split: the input high-pass, then from the top each crossover's high band is a region
    // and its low band goes on down. Two passes of a few sections each, so their recurrences
    // overlap while their states stay in registers.
    ScratchBuffer<T, SampleBlock<T>::capacity> low2Out;

    {
        typename Biquad<T>::Scoped hp (inputHighPass);
        typename Biquad<T>::Scoped high2 (crossovers[2].highPass), low2 (crossovers[2].lowPass);

        for (int i = 0; i < n; ++i)
        {
            const T x = hp (in[i]);
            region[3][i] = high2 (x);
            low2Out[i] = low2 (x);
        }
    }

    {
        typename Biquad<T>::Scoped high1 (crossovers[1].highPass), low1 (crossovers[1].lowPass);
        typename Biquad<T>::Scoped high0 (crossovers[0].highPass), low0 (crossovers[0].lowPass);

        for (int i = 0; i < n; ++i)
        {
            const T l2 = low2Out[i];
            region[2][i] = high1 (l2);
            const T l1 = low1 (l2);
            region[1][i] = high0 (l1);
            region[0][i] = low0 (l1);
        }
    }

    // Per region the quadrature pair: chain A in place on the region, chain B on the region
    // one sample behind.
    ScratchBuffer<T, SampleBlock<T>::capacity> delayed[numRegions];

    if (n > 0)
    {
        for (int j = 0; j < numRegions; ++j)
        {
            auto& network = quadratureNetworks[j];
            T* x = region[j];
            T* y = delayed[j];
            y[0] = network.previous;

            for (int i = 1; i < n; ++i)
                y[i] = x[i - 1];

            network.previous = x[n - 1];

            // Section by section, the two chains side by side: four independent recurrences
            // (each chain's even and odd samples) overlap, and the states fit in registers.
            for (int k = 0; k < 8; k += 4)
            {
                // Two sections of each chain in one pass while each second section's input
                // history is its first's outputs, which holds from a reset on.
                auto* s = network.sections + k;

                if (s[0].feeds (s[2]) && s[1].feeds (s[3]))
                {
                    processChainsSideBySide<2> (s, x, y, n);
                }
                else
                {
                    processChainsSideBySide<1> (s, x, y, n);
                    processChainsSideBySide<1> (s + 2, x, y, n);
                }
            }
        }
    }

    // The power of each region and its smoother, two regions per pass so that their
    // recurrences overlap.
    for (int j = 0; j < numRegions; j += 2)
    {
        typename Biquad<T>::Scoped first (smoothers[j]), second (smoothers[j + 1]);
        T* a0 = region[j];
        T* b0 = delayed[j];
        T* a1 = region[j + 1];
        T* b1 = delayed[j + 1];

        for (int i = 0; i < n; ++i)
        {
            a0[i] = first ((a0[i] * a0[i] + b0[i] * b0[i]) * 0.5);
            a1[i] = second ((a1[i] * a1[i] + b1[i] * b1[i]) * 0.5);
        }
    }

    for (int j = 1; j < numRegions; ++j)
        alignDelays[j - 1].process (region[j], n);

    for (int i = 0; i < n; ++i)
        outData[i] = T {} + region[0][i] + region[1][i] + region[2][i] + region[3][i];
}

template class BandDetector<double>;
template class BandDetector<S_Sample>;
