#pragma once

#include "product/dsp/FilterChain.h"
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
// coefficients, separate states). Taking new coefficients never touches the state, so a
// redesign does not click.
template <typename T>
struct Biquad : SectionState<T, BiquadCoefficients>
{
    Biquad() noexcept = default;
    explicit Biquad (const BiquadCoefficients& c) noexcept { this->coefficients = c; }

    void setCoefficients (const BiquadCoefficients& c) noexcept { this->coefficients = c; }

    // The recurrence y = b0 x + b1 x1 + b2 x2 + p2 y2 + p1 y1, summed in that order so the
    // dependency on the last output waits on one multiply and one add only. Every form of
    // the section runs through it, so each gives the same bits (coefficients of another type:
    // one per lane of a wide sample).
    template <typename C>
    static T output (const C& c, T x, T x1, T x2, T y1, T y2) noexcept
    {
        return x * c.b0 + x1 * c.b1 + x2 * c.b2 + y2 * c.p2 + y1 * c.p1;
    }

    // The part of the next output that does not depend on the next input: the output is then
    // b0 x + feedback, which lets a delay-free loop around the section be solved exactly.
    static T feedback (const BiquadCoefficients& c, T x1, T x2, T y1, T y2) noexcept
    {
        return x1 * c.b1 + x2 * c.b2 + y1 * c.p1 + y2 * c.p2;
    }

    // The state in locals for a loop.
    using Scoped = FilterChain<Biquad, 1>;

    //==============================================================================
    T processSample (T x) noexcept
    {
        Scoped s (*this);
        return s (x);
    }

    // In place when in == out.
    void process (const T* in, T* out, int n) noexcept
    {
        Scoped s (*this);

        for (int i = 0; i < n; ++i)
            out[i] = s (in[i]);
    }

    // Runs the recurrence and keeps only the state: y1 is then the last output.
    void processDiscard (const T* in, int n) noexcept
    {
        Scoped s (*this);

        for (int i = 0; i < n; ++i)
            s (in[i]);
    }

    // The next output is b0 * x + s.
    struct Split
    {
        double b0;
        T s;
    };

    Split split() const noexcept
    {
        return { this->coefficients.b0, feedback (this->coefficients, this->x1, this->x2, this->y1, this->y2) };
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

    // Whether each section's input history is its source's output history, which holds from a
    // reset on; only a resize can break it. Then the sections may run fused.
    bool isChained() const noexcept
    {
        for (size_t k = 1; k < sections.size(); ++k)
            if (! sections[k - 1].feeds (sections[k]))
                return false;

        return true;
    }

private:
    std::vector<Biquad<T>> sections;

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

        FilterChain<Biquad<T>, (int) numSections> chain (sections[0]);

        for (int i = 0; i < n; ++i)
            samples[i] = chain (samples[i]);
    }
};
