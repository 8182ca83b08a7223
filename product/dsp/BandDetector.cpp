#include "product/dsp/BandDetector.h"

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
    // A biquad's state in locals for a fused loop; the same arithmetic as Biquad::process.
    template <typename T>
    struct LocalBiquad
    {
        BiquadCoefficients c;
        T s1, s2, t1, t2;

        explicit LocalBiquad (const Biquad<T>& b) noexcept
            : c (b.coefficients), s1 (b.x1), s2 (b.x2), t1 (b.y1), t2 (b.y2) {}

        T operator() (T x) noexcept
        {
            const T y = x * c.b0 + s1 * c.b1 + s2 * c.b2 + t2 * c.p2 + t1 * c.p1;
            s2 = s1; s1 = x;
            t2 = t1; t1 = y;
            return y;
        }

        void store (Biquad<T>& b) const noexcept
        {
            b.x1 = s1; b.x2 = s2; b.y1 = t1; b.y2 = t2;
        }
    };

    // One z^-2 all-pass section: y[n] = c (x[n] + y[n-2]) - x[n-2]. Even and odd samples
    // never meet, so a pair of samples per step needs no shuffling of the state.
    template <typename T>
    struct AllpassRun
    {
        double c;
        T x1, x2, y1, y2;

        explicit AllpassRun (const AllpassZ2<T>& s) noexcept : c (s.c), x1 (s.x1), x2 (s.x2), y1 (s.y1), y2 (s.y2) {}

        void pair (T* a) noexcept
        {
            const T even = a[0], odd = a[1];
            y2 = (even + y2) * c - x2;
            x2 = even;
            y1 = (odd + y1) * c - x1;
            x1 = odd;
            a[0] = y2;
            a[1] = y1;
        }

        // After a pair the newest sample sits in x1/y1 and the one before in x2/y2, as usual.
        void single (T* a) noexcept
        {
            const T x = a[0];
            const T y = (x + y2) * c - x2;
            x2 = x1; x1 = x;
            y2 = y1; y1 = y;
            a[0] = y;
        }

        void store (AllpassZ2<T>& s) const noexcept
        {
            s.x1 = x1; s.x2 = x2; s.y1 = y1; s.y2 = y2;
        }
    };

    // A section of chain A and one of chain B side by side: four independent recurrences.
    template <typename T>
    void processAllpassPair (AllpassZ2<T>& first, AllpassZ2<T>& second, T* a, T* b, int n) noexcept
    {
        AllpassRun<T> p (first), q (second);
        int i = 0;

        for (; i + 1 < n; i += 2)
        {
            p.pair (a + i);
            q.pair (b + i);
        }

        if (i < n)
        {
            p.single (a + i);
            q.single (b + i);
        }

        p.store (first);
        q.store (second);
    }

    // Two consecutive sections of one chain; the second's input history is the first's output
    // history, so six states hold both.
    template <typename T>
    struct AllpassTwoRun
    {
        double c, d;
        T x1, x2, y1, y2;   // the first section
        T v1, v2;           // the second section's outputs

        AllpassTwoRun (const AllpassZ2<T>& first, const AllpassZ2<T>& second) noexcept
            : c (first.c), d (second.c), x1 (first.x1), x2 (first.x2), y1 (first.y1), y2 (first.y2),
              v1 (second.y1), v2 (second.y2) {}

        static bool chained (const AllpassZ2<T>& first, const AllpassZ2<T>& second) noexcept
        {
            return second.x1 == first.y1 && second.x2 == first.y2;
        }

        void pair (T* a) noexcept
        {
            const T even = a[0], odd = a[1];
            const T pe = (even + y2) * c - x2;
            const T po = (odd + y1) * c - x1;
            v2 = (pe + v2) * d - y2;
            v1 = (po + v1) * d - y1;
            x2 = even; x1 = odd;
            y2 = pe; y1 = po;
            a[0] = v2;
            a[1] = v1;
        }

        void single (T* a) noexcept
        {
            const T x = a[0];
            const T p = (x + y2) * c - x2;
            const T q = (p + v2) * d - y2;
            x2 = x1; x1 = x;
            y2 = y1; y1 = p;
            v2 = v1; v1 = q;
            a[0] = q;
        }

        void store (AllpassZ2<T>& first, AllpassZ2<T>& second) const noexcept
        {
            first.x1 = x1; first.x2 = x2; first.y1 = y1; first.y2 = y2;
            second.x1 = y1; second.x2 = y2; second.y1 = v1; second.y2 = v2;
        }
    };

    // Sections k and k + 2 of chain A (on a) and k + 1 and k + 3 of chain B (on b) in one pass;
    // only while each second section's input history is its first's outputs, which holds from
    // a reset on.
    template <typename T>
    bool processAllpassQuad (AllpassZ2<T>* s, T* a, T* b, int n) noexcept
    {
        if (! AllpassTwoRun<T>::chained (s[0], s[2]) || ! AllpassTwoRun<T>::chained (s[1], s[3]))
            return false;

        AllpassTwoRun<T> p (s[0], s[2]), q (s[1], s[3]);
        int i = 0;

        for (; i + 1 < n; i += 2)
        {
            p.pair (a + i);
            q.pair (b + i);
        }

        if (i < n)
        {
            p.single (a + i);
            q.single (b + i);
        }

        p.store (s[0], s[2]);
        q.store (s[1], s[3]);
        return true;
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
    ScratchBuffer<T, SampleBlock<T>::capacity> region[numRegions];

    // The split: the input high-pass, then from the top each crossover's high band is a region
    // and its low band goes on down. Two passes of a few sections each, so their recurrences
    // overlap while their states stay in registers.
    ScratchBuffer<T, SampleBlock<T>::capacity> low2Out;

    {
        LocalBiquad<T> hp (inputHighPass);
        LocalBiquad<T> high2 (crossovers[2].highPass), low2 (crossovers[2].lowPass);

        for (int i = 0; i < n; ++i)
        {
            const T x = hp (in[i]);
            region[3][i] = high2 (x);
            low2Out[i] = low2 (x);
        }

        hp.store (inputHighPass);
        high2.store (crossovers[2].highPass);
        low2.store (crossovers[2].lowPass);
    }

    {
        LocalBiquad<T> high1 (crossovers[1].highPass), low1 (crossovers[1].lowPass);
        LocalBiquad<T> high0 (crossovers[0].highPass), low0 (crossovers[0].lowPass);

        for (int i = 0; i < n; ++i)
        {
            const T l2 = low2Out[i];
            region[2][i] = high1 (l2);
            const T l1 = low1 (l2);
            region[1][i] = high0 (l1);
            region[0][i] = low0 (l1);
        }

        high1.store (crossovers[1].highPass);
        low1.store (crossovers[1].lowPass);
        high0.store (crossovers[0].highPass);
        low0.store (crossovers[0].lowPass);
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
                if (! processAllpassQuad (network.sections + k, x, y, n))
                {
                    processAllpassPair (network.sections[k], network.sections[k + 1], x, y, n);
                    processAllpassPair (network.sections[k + 2], network.sections[k + 3], x, y, n);
                }
            }
        }
    }

    // The power of each region and its smoother, two regions per pass so that their
    // recurrences overlap.
    for (int j = 0; j < numRegions; j += 2)
    {
        LocalBiquad<T> first (smoothers[j]), second (smoothers[j + 1]);
        T* a0 = region[j];
        T* b0 = delayed[j];
        T* a1 = region[j + 1];
        T* b1 = delayed[j + 1];

        for (int i = 0; i < n; ++i)
        {
            a0[i] = first ((a0[i] * a0[i] + b0[i] * b0[i]) * 0.5);
            a1[i] = second ((a1[i] * a1[i] + b1[i] * b1[i]) * 0.5);
        }

        first.store (smoothers[j]);
        second.store (smoothers[j + 1]);
    }

    for (int j = 1; j < numRegions; ++j)
        alignDelays[j - 1].process (region[j], n);

    for (int i = 0; i < n; ++i)
        outData[i] = T {} + region[0][i] + region[1][i] + region[2][i] + region[3][i];
}

template class BandDetector<double>;
template class BandDetector<S_Sample>;
