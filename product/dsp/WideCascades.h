#pragma once

// Filter cascades side by side, for the wide kernels' own translation units only.
#include "product/dsp/CascadeKernels.h"
#include "product/dsp/WideSample.h"

#include <cstring>
#include <utility>

namespace
{
    // A second-order section with coefficients of its own in each lane: every lane runs
    // Biquad::output, so it gives the bits of its cascade on its own.
    template <typename W>
    struct LaneBiquadCoefficients
    {
        W b0, b1, b2, p1, p2;
    };

    template <typename W>
    struct LaneBiquad : SectionState<W, LaneBiquadCoefficients<W>>
    {
        static W output (const LaneBiquadCoefficients<W>& c, W x, W in1, W in2, W out1, W out2) noexcept
        {
            return Biquad<W>::output (c, x, in1, in2, out1, out2);
        }
    };

    // Cascades of numSections chained sections each (sections[k] the first of cascade k), as
    // many as W holds items of T, over one input. Spare items repeat the first cascade and are
    // dropped. The states move into the lanes and back around the block.
    template <typename T, typename W, int numSections, std::size_t... item>
    void runSideBySide (Biquad<T>* const* sections, int count, const T* in, T* const* out, int n,
                        std::index_sequence<item...>) noexcept
    {
        static_assert (sizeof (W) == sizeof...(item) * sizeof (T));

        Biquad<T>* const source[] = { sections[(int) item < count ? item : 0]... };
        T* const target[] = { out[(int) item < count ? item : 0]... };
        LaneBiquad<W> wide[(std::size_t) numSections];

        for (std::size_t s = 0; s < (std::size_t) numSections; ++s)
        {
            auto& w = wide[s];
            w.coefficients.b0 = itemLanes (source[item][s].coefficients.b0..., (T*) nullptr);
            w.coefficients.b1 = itemLanes (source[item][s].coefficients.b1..., (T*) nullptr);
            w.coefficients.b2 = itemLanes (source[item][s].coefficients.b2..., (T*) nullptr);
            w.coefficients.p1 = itemLanes (source[item][s].coefficients.p1..., (T*) nullptr);
            w.coefficients.p2 = itemLanes (source[item][s].coefficients.p2..., (T*) nullptr);
            w.x1 = lanesOf (source[item][s].x1...);
            w.x2 = lanesOf (source[item][s].x2...);
            w.y1 = lanesOf (source[item][s].y1...);
            w.y2 = lanesOf (source[item][s].y2...);
        }

        {
            FilterChain<LaneBiquad<W>, numSections> chain (wide[0]);

            for (int i = 0; i < n; ++i)
                storeItems (chain (everyItem (in[i], (W*) nullptr)), count, (target[item] + i)...);
        }

        for (std::size_t s = 0; s < (std::size_t) numSections; ++s)
        {
            spreadLanes (wide[s].x1, count, source[item][s].x1...);
            spreadLanes (wide[s].x2, count, source[item][s].x2...);
            spreadLanes (wide[s].y1, count, source[item][s].y1...);
            spreadLanes (wide[s].y2, count, source[item][s].y2...);
        }
    }

    // Up to as many cascades as W holds items; numSections 1 to 4.
    template <typename T, typename W>
    void runGroup (Biquad<T>* const* sections, int count, int numSections, const T* in, T* const* out, int n) noexcept
    {
        constexpr auto items = std::make_index_sequence<sizeof (W) / sizeof (T)>();

        switch (numSections)
        {
            case 1: runSideBySide<T, W, 1> (sections, count, in, out, n, items); break;
            case 2: runSideBySide<T, W, 2> (sections, count, in, out, n, items); break;
            case 3: runSideBySide<T, W, 3> (sections, count, in, out, n, items); break;
            case 4: runSideBySide<T, W, 4> (sections, count, in, out, n, items); break;
            default: break;
        }
    }
}
