#pragma once

#include "product/dsp/SampleTypes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The coefficients of one second-order section. The feedback coefficients are stored negated
// (p1 = -a1, p2 = -a2) so the recurrence only adds; a0 is always 1 and takes no part in it.
// A design returns a fresh set; the default is a pass-through.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, p1 = 0.0, p2 = 0.0;
};

// Second-order low-pass: bilinear transform of 1 / (s^2 + s/Q + 1) prewarped at f (normalised
// to the rate). A pass-through at f >= 0.5.
BiquadCoefficients designLowPass (double f, double q) noexcept;

// Audio EQ Cookbook high-pass. Designs up to and including f = 0.5; above, the section outputs
// zeros.
BiquadCoefficients designHighPass (double f, double q) noexcept;

// Audio EQ Cookbook high shelf with A = sqrt (gain): 1 at DC, gain at high frequencies.
// A pass-through at f >= 0.5.
BiquadCoefficients designHighShelf (double f, double q, double gain) noexcept;

//==============================================================================
// Direct form I second-order section over double or S_Sample (two lanes, one set of
// coefficients, separate states): y = b0 x + b1 x1 + b2 x2 + p2 y2 + p1 y1, summed in that
// order so the recurrence on the last output waits on one multiply and one add only.
// Taking new coefficients never touches the state, so a redesign does not click.
template <typename T>
struct Biquad
{
    T x1 {}, x2 {}, y1 {}, y2 {};
    BiquadCoefficients coefficients;

    Biquad() noexcept = default;
    explicit Biquad (const BiquadCoefficients& c) noexcept : coefficients (c) {}

    void setCoefficients (const BiquadCoefficients& c) noexcept { coefficients = c; }

    void clear() noexcept { x1 = x2 = y1 = y2 = T {}; }

    T processSample (T x) noexcept
    {
        const auto& c = coefficients;
        const T y = x * c.b0 + x1 * c.b1 + x2 * c.b2 + y2 * c.p2 + y1 * c.p1;
        x2 = x1; x1 = x;
        y2 = y1; y1 = y;
        return y;
    }

    // In place when in == out.
    void process (const T* in, T* out, int n) noexcept
    {
        const auto c = coefficients;
        T s1 = x1, s2 = x2, t1 = y1, t2 = y2;

        for (int i = 0; i < n; ++i)
        {
            const T x = in[i];
            const T y = x * c.b0 + s1 * c.b1 + s2 * c.b2 + t2 * c.p2 + t1 * c.p1;
            s2 = s1; s1 = x;
            t2 = t1; t1 = y;
            out[i] = y;
        }

        x1 = s1; x2 = s2; y1 = t1; y2 = t2;
    }

    // Runs the recurrence and keeps only the state: y1 is then the last output.
    void processDiscard (const T* in, int n) noexcept
    {
        const auto c = coefficients;
        T s1 = x1, s2 = x2, t1 = y1, t2 = y2;

        for (int i = 0; i < n; ++i)
        {
            const T x = in[i];
            const T y = x * c.b0 + s1 * c.b1 + s2 * c.b2 + t2 * c.p2 + t1 * c.p1;
            s2 = s1; s1 = x;
            t2 = t1; t1 = y;
        }

        x1 = s1; x2 = s2; y1 = t1; y2 = t2;
    }

    // The next output is b0 * x + s: s does not depend on the next input, which lets a
    // delay-free feedback loop around this section be solved exactly.
    struct Split
    {
        double b0;
        T s;
    };

    Split split() const noexcept
    {
        const auto& c = coefficients;
        return { c.b0, x1 * c.b1 + x2 * c.b2 + y1 * c.p1 + y2 * c.p2 };
    }
};

//==============================================================================
// Sections run one after the other. Room for four sections is reserved up front (the largest
// design has three), so a redesign between blocks does not allocate.
template <typename T>
class FilterCascade
{
public:
    static constexpr int reservedSections = 4;

    // One pass-through section.
    FilterCascade()
    {
        sections.reserve (reservedSections);
        sections.emplace_back();
    }

    // A copy keeps the reserved room, so redesigning it does not allocate either.
    FilterCascade (const FilterCascade& other)
    {
        sections.reserve (std::max ((size_t) reservedSections, other.sections.size()));
        sections = other.sections;
    }

    FilterCascade (FilterCascade&&) noexcept = default;
    FilterCascade& operator= (const FilterCascade&) = default;
    FilterCascade& operator= (FilterCascade&&) noexcept = default;

    int size() const noexcept { return (int) sections.size(); }

    Biquad<T>& operator[] (int i) noexcept { return sections[(size_t) i]; }
    const Biquad<T>& operator[] (int i) const noexcept { return sections[(size_t) i]; }

