#pragma once

#include <cmath>
#include <cstring>

// The plain form can be forced with VELUNOR_SSE2=0 (its tests do).
#ifndef VELUNOR_SSE2
 #if defined(__SSE2__) || defined(_M_X64)
  #define VELUNOR_SSE2 1
 #else
  #define VELUNOR_SSE2 0
 #endif
#endif

#if VELUNOR_SSE2
 #include <emmintrin.h>
#endif

// One stereo sample: two lanes (left and right, or mid and side) that share coefficients and
// keep separate filter states. Laid out as two adjacent doubles so every operation maps onto
// one SSE2 register. Every operation is IEEE per lane, exactly as the same operation on a
// double, so a two-lane filter fed equal lanes gives the one-lane result bit for bit.
struct alignas (16) S_Sample
{
    double left = 0.0, right = 0.0;

    S_Sample() noexcept = default;
    constexpr S_Sample (double l, double r) noexcept : left (l), right (r) {}
   #if VELUNOR_SSE2
    // A scalar broadcast to both lanes, so templates can write T (0.5) for either type. One
    // 16-byte store: two 8-byte stores read back as one register would stall the load.
    explicit S_Sample (double both) noexcept { _mm_store_pd (&left, _mm_set1_pd (both)); }
   #else
    constexpr explicit S_Sample (double both) noexcept : left (both), right (both) {}
   #endif

   #if VELUNOR_SSE2
    S_Sample (__m128d v) noexcept { _mm_store_pd (&left, v); }
    __m128d vec() const noexcept { return _mm_load_pd (&left); }

    S_Sample& operator+= (const S_Sample& o) noexcept { return *this = _mm_add_pd (vec(), o.vec()); }
    S_Sample& operator-= (const S_Sample& o) noexcept { return *this = _mm_sub_pd (vec(), o.vec()); }
    S_Sample& operator*= (const S_Sample& o) noexcept { return *this = _mm_mul_pd (vec(), o.vec()); }
    S_Sample& operator/= (const S_Sample& o) noexcept { return *this = _mm_div_pd (vec(), o.vec()); }
    S_Sample& operator*= (double s) noexcept { return *this = _mm_mul_pd (vec(), _mm_set1_pd (s)); }
    S_Sample& operator/= (double s) noexcept { return *this = _mm_div_pd (vec(), _mm_set1_pd (s)); }
   #else
    S_Sample& operator+= (const S_Sample& o) noexcept { left += o.left; right += o.right; return *this; }
    S_Sample& operator-= (const S_Sample& o) noexcept { left -= o.left; right -= o.right; return *this; }
    S_Sample& operator*= (const S_Sample& o) noexcept { left *= o.left; right *= o.right; return *this; }
    S_Sample& operator/= (const S_Sample& o) noexcept { left /= o.left; right /= o.right; return *this; }
    S_Sample& operator*= (double s) noexcept { left *= s; right *= s; return *this; }
    S_Sample& operator/= (double s) noexcept { left /= s; right /= s; return *this; }
   #endif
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

//==============================================================================
// Per-lane helpers, written for both sample types so templates stay branch-free. A double is a
// single lane; an S_Sample decides and computes each lane on its own.

// The selections are masks, not branches: the followers' decisions follow the signal, which
// a branch predictor cannot.
#if VELUNOR_SSE2
// a < b ? a : b per lane (the order of the SSE2 minimum: b when either is NaN).
inline double sampleMin (double a, double b) noexcept { return _mm_cvtsd_f64 (_mm_min_sd (_mm_set_sd (a), _mm_set_sd (b))); }
// a > b ? a : b per lane.
inline double sampleMax (double a, double b) noexcept { return _mm_cvtsd_f64 (_mm_max_sd (_mm_set_sd (a), _mm_set_sd (b))); }

// Per lane: a < b ? ifLess : otherwise.
inline double selectLess (double a, double b, double ifLess, double otherwise) noexcept
{
    const auto mask = _mm_cmplt_sd (_mm_set_sd (a), _mm_set_sd (b));
    return _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (mask, _mm_set_sd (ifLess)), _mm_andnot_pd (mask, _mm_set_sd (otherwise))));
}

