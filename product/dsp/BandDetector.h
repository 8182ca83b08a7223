#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/DelayLine.h"

#include <cstdint>

// The coefficient of an AllpassZ2.
struct AllpassZ2Coefficients
{
    double c = 0.0;
};

// Second-order all-pass in z^-2: y[n] = c (x[n] + y[n-2]) - x[n-2].
template <typename T>
struct AllpassZ2 : SectionState<T, AllpassZ2Coefficients>
{
    // The recurrence; every form of the section runs through it. Even and odd samples never
    // meet in it, so two successive samples are independent recurrences.
    static T output (const AllpassZ2Coefficients& k, const T& x, const T&, const T& x2, const T&, const T& y2) noexcept
    {
        return (x + y2) * k.c - x2;
    }

    // The state in locals for a loop.
    using Scoped = FilterChain<AllpassZ2, 1>;

    // In place.
    void process (T* samples, int n) noexcept
    {
        Scoped s (*this);

        for (int i = 0; i < n; ++i)
            samples[i] = s (samples[i]);
    }
};

// A 90-degree phase-difference network: two chains of four z^-2 all-passes, the second behind
// a one-sample delay. For a sine, 0.5 (A^2 + B^2) of its outputs is the mean square with
// little ripple (the analytic-signal magnitude).
template <typename T>
struct QuadratureNetwork
{
    // The squares of a published two-path polyphase 90-degree splitter's coefficients;
    // sections 1, 3, 5, 7 form chain A, sections 2, 4, 6, 8 chain B.
    static constexpr double coefficients[8] = {
        0.16175849836770106, 0.47940086558884, 0.7330289323414905, 0.8762184935393101,
        0.9453497003291133, 0.9765975895081993, 0.9905991566845292, 0.9974992559355491
    };

    T previous {};
    AllpassZ2<T> sections[8];

    QuadratureNetwork() noexcept
    {
        for (int i = 0; i < 8; ++i)
            sections[i].coefficients.c = coefficients[i];
    }

    void process (const T* x, T* a, T* b, int n) noexcept
    {
        if (n <= 0)
            return;

        b[0] = previous;

        for (int i = 0; i < n; ++i)
            a[i] = x[i];

        for (int i = 1; i < n; ++i)
            b[i] = x[i - 1];

        previous = x[n - 1];

        for (int i = 0; i < 8; i += 2)
        {
            sections[i].process (a, n);
            sections[i + 1].process (b, n);
        }
    }

    void clear() noexcept
    {
        previous = T {};

        for (auto& s : sections)
            s.clear();
    }
};

//==============================================================================
// The recurrences of a BandDetector: the input high-pass, the crossovers, each region's
// quadrature pair and power smoother. Kept apart from the alignment delays so that several
// detectors' filters can run side by side in the lanes of a wider sample type: every lane goes
// through the same operations in the same order, so it gives the same bits as on its own.
template <typename T>
struct DetectorFilters
{
    static constexpr int numRegions = 4;

    struct Crossover
    {
        Biquad<T> lowPass, highPass;
    };

    Biquad<T> inputHighPass;
    Crossover crossovers[3];
    Biquad<T> smoothers[numRegions];
    QuadratureNetwork<T> quadratureNetworks[numRegions];

    // Every state cleared; coefficients stay.
    void clear() noexcept
    {
        inputHighPass.clear();

        for (auto& c : crossovers)
        {
            c.lowPass.clear();
            c.highPass.clear();
        }

        for (auto& s : smoothers)
            s.clear();

        for (auto& q : quadratureNetworks)
            q.clear();
    }

    // region[j] receives the smoothed power of region j for each of the n (at most 32) samples
    // of in; none of them may overlap in.
    void process (const T* in, T* const* region, int n) noexcept
    {
        // The split: the input high-pass, then from the top each crossover's high band is a
        // region and its low band goes on down. Two passes of a few sections each, so their
        // recurrences overlap while their states stay in registers.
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
    }

private:
    // Sections 0, 2, ... of an all-pass chain on a and sections 1, 3, ... of another on b, side
    // by side and two samples per step: the even and odd samples of each chain are independent
    // recurrences, so four of them overlap.
    template <int numSections>
    static void processChainsSideBySide (AllpassZ2<T>* sections, T* a, T* b, int n) noexcept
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
};

// Calls f (x, y, ...) with the same section of each set of detector filters, for every section in
// one order, and g (x, y, ...) with each all-pass network's stored sample: what moves detectors'
// states between sample types.
template <typename SectionFn, typename SampleFn, typename... Filters>
void forEachDetectorState (SectionFn&& f, SampleFn&& g, Filters&... filters)
{
    f (filters.inputHighPass...);

    for (int k = 0; k < 3; ++k)
    {
        f (filters.crossovers[k].lowPass...);
        f (filters.crossovers[k].highPass...);
    }

    for (int j = 0; j < 4; ++j)
    {
        f (filters.smoothers[j]...);
        g (filters.quadratureNetworks[j].previous...);

        for (int k = 0; k < 8; ++k)
            f (filters.quadratureNetworks[j].sections[k]...);
    }
}

//==============================================================================
// A smooth, low-ripple estimate of a signal's mean square, sample by sample. Above a 50 Hz
// high-pass the signal is split at 250, 1250 and 6250 Hz; each region's power comes from a
// quadrature pair, is smoothed with a cutoff proportional to the region's lower edge and
// delayed to line up with the slowest region, and the regions are summed.
template <typename T>
class BandDetector
{
public:
    static constexpr int numRegions = 4;
    static_assert (numRegions == DetectorFilters<T>::numRegions);

    // Lower edges of the four regions; 50 Hz is also the input high-pass.
    static constexpr double regionEdges[numRegions] = { 50.0, 250.0, 1250.0, 6250.0 };

    BandDetector() = default;

    // Designs the filters and the delays for the rate; filter states stay.
    void prepare (double rate);

    // Clears every state and delay line; lengths stay.
    void reset() noexcept;

    // out receives the level estimate of each sample of in; out.count must equal in.count.
    // The slots beyond the count are cleared.
    void process (const SampleBlock<T>& in, SampleBlock<T>& out) noexcept;

    // The same on n (at most 32) samples; in and out may not overlap.
    void process (const T* in, T* out, int n) noexcept;

    // The second half of process, for filters run elsewhere: region[j] holds n samples of
    // region j's smoothed power (and is changed); out receives the level estimates.
    void alignAndSum (T* const* region, T* out, int n) noexcept;

    // The same from regions laid out in the lanes of a wider sample: region j's sample i is the
    // T at region[j] + i * stride (in doubles). The regions stay as they are.
    void alignAndSum (const double* const* region, int stride, T* out, int n) noexcept;

    // The filters' state, for kernels that run several detectors side by side.
    DetectorFilters<T>& getFilters() noexcept { return filters; }

    // The detector's delay in samples: the time constant of the slowest region's smoother.
    int getLatencySamples() const noexcept { return latencySamples; }

    // The extra delay of region j (1..3).
    std::uint32_t getAlignDelayLength (int region) const noexcept { return alignDelays[region - 1].getLength(); }

    // Cutoff of region j's power smoother in Hz.
    static double smootherCutoff (int region) noexcept;

private:
    DetectorFilters<T> filters;
    int latencySamples = 0;
    DelayLine<T> alignDelays[numRegions - 1];
};

extern template class BandDetector<double>;
extern template class BandDetector<S_Sample>;