    // Kept sections keep their state; new ones are pass-throughs with zero state.
    void setSize (int n)
    {
        sections.resize ((size_t) (n > 0 ? n : 0));
    }

    // Takes the count and the coefficients of the source; the sections it keeps keep their state.
    template <typename U>
    void assign (const FilterCascade<U>& source)
    {
        setSize (source.size());

        for (int i = 0; i < source.size(); ++i)
            sections[(size_t) i].setCoefficients (source[i].coefficients);
    }

    void assign (const BiquadCoefficients* coefficients, int n)
    {
        setSize (n);

        for (int i = 0; i < n; ++i)
            sections[(size_t) i].setCoefficients (coefficients[i]);
    }

    // Every section in order, in place. Up to four sections run in one pass per sample, so
    // their recurrences overlap instead of waiting on each other; the arithmetic per section
    // is the same as running them one after the other.
    void process (T* samples, int n) noexcept
    {
        switch (sections.size())
        {
            case 1: sections[0].process (samples, samples, n); break;
            case 2: processFused<2> (samples, n); break;
            case 3: processFused<3> (samples, n); break;
            case 4: processFused<4> (samples, n); break;
            default:
                for (auto& s : sections)
                    s.process (samples, samples, n);
                break;
        }
    }

    // Every section in order, from in into out (which may be in).
    void process (const T* in, T* out, int n) noexcept
    {
        if (out != in)
            for (int i = 0; i < n; ++i)
                out[i] = in[i];

        process (out, n);
    }

    // A zero state in the first section makes every following steady state zero too.
    void reset() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }

private:
    std::vector<Biquad<T>> sections;

    // One section of a fused pass: its output history in registers; its input history is the
    // previous section's output history (or the cascade's input history for the first).
    struct FusedSection
    {
        double b0, b1, b2, p1, p2;
        T t1, t2;

        explicit FusedSection (const Biquad<T>& b) noexcept
            : b0 (b.coefficients.b0), b1 (b.coefficients.b1), b2 (b.coefficients.b2),
              p1 (b.coefficients.p1), p2 (b.coefficients.p2), t1 (b.y1), t2 (b.y2) {}

        // x is the new input, x1 and x2 the two before it.
        T run (T x, T x1, T x2) noexcept
        {
            const T y = x * b0 + x1 * b1 + x2 * b2 + t2 * p2 + t1 * p1;
            t2 = t1;
            t1 = y;
            return y;
        }
    };

    // Whether each section's input history is its source's output history, which holds from a
    // reset on; only a resize can break it.
    bool isChained() const noexcept
    {
        for (size_t k = 1; k < sections.size(); ++k)
            if (! (sections[k].x1 == sections[k - 1].y1 && sections[k].x2 == sections[k - 1].y2))
                return false;

        return true;
    }

    template <std::size_t numSections>
    void processFused (T* samples, int n) noexcept
    {
        static_assert (numSections == 2 || numSections == 3 || numSections == 4);

        if (! isChained())
        {
            // One block section by section brings the histories in line.
            for (auto& q : sections)
                q.process (samples, samples, n);

            return;
        }

        // Named locals rather than arrays, so the states stay in registers.
        FusedSection s0 (sections[0]), s1 (sections[1]);
        FusedSection s2 (sections[numSections > 2 ? 2 : 1]), s3 (sections[numSections > 3 ? 3 : 1]);
        T in1 = sections[0].x1, in2 = sections[0].x2;

        for (int i = 0; i < n; ++i)
        {
            const T x = samples[i];
            const T h0 = s0.t1, g0 = s0.t2, h1 = s1.t1, g1 = s1.t2, h2 = s2.t1, g2 = s2.t2;
            T y = s0.run (x, in1, in2);
            y = s1.run (y, h0, g0);

            if constexpr (numSections > 2)
                y = s2.run (y, h1, g1);

            if constexpr (numSections > 3)
                y = s3.run (y, h2, g2);

            (void) h2; (void) g2;
            in2 = in1;
            in1 = x;
            samples[i] = y;
        }

        sections[0].x1 = in1;
        sections[0].x2 = in2;
        store (sections[0], s0, nullptr);
        store (sections[1], s1, &s0);

        if constexpr (numSections > 2)
            store (sections[2], s2, &s1);

        if constexpr (numSections > 3)
            store (sections[3], s3, &s2);
    }

    static void store (Biquad<T>& b, const FusedSection& s, const FusedSection* source) noexcept
    {
        b.y1 = s.t1;
        b.y2 = s.t2;

        if (source != nullptr)
        {
            b.x1 = source->t1;
            b.x2 = source->t2;
        }
    }
};
