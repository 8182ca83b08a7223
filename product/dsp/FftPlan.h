#pragma once

#include "product/dsp/SampleTypes.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

struct fftw_plan_s;

// A zeroed array of n elements on a 64-byte boundary, for transform inputs and outputs.
// Allocates only in allocate(), so it can be sized at prepare time and used on any thread.
template <typename T>
class FftBuffer
{
public:
    FftBuffer() noexcept = default;
    explicit FftBuffer (std::size_t n) { allocate (n); }
    ~FftBuffer() { release(); }

    FftBuffer (FftBuffer&& other) noexcept;
    FftBuffer& operator= (FftBuffer&& other) noexcept;

    // Discards the contents; the new elements are all zero.
    void allocate (std::size_t n);
    void release() noexcept;

    T* data() noexcept { return elements; }
    const T* data() const noexcept { return elements; }
    std::size_t size() const noexcept { return count; }
    T& operator[] (std::size_t i) noexcept { return elements[i]; }
    const T& operator[] (std::size_t i) const noexcept { return elements[i]; }

private:
    T* elements = nullptr;
    std::size_t count = 0;

    FftBuffer (const FftBuffer&) = delete;
    FftBuffer& operator= (const FftBuffer&) = delete;
};

// Unscaled forward real FFT of N elements, X[k] = sum x[n] e^(-2 pi i k n / N), in the ordered
// real layout: out[0] = Re X[0], out[1] = Re X[N/2], out[2k] = Re X[k], out[2k+1] = Im X[k].
// T = double transforms one channel; T = S_Sample transforms both lanes, each lane giving
// exactly the bits of the double transform of that lane alone (both run the same FFTW plan).
// N must be even and have no prime factor other than 2, 3 and 5.
template <typename T>
class FftPlan
{
public:
    FftPlan() noexcept = default;
    ~FftPlan() { release(); }

    // Plans for N (allocating at most N + 2 doubles of scratch); leaves no plan and returns
    // false for any size the layout or the factor rule refuses.
    bool create (std::int32_t N);

    // Frees the plan and its scratch; N becomes 0. Returns 0.
    std::int32_t release() noexcept;

    bool hasPlan() const noexcept { return plan != nullptr; }
    std::int32_t getSize() const noexcept { return size; }

    // Transforms N elements of in into N elements of out (which may be the same array).
    // Allocates nothing and uses the plan's own scratch, so one plan serves one thread at a
    // time. Does nothing without a plan.
    void transform (const T* in, T* out) noexcept;

    static bool isSupportedSize (std::int32_t N) noexcept;

private:
    fftw_plan_s* plan = nullptr;
    std::int32_t size = 0;
    FftBuffer<double> real;       // one lane of input, N values
    FftBuffer<double> spectrum;   // N/2 + 1 complex values as (re, im) pairs

    void transformLane (const T* in, T* out, int lane) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FftPlan)
};
