#pragma once

#include "product/dsp/Biquad.h"

#include <complex>
#include <vector>

namespace juce { class var; }

// H(s) = (b1 s + b0) / (a1 s + a0).
struct AnalogFirstOrder
{
    double b1 = 0.0, b0 = 1.0, a1 = 0.0, a0 = 1.0;
};

// One s-domain section H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0). Prototypes are
// normalised to 1 rad/s; the display's filters are in Hz (s in rad/s of real frequency).
struct AnalogBiquad
{
    double b2 = 0.0, b1 = 0.0, b0 = 1.0, a2 = 0.0, a1 = 0.0, a0 = 1.0;

    // The unity section.
    constexpr AnalogBiquad() noexcept = default;

    constexpr AnalogBiquad (double nb2, double nb1, double nb0, double da2, double da1, double da0) noexcept
        : b2 (nb2), b1 (nb1), b0 (nb0), a2 (da2), a1 (da1), a0 (da0) {}

    constexpr AnalogBiquad (const AnalogFirstOrder& f) noexcept
        : b2 (0.0), b1 (f.b1), b0 (f.b0), a2 (0.0), a1 (f.a1), a0 (f.a0) {}

    // N (j w) / D (j w); a zero denominator gives NaN in both parts.
    std::complex<double> responseAt (double w) const noexcept;

    // Bilinear transform prewarped at the normalised frequency f, so 1 rad/s lands on f.
    // At or above half the rate the section is the plain gain b0 / a0: the transform would
    // put both poles on z = -1, a recurrence that rounding drives off.
    BiquadCoefficients toDigital (double f) const noexcept;

    // The same section with s in rad/s of a filter moved from 1 rad/s to w rad/s.
    AnalogBiquad scaledTo (double w) const noexcept;

    // Shelving sections with A = sqrt (gain) (Q > 0): lowShelf has gain at DC and 1 at high
    // frequencies, highShelf 1 at DC and gain at high frequencies.
    static AnalogBiquad lowShelf (double gain, double q) noexcept;
    static AnalogBiquad highShelf (double gain, double q) noexcept;

    // Unity gain at 1 rad/s.
    static AnalogBiquad bandPass (double q) noexcept;
};

AnalogBiquad multiplyFirstOrder (const AnalogFirstOrder& p, const AnalogFirstOrder& q) noexcept;

// The cascade takes one section per analog section, each bilinear at f; the sections it keeps
// keep their state.
template <typename T>
void analogToDigital (const AnalogBiquad* sections, int n, double f, FilterCascade<T>& cascade)
{
    cascade.setSize (n);

    for (int i = 0; i < n; ++i)
        cascade[i].setCoefficients (sections[i].toDigital (f));
}

//==============================================================================
// An ordered cascade of analog sections; an empty filter has the response 1.
class AnalogFilter
{
public:
    AnalogFilter() = default;
    // n unity sections.
    explicit AnalogFilter (int n);

    int size() const noexcept { return (int) sections.size(); }
    bool isEmpty() const noexcept { return sections.empty(); }

    AnalogBiquad& operator[] (int i) noexcept { return sections[(size_t) i]; }
    const AnalogBiquad& operator[] (int i) const noexcept { return sections[(size_t) i]; }

    // New sections are unity; a shorter size drops the last sections.
    void resize (int n);
    void reserve (int n) { sections.reserve ((size_t) (n > 0 ? n : 0)); }
    void clear() noexcept { sections.clear(); }
    void add (const AnalogBiquad& s) { sections.push_back (s); }
    void append (const AnalogFilter& other);
    // Replaces the sections; reuses the storage.
    void assign (const AnalogBiquad* s, int n) { sections.assign (s, s + (n > 0 ? n : 0)); }

    std::complex<double> responseAt (double w) const noexcept;

    // For a normalised prototype: the cascade takes one section per analog section, bilinear
    // at f (the sections it keeps keep their state), and inHz becomes this filter moved to
    // f * rate Hz.
    template <typename T>
    void toDigital (double f, double rate, FilterCascade<T>& cascade, AnalogFilter& inHz) const
    {
        toDigital (f, cascade);
        scaledToHz (f * rate, inHz);
    }

    template <typename T>
    void toDigital (double f, FilterCascade<T>& cascade) const
    {
        analogToDigital (sections.data(), size(), f, cascade);
    }

    // out = this prototype moved from 1 rad/s to hz (s in rad/s). Reuses out's storage.
    void scaledToHz (double hz, AnalogFilter& out) const;

    // [[b2, b1, b0, a2, a1, a0], ...]
    juce::var toVar() const;
    // One section per entry of an array (numbers missing from an entry read as 0); any value
    // that is not an array leaves the filter empty.
    void fromVar (const juce::var& v);

    bool operator== (const AnalogFilter& o) const noexcept;
    bool operator!= (const AnalogFilter& o) const noexcept { return ! (*this == o); }

private:
    std::vector<AnalogBiquad> sections;
};
