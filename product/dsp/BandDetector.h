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
// A smooth, low-ripple estimate of a signal's mean square, sample by sample. Above a 50 Hz
// high-pass the signal is split at 250, 1250 and 6250 Hz; each region's power comes from a
// quadrature pair, is smoothed with a cutoff proportional to the region's lower edge and
// delayed to line up with the slowest region, and the regions are summed.
template <typename T>
class BandDetector
{
public:
    static constexpr int numRegions = 4;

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

    // The detector's delay in samples: the time constant of the slowest region's smoother.
    int getLatencySamples() const noexcept { return latencySamples; }

    // The extra delay of region j (1..3).
    std::uint32_t getAlignDelayLength (int region) const noexcept { return alignDelays[region - 1].getLength(); }

    // Cutoff of region j's power smoother in Hz.
    static double smootherCutoff (int region) noexcept;

private:
    struct Crossover
    {
        Biquad<T> lowPass, highPass;
    };

    Biquad<T> inputHighPass;
    Crossover crossovers[3];
    Biquad<T> smoothers[numRegions];
    int latencySamples = 0;
    DelayLine<T> alignDelays[numRegions - 1];
    QuadratureNetwork<T> quadratureNetworks[numRegions];
};
