#include "product/dsp/BandDetector.h"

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

template <typename T>
void BandDetector<T>::process (const SampleBlock<T>& in, SampleBlock<T>& out) noexcept
{
    const int n = in.count;
    T region[numRegions][SampleBlock<T>::capacity];
    T* x = region[0];

    inputHighPass.process (in.data, x, n);

    // Split from the top: each crossover's high band is a region, its low band goes on down.
    for (int k = 2; k >= 0; --k)
    {
        T* high = region[k + 1];

        for (int i = 0; i < n; ++i)
            high[i] = x[i];

        crossovers[k].highPass.process (high, high, n);
        crossovers[k].lowPass.process (x, x, n);
    }

    for (auto& y : out.data)
        y = T {};

    T a[SampleBlock<T>::capacity], b[SampleBlock<T>::capacity];

    for (int j = 0; j < numRegions; ++j)
    {
        quadratureNetworks[j].process (region[j], a, b, n);

        for (int i = 0; i < n; ++i)
            a[i] = (a[i] * a[i] + b[i] * b[i]) * 0.5;

        smoothers[j].process (a, a, n);

        if (j > 0)
            alignDelays[j - 1].process (a, n);

        for (int i = 0; i < n; ++i)
            out.data[i] += a[i];
    }
}

template class BandDetector<double>;
template class BandDetector<S_Sample>;
