#include "product/dsp/AnalogFilter.h"
#include "product/dsp/BandCurves.h"

#include "product/dsp/DspTestUtilities.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace dsp_test;

namespace
{
    std::complex<double> reference (const AnalogBiquad& s, double w)
    {
        return analogResponse (s.b2, s.b1, s.b0, s.a2, s.a1, s.a0, w);
    }

    // Sections of every kind the designs use: band-passes, shelves, first-order parts,
    // low- and high-pass quadratics, and a section with complex zeros.
    const AnalogBiquad sections[] = {
        { 0.0, 1.0 / 4.4, 0.0, 1.0, 1.0 / 4.4, 1.0 },
        { 0.0, 1.0 / 0.3, 0.0, 1.0, 1.0 / 0.3, 1.0 },
        AnalogBiquad::lowShelf (0.316, 0.428762),
        AnalogBiquad::highShelf (3.16, 0.428762),
        { 0.0, 0.0, 1.0, 0.0, 1.0, 1.0 },
        { 0.0, 1.0, 0.0, 0.0, 1.0, 1.0 },
        { 0.0, 0.0, 1.0, 1.0, 1.4142135623730951, 1.0 },
        { 1.0, 0.0, 0.0, 1.0, 0.5, 1.0 },
        { 1.0, 0.3, 2.0, 1.0, 1.7, 0.6 }
    };
}

TEST (AnalogBiquad, UnitySectionAndEmptyFilterRespondOne)
{
    const AnalogBiquad unity;
    const AnalogFilter empty;

    for (double w : { 0.0, 0.1, 1.0, 1000.0, 1e6 })
    {
        EXPECT_EQ (unity.responseAt (w), std::complex<double> (1.0, 0.0));
        EXPECT_EQ (empty.responseAt (w), std::complex<double> (1.0, 0.0));
        EXPECT_EQ (AnalogFilter (3).responseAt (w), std::complex<double> (1.0, 0.0));
    }
}

TEST (AnalogBiquad, ResponseMatchesTheRationalFunction)
{
    for (const auto& s : sections)
        for (double w : { 0.0, 0.01, 0.3, 1.0, 2.5, 100.0 })
        {
            const auto got = s.responseAt (w);
            const auto expected = reference (s, w);
            EXPECT_NEAR (got.real(), expected.real(), 1e-13 * (1.0 + std::abs (expected)));
            EXPECT_NEAR (got.imag(), expected.imag(), 1e-13 * (1.0 + std::abs (expected)));
        }

    // Scaled division: a denominator whose squared magnitude overflows still divides.
    const AnalogBiquad huge (0.0, 1e190, 3e200, 0.0, 1e190, 1e200);
    const auto h = huge.responseAt (1e10);
    const auto expected = std::complex<double> (3.0, 1.0) / std::complex<double> (1.0, 1.0);
    EXPECT_NEAR (h.real(), expected.real(), 1e-15);
    EXPECT_NEAR (h.imag(), expected.imag(), 1e-15);

    // A zero denominator gives NaN in both parts.
    const auto z = AnalogBiquad (0.0, 0.0, 1.0, 0.0, 0.0, 0.0).responseAt (1.0);
    EXPECT_TRUE (std::isnan (z.real()) && std::isnan (z.imag()));
}

TEST (AnalogBiquad, BandPassIsUnityAtItsCentreInBothDomains)
{
    for (double q : { 0.3, 0.7, 1.18, 4.42 })
    {
        const auto bp = AnalogBiquad::bandPass (q);
        EXPECT_NEAR (std::abs (bp.responseAt (1.0)), 1.0, 1e-15);

        for (double f : { 20.0 / 88200.0, 1000.0 / 48000.0, 0.2, 0.45 })
            EXPECT_NEAR (std::abs (digitalResponse (bp.toDigital (f), f)), 1.0, 1e-12) << q << " " << f;
    }
}

TEST (AnalogBiquad, FirstOrderLowPassAtAQuarterOfTheRate)
{
    // 1 / (s + 1) at f = 0.25: K = 1, l = 2.
    const auto c = AnalogBiquad (AnalogFirstOrder { 0.0, 1.0, 1.0, 1.0 }).toDigital (0.25);
    EXPECT_NEAR (c.b0, 0.5, 1e-15);
    EXPECT_NEAR (c.b1, 1.0, 1e-15);
    EXPECT_NEAR (c.b2, 0.5, 1e-15);
    EXPECT_NEAR (c.p1, -1.0, 1e-15);
    EXPECT_NEAR (c.p2, 0.0, 1e-15);
    EXPECT_EQ (c.a0, 1.0);
}

