#pragma once

// The detectors side by side, for the wide kernels' own translation units only.
#include "product/dsp/BandDetector.h"
#include "product/dsp/WideSample.h"

#include <utility>

namespace
{
    template <typename A, typename... Rest>
    const A& firstOf (const A& a, const Rest&...) noexcept { return a; }

    // Runs the filters of count detectors (1 to as many as W holds) in the lanes of one wide
    // sample type, each detector's state moved into its lanes and back around the block; the
    // alignment delays and the sum stay with each detector. Spare lanes repeat the first
    // detector and are dropped.
    template <typename T, typename W, std::size_t... lane>
    void processSideBySide (BandDetector<T>* const* detectors, const T* const* in, T* const* out, int count, int n,
                            std::index_sequence<lane...>) noexcept
    {
        constexpr int frames = SampleBlock<T>::capacity;
        constexpr int numRegions = 4;
        static_assert (sizeof (W) == sizeof...(lane) * sizeof (T));
        static_assert (numRegions == DetectorFilters<W>::numRegions && numRegions == DetectorFilters<T>::numRegions);

        DetectorFilters<W> wide;

        forEachDetectorState (
            [] (auto& w, const auto&... s)
            {
                w.coefficients = firstOf (s...).coefficients;
                w.x1 = lanesOf (s.x1...);
                w.x2 = lanesOf (s.x2...);
                w.y1 = lanesOf (s.y1...);
                w.y2 = lanesOf (s.y2...);
            },
            [] (W& w, const auto&... s) { w = lanesOf (s...); },
            wide, detectors[(int) lane < count ? lane : 0]->getFilters()...);

        ScratchBuffer<W, frames> input;

        for (int i = 0; i < n; ++i)
            input[i] = lanesOf (in[(int) lane < count ? lane : 0][i]...);

        ScratchBuffer<W, frames> wideRegions[numRegions];
        W* const wideRegion[] = { wideRegions[0], wideRegions[1], wideRegions[2], wideRegions[3] };
        wide.process (input, wideRegion, n);

        forEachDetectorState (
            [count] (const auto& w, auto&... s)
            {
                spreadLanes (w.x1, count, s.x1...);
                spreadLanes (w.x2, count, s.x2...);
                spreadLanes (w.y1, count, s.y1...);
                spreadLanes (w.y2, count, s.y2...);
            },
            [count] (const W& w, auto&... s) { spreadLanes (w, count, s...); },
            wide, detectors[(int) lane < count ? lane : 0]->getFilters()...);

        // Each detector's regions out of the lanes, then its own delays and sum.
        ScratchBuffer<T, frames> regions[sizeof...(lane)][numRegions];

        for (int j = 0; j < numRegions; ++j)
            for (int i = 0; i < n; ++i)
                spreadLanes (wideRegion[j][i], count, regions[lane][j][i]...);

        for (int k = 0; k < count; ++k)
        {
            T* const region[] = { regions[k][0], regions[k][1], regions[k][2], regions[k][3] };
            detectors[k]->alignAndSum (region, out[k], n);
        }
    }

    template <typename T, typename W>
    void processSideBySide (BandDetector<T>* const* detectors, const T* const* in, T* const* out, int count, int n) noexcept
    {
        processSideBySide<T, W> (detectors, in, out, count, n, std::make_index_sequence<sizeof (W) / sizeof (T)>());
    }
}