// Per lane: a > b ? ifGreater : otherwise.
inline double selectGreater (double a, double b, double ifGreater, double otherwise) noexcept
{
    const auto mask = _mm_cmplt_sd (_mm_set_sd (b), _mm_set_sd (a));
    return _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (mask, _mm_set_sd (ifGreater)), _mm_andnot_pd (mask, _mm_set_sd (otherwise))));
}
#else
inline double sampleMin (double a, double b) noexcept { return a < b ? a : b; }
inline double sampleMax (double a, double b) noexcept { return a > b ? a : b; }
inline double selectLess (double a, double b, double ifLess, double otherwise) noexcept { return a < b ? ifLess : otherwise; }
inline double selectGreater (double a, double b, double ifGreater, double otherwise) noexcept { return a > b ? ifGreater : otherwise; }
#endif

inline double sampleSqrt (double a) noexcept { return std::sqrt (a); }
inline double samplePow (double a, double exponent) noexcept { return std::pow (a, exponent); }
// Reductions over the lanes of one sample.
inline double lanesMin (double a) noexcept { return a; }
inline double lanesMax (double a) noexcept { return a; }
inline double lanesMean (double a) noexcept { return a; }

#if VELUNOR_SSE2
inline S_Sample sampleMin (const S_Sample& a, const S_Sample& b) noexcept { return _mm_min_pd (a.vec(), b.vec()); }
inline S_Sample sampleMax (const S_Sample& a, const S_Sample& b) noexcept { return _mm_max_pd (a.vec(), b.vec()); }
inline S_Sample sampleSqrt (const S_Sample& a) noexcept { return _mm_sqrt_pd (a.vec()); }

inline S_Sample selectLess (const S_Sample& a, const S_Sample& b, const S_Sample& ifLess, const S_Sample& otherwise) noexcept
{
    const auto mask = _mm_cmplt_pd (a.vec(), b.vec());
    return _mm_or_pd (_mm_and_pd (mask, ifLess.vec()), _mm_andnot_pd (mask, otherwise.vec()));
}

inline S_Sample selectGreater (const S_Sample& a, const S_Sample& b, const S_Sample& ifGreater, const S_Sample& otherwise) noexcept
{
    const auto mask = _mm_cmpgt_pd (a.vec(), b.vec());
    return _mm_or_pd (_mm_and_pd (mask, ifGreater.vec()), _mm_andnot_pd (mask, otherwise.vec()));
}
#else
inline S_Sample sampleMin (const S_Sample& a, const S_Sample& b) noexcept { return { sampleMin (a.left, b.left), sampleMin (a.right, b.right) }; }
inline S_Sample sampleMax (const S_Sample& a, const S_Sample& b) noexcept { return { sampleMax (a.left, b.left), sampleMax (a.right, b.right) }; }
inline S_Sample sampleSqrt (const S_Sample& a) noexcept { return { std::sqrt (a.left), std::sqrt (a.right) }; }

inline S_Sample selectLess (const S_Sample& a, const S_Sample& b, const S_Sample& ifLess, const S_Sample& otherwise) noexcept
{
    return { selectLess (a.left, b.left, ifLess.left, otherwise.left),
             selectLess (a.right, b.right, ifLess.right, otherwise.right) };
}

inline S_Sample selectGreater (const S_Sample& a, const S_Sample& b, const S_Sample& ifGreater, const S_Sample& otherwise) noexcept
{
    return { selectGreater (a.left, b.left, ifGreater.left, otherwise.left),
             selectGreater (a.right, b.right, ifGreater.right, otherwise.right) };
}
#endif

inline S_Sample samplePow (const S_Sample& a, double exponent) noexcept
{
    return { std::pow (a.left, exponent), std::pow (a.right, exponent) };
}

//==============================================================================
// Cube root of a positive finite x to within a few ulps (0 gives 0): an exponent-third first
// guess, then three Halley steps t (t^3 + 2x) / (2t^3 + x). Both lanes of an S_Sample in one
// register, with the same operations as the one-lane form, so equal lanes give equal bits.
namespace sample_detail
{
    inline double cubeRootGuess (double x) noexcept
    {
        unsigned long long bits;
        std::memcpy (&bits, &x, sizeof (bits));
        const unsigned long long high = bits >> 32;
        bits = (((high * 0xAAAAAAABull) >> 33) + 715094163ull) << 32;
        double guess;
        std::memcpy (&guess, &bits, sizeof (guess));
        return guess;
    }

    template <typename T>
    T halleyCubeRoot (T x, T t) noexcept
    {
        for (int k = 0; k < 3; ++k)
        {
            const T t3 = t * t * t;
            t = t * ((t3 + x + x) / (t3 + t3 + x));
        }

        return t;
    }
}

inline double sampleCbrt (double x) noexcept
{
    return x == 0.0 ? x : sample_detail::halleyCubeRoot (x, sample_detail::cubeRootGuess (x));
}

