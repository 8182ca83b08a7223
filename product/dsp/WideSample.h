#pragma once

// Only for the translation units built for a wider instruction set (see CMakeLists.txt). Every
// type here lives in an unnamed namespace, so nothing instantiated on it can be shared with, and
// picked by the linker for, the code that runs on any processor.
#if ! VELUNOR_WIDE_UNIT
 #error "WideSample.h belongs to the wide kernels' own translation units"
#endif

#include "product/dsp/SampleTypes.h"

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
    namespace hn = hwy::HWY_NAMESPACE;

    // numLanes doubles in one register, with the operations of S_Sample: each IEEE per lane and
    // never fused, so a lane gives the bits the same operation gives on a double.
    template <std::size_t numLanes>
    struct WideSample
    {
        using Tag = hn::FixedTag<double, numLanes>;
        hn::Vec<Tag> v;

        WideSample() noexcept : v (hn::Zero (Tag())) {}
        explicit WideSample (double all) noexcept : v (hn::Set (Tag(), all)) {}
        WideSample (hn::Vec<Tag> x) noexcept : v (x) {}

        WideSample& operator+= (const WideSample& o) noexcept { v = v + o.v; return *this; }
        WideSample& operator-= (const WideSample& o) noexcept { v = v - o.v; return *this; }
        WideSample& operator*= (const WideSample& o) noexcept { v = v * o.v; return *this; }
        WideSample& operator/= (const WideSample& o) noexcept { v = v / o.v; return *this; }
        WideSample& operator*= (double s) noexcept { v = v * hn::Set (Tag(), s); return *this; }
        WideSample& operator/= (double s) noexcept { v = v / hn::Set (Tag(), s); return *this; }

        friend WideSample operator+ (WideSample a, const WideSample& b) noexcept { return a += b; }
        friend WideSample operator- (WideSample a, const WideSample& b) noexcept { return a -= b; }
        friend WideSample operator* (WideSample a, const WideSample& b) noexcept { return a *= b; }
        friend WideSample operator/ (WideSample a, const WideSample& b) noexcept { return a /= b; }
        friend WideSample operator* (WideSample a, double s) noexcept { return a *= s; }
        friend WideSample operator* (double s, WideSample a) noexcept { return a *= s; }
        friend WideSample operator/ (WideSample a, double s) noexcept { return a /= s; }

        // Every lane equal.
        friend bool operator== (const WideSample& a, const WideSample& b) noexcept { return hn::AllTrue (Tag(), hn::Eq (a.v, b.v)); }
        friend bool operator!= (const WideSample& a, const WideSample& b) noexcept { return ! (a == b); }
    };

    // The per-lane helpers of SampleTypes.h, with the same operand order (the minimum and
    // maximum give their second operand when the comparison fails, as SSE2 does).
    template <std::size_t n>
    WideSample<n> sampleMin (const WideSample<n>& a, const WideSample<n>& b) noexcept { return hn::Min (a.v, b.v); }

    template <std::size_t n>
    WideSample<n> sampleMax (const WideSample<n>& a, const WideSample<n>& b) noexcept { return hn::Max (a.v, b.v); }

    template <std::size_t n>
    WideSample<n> sampleSqrt (const WideSample<n>& a) noexcept { return hn::Sqrt (a.v); }

    template <std::size_t n>
    WideSample<n> selectLess (const WideSample<n>& a, const WideSample<n>& b, const WideSample<n>& ifLess,
                              const WideSample<n>& otherwise) noexcept
    {
        return hn::IfThenElse (hn::Lt (a.v, b.v), ifLess.v, otherwise.v);
    }

    template <std::size_t n>
    WideSample<n> selectGreater (const WideSample<n>& a, const WideSample<n>& b, const WideSample<n>& ifGreater,
                                 const WideSample<n>& otherwise) noexcept
    {
        return hn::IfThenElse (hn::Gt (a.v, b.v), ifGreater.v, otherwise.v);
    }

    // The cube root of sampleCbrt lane by lane: the same first guess from the exponent bits (the
    // high word times 0xAAAAAAAB, shifted by 33, plus the bias), the same Halley steps, 0 for 0.
    template <std::size_t n>
    WideSample<n> sampleCbrt (const WideSample<n>& x) noexcept
    {
        using Tag = typename WideSample<n>::Tag;
        const hn::RebindToUnsigned<Tag> du64;
        const hn::Repartition<std::uint32_t, Tag> du32;
        const auto high = hn::ShiftRight<32> (hn::BitCast (du64, x.v));
        auto q = hn::ShiftRight<33> (hn::MulEven (hn::BitCast (du32, high), hn::Set (du32, 0xAAAAAAABu)));
        q = q + hn::Set (du64, (std::uint64_t) 715094163u);
        const WideSample<n> guess (hn::BitCast (Tag(), hn::ShiftLeft<32> (q)));
        const WideSample<n> t = sample_detail::halleyCubeRoot (x, guess);
        return hn::IfThenElse (hn::Eq (x.v, hn::Zero (Tag())), x.v, t.v);
    }

    // The samples from p on, as many as W holds, lowest lanes first; and back.
    template <typename W, typename T>
    W loadRun (const T* p) noexcept
    {
        return hn::LoadU (typename W::Tag(), reinterpret_cast<const double*> (p));
    }

    template <typename W, typename T>
    void storeRun (const W& w, T* p) noexcept
    {
        hn::StoreU (w.v, typename W::Tag(), reinterpret_cast<double*> (p));
    }

    //==============================================================================
    // Narrow samples into the lanes of a wide one, lowest lanes first, and back. Built in
    // registers from whole narrow loads: assembling the wide value in memory would make each
    // wide load wait on several narrow stores.
    inline hn::Vec<hn::FixedTag<double, 2>> pairOf (const S_Sample& a) noexcept
    {
        return hn::LoadU (hn::FixedTag<double, 2>(), &a.left);
    }

    inline hn::Vec<hn::FixedTag<double, 2>> pairOf (double a, double b) noexcept
    {
        const hn::FixedTag<double, 2> d;
        return hn::InterleaveLower (d, hn::Set (d, a), hn::Set (d, b));
    }

    inline WideSample<4> lanesOf (const S_Sample& a, const S_Sample& b) noexcept
    {
        return hn::Combine (hn::FixedTag<double, 4>(), pairOf (b), pairOf (a));
    }

    inline WideSample<4> lanesOf (double a, double b, double c, double d) noexcept
    {
        return hn::Combine (hn::FixedTag<double, 4>(), pairOf (c, d), pairOf (a, b));
    }

   #if HWY_TARGET <= HWY_AVX3
    inline WideSample<8> lanesOf (const S_Sample& a, const S_Sample& b, const S_Sample& c, const S_Sample& d) noexcept
    {
        return hn::Combine (hn::FixedTag<double, 8>(), lanesOf (c, d).v, lanesOf (a, b).v);
    }
   #endif

    // One frame in the lanes of every item of W (each item: the lanes of one filter or band).
    inline WideSample<4> everyItem (double x, WideSample<4>*) noexcept { return WideSample<4> (x); }

    inline WideSample<4> everyItem (const S_Sample& x, WideSample<4>*) noexcept
    {
        const auto p = pairOf (x);
        return hn::Combine (hn::FixedTag<double, 4>(), p, p);
    }

    // One coefficient per item, repeated over the item's lanes.
    inline WideSample<4> itemLanes (double a, double b, double c, double d, double*) noexcept
    {
        return lanesOf (a, b, c, d);
    }

    inline WideSample<4> itemLanes (double a, double b, S_Sample*) noexcept
    {
        return lanesOf (a, a, b, b);
    }

   #if HWY_TARGET <= HWY_AVX3
    inline WideSample<8> everyItem (const S_Sample& x, WideSample<8>*) noexcept
    {
        const auto p = pairOf (x);
        const hn::FixedTag<double, 4> d4;
        return hn::Combine (hn::FixedTag<double, 8>(), hn::Combine (d4, p, p), hn::Combine (d4, p, p));
    }

    inline WideSample<8> itemLanes (double a, double b, double c, double d, S_Sample*) noexcept
    {
        return hn::Combine (hn::FixedTag<double, 8>(), lanesOf (c, c, d, d).v, lanesOf (a, a, b, b).v);
    }
   #endif

    // The first count items of w (item k: the T in its lanes) to the targets, straight from the
    // register: a narrow load of a wide store just made would wait for it.
    inline void storeItems (const WideSample<4>& w, int count, S_Sample* a, S_Sample* b) noexcept
    {
        const hn::FixedTag<double, 2> d2;
        hn::StoreU (hn::LowerHalf (d2, w.v), d2, &a->left);

        if (count > 1)
            hn::StoreU (hn::UpperHalf (d2, w.v), d2, &b->left);
    }

    inline void storeItems (const WideSample<4>& w, int count, double* a, double* b, double* c, double* d) noexcept
    {
        const hn::FixedTag<double, 2> d2;
        const auto low = hn::LowerHalf (d2, w.v), high = hn::UpperHalf (d2, w.v);
        *a = hn::GetLane (low);

        if (count > 1)
            *b = hn::GetLane (hn::Shuffle01 (low));

        if (count > 2)
            *c = hn::GetLane (high);

        if (count > 3)
            *d = hn::GetLane (hn::Shuffle01 (high));
    }

   #if HWY_TARGET <= HWY_AVX3
    inline void storeItems (const WideSample<8>& w, int count, S_Sample* a, S_Sample* b, S_Sample* c, S_Sample* d) noexcept
    {
        const hn::FixedTag<double, 4> d4;
        storeItems (WideSample<4> (hn::LowerHalf (d4, w.v)), count, a, b);

        if (count > 2)
            storeItems (WideSample<4> (hn::UpperHalf (d4, w.v)), count - 2, c, d);
    }
   #endif

    // The first count narrow samples of a wide one into targets, in lane order; the rest of
    // the targets are left alone.
    template <typename W, typename... T>
    void spreadLanes (const W& w, int count, T&... targets) noexcept
    {
        alignas (64) double lanes[sizeof (W) / sizeof (double)];
        hn::Store (w.v, typename W::Tag(), lanes);
        int k = 0;

        const auto take = [&] (auto& target) noexcept
        {
            if (k < count)
                std::memcpy (static_cast<void*> (&target), lanes + (size_t) k * (sizeof (target) / sizeof (double)), sizeof (target));

            ++k;
        };

        (take (targets), ...);
    }
}
