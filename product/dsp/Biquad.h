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

    // A zero state in the first section makes every following steady state zero too.
    void reset() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }

private:
    std::vector<Biquad<T>> sections;

    template <std::size_t numSections>
    void processFused (T* samples, int n) noexcept
    {
        BiquadCoefficients c[numSections];
        T t1[numSections], t2[numSections];
        bool chained = true;

        for (std::size_t k = 0; k < numSections; ++k)
        {
            const auto& b = sections[k];
            c[k] = b.coefficients;
            t1[k] = b.y1;
            t2[k] = b.y2;

            if (k > 0)
                chained = chained && b.x1 == sections[k - 1].y1 && b.x2 == sections[k - 1].y2;
        }

        if (! chained)
        {
            // Only after a resize: the sections' input histories differ from their sources'
            // outputs. One block section by section brings them in line.
            for (auto& q : sections)
                q.process (samples, samples, n);

            return;
        }

        // Each section's input history is the previous section's output history, so only the
        // cascade's own input history is kept apart: few enough states to stay in registers.
        T in1 = sections[0].x1, in2 = sections[0].x2;

        for (int i = 0; i < n; ++i)
        {
            const T input = samples[i];
            T x = input, a1 = in1, a2 = in2;

            for (std::size_t k = 0; k < numSections; ++k)
            {
                const auto& d = c[k];
                const T y = x * d.b0 + a1 * d.b1 + a2 * d.b2 + t2[k] * d.p2 + t1[k] * d.p1;
                a1 = t1[k];
                a2 = t2[k];
                t2[k] = t1[k];
                t1[k] = y;
                x = y;
            }

            in2 = in1;
            in1 = input;
            samples[i] = x;
        }

        sections[0].x1 = in1;
        sections[0].x2 = in2;

        for (std::size_t k = 0; k < numSections; ++k)
        {
            auto& b = sections[k];
            b.y1 = t1[k];
            b.y2 = t2[k];

            if (k > 0)
            {
                b.x1 = t1[k - 1];
                b.x2 = t2[k - 1];
            }
        }
    }
};
