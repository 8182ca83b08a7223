#pragma once

#include "product/dsp/AnalogFilter.h"
#include "product/dsp/CascadeKernels.h"
#include "product/dsp/FrameLaws.h"

#include <juce_core/juce_core.h>

// Four component filters over one denominator that always run; only their weights follow the
// gain g per sample (u = g^(1/3)), so a gain that changes every sample disturbs no filter state.
// The low-shelf weights are g F0 + u^2 F1 + u F2 + F3, the high-shelf ones F0 + u F1 + u^2 F2 + g F3.
template <typename T>
struct GainWeightedFilter
{
    FilterCascade<T> components[4];
    AnalogFilter analogF0Hz;          // F0 in Hz, for the display
    AnalogFilter prototypeF0;         // F0 normalised to 1 rad/s
    double frequencyHz = 1000.0;
    double q = 1.0;
    bool lowShelf = true;             // the low-shelf weights

    // Room for the display filters' sections, so a redesign does not allocate.
    explicit GainWeightedFilter (int sectionsPerComponent)
    {
        analogF0Hz.reserve (sectionsPerComponent);
        prototypeF0.reserve (sectionsPerComponent);
    }

    // In place; gain holds g per sample (per lane). At most 32 samples.
    void process (SampleBlock<T>& block, const T* gain) noexcept
    {
        process (block.data, block.count, gain);
    }

    void process (T* samples, int n, const T* gain) noexcept
    {
        process (samples, n, gain, ParallelCascades<T>::forPath (SimdPath::sse2),
                 FrameKernels<T>::forPath (SimdPath::sse2).shelfWeights);
    }

    // The same, the components run and mixed by a vector path's kernels.
    void process (T* samples, int n, const T* gain, const ParallelCascades<T>& runComponents,
                  typename FrameKernels<T>::ShelfWeights mix) noexcept
    {
        jassert (n >= 0 && n <= SampleBlock<T>::maxFrames);
        ScratchBuffer<T, SampleBlock<T>::capacity> c[4];
        FilterCascade<T>* const cascades[] = { &components[0], &components[1], &components[2], &components[3] };
        T* const outputs[] = { c[0], c[1], c[2], c[3] };
        runComponents (cascades, 4, samples, outputs, n);

        const T* const mixed[] = { c[0], c[1], c[2], c[3] };
        mix (lowShelf, mixed, gain, samples, n);
    }

    void reset() noexcept
    {
        for (auto& c : components)
            c.reset();
    }
};

// A shelf whose gain may change every sample: the four components over one denominator
// D (s) = (s + 1)(s^2 + s/Q + 1) with the low-shelf weights give g at low frequencies and 1 at
// high ones, with the high-shelf weights 1 at low frequencies and g at high ones. The
// components sum to 1, so g = 1 is transparent.
template <typename T>
struct DynamicShelf : GainWeightedFilter<T>
{
    // components: F0 = 1/D, F1 = (1 + 1/Q) s/D, F2 = (1 + 1/Q) s^2/D, F3 = s^3/D
    AnalogFilter analogF3Hz;          // F3 in Hz, for the display

    using GainWeightedFilter<T>::frequencyHz;
    using GainWeightedFilter<T>::q;
    using GainWeightedFilter<T>::lowShelf;

    DynamicShelf() : GainWeightedFilter<T> (2)
    {
        analogF3Hz.reserve (2);
    }

    // Appends the whole shelf at the constant gain g, in Hz, for the display:
    // low (s + u)/(s + 1) (s^2 + (u/Q) s + u^2)/(s^2 + s/Q + 1),
    // high (u s + 1)/(s + 1) (u^2 s^2 + (u/Q) s + 1)/(s^2 + s/Q + 1).
    void appendResponse (AnalogFilter& out, double g) const;
};

// Designs the four components as bilinear images at f (normalised to rate) of the analog
// components, copies them into the record's cascades (their states stay) and stores the
// display filters, the frequency in Hz, Q and the flag.
template <typename T>
void designShelf (DynamicShelf<T>& shelf, double f, double q, double rate, bool lowShelf);
