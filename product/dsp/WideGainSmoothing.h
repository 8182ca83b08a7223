#pragma once

// Bands' gain smoothing side by side, for the wide kernels' own translation units only.
#include "product/dsp/GainSmoothing.h"
#include "product/dsp/WideSample.h"

#include <cstring>
#include <utility>

namespace
{
    // A first-order section with coefficients of its own in each lane, and its followers: each
    // lane runs OnePole's recurrence and its comparisons in OnePole's order.
    template <typename W>
    struct LaneOnePole
    {
        W b0, b1, p, x1, y1;

        W output (const W& x) const noexcept { return OnePole<W>::output (*this, x, x1, y1); }
        W take (const W& x, const W& y) noexcept { x1 = x; y1 = y; return y; }

        W operator() (const W& x) noexcept { return take (x, output (x)); }
        W fall (const W& x) noexcept { return take (x, selectLess (x, y1, x, output (x))); }
        W rise (const W& x) noexcept { return take (x, selectGreater (x, y1, x, output (x))); }
    };

    // As many bands as W holds items of T (1 to that many); spare items repeat the first band
    // and are dropped. The states move into the lanes and back around the block.
    template <typename T, typename W, std::size_t... item>
    void smoothSideBySide (const GainSmoothingBand<T>* bands, int count, int n, std::index_sequence<item...>) noexcept
    {
        using Band = GainSmoothingBand<T>;
        constexpr int numStages = Band::numStages;
        static_assert (sizeof (W) == sizeof...(item) * sizeof (T));

        const Band* const band[] = { &bands[(int) item < count ? item : 0]... };
        LaneOnePole<W> stage[(std::size_t) numStages];

        for (std::size_t s = 0; s < (std::size_t) numStages; ++s)
        {
            auto& w = stage[s];
            w.b0 = itemLanes (band[item]->stages[s]->coefficients.b0..., (T*) nullptr);
            w.b1 = itemLanes (band[item]->stages[s]->coefficients.b1..., (T*) nullptr);
            w.p = itemLanes (band[item]->stages[s]->coefficients.p..., (T*) nullptr);
            w.x1 = lanesOf (band[item]->stages[s]->x1...);
            w.y1 = lanesOf (band[item]->stages[s]->y1...);
        }

        for (int i = 0; i < n; ++i)
        {
            const W g = stage[Band::release].fall (stage[Band::attack] (lanesOf (band[item]->gain[i]...)));
            storeItems (g, count, (band[item]->gain + i)...);
            stage[Band::ratioFollower].rise (stage[Band::ratioSmoother] (lanesOf (band[item]->ratio[i]...)));
            stage[Band::displayFollower].fall (stage[Band::displaySmoother] (g));
        }

        for (std::size_t s = 0; s < (std::size_t) numStages; ++s)
        {
            spreadLanes (stage[s].x1, count, band[item]->stages[s]->x1...);
            spreadLanes (stage[s].y1, count, band[item]->stages[s]->y1...);
        }
    }

    template <typename T, typename W>
    void smoothSideBySide (const GainSmoothingBand<T>* bands, int count, int n) noexcept
    {
        smoothSideBySide<T, W> (bands, count, n, std::make_index_sequence<sizeof (W) / sizeof (T)>());
    }
}