TEST (AnalogBiquad, BilinearTransformMapsTheWarpedFrequencyExactly)
{
    // Prewarped at f0, the digital response at f equals the analog one at tan (pi f) / tan (pi f0).
    for (const auto& s : sections)
        for (double f0 : { 100.0 / 88200.0, 1000.0 / 44100.0, 0.1, 0.3 })
        {
            const auto digital = s.toDigital (f0);

            for (double f : { 0.0005, 0.01, f0, 0.2, 0.4, 0.49 })
            {
                const auto d = digitalResponse (digital, f);
                const auto a = reference (s, warpedFrequency (f, f0));
                EXPECT_NEAR (std::abs (d - a), 0.0, 1e-9 * (1.0 + std::abs (a))) << f0 << " " << f;
            }
        }
}

TEST (AnalogBiquad, AtOrAboveHalfTheRateTheSectionIsItsPlainGain)
{
    for (double f : { 0.5, 0.7 })
    {
        const auto c = AnalogBiquad (0.0, 0.5, 3.0, 1.0, 0.4, 2.0).toDigital (f);
        EXPECT_EQ (c.b0, 1.5);
        EXPECT_EQ (c.b1, 0.0);
        EXPECT_EQ (c.b2, 0.0);
        EXPECT_EQ (c.p1, 0.0);
        EXPECT_EQ (c.p2, 0.0);
    }
}

TEST (AnalogBiquad, ShelvesReachTheirGainsAndTheGeometricMeanAtTheirFrequency)
{
    for (double gain : { 0.1, 0.5, 3.1619149084403497 })
    {
        const auto low = AnalogBiquad::lowShelf (gain, 0.428762);
        const auto high = AnalogBiquad::highShelf (gain, 0.428762);
        EXPECT_NEAR (std::abs (low.responseAt (0.0)), gain, 1e-14);
        EXPECT_NEAR (std::abs (low.responseAt (1e7)), 1.0, 1e-9);
        EXPECT_NEAR (std::abs (low.responseAt (1.0)), std::sqrt (gain), 1e-14);
        EXPECT_NEAR (std::abs (high.responseAt (0.0)), 1.0, 1e-14);
        EXPECT_NEAR (std::abs (high.responseAt (1e7)), gain, 1e-9);
        EXPECT_NEAR (std::abs (high.responseAt (1.0)), std::sqrt (gain), 1e-14);
    }
}

TEST (AnalogBiquad, ProductOfFirstOrderSections)
{
    const AnalogFirstOrder p { 0.5, 2.0, 1.0, 3.0 }, q { 1.5, -1.0, 0.25, 1.0 };
    const auto product = multiplyFirstOrder (p, q);

    for (double w : { 0.0, 0.4, 1.0, 7.0 })
    {
        const auto expected = reference (AnalogBiquad (p), w) * reference (AnalogBiquad (q), w);
        EXPECT_NEAR (std::abs (product.responseAt (w) - expected), 0.0, 1e-13);
    }
}

TEST (AnalogFilter, CascadeResponseAndDigitalCopy)
{
    AnalogFilter prototype;
    prototype.add (sections[4]);
    prototype.add (sections[6]);
    prototype.add (sections[2]);

    for (double w : { 0.1, 1.0, 3.0 })
    {
        const auto expected = reference (sections[4], w) * reference (sections[6], w) * reference (sections[2], w);
        EXPECT_NEAR (std::abs (prototype.responseAt (w) - expected), 0.0, 1e-14);
    }

    // Into a running cascade: coefficients of every section, states of the kept ones stay.
    FilterCascade<double> cascade;
    cascade[0].y1 = 0.25;
    AnalogFilter inHz;
    const double f = 2000.0 / 96000.0, rate = 96000.0;
    prototype.toDigital (f, rate, cascade, inHz);

    ASSERT_EQ (cascade.size(), 3);
    EXPECT_EQ (cascade[0].y1, 0.25);
    EXPECT_EQ (cascade[2].y1, 0.0);

    for (double fd : { 0.001, f, 0.1 })
    {
        const auto d = cascadeResponse (cascade, fd);
        const auto a = prototype.responseAt (warpedFrequency (fd, f));
        EXPECT_NEAR (std::abs (d - a), 0.0, 1e-9);
    }

    // In Hz: evaluated at 2 pi f rate it equals the prototype at 1.
    const double w = 2.0 * pi * f * rate;
    for (double x : { 0.1, 1.0, 10.0 })
        EXPECT_NEAR (std::abs (inHz.responseAt (x * w) - prototype.responseAt (x)), 0.0, 1e-12);
}

