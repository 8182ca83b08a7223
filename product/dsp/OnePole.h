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

    // The recurrence; every form of the section and its followers runs through it.
    // Coefficients of another type: one per lane of a wide sample.
    template <typename C>
    static T output (const C& c, const T& x, const T& x1, const T& y1) noexcept
    {
        return x * c.b0 + x1 * c.b1 + y1 * c.p;
    }

    //==============================================================================
    // The coefficients and state in locals for a loop, written back when it goes out of
    // scope, so the compiler keeps the state in registers instead of storing it every sample.
    class Scoped
    {
    public:
        explicit Scoped (OnePole& p) noexcept : Scoped (p, p.coefficients) {}

        // Runs the state with other coefficients.
        Scoped (OnePole& p, const OnePoleCoefficients& other) noexcept
            : owner (p), c (other), s (p.x1), t (p.y1) {}

        // A copy would write the state back twice.
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;

        ~Scoped()
        {
            owner.x1 = s;
            owner.y1 = t;
        }

        T operator() (const T& x) noexcept { return take (x, output (c, x, s, t)); }

        // Min follower: an input below the previous output passes unchanged; any other input,
        // equal ones included, goes through the recurrence.
        T fall (const T& x) noexcept { return take (x, selectLess (x, t, x, output (c, x, s, t))); }

        // Max follower: an input above the previous output passes unchanged.
        T rise (const T& x) noexcept { return take (x, selectGreater (x, t, x, output (c, x, s, t))); }

    private:
        OnePole& owner;
        const OnePoleCoefficients c;
        T s, t;

        T take (const T& x, const T& y) noexcept
        {
            s = x;
            t = y;
            return y;
        }
    };

    //==============================================================================
    T processSample (T x) noexcept
    {
        Scoped s (*this);
        return s (x);
    }

    // In place when in == out.
    void process (const T* in, T* out, int n) noexcept
    {
        process (in, out, n, coefficients);
    }

    // The same recurrence with another section's coefficients.
    void process (const T* in, T* out, int n, const OnePoleCoefficients& c) noexcept
    {
        Scoped s (*this, c);

        for (int i = 0; i < n; ++i)
            out[i] = s (in[i]);
    }

    // In place. Min follower (instantFall) or max follower; the state follows every sample
    // either way.
    void processFollower (SampleBlock<T>& block, bool instantFall) noexcept
    {
        processFollower (block.data, block.count, instantFall);
    }

    void processFollower (T* samples, int n, bool instantFall) noexcept
    {
        Scoped s (*this);

        if (instantFall)
        {
            for (int i = 0; i < n; ++i)
                samples[i] = s.fall (samples[i]);
        }
        else
        {
            for (int i = 0; i < n; ++i)
                samples[i] = s.rise (samples[i]);
        }
    }
};
