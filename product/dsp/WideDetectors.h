#pragma once

// The detectors side by side, for the wide kernels' own translation units only.
#include "product/dsp/BandDetector.h"
#include "product/dsp/WideSample.h"

namespace
{
    // Runs the filters of count detectors (at most as many as W holds) in the lanes of one wide
    // sample type, each detector's state moved into its lanes and back around the block; the
    // alignment delays and the sum stay with each detector. Lanes beyond the count run on zeros.
    template <typename T, typename W>
    void processSideBySide (BandDetector<T>* const* detectors, const T* const* in, T* const* out, int count, int n) noexcept
    {
        constexpr int capacity = (int) (sizeof (W) / sizeof (T));
        constexpr int frames = SampleBlock<T>::capacity;
        static_assert (sizeof (W) % sizeof (T) == 0);
        // The callers keep 0 < count <= capacity and 0 <= n <= 32.
        static_assert (capacity >= 2);

        DetectorFilters<W> wide;

        for (int k = 0; k < count; ++k)
        {
            forEachDetectorState (wide, detectors[k]->getFilters(),
                [k] (auto& w, const auto& s)
                {
                    w.coefficients = s.coefficients;
                    putLanes (w.x1, k, s.x1);
                    putLanes (w.x2, k, s.x2);
                    putLanes (w.y1, k, s.y1);
                    putLanes (w.y2, k, s.y2);
                },
                [k] (W& w, const T& s) { putLanes (w, k, s); });
        }

        ScratchBuffer<W, frames> input;

        for (int i = 0; i < n; ++i)
        {
            input[i] = W();

            for (int k = 0; k < count; ++k)
                putLanes (input[i], k, in[k][i]);
        }

        constexpr int numRegions = 4;
        static_assert (numRegions == DetectorFilters<W>::numRegions && numRegions == DetectorFilters<T>::numRegions);
        ScratchBuffer<W, frames> wideRegions[numRegions];
        W* const wideRegion[] = { wideRegions[0], wideRegions[1], wideRegions[2], wideRegions[3] };
        wide.process (input, wideRegion, n);

        for (int k = 0; k < count; ++k)
        {
            forEachDetectorState (wide, detectors[k]->getFilters(),
                [k] (const auto& w, auto& s)
                {
                    getLanes (w.x1, k, s.x1);
                    getLanes (w.x2, k, s.x2);
                    getLanes (w.y1, k, s.y1);
                    getLanes (w.y2, k, s.y2);
                },
                [k] (const W& w, T& s) { getLanes (w, k, s); });

            ScratchBuffer<T, frames> regions[numRegions];
            T* const region[] = { regions[0], regions[1], regions[2], regions[3] };

            for (int j = 0; j < numRegions; ++j)
                for (int i = 0; i < n; ++i)
                    getLanes (wideRegion[j][i], k, region[j][i]);

            detectors[k]->alignAndSum (region, out[k], n);
        }
    }
}
