#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VELUNOR_SSE2 1
#else
 #define VELUNOR_SSE2 0
#endif

// One stereo sample: two lanes (left and right, or mid and side) that share coefficients and
// keep separate filter states. Laid out as two adjacent doubles so every operation maps onto
// one SSE2 register; the operators are written lane by lane on plain members, which the
// compiler keeps in that register.
struct alignas (16) S_Sample
{
    double left = 0.0, right = 0.0;

    S_Sample() noexcept = default;
    constexpr S_Sample (double l, double r) noexcept : left (l), right (r) {}
    // A scalar broadcast to both lanes, so templates can write T (0.5) for either type.
    constexpr explicit S_Sample (double both) noexcept : left (both), right (both) {}

   #if VELUNOR_SSE2
    S_Sample (__m128d v) noexcept { _mm_store_pd (&left, v); }
    __m128d vec() const noexcept { return _mm_load_pd (&left); }
   #endif

    S_Sample& operator+= (const S_Sample& o) noexcept { left += o.left; right += o.right; return *this; }
    S_Sample& operator-= (const S_Sample& o) noexcept { left -= o.left; right -= o.right; return *this; }
    S_Sample& operator*= (const S_Sample& o) noexcept { left *= o.left; right *= o.right; return *this; }
    S_Sample& operator/= (const S_Sample& o) noexcept { left /= o.left; right /= o.right; return *this; }
    S_Sample& operator*= (double s) noexcept { left *= s; right *= s; return *this; }
    S_Sample& operator/= (double s) noexcept { left /= s; right /= s; return *this; }
};

inline S_Sample operator+ (S_Sample a, const S_Sample& b) noexcept { return a += b; }
inline S_Sample operator- (S_Sample a, const S_Sample& b) noexcept { return a -= b; }
inline S_Sample operator* (S_Sample a, const S_Sample& b) noexcept { return a *= b; }
inline S_Sample operator/ (S_Sample a, const S_Sample& b) noexcept { return a /= b; }
inline S_Sample operator* (S_Sample a, double s) noexcept { return a *= s; }
inline S_Sample operator* (double s, S_Sample a) noexcept { return a *= s; }
inline S_Sample operator/ (S_Sample a, double s) noexcept { return a /= s; }
inline S_Sample operator- (const S_Sample& a) noexcept { return { -a.left, -a.right }; }
inline bool operator== (const S_Sample& a, const S_Sample& b) noexcept { return a.left == b.left && a.right == b.right; }
inline bool operator!= (const S_Sample& a, const S_Sample& b) noexcept { return ! (a == b); }

// A block of at most 32 frames of audio (one spare slot), with its count.
template <typename T>
struct SampleBlock
{
    static constexpr int capacity = 33;

    T data[capacity] {};
    int count = 0;

    void clear() noexcept
    {
        for (auto& x : data)
            x = T {};
        count = 0;
    }

    T& operator[] (int i) noexcept { return data[i]; }
    const T& operator[] (int i) const noexcept { return data[i]; }
};
