/*
 * Evaluates, rescales and discretises s-domain biquad sections: a section's response at j w, its
 * move from the 1 rad/s prototype to a real frequency, and its prewarped bilinear transform into
 * digital coefficients. AnalogFilter keeps an ordered list of such sections whose responses
 * multiply. It stores that list in a juce::var as one six-number array per section, in the order
 * the six-number constructor takes.
 */
#include "product/dsp/AnalogFilter.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr double pi = 3.141592653589793;

    // (a + ib) / (c + id) by Smith's scaled division, which avoids overflow in c^2 + d^2.
    std::complex<double> divide (double a, double b, double c, double d) noexcept
    {
        if (c == 0.0 && d == 0.0)
        {
            const auto nan = std::numeric_limits<double>::quiet_NaN();
            return { nan, nan };
        }

        // Dividing by the larger of |c| and |d| keeps r within [-1, 1]; for (1 + i) / (1 + i), r =
        // 1 and den = 2, giving (1, 0).
        if (std::abs (c) >= std::abs (d))
        {
            const double r = d / c;
            const double den = c + d * r;
            return { (a + b * r) / den, (b - a * r) / den };
        }

        const double r = c / d;
        const double den = c * r + d;
        return { (a * r + b) / den, (b * r - a) / den };
    }

    double numberOrZero (const juce::var& v) noexcept
    {
        // Strings, objects and void count as 0 rather than being parsed; a bool reads as 0 or 1.
        if (v.isDouble() || v.isInt() || v.isInt64() || v.isBool())
            return static_cast<double> (v);

        return 0.0;
    }
}

std::complex<double> AnalogBiquad::responseAt (double w) const noexcept
{
    const double w2 = w * w;
    // At s = j w, s^2 becomes -w^2, so each polynomial splits into a real part and a j w part;
    // bandPass (q) at w = 1 gives (j / q) / (j / q) = 1.
    return divide (b0 - b2 * w2, b1 * w, a0 - a2 * w2, a1 * w);
}

BiquadCoefficients AnalogBiquad::toDigital (double f) const noexcept
{
    BiquadCoefficients c;
    const double w = 2.0 * pi * f;

    // The negated test also sends a NaN frequency to the plain-gain branch.
    if (! (w < pi))
    {
        c.b0 = b0 / a0;
        return c;
    }

    // k is the cotangent of half the digital angle; at f = 0.25, w / 2 = pi / 4 and k = 1.
    const double k = 1.0 / std::tan (w * 0.5);
    const double k2 = k * k;
    const double l = a0 + k * a1 + k2 * a2;
    c.b0 = (b0 + k * b1 + k2 * b2) / l;
    c.b1 = 2.0 * (b0 - k2 * b2) / l;
    c.b2 = (b0 - k * b1 + k2 * b2) / l;
    c.p1 = -2.0 * (a0 - k2 * a2) / l;
    c.p2 = -(a0 - k * a1 + k2 * a2) / l;
    return c;
}

AnalogBiquad AnalogBiquad::scaledTo (double w) const noexcept
{
    const double w2 = w * w;
    // Substituting s / w for s divides the s^2 terms by w^2 and the s terms by w, so what happened
    // at 1 rad/s now happens at w.
    return { b2 / w2, b1 / w, b0, a2 / w2, a1 / w, a0 };
}

AnalogBiquad AnalogBiquad::lowShelf (double gain, double q) noexcept
{
    const double A = std::sqrt (gain);
    const double rootA = std::sqrt (A);
    return { A, A * rootA / q, A * A, A, rootA / q, 1.0 };
}

AnalogBiquad AnalogBiquad::highShelf (double gain, double q) noexcept
{
    const double A = std::sqrt (gain);
    const double rootA = std::sqrt (A);
    return { A * A, A * rootA / q, A, 1.0, rootA / q, A };
}

AnalogBiquad AnalogBiquad::bandPass (double q) noexcept
{
    return { 0.0, 1.0 / q, 0.0, 1.0, 1.0 / q, 1.0 };
}

AnalogBiquad multiplyFirstOrder (const AnalogFirstOrder& p, const AnalogFirstOrder& q) noexcept
{
    // Coefficients of the product of the two polynomials; (s + 1)(s + 2) gives s^2 + 3 s + 2.
    return { p.b1 * q.b1, p.b1 * q.b0 + p.b0 * q.b1, p.b0 * q.b0,
             p.a1 * q.a1, p.a1 * q.a0 + p.a0 * q.a1, p.a0 * q.a0 };
}

//==============================================================================
AnalogFilter::AnalogFilter (int n)
    : sections ((size_t) (n > 0 ? n : 0))
{
}

void AnalogFilter::resize (int n)
{
    sections.resize ((size_t) (n > 0 ? n : 0));
}

void AnalogFilter::append (const AnalogFilter& other)
{
    // Copied through an index, so appending a filter to itself is safe.
    const auto n = other.sections.size();

    for (size_t i = 0; i < n; ++i)
        sections.push_back (other.sections[i]);
}

std::complex<double> AnalogFilter::responseAt (double w) const noexcept
{
    std::complex<double> h (1.0, 0.0);

    for (const auto& s : sections)
        h *= s.responseAt (w);

    return h;
}

void AnalogFilter::scaledToHz (double hz, AnalogFilter& out) const
{
    const double w = 2.0 * pi * hz;
    // out may be this filter: each section is read before it is overwritten at the same index.
    out.sections.resize (sections.size());

    for (size_t i = 0; i < sections.size(); ++i)
        out.sections[i] = sections[i].scaledTo (w);
}

juce::var AnalogFilter::toVar() const
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated ((int) sections.size());

    for (const auto& s : sections)
        list.add (juce::var (juce::Array<juce::var> { s.b2, s.b1, s.b0, s.a2, s.a1, s.a0 }));

    return juce::var (list);
}

void AnalogFilter::fromVar (const juce::var& v)
{
    sections.clear();

    const auto* list = v.getArray();

    if (list == nullptr)
        return;

    sections.reserve ((size_t) list->size());

    for (const auto& entry : *list)
    {
        // An entry that is not an array therefore gives a section of six zeros, and numbers past
        // the sixth are ignored.
        double n[6] {};

        if (const auto* numbers = entry.getArray())
            for (int i = 0; i < 6 && i < numbers->size(); ++i)
                n[i] = numberOrZero (numbers->getReference (i));

        sections.emplace_back (n[0], n[1], n[2], n[3], n[4], n[5]);
    }
}

bool AnalogFilter::operator== (const AnalogFilter& o) const noexcept
{
    if (sections.size() != o.sections.size())
        return false;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& a = sections[i];
        const auto& b = o.sections[i];

        // Exact comparison: a NaN coefficient makes filters unequal, while 0.0 and -0.0 match.
        if (a.b2 != b.b2 || a.b1 != b.b1 || a.b0 != b.b0 || a.a2 != b.a2 || a.a1 != b.a1 || a.a0 != b.a0)
            return false;
    }

    return true;
}