#if VELUNOR_SSE2
inline S_Sample sampleCbrt (const S_Sample& x) noexcept
{
    const __m128d v = x.vec();
    const __m128i high = _mm_srli_epi64 (_mm_castpd_si128 (v), 32);
    __m128i q = _mm_srli_epi64 (_mm_mul_epu32 (high, _mm_set1_epi32 ((int) 0xAAAAAAABu)), 33);
    q = _mm_add_epi64 (q, _mm_set_epi32 (0, 715094163, 0, 715094163));
    const S_Sample t = sample_detail::halleyCubeRoot (x, S_Sample (_mm_castsi128_pd (_mm_slli_epi64 (q, 32))));
    const __m128d zero = _mm_cmpeq_pd (v, _mm_setzero_pd());
    return _mm_or_pd (_mm_and_pd (zero, v), _mm_andnot_pd (zero, t.vec()));
}
#else
inline S_Sample sampleCbrt (const S_Sample& x) noexcept
{
    return { sampleCbrt (x.left), sampleCbrt (x.right) };
}
#endif

inline double lanesMin (const S_Sample& a) noexcept { return sampleMin (a.left, a.right); }
inline double lanesMax (const S_Sample& a) noexcept { return sampleMax (a.left, a.right); }
inline double lanesMean (const S_Sample& a) noexcept { return (a.left + a.right) * 0.5; }

//==============================================================================
// Stack room for samples that are always written before they are read. Left uninitialised:
// clearing a two-lane array on every block would cost more than the work done on it. Aligned
// to a cache line, which also suits the widest vector registers.
template <typename T, int size>
struct ScratchBuffer
{
    alignas (64) unsigned char bytes[(size_t) size * sizeof (T)];

    T* data() noexcept { return reinterpret_cast<T*> (bytes); }
    operator T*() noexcept { return data(); }
};

//==============================================================================
// A block of at most 32 frames of audio (one spare slot), with its count.
template <typename T>
struct SampleBlock
{
    static constexpr int maxFrames = 32;
    static constexpr int capacity = maxFrames + 1;

    T data[capacity] {};
    int count = 0;

    void clear() noexcept
    {
        zeroAll();
        count = 0;
    }

    T& operator[] (int i) noexcept { return data[i]; }
    const T& operator[] (int i) const noexcept { return data[i]; }

    // The input screen: NaN, an infinity or a magnitude of 100000 or more.
    static bool isUnsafeInput (double x) noexcept { return ! (std::abs (x) < 100000.0); }

    // Stereo blocks: count frames (set beforehand) as {left[i], right[i]}. One unsafe value in
    // either channel zeroes the whole block, so it can never reach a filter state.
    void loadStereo (const double* left, const double* right) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] = T (left[i], right[i]);

        for (int i = 0; i < count; ++i)
        {
            if (isUnsafeInput (left[i]) || isUnsafeInput (right[i]))
            {
                zeroAll();
                return;
            }
        }
    }

    // Mono blocks: count samples, with the same screen.
    void loadMono (const double* samples) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] = T (samples[i]);

        for (int i = 0; i < count; ++i)
        {
            if (isUnsafeInput (samples[i]))
            {
                zeroAll();
                return;
            }
        }
    }

    // Every slot zero; the count stays.
    void zeroAll() noexcept
    {
        for (auto& x : data)
            x = T {};
    }

    // Element-wise over the first count elements; the other slots are left alone.
    SampleBlock& operator+= (const SampleBlock& o) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] += o.data[i];
        return *this;
    }

    SampleBlock& operator-= (const SampleBlock& o) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] -= o.data[i];
        return *this;
    }

    SampleBlock& operator*= (const SampleBlock& o) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] *= o.data[i];
        return *this;
    }

    SampleBlock& operator*= (double s) noexcept
    {
        for (int i = 0; i < count; ++i)
            data[i] *= s;
        return *this;
    }
};

// A new block: every slot zero, the count of the left operand, its first count elements computed.
template <typename T>
SampleBlock<T> operator+ (const SampleBlock<T>& a, const SampleBlock<T>& b) noexcept
{
    SampleBlock<T> r;
    r.count = a.count;
    for (int i = 0; i < a.count; ++i)
        r.data[i] = a.data[i] + b.data[i];
    return r;
}

template <typename T>
SampleBlock<T> operator* (const SampleBlock<T>& a, double s) noexcept
{
    SampleBlock<T> r;
    r.count = a.count;
    for (int i = 0; i < a.count; ++i)
        r.data[i] = a.data[i] * s;
    return r;
}
