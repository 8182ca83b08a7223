#pragma once

// The detectors side by side, for the wide kernels' own translation units only.
#include "product/dsp/DetectorKernels.h"
#include "product/dsp/WideSample.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace
{
    // The filters a bank holds in the layout W, at the first 64-byte boundary of its storage.
    template <typename T, typename W>
    void* filtersPlace (DetectorBank<T>& bank) noexcept
    {
        static_assert (sizeof (DetectorFilters<W>) <= DetectorBank<T>::room && alignof (DetectorFilters<W>) <= 64);
        const auto address = reinterpret_cast<std::uintptr_t> (bank.storage);
        return reinterpret_cast<void*> ((address + 63u) & ~(std::uintptr_t) 63u);
    }

    template <typename T, typename W>
    DetectorFilters<W>& heldFilters (DetectorBank<T>& bank) noexcept
    {
        return *std::launder (static_cast<DetectorFilters<W>*> (filtersPlace<T, W> (bank)));
    }

    template <typename A, typename... Rest>
    const A& firstOf (const A& a, const Rest&...) noexcept { return a; }

    // Moves count detectors' filters (1 to as many as W holds) into the bank's lanes, where they
    // stay from block to block. Spare lanes repeat the first detector and are dropped.
    template <typename T, typename W, std::size_t... lane>
    void take (DetectorBank<T>& bank, BandDetector<T>* const* detectors, int count, std::index_sequence<lane...>) noexcept
    {
        auto& wide = *::new (filtersPlace<T, W> (bank)) DetectorFilters<W>();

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

        for (int k = 0; k < count; ++k)
            bank.members[k] = detectors[k];

        bank.count = count;
        bank.lanes = (int) (sizeof (W) / sizeof (double));
    }

    // The states back into the detectors; the bank then holds nothing.
    template <typename T, typename W, std::size_t... lane>
    void giveBack (DetectorBank<T>& bank, std::index_sequence<lane...>) noexcept
    {
        const int count = bank.count;

        forEachDetectorState (
            [count] (const auto& w, auto&... s)
            {
                spreadLanes (w.x1, count, s.x1...);
                spreadLanes (w.x2, count, s.x2...);
                spreadLanes (w.y1, count, s.y1...);
                spreadLanes (w.y2, count, s.y2...);
            },
            [count] (const W& w, auto&... s) { spreadLanes (w, count, s...); },
            heldFilters<T, W> (bank), bank.members[(int) lane < count ? lane : 0]->getFilters()...);

        bank.count = 0;
    }

    // One block through the group the bank holds: the filters in the lanes, then each
    // detector's own alignment delays and sum.
    template <typename T, typename W, std::size_t... lane>
    void processHeld (DetectorBank<T>& bank, const T* const* in, T* const* out, int n, std::index_sequence<lane...>) noexcept
    {
        constexpr int frames = SampleBlock<T>::capacity;
        constexpr int numRegions = 4;
        constexpr int lanesPerDetector = (int) (sizeof (T) / sizeof (double));
        constexpr int lanes = (int) (sizeof (W) / sizeof (double));
        static_assert (sizeof (W) == sizeof...(lane) * sizeof (T));
        static_assert (numRegions == DetectorFilters<W>::numRegions && numRegions == DetectorFilters<T>::numRegions);
        const int count = bank.count;

        ScratchBuffer<W, frames> input;

        for (int i = 0; i < n; ++i)
            input[i] = lanesOf (in[(int) lane < count ? lane : 0][i]...);

        ScratchBuffer<W, frames> wideRegions[numRegions];
        W* const wideRegion[] = { wideRegions[0], wideRegions[1], wideRegions[2], wideRegions[3] };
        heldFilters<T, W> (bank).process (input, wideRegion, n);

        // Each detector's delays and sum, straight from its lanes.
        for (int k = 0; k < count; ++k)
        {
            const double* region[numRegions];

            for (int j = 0; j < numRegions; ++j)
                region[j] = reinterpret_cast<const double*> (wideRegion[j]) + k * lanesPerDetector;

            bank.members[k]->alignAndSum (region, lanes, out[k], n);
        }
    }

    //==============================================================================
    // The layouts by lanes per register: 4 for every path, 8 for stereo detectors on AVX-512.
    template <typename T, typename Fn>
    void withLayout (int lanes, Fn&& fn) noexcept
    {
        if (lanes == 4)
            fn (WideSample<4>());

       #if HWY_TARGET <= HWY_AVX3
        if constexpr (sizeof (T) == sizeof (S_Sample))
            if (lanes == 8)
                fn (WideSample<8>());
       #endif
    }

    template <typename T, typename W>
    constexpr auto lanesOfDetectors() noexcept { return std::make_index_sequence<sizeof (W) / sizeof (T)>(); }

    template <typename T>
    void release (DetectorBank<T>& bank) noexcept
    {
        if (bank.count != 0)
            withLayout<T> (bank.lanes, [&] (auto w) { giveBack<T, decltype (w)> (bank, lanesOfDetectors<T, decltype (w)>()); });
    }

    template <typename T>
    void releaseAll (DetectorBank<T>* banks) noexcept
    {
        for (int b = 0; b < DetectorGroups<T>::numBanks; ++b)
            release (banks[b]);
    }

    template <typename T>
    bool holds (const DetectorBank<T>& bank, BandDetector<T>* const* detectors, int count, int lanes) noexcept
    {
        if (bank.count != count || bank.lanes != lanes)
            return false;

        for (int k = 0; k < count; ++k)
            if (bank.members[k] != detectors[k])
                return false;

        return true;
    }

    // Runs the detectors in consecutive groups, group g of size[g] detectors in bank g with
    // lanes[g] lanes per register, or on its own when lanes[g] is 0. A bank that holds anything
    // but its group now gives its states back first, so every detector's state is in one
    // place when the groups run.
    template <typename T>
    void runGroups (DetectorBank<T>* banks, BandDetector<T>* const* detectors, const T* const* in, T* const* out, int n,
                    const int (&size)[DetectorGroups<T>::numBanks], const int (&lanes)[DetectorGroups<T>::numBanks],
                    int numGroups) noexcept
    {
        for (int g = 0, first = 0; g < DetectorGroups<T>::numBanks; ++g)
        {
            const bool kept = g < numGroups && lanes[g] != 0 && holds (banks[g], detectors + first, size[g], lanes[g]);

            if (! kept)
                release (banks[g]);

            if (g < numGroups)
                first += size[g];
        }

        for (int g = 0, first = 0; g < numGroups; first += size[g], ++g)
        {
            if (lanes[g] == 0)
            {
                for (int k = first; k < first + size[g]; ++k)
                    detectors[k]->process (in[k], out[k], n);

                continue;
            }

            auto& bank = banks[g];

            withLayout<T> (lanes[g], [&] (auto w)
            {
                using W = decltype (w);

                if (bank.count == 0)
                    take<T, W> (bank, detectors + first, size[g], lanesOfDetectors<T, W>());

                processHeld<T, W> (bank, in + first, out + first, n, lanesOfDetectors<T, W>());
            });
        }
    }
}
