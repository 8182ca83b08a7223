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

        friend WideSample operator+ (WideSample a, const WideSample& b) noexcept { return a += b; }
        friend WideSample operator- (WideSample a, const WideSample& b) noexcept { return a -= b; }
        friend WideSample operator* (WideSample a, const WideSample& b) noexcept { return a *= b; }
        friend WideSample operator/ (WideSample a, const WideSample& b) noexcept { return a /= b; }
        friend WideSample operator* (WideSample a, double s) noexcept { return a *= s; }
        friend WideSample operator* (double s, WideSample a) noexcept { return a *= s; }

        // Every lane equal.
        friend bool operator== (const WideSample& a, const WideSample& b) noexcept { return hn::AllTrue (Tag(), hn::Eq (a.v, b.v)); }
        friend bool operator!= (const WideSample& a, const WideSample& b) noexcept { return ! (a == b); }
    };

    // Lanes [k * lanes of T, (k + 1) * lanes of T) of a wide sample hold the k-th sample of type
    // T (a double or both lanes of an S_Sample).
    template <typename T, typename W>
    void putLanes (W& w, int k, const T& x) noexcept
    {
        std::memcpy (reinterpret_cast<unsigned char*> (&w) + (size_t) k * sizeof (T), &x, sizeof (T));
    }

    template <typename T, typename W>
    void getLanes (const W& w, int k, T& x) noexcept
    {
        std::memcpy (&x, reinterpret_cast<const unsigned char*> (&w) + (size_t) k * sizeof (T), sizeof (T));
    }
}