TEST (AnalogFilter, TheDisplayCurveFollowsTheDigitalFilterWithinTheBilinearWarping)
{
    // The bilinear transform maps digital f to analog tan (pi f) / tan (pi f0) instead of
    // f / f0: exact at the design frequency f0, and below a tenth of the rate off by at most
    // tan (0.1 pi) / (0.1 pi) - 1 = 3.4 % (0.048 octave). These curves (a band-pass of Q 1.2
    // times a -6 dB shelf) change by less than 10 dB per octave, so the display curve stays
    // within 0.048 * 10 = 0.5 dB of what the filter does.
    const double rate = 88200.0;

    for (double fc : { 100.0, 1000.0, 5000.0 })
    {
        AnalogFilter prototype;
        prototype.add (AnalogBiquad::bandPass (1.2));
        prototype.add (AnalogBiquad::lowShelf (0.5, 0.7));
        FilterCascade<double> cascade;
        AnalogFilter inHz;
        prototype.toDigital (fc / rate, rate, cascade, inHz);

        EXPECT_NEAR (decibels (cascadeResponse (cascade, fc / rate)), decibels (inHz.responseAt (2.0 * pi * fc)), 1e-9);

        for (double hz = 20.0; hz <= rate / 10.0; hz *= 1.25)
        {
            const double dbDigital = decibels (cascadeResponse (cascade, hz / rate));
            const double dbAnalog = decibels (inHz.responseAt (2.0 * pi * hz));
            EXPECT_NEAR (dbDigital, dbAnalog, 0.5) << fc << " " << hz;
        }
    }
}

TEST (AnalogFilter, ResizeAppendAndEquality)
{
    AnalogFilter a (2);
    a[1] = sections[0];
    a.append (a);
    ASSERT_EQ (a.size(), 4);
    EXPECT_TRUE (a[3].b1 == sections[0].b1);

    a.resize (1);
    EXPECT_EQ (a.size(), 1);
    EXPECT_EQ (a, AnalogFilter (1));
    EXPECT_NE (a, AnalogFilter (2));
}

//==============================================================================
TEST (AnalogFilter, VarRoundTripKeepsEveryCoefficient)
{
    AnalogFilter f;
    for (const auto& s : sections)
        f.add (s);

    const auto v = f.toVar();
    ASSERT_TRUE (v.isArray());
    ASSERT_EQ (v.size(), (int) std::size (sections));
    EXPECT_EQ (v[0].size(), 6);
    EXPECT_EQ ((double) v[2][0], sections[2].b2);
    EXPECT_EQ ((double) v[2][5], sections[2].a0);

    AnalogFilter back;
    back.fromVar (v);
    EXPECT_EQ (back, f);

    // Through JSON text as well (the form a remote editor would see).
    AnalogFilter parsed;
    parsed.fromVar (juce::JSON::parse (juce::JSON::toString (v)));
    EXPECT_EQ (parsed.size(), f.size());
    EXPECT_NEAR (parsed[3].b1, f[3].b1, 1e-12 * std::abs (f[3].b1));
}

