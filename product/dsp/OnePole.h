#pragma once

#include "product/dsp/SampleTypes.h"

// The coefficients of one first-order section: y = b0 x + b1 x1 + p y1 (p is the pole).
// The default is a pass-through.
struct OnePoleCoefficients
{
    double b0 = 1.0, b1 = 0.0, p = 0.0;
};

// First-order low-pass at the normalised cutoff f: c = 1 / (pi f) when unwarped, else the
// bilinear form c = 1 / tan (pi f); b0 = b1 = 1 / (1 + c), p = (c - 1) / (c + 1).
// A pass-through at f >= 0.5. A cutoff of 0 or below holds the last output (b0 = b1 = 0,
// p = 1), the limit of an ever slower smoother, instead of the NaN that c = infinity gives.
OnePoleCoefficients designOnePoleLowPass (double f, bool unwarped) noexcept;

//==============================================================================
// First-order section over double or S_Sample, with min and max followers that decide per lane.
template <typename T>
struct OnePole
{
    OnePoleCoefficients coefficients;
    T x1 {}, y1 {};

    OnePole() noexcept = default;
    explicit OnePole (const OnePoleCoefficients& c) noexcept : coefficients (c) {}

    // The state stays, so a running smoother takes new coefficients without a jump.
    void setCoefficients (const OnePoleCoefficients& c) noexcept { coefficients = c; }

    void clear() noexcept { x1 = y1 = T {}; }

    // The state of a constant input: x1 = input, y1 = (b0 + b1) input / (1 - p). A holding
    // section (p = 1) has no single steady state; it rests at the input.
    void setSteadyState (T input) noexcept
    {
        const auto& c = coefficients;
        x1 = input;
        y1 = (1.0 - c.p) != 0.0 ? input * (c.b0 + c.b1) / (1.0 - c.p) : input;
    }

    T processSample (T x) noexcept
    {
        const auto& c = coefficients;
        const T y = x * c.b0 + x1 * c.b1 + y1 * c.p;
        x1 = x;
        y1 = y;
        return y;
    }

    // In place when in == out.
    void process (const T* in, T* out, int n) noexcept
    {
        process (in, out, n, coefficients);
    }

    // The same recurrence with another section's coefficients.
    void process (const T* in, T* out, int n, const OnePoleCoefficients& c) noexcept
    {
        T s = x1, t = y1;

        for (int i = 0; i < n; ++i)
        {
            const T x = in[i];
            const T y = x * c.b0 + s * c.b1 + t * c.p;
            s = x;
            t = y;
            out[i] = y;
        }

        x1 = s;
        y1 = t;
    }

    // In place. Min follower (instantFall): an input below the previous output passes
    // unchanged; max follower: an input above it passes. Any other input, equal ones included,
    // goes through the recurrence. The state follows every sample either way.
    void processFollower (SampleBlock<T>& block, bool instantFall) noexcept
    {
        if (instantFall)
            follow<true> (block.data, block.count);
        else
            follow<false> (block.data, block.count);
    }

    void processFollower (T* samples, int n, bool instantFall) noexcept
    {
        if (instantFall)
            follow<true> (samples, n);
        else
            follow<false> (samples, n);
    }

private:
    template <bool falling>
    void follow (T* samples, int n) noexcept
    {
        const auto c = coefficients;
        T s = x1, t = y1;

        for (int i = 0; i < n; ++i)
        {
            const T x = samples[i];
            const T smoothed = x * c.b0 + s * c.b1 + t * c.p;
            const T y = falling ? selectLess (x, t, x, smoothed)
                                : selectGreater (x, t, x, smoothed);
            s = x;
            t = y;
            samples[i] = y;
        }

        x1 = s;
        y1 = t;
    }
};