TEST (AnalogFilter, FromVarReadsMissingNumbersAsZeroAndAnythingElseAsEmpty)
{
    AnalogFilter f (3);

    // Not an array: empty, whatever the filter held.
    for (const auto& v : { juce::var(), juce::var (4.5), juce::var ("[[1,2,3,4,5,6]]"), juce::var (new juce::DynamicObject()) })
    {
        f = AnalogFilter (3);
        f.fromVar (v);
        EXPECT_TRUE (f.isEmpty());
    }

    juce::Array<juce::var> list;
    list.add (juce::var (juce::Array<juce::var> { 1.0, 2 }));                  // short: rest 0
    list.add (juce::var ("text"));                                             // not a section: all 0
    list.add (juce::var (juce::Array<juce::var> { 1, 2, 3, 4, 5, 6, 7, 8 }));  // extra numbers ignored
    list.add (juce::var (juce::Array<juce::var> { "x", true, juce::var(), 4.0, 5.0, 6.0 }));
    f.fromVar (juce::var (list));

    ASSERT_EQ (f.size(), 4);
    EXPECT_EQ (f[0].b2, 1.0);
    EXPECT_EQ (f[0].b1, 2.0);
    EXPECT_EQ (f[0].b0, 0.0);
    EXPECT_EQ (f[0].a0, 0.0);
    EXPECT_EQ (f[1].b2, 0.0);
    EXPECT_EQ (f[1].a0, 0.0);
    EXPECT_EQ (f[2].a0, 6.0);
    EXPECT_EQ (f[3].b2, 0.0);
    EXPECT_EQ (f[3].b1, 1.0);
    EXPECT_EQ (f[3].b0, 0.0);
    EXPECT_EQ (f[3].a2, 4.0);

    // An empty array is an empty filter.
    f.fromVar (juce::var (juce::Array<juce::var>()));
    EXPECT_TRUE (f.isEmpty());
}

TEST (BandCurves, VarExchange)
{
    BandCurves curves;
    curves.detector.add (sections[0]);
    curves.response.add (sections[2]);
    curves.response.add (sections[3]);
    curves.frequencies = { 4000.0, 123.5, BandCurves::unknown };
    curves.ranges = { -7.5, BandCurves::unknown, 6.0 };

    // The values as numbers (NaN for unknown ones), so that arrays holding NaN compare.
    const auto valuesOf = [] (const BandCurves& c)
    {
        std::vector<juce::String> text;

        for (size_t band = 0; band < (size_t) BandCurves::numBands; ++band)
            for (const double v : { c.frequencies[band], c.ranges[band] })
                text.push_back (std::isnan (v) ? juce::String ("unknown") : juce::String (v, 6));

        return text;
    };
    const std::vector<juce::String> allUnknown ((size_t) (2 * BandCurves::numBands), "unknown");

    BandCurves back;
    back.fromVar (curves.toVar());
    EXPECT_EQ (back.detector, curves.detector);
    EXPECT_EQ (back.response, curves.response);
    EXPECT_EQ (valuesOf (back), valuesOf (curves));

    // Through text, as a remote peer carries it: the unknown values stay unknown.
    back.fromVar (juce::JSON::parse (juce::JSON::toString (curves.toVar())));
    EXPECT_EQ (valuesOf (back), valuesOf (curves));

    // Anything but an array leaves both curves empty and the values unknown.
    for (const auto& v : { juce::var(), juce::var (1), juce::var ("curves") })
    {
        back.fromVar (curves.toVar());
        back.fromVar (v);
        EXPECT_TRUE (back.detector.isEmpty());
        EXPECT_TRUE (back.response.isEmpty());
        EXPECT_EQ (valuesOf (back), allUnknown);
    }

    // A missing element leaves that curve empty, or the values unknown; so do values of the
    // wrong count.
    back.fromVar (juce::var (juce::Array<juce::var> { curves.detector.toVar() }));
    EXPECT_EQ (back.detector, curves.detector);
    EXPECT_TRUE (back.response.isEmpty());
    EXPECT_EQ (valuesOf (back), allUnknown);

    back.fromVar (juce::var (juce::Array<juce::var> { curves.detector.toVar(), curves.response.toVar(),
                                                      juce::Array<juce::var> { 100.0, 0.0 } }));
    EXPECT_EQ (back.response, curves.response);
    EXPECT_EQ (valuesOf (back), allUnknown);
}

TEST (BandCurves, OutputGainScalesTheFirstNumeratorOrStandsAlone)
{
    BandCurves curves;
    curves.applyOutputGain (0.5);
    ASSERT_EQ (curves.response.size(), 1);
    EXPECT_NEAR (std::abs (curves.response.responseAt (123.0)), 0.5, 1e-15);

    BandCurves shaped;
    shaped.response.add (sections[2]);
    shaped.response.add (sections[0]);
    const auto before = shaped.response.responseAt (2.0);
    shaped.applyOutputGain (2.0);
    ASSERT_EQ (shaped.response.size(), 2);
    EXPECT_NEAR (std::abs (shaped.response.responseAt (2.0) - 2.0 * before), 0.0, 1e-14);
    EXPECT_EQ (shaped.response[1].b1, sections[0].b1);
}
