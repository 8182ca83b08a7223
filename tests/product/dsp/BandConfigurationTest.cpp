/*
 * Checks how BandConfiguration turns each band's settings into filters: the bell band-pass, the
 * four-part shelf and Flat Top sets, the detector filters, the harmonic sources, and the width and
 * link weights that go with them. It also checks that getBandCurves produces analog display curves
 * matching the per-sample processing, that redesigns and setTiming keep running filter states, and
 * that none of this allocates. The tilt filter and the attack and release timing are checked the
 * same way. The helpers at the top rebuild the expected results independently, by bisecting
 * band-pass edges, applying the link-weight rule and recombining the digital component responses.
 */
#include "product/dsp/BandConfiguration.h"
#include "product/dsp/SaturationCurve.h"

#include "framework/processor/Decibels.h"
#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{
    // Integer copies of the BandShape values, so they can be compared directly with the int shape
    // fields and passed to setBand.
    constexpr int bell = (int) BandShape::bell;
    constexpr int lowShelf = (int) BandShape::lowShelf;
    constexpr int highShelf = (int) BandShape::highShelf;
    constexpr int flatTop = (int) BandShape::flatTop;

    // Only sampleRate is set on the configuration; every setBand call below then passes
    // frequencies normalised to that rate (hz / rate).
    std::unique_ptr<BandConfiguration<double>> makeConfiguration (double rate)
    {
        auto c = std::make_unique<BandConfiguration<double>>();
        c->sampleRate = rate;
        return c;
    }

    // The edge of the analog band-pass (s/Q) / (s^2 + s/Q + 1) where its magnitude is 1/sqrt 2,
    // by bisection: below (lower) or above (upper) the centre, relative to it.
    double bandPassEdge (double q, bool upper)
    {
        // Each edge is searched relative to a centre of 1 rad/s: the upper edge in [1, 1e6] and
        // the lower edge in [1e-6, 1].
        double lo = upper ? 1.0 : 1e-6, hi = upper ? 1e6 : 1.0;

        // Two hundred halvings of a log range of at most twelve decades shrink the bracket far
        // below double precision, so the loop count is not a tuning value.
        for (int i = 0; i < 200; ++i)
        {
            // The midpoint is geometric because the band-pass magnitude is symmetric in log
            // frequency about its centre.
            const double mid = std::sqrt (lo * hi);
            // When the magnitude is above 1/sqrt 2, mid lies inside the passband. For the upper
            // edge that raises lo, and for the lower edge it lowers hi, so both searches close in
            // on the -3 dB crossing.
            const double m = std::abs (analogResponse (0.0, 1.0 / q, 0.0, 1.0, 1.0 / q, 1.0, mid));
            ((m > std::sqrt (0.5)) == upper ? lo : hi) = mid;
        }

        // The geometric mean of the final bracket is returned as the edge, as a ratio to the
        // centre.
        return std::sqrt (lo * hi);
    }

    // Clamps log10 of the frequency to [2, 4], which is 100 Hz to 10 kHz, and maps it linearly
    // from 1 down to 0. For example, 1 kHz gives l = 3 and a weight of 0.5, 50 Hz clamps to 1.0,
    // and 20 kHz clamps to 0.
    double expectedLinkWeight (double hz)
    {
        const double l = std::min (4.0, std::max (2.0, std::log10 (hz)));
        return 1.0 - (l - 2.0) / 2.0;
    }

    // The digital response of a band at gain g as the per-sample processing combines it.
    std::complex<double> digitalBand (const BandConfiguration<double>& c, int band, double g, double f)
    {
        // The shelf and Flat Top components are weighted by g, u², u and 1, which are the powers
        // 1, 2/3, 1/3 and 0 of g. For example, g = 8 gives u = 2 and weights 8, 4, 2 and 1.
        const double u = std::cbrt (g);

        switch (c.shapes[band])
        {
            case bell:
            {
                // y = x - BP (k y): H = 1 / (1 + k BP).
                const double k = 1.0 / g - 1.0;
                // The band-pass is unity at the centre, so there H = 1 / (1 + 1/g - 1) = g. With g
                // = 1, k is 0 and the band is transparent.
                return 1.0 / (1.0 + k * digitalResponse (c.bellSections[band].bandPass.coefficients, f));
            }
            case lowShelf:
            case highShelf:
            {
                const auto& s = c.shelves[band].components;
                std::complex<double> h[4];
                for (int i = 0; i < 4; ++i)
                    h[i] = cascadeResponse (s[i], f);

                // The low shelf puts the full gain on component 0, its low-pass part, so the DC
                // response is g. The high shelf mirrors this onto component 3. Because the four
                // components sum to one, g = 1 gives unity everywhere.
                return c.shapes[band] == lowShelf ? g * h[0] + u * u * h[1] + u * h[2] + h[3]
                                                  : h[0] + u * h[1] + u * u * h[2] + g * h[3];
            }
            case flatTop:
            {
                const auto& s = c.flatTops[band].components;
                std::complex<double> h[4];
                for (int i = 0; i < 4; ++i)
                    h[i] = cascadeResponse (s[i], f);

                // The Flat Top uses the low shelf's weighting, so its band-pass component 0
                // carries the full gain g at the centre.
                return g * h[0] + u * u * h[1] + u * h[2] + h[3];
            }
            default:
                // An unknown shape is treated as a transparent band.
                return 1.0;
        }
    }

    // Runs a fixed noise sequence through every filter of the band, whatever its shape, so their
    // running states become non-zero. The buffer is processed in place, so each filter hears the
    // previous filter's output. That is harmless here, because only non-zero history is needed.
    void feedNoise (BandConfiguration<double>& c, int band)
    {
        auto x = noise (64, 17);
        c.bellSections[band].bandPass.process (x.data(), x.data(), 64);
        c.detectorFilters[band].process (x.data(), 64);
        for (auto& s : c.shelves[band].components)
            s.process (x.data(), 64);
        for (auto& s : c.flatTops[band].components)
            s.process (x.data(), 64);
        c.halfSources[band].process (x.data(), x.data(), 64);
        c.attackSmoothers[band].process (x.data(), x.data(), 64);
    }
}

//==============================================================================
namespace
{
    // Sample rate and centre in Hz, the bandwidth setting passed to setBand, and a shape that is
    // either bell or flatTop.
    struct BandPassCase
    {
        double rate, hz, bw;
        int shape;
    };

    // GoogleTest uses this to print a readable name for each case in failure messages.
    void PrintTo (const BandPassCase& c, std::ostream* os)
    {
        *os << (c.shape == bell ? "bell_" : "flatTop_") << c.hz << "Hz_bw" << c.bw << "_at_" << c.rate << "Hz";
    }

    class BandPassShapes : public testing::TestWithParam<BandPassCase> {};
}

TEST_P (BandPassShapes, DesignQWidthAndLinkWeightFromTheBandEdges)
{
    const auto& p = GetParam();
    auto c = makeConfiguration (p.rate);
    const double f = p.hz / p.rate;
    // Band 1 only, so the active mask check below expects bit 1 alone (value 2).
    c->setBand (1, true, p.shape, f, p.bw, 0.7);

    EXPECT_EQ (c->activeMask, 2u);
    EXPECT_EQ (c->shapes[1], p.shape);
    EXPECT_TRUE (c->curvesChanged);

    // The same Q the design should derive from the bandwidth at this centre frequency, for this
    // shape.
    const double q = bandQFromBandwidth (p.bw, p.hz, p.shape);

    // The -3 dB edges of the analog band-pass, found numerically.
    const double lower = bandPassEdge (q, false), upper = bandPassEdge (q, true);
    // The width fraction is the square root of the edge ratio's share of three decades. For
    // example, edges a decade apart give sqrt (1/3), about 0.577. The Flat Top's width is 0.92
    // times this.
    const double width = std::sqrt (std::log (upper / lower) / std::log (1000.0));
    EXPECT_NEAR (c->widthFraction[1], p.shape == flatTop ? 0.92 * width : width, 1e-9);
    // The link weight follows the lower -3 dB edge in Hz, not the centre, so the relative edge is
    // scaled by p.hz.
    EXPECT_NEAR (c->linkWeight[1], expectedLinkWeight (lower * p.hz), 1e-9);

    if (p.shape == bell)
    {
        // Unity at the centre in both domains; the detector listens through the same band-pass.
        EXPECT_NEAR (std::abs (digitalResponse (c->bellSections[1].bandPass.coefficients, f)), 1.0, 1e-12);
        // Analog responses take radians per second, hence the 2π·hz argument.
        EXPECT_NEAR (std::abs (c->bellSections[1].analog.responseAt (2.0 * pi * p.hz)), 1.0, 1e-12);
        ASSERT_EQ (c->detectorFilters[1].size(), 1);
        // The detector section must carry the bell band-pass's own coefficients, so the checked
        // coefficient fields are compared exactly.
        EXPECT_EQ (c->detectorFilters[1][0].coefficients.b1, c->bellSections[1].bandPass.coefficients.b1);
        EXPECT_EQ (c->detectorFilters[1][0].coefficients.p2, c->bellSections[1].bandPass.coefficients.p2);
    }
    else
    {
        // The detector is the Flat Top's band-pass component, unity at the centre.
        ASSERT_EQ (c->detectorFilters[1].size(), 3);
        // The three detector sections together must give unity at the centre frequency.
        EXPECT_NEAR (std::abs (cascadeResponse (c->detectorFilters[1], f)), 1.0, 1e-9);
        EXPECT_EQ (c->flatTops[1].q, q);
        EXPECT_NEAR (c->flatTops[1].frequencyHz, p.hz, 1e-9);
    }

    // Harmonic sources: band-passes of Q 0.7 at half and a third of the frequency.
    EXPECT_NEAR (std::abs (digitalResponse (c->halfSources[1].coefficients, f / 2.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (digitalResponse (c->thirdSources[1].coefficients, f / 3.0)), 1.0, 1e-12);
}

// The cases cover band rates from 88.2 kHz to 384 kHz, narrow to very wide bandwidths, and centres
// from 50 Hz to 20 kHz.
INSTANTIATE_TEST_SUITE_P (Bands, BandPassShapes, testing::Values (
    BandPassCase { 88200.0, 1000.0, 10.0, bell },   // Q = 1000 / (132.7 * 10) * pi/2, about 1.18
    BandPassCase { 88200.0, 50.0, 1.0, bell },      // Q from 100 Hz
    BandPassCase { 176400.0, 8000.0, 2.5, bell },
    BandPassCase { 384000.0, 20000.0, 100.0, bell },
    BandPassCase { 96000.0, 1000.0, 10.0, flatTop },
    BandPassCase { 192000.0, 120.0, 1.5, flatTop }));

TEST (BandConfiguration, ABellWhoseLowerEdgeIsOneKilohertzHasLinkWeightOneHalf)
{
    auto c = makeConfiguration (88200.0);
    // A first guess at Q at 1.6 kHz. Q barely changes with centre frequency near here, so one
    // refinement is enough.
    const double q = bandQFromBandwidth (4.0, 1600.0, bell);
    // Centre frequency whose lower edge lands on 1 kHz for this Q (Q is flat in fc near here).
    const double centre = 1000.0 / bandPassEdge (q, false);
    const double qAtCentre = bandQFromBandwidth (4.0, centre, bell);
    // The lower edge is recomputed with the Q at the chosen centre. The expected weight is then
    // exact even if the edge is not quite 1 kHz, and it lands near 0.5 because log10 (1000) = 3.
    const double edge = centre * bandPassEdge (qAtCentre, false);

    c->setBand (0, true, bell, centre / 88200.0, 4.0, 0.7);
    EXPECT_NEAR (c->linkWeight[0], 1.0 - (std::log10 (edge) - 2.0) / 2.0, 1e-9);
    EXPECT_NEAR (c->linkWeight[0], 0.5, 0.01);
}

TEST (BandConfiguration, ShelfWidthAndLinkWeight)
{
    struct Case { double rate, hz; int shape; double width, link; };
    // Low-shelf width is sqrt (log (hz/20) / log 1000), and high-shelf width is sqrt (log
    // (20000/hz) / log 1000). For example, 632.46 Hz is 1.5 decades above 20 Hz, giving sqrt
    // (0.5). The low shelf's link weight is 1 in every case here. The high shelf's weight follows
    // the 100 Hz to 10 kHz rule.
    const Case cases[] = {
        { 88200.0, 20.0, lowShelf, 0.0, 1.0 },
        { 88200.0, 632.4555320336759, lowShelf, std::sqrt (0.5), 1.0 },
        { 88200.0, 20000.0, lowShelf, 1.0, 1.0 },
        { 96000.0, 20000.0, highShelf, 0.0, 0.0 },
        { 96000.0, 10000.0, highShelf, std::sqrt (std::log (2.0) / std::log (1000.0)), 0.0 },
        { 96000.0, 1000.0, highShelf, std::sqrt (std::log (20.0) / std::log (1000.0)), 0.5 },
        { 192000.0, 100.0, highShelf, std::sqrt (std::log (200.0) / std::log (1000.0)), 1.0 }
    };

    for (const auto& k : cases)
    {
        auto c = makeConfiguration (k.rate);
        c->setBand (2, true, k.shape, k.hz / k.rate, 1.0, 0.9);
        EXPECT_NEAR (c->widthFraction[2], k.width, 1e-7) << k.hz;
        EXPECT_NEAR (c->linkWeight[2], k.link, 1e-12) << k.hz;
        EXPECT_EQ (c->shelves[2].lowShelf, k.shape == lowShelf);
        // For shelves, the last setBand argument is stored as the shelf Q.
        EXPECT_EQ (c->shelves[2].q, 0.9);
        ASSERT_EQ (c->detectorFilters[2].size(), 2);

        // The detector hears the shelf's low-pass (F0) or high-pass (F3) component.
        const double f = k.hz / k.rate;
        const auto& component = c->shelves[2].components[k.shape == lowShelf ? 0 : 3];
        // The probes sit a decade below the corner, at the corner, and three times above it. The
        // top probe is capped at 0.45 to stay below Nyquist (0.5).
        for (double probe : { f / 10.0, f, std::min (0.45, f * 3.0) })
            EXPECT_EQ (cascadeResponse (c->detectorFilters[2], probe), cascadeResponse (component, probe));
    }
}

TEST (BandConfiguration, LowShelfHarmonicSourcesAreALowPassAtTheShelf)
{
    auto c = makeConfiguration (88200.0);
    const double f = 300.0 / 88200.0;
    // A shelf Q of 2 is above sqrt 1/2, so the sources should use the capped Q. The second call
    // below, with Q 0.5, should keep 0.5.
    c->setBand (0, true, lowShelf, f, 1.0, 2.0);
    const auto lp = designLowPass (f, 0.7071067811865476);   // Q limited to sqrt 1/2
    EXPECT_EQ (c->halfSources[0].coefficients.b0, lp.b0);
    EXPECT_EQ (c->thirdSources[0].coefficients.p2, lp.p2);

    c->setBand (0, true, lowShelf, f, 1.0, 0.5);
    EXPECT_EQ (c->halfSources[0].coefficients.p2, designLowPass (f, 0.5).p2);
}

//==============================================================================
TEST (BandConfiguration, ComponentsSumToOneSoUnityGainIsTransparent)
{
    // Summing the four unweighted component responses must give 1 at every probe frequency, for
    // both shelf types and the Flat Top. That makes unity gain transparent, and it is what the
    // g-weighting in digitalBand relies on.
    for (double rate : { 88200.0, 384000.0 })
        for (double hz : { 40.0, 1000.0, 15000.0 })
        {
            auto c = makeConfiguration (rate);
            c->setBand (0, true, lowShelf, hz / rate, 1.0, 0.7);
            c->setBand (1, true, highShelf, hz / rate, 1.0, 2.0);
            c->setBand (2, true, flatTop, hz / rate, 3.0, 0.7);

            // Probes step geometrically by 1.7 from 1e-4 of the rate up to just below Nyquist,
            // about fifteen points.
            for (double f = 1e-4; f < 0.5; f *= 1.7)
            {
                std::complex<double> shelfSum, highSum, flatSum;
                for (int k = 0; k < 4; ++k)
                {
                    shelfSum += cascadeResponse (c->shelves[0].components[k], f);
                    highSum += cascadeResponse (c->shelves[1].components[k], f);
                    flatSum += cascadeResponse (c->flatTops[2].components[k], f);
                }

                // Coefficient rounding grows with (rate / hz)^3 in these third-order sets.
                EXPECT_NEAR (std::abs (shelfSum - 1.0), 0.0, 1e-8) << rate << " " << hz << " " << f;
                EXPECT_NEAR (std::abs (highSum - 1.0), 0.0, 1e-8) << rate << " " << hz << " " << f;
                EXPECT_NEAR (std::abs (flatSum - 1.0), 0.0, 1e-8) << rate << " " << hz << " " << f;
            }
        }
}

TEST (BandConfiguration, DisplayCurvesAreTheProcessedResponseAtTheWarpedFrequency)
{
    // The response curve is analog in Hz; the processing is its bilinear image prewarped at the
    // band frequency, so the two agree exactly at the warped frequency.
    const double rate = 176400.0;

    for (int shape : { bell, lowShelf, highShelf, flatTop })
        for (double hz : { 60.0, 1000.0, 12000.0 })
            for (double g : { 0.125, 0.7, 1.0, 2.0 })
            {
                auto c = makeConfiguration (rate);
                const double f0 = hz / rate;
                // The same design is checked across every shape, three band frequencies, and gains
                // that cut, leave unchanged and boost.
                c->setBand (0, true, shape, f0, 2.0, 0.8);

                BandCurves curves;
                // Band 0 is selected with no wideband bands and its displayed gain set to g. The
                // other two gains are unity and their bands are inactive.
                c->getBandCurves (curves, 0, 0u, { g, 1.0, 1.0 });

                for (double f = 2e-4; f < 0.45; f *= 1.5)
                {
                    const auto digital = digitalBand (*c, 0, g, f);
                    // The digital frequency is mapped through warpedFrequency and scaled by 2π
                    // times the band frequency, giving the rad/s point at which the analog curve
                    // should equal the digital response.
                    const double w = 2.0 * pi * hz * warpedFrequency (f, f0);
                    const auto analog = curves.response.responseAt (w);
                    // The tolerance is relative to the curve's magnitude, so deep cuts such as g =
                    // 0.125 are checked as strictly as boosts.
                    EXPECT_NEAR (std::abs (digital - analog), 0.0, 1e-8 * std::abs (analog))
                        << shape << " " << hz << " " << g << " " << f;
                }

                // g at the centre (Bell, Flat Top) or the shelved end. The first-order parts put a
                // cancelling pole and zero on z = -1, so the high shelf's end is read from the curve.
                if (shape == highShelf)
                    EXPECT_NEAR (std::abs (curves.response.responseAt (2.0 * pi * 1e12)), g, 1e-6 * g) << hz;
                else
                    EXPECT_NEAR (std::abs (digitalBand (*c, 0, g, shape == lowShelf ? 0.0 : f0)), g,
                                 (shape == lowShelf ? 1e-7 : 1e-9) * g) << shape << " " << hz;   // 1 - p1 - p2 is tiny at DC
            }
}

namespace
{
    // Shape and band frequency in Hz, the frequency in Hz of the probe sine, and the constant
    // per-sample gain applied.
    struct ProcessCase
    {
        int shape;
        double hz, probeHz, g;
    };

    void PrintTo (const ProcessCase& c, std::ostream* os)
    {
        *os << "shape" << c.shape << "_" << c.hz << "Hz_probe" << c.probeHz << "Hz_gain" << c.g;
    }

    class DynamicProcessing : public testing::TestWithParam<ProcessCase> {};
}

TEST_P (DynamicProcessing, ASteadySineComesOutAtTheCurveGain)
{
    const auto& p = GetParam();
    const double rate = 88200.0;
    auto c = makeConfiguration (rate);
    c->setBand (0, true, p.shape, p.hz / rate, 3.0, 0.7);

    BandCurves curves;
    c->getBandCurves (curves, 0, 0u, { p.g, 1.0, 1.0 });

    // One second of signal at the band rate.
    const int n = 88200;
    const double f = p.probeHz / rate;
    const auto x = sine (n, f, 1.0);
    std::vector<double> y (x.size());
    // The per-sample gain array is filled with one constant, so the filter should settle to a
    // steady response at the curve's gain.
    double gains[SampleBlock<double>::capacity];
    for (auto& g : gains)
        g = p.g;

    // Processing uses 32-sample blocks. 88200 is not a multiple of 32, so the last block holds the
    // remaining 8 samples.
    for (size_t pos = 0; pos < x.size(); pos += 32)
    {
        SampleBlock<double> block;
        block.count = (int) std::min<size_t> (32, x.size() - pos);
        for (int i = 0; i < block.count; ++i)
            block[i] = x[pos + (size_t) i];

        // No bell case is listed, so only the Flat Top and shelf processing are exercised. One
        // shelf path serves both shelf types through the shelf's own low/high flag.
        if (p.shape == flatTop)
            c->flatTops[0].process (block, gains);
        else
            c->shelves[0].process (block, gains);

        for (int i = 0; i < block.count; ++i)
            y[pos + (size_t) i] = block[i];
    }

    // Amplitude over the last 20000 samples by correlation with sine and cosine.
    double s = 0.0, k = 0.0;
    // The first 68200 samples are skipped, so the settling transient does not enter the
    // measurement.
    const int from = n - 20000;
    for (int i = from; i < n; ++i)
    {
        s += y[(size_t) i] * std::sin (2.0 * pi * f * i);
        k += y[(size_t) i] * std::cos (2.0 * pi * f * i);
    }

    // A sine of amplitude A correlates to about A·N/2 over N samples. Combining the sine and
    // cosine sums with hypot makes the result independent of the probe's phase.
    const double amplitude = 2.0 * std::hypot (s, k) / (n - from);
    const double expected = std::abs (curves.response.responseAt (2.0 * pi * p.hz * warpedFrequency (f, p.hz / rate)));
    // The steady amplitude must be within 0.2% of the display curve at the warped frequency.
    EXPECT_NEAR (amplitude, expected, 2e-3 * expected);
}

INSTANTIATE_TEST_SUITE_P (Shapes, DynamicProcessing, testing::Values (
    ProcessCase { lowShelf, 500.0, 100.0, 8.0 },
    ProcessCase { lowShelf, 500.0, 2000.0, 0.25 },
    ProcessCase { highShelf, 2000.0, 8000.0, 0.5 },
    ProcessCase { flatTop, 1000.0, 1000.0, 4.0 },
    ProcessCase { flatTop, 1000.0, 700.0, 0.2 }));

//==============================================================================
TEST (BandConfiguration, RedesignsKeepTheRunningStates)
{
    auto c = makeConfiguration (96000.0);
    c->setBand (0, true, bell, 1000.0 / 96000.0, 5.0, 0.7);
    c->setTiming (0, 0.3);
    // States are first made non-zero, so that equal values after the redesign show they were kept,
    // not reset to zero.
    feedNoise (*c, 0);

    // Copies taken before the redesign to compare against.
    const auto bandPass = c->bellSections[0].bandPass;
    const auto detector = c->detectorFilters[0][0];
    const auto half = c->halfSources[0];
    const auto attack = c->attackSmoothers[0];

    c->setBand (0, true, bell, 1500.0 / 96000.0, 3.0, 0.7);
    c->setTiming (0, 0.8);

    // Coefficients must change with the new frequency and bandwidth, while the history values
    // below must stay the same.
    EXPECT_NE (c->bellSections[0].bandPass.coefficients.b0, bandPass.coefficients.b0);
    EXPECT_EQ (c->bellSections[0].bandPass.y1, bandPass.y1);
    EXPECT_EQ (c->bellSections[0].bandPass.x2, bandPass.x2);
    EXPECT_EQ (c->detectorFilters[0][0].y2, detector.y2);
    EXPECT_EQ (c->halfSources[0].y1, half.y1);
    EXPECT_EQ (c->attackSmoothers[0].y1, attack.y1);
    // setTiming redesigns the attack smoother's coefficients but keeps its output history.
    EXPECT_NE (c->attackSmoothers[0].coefficients.b0, attack.coefficients.b0);

    // Shelf and Flat Top components too.
    c->setBand (1, true, flatTop, 200.0 / 96000.0, 5.0, 0.7);
    feedNoise (*c, 1);
    // Section 1 of component 2 of the Flat Top set, used as a sample of the shelf and Flat Top
    // component filters.
    const auto component = c->flatTops[1].components[2][1];
    c->setBand (1, true, flatTop, 300.0 / 96000.0, 5.0, 0.7);
    EXPECT_EQ (c->flatTops[1].components[2][1].y1, component.y1);
    EXPECT_NE (c->flatTops[1].components[2][1].coefficients.b0, component.coefficients.b0);
}

TEST (BandConfiguration, DeactivatingKeepsTheDesignAndAShapeChangeKeepsTheOtherRecords)
{
    auto c = makeConfiguration (88200.0);
    c->setBand (2, true, lowShelf, 200.0 / 88200.0, 1.0, 0.7);
    const auto shelf = c->shelves[2].components[0][0].coefficients;
    // The flag is cleared first, so the check below proves that deactivating sets it again.
    c->curvesChanged = false;

    // Deactivating passes a new shape and frequency, yet the stored shape and shelf design must
    // stay as they were. Only the active bit and the change flag react.
    c->setBand (2, false, highShelf, 5000.0 / 88200.0, 1.0, 2.0);
    EXPECT_EQ (c->activeMask, 0u);
    EXPECT_TRUE (c->curvesChanged);
    EXPECT_EQ (c->shapes[2], lowShelf);
    EXPECT_EQ (c->shelves[2].components[0][0].coefficients.b0, shelf.b0);
    EXPECT_TRUE (c->shelves[2].lowShelf);

    // Switching the band to Flat Top updates the detector to three sections but leaves the shelf
    // record's coefficients untouched.
    c->setBand (2, true, flatTop, 1000.0 / 88200.0, 1.0, 0.7);
    EXPECT_EQ (c->activeMask, 4u);
    EXPECT_EQ (c->shelves[2].components[0][0].coefficients.b0, shelf.b0);
    EXPECT_EQ (c->detectorFilters[2].size(), 3);
}

TEST (BandConfiguration, SettersAndCurvesDoNotAllocate)
{
    auto c = makeConfiguration (352800.0);
    BandCurves curves;

    // Every allocation made while this counter is in scope is counted. Shape switches, timing
    // changes, curve building, output gain and the tilt redesign must all total zero.
    testing_support::ScopedAllocationCounter allocations;

    for (int shape : { bell, lowShelf, highShelf, flatTop, bell, flatTop, lowShelf })
        for (int band = 0; band < 3; ++band)
        {
            c->setBand (band, true, shape, (500.0 + 100 * band) / 352800.0, 2.0, 0.7);
            c->setTiming (band, 0.1 * shape);
            c->getBandCurves (curves, band, 1u, { 0.5, 2.0, 1.5 });
            curves.applyOutputGain (0.9);
        }

    c->tiltFilter.setSlope (1000.0 / 352800.0, 1.7781774119700064);
    EXPECT_EQ (allocations.count(), 0u);
}

//==============================================================================
namespace
{
    // Slope setting, band rate, and the expected response in dB at 100 Hz and 10 kHz.
    struct TiltCase
    {
        double slope, rate;
        double db100, db10k;
    };

    void PrintTo (const TiltCase& c, std::ostream* os) { *os << "slope" << c.slope << "_at_" << c.rate << "Hz"; }

    class Tilt : public testing::TestWithParam<TiltCase> {};

    double tiltGain (double targetSlope)
    {
        // A slope of 3 gives 3.01 - 3.01 = 0 dB per octave and so unity gain, which is why the
        // slope-3 cases expect 0 dB. The octave figure times log2 10 gives decibels per decade.
        const double perOctave = targetSlope * 1.0033333333333332 - 3.01;
        return decibelsToGain (perOctave * std::log2 (10.0));
    }

    // The analog tilt from the published shelf forms (A = sqrt gain): a low shelf of 1/gain at
    // a tenth of the pivot times sqrt gain, high shelves of gain at the pivot and ten times it
    // divided by sqrt gain each.
    double analogTiltDecibels (double gain, double hzOverPivot)
    {
        const double q = 0.428762;
        const auto lowShelfAt = [q] (double g, double w)
        {
            const double A = std::sqrt (g), r = std::sqrt (A);
            return analogResponse (A, A * r / q, A * A, A, r / q, 1.0, w);
        };
        const auto highShelfAt = [q] (double g, double w)
        {
            const double A = std::sqrt (g), r = std::sqrt (A);
            return analogResponse (A * A, A * r / q, A, 1.0, r / q, A, w);
        };

        // The three normalisations net to 1/sqrt gain, which makes the product 0 dB at the pivot
        // (hzOverPivot = 1), as checked below.
        const auto h = lowShelfAt (1.0 / gain, hzOverPivot * 10.0) * std::sqrt (gain)
                     * highShelfAt (gain, hzOverPivot) / std::sqrt (gain)
                     * highShelfAt (gain, hzOverPivot / 10.0) / std::sqrt (gain);
        return decibels (h);
    }
}

TEST_P (Tilt, TiltsAboutTheKilohertzPivot)
{
    const auto& p = GetParam();
    const double gain = tiltGain (p.slope);

    // The analog target.
    EXPECT_NEAR (analogTiltDecibels (gain, 0.1), p.db100, 0.005);
    EXPECT_NEAR (analogTiltDecibels (gain, 1.0), 0.0, 1e-9);
    EXPECT_NEAR (analogTiltDecibels (gain, 10.0), p.db10k, 0.005);

    // The digital filter at the band rate: the bilinear images are exact at the three shelf
    // frequencies and drift by under 0.02 dB at 10 kHz at the lowest band rate.
    TiltFilter<double> tilt;
    tilt.setSlope (1000.0 / p.rate, gain);
    // Designing a slope must leave exactly three sections.
    ASSERT_EQ (tilt.size(), 3);
    EXPECT_NEAR (decibels (cascadeResponse (tilt, 100.0 / p.rate)), p.db100, 0.02);
    EXPECT_NEAR (decibels (cascadeResponse (tilt, 1000.0 / p.rate)), 0.0, 0.02);
    EXPECT_NEAR (decibels (cascadeResponse (tilt, 10000.0 / p.rate)), p.db10k, 0.02);
}

INSTANTIATE_TEST_SUITE_P (Slopes, Tilt, testing::Values (
    TiltCase { 6.0, 88200.0, -9.82, 9.82 },
    TiltCase { 6.0, 96000.0, -9.82, 9.82 },
    TiltCase { 6.0, 176400.0, -9.82, 9.82 },
    TiltCase { 6.0, 384000.0, -9.82, 9.82 },
    TiltCase { 4.5, 88200.0, -4.914, 4.914 },
    TiltCase { 4.5, 352800.0, -4.914, 4.914 },
    TiltCase { 3.0, 88200.0, 0.0, 0.0 },
    TiltCase { 3.0, 192000.0, 0.0, 0.0 }));

TEST (TiltFilterState, SetSlopeKeepsTheStateOfTheKeptSection)
{
    TiltFilter<double> tilt;
    // A default TiltFilter holds a single section. setSlope grows it to three, and only the
    // existing section keeps its state.
    ASSERT_EQ (tilt.size(), 1);
    auto x = noise (40, 5);
    tilt.process (x.data(), 40);
    const auto first = tilt[0];

    tilt.setSlope (1000.0 / 96000.0, 3.16);
    ASSERT_EQ (tilt.size(), 3);
    EXPECT_EQ (tilt[0].y1, first.y1);
    EXPECT_EQ (tilt[0].x2, first.x2);
    // The added sections start from zero state.
    EXPECT_EQ (tilt[1].y1, 0.0);
    EXPECT_EQ (tilt[2].x1, 0.0);
}

//==============================================================================
TEST (BandConfiguration, TimingAt88200Hertz)
{
    struct Case { double x, attack, release, fa, fr; };
    // Attack runs from 1 ms to 250 ms and release from 1 ms to 140 ms, interpolated geometrically.
    // For example, at x = 0.5 the attack is sqrt (0.001 × 0.25), about 15.8 ms.
    const Case cases[] = {
        { 0.0, 0.001, 0.001, 0.0050223976480390295, 0.0050223976480390295 },
        { 0.5, 0.015811388300841897, 0.011832159566199232, 0.0003176239825071527, 0.00042444298586890017 },
        { 1.0, 0.25, 0.14, 2.0088299340386258e-5, 3.5871963188576404e-5 }
    };

    const double rate = 88200.0;
    auto c = makeConfiguration (rate);

    for (const auto& k : cases)
    {
        EXPECT_NEAR (BandConfiguration<double>::attackTime (k.x), k.attack, 1e-14 * k.attack);
        EXPECT_NEAR (BandConfiguration<double>::releaseTime (k.x), k.release, 1e-14 * k.release);

        c->setTiming (1, k.x);
        // Cutoffs are stored normalised to the band rate.
        EXPECT_NEAR (c->attackCutoff[1], k.fa, 1e-12 * k.fa);
        EXPECT_NEAR (c->releaseCutoff[1], k.fr, 1e-12 * k.fr);

        const auto a = designOnePoleLowPass (k.fa, true);
        EXPECT_NEAR (c->attackSmoothers[1].coefficients.b0, a.b0, 1e-12 * a.b0);
        EXPECT_NEAR (c->attackSmoothers[1].coefficients.p, a.p, 1e-15);
        EXPECT_NEAR (c->releaseFollowers[1].coefficients.b0, designOnePoleLowPass (k.fr, true).b0, 1e-12 * a.b0);

        // The cutoff is the -3 dB point of a moving average over the attack time.
        const double n = k.attack * rate;
        const double movingAverage = std::abs (std::sin (pi * k.fa * n) / (n * std::sin (pi * k.fa)));
        EXPECT_NEAR (movingAverage, std::sqrt (0.5), 1e-5);
    }
}

//==============================================================================
TEST (BandCurvesFromBands, NoActiveBandGivesTheOutputGainAlone)
{
    auto c = makeConfiguration (88200.0);
    BandCurves curves;
    // With no band active, both curves come back empty.
    c->getBandCurves (curves, 0, 0u, { 1.0, 1.0, 1.0 });
    EXPECT_TRUE (curves.detector.isEmpty());
    EXPECT_TRUE (curves.response.isEmpty());

    // The output gain is added as a single constant section, b0 = gain over a0 = 1.
    curves.applyOutputGain (1.5);
    ASSERT_EQ (curves.response.size(), 1);
    EXPECT_EQ (curves.response[0].b0, 1.5);
    EXPECT_EQ (curves.response[0].a0, 1.0);
}

TEST (BandCurvesFromBands, WidebandBandsMultiplyTheirGains)
{
    auto c = makeConfiguration (88200.0);
    c->setBand (0, true, bell, 0.01, 1.0, 0.7);
    c->setBand (2, true, flatTop, 0.02, 1.0, 0.7);

    BandCurves curves;
    // The mask 0b101 shows bands 0 and 2 as flat gains of 0.5 and 3. Band 1 is inactive, so its
    // gain of 7 is ignored. Each flat band adds one section.
    c->getBandCurves (curves, 1, 0b101u, { 0.5, 7.0, 3.0 });
    EXPECT_TRUE (curves.detector.isEmpty());   // band 1 is not active
    ASSERT_EQ (curves.response.size(), 2);

    curves.applyOutputGain (2.0);
    for (double w : { 1.0, 1000.0, 1e5 })
        EXPECT_NEAR (std::abs (curves.response.responseAt (w)), 0.5 * 3.0 * 2.0, 1e-14);
}

TEST (BandCurvesFromBands, DetectorCurveIsTheSelectedBandsShape)
{
    const double rate = 96000.0;
    auto c = makeConfiguration (rate);
    c->setBand (0, true, bell, 1000.0 / rate, 2.0, 0.7);
    c->setBand (1, true, lowShelf, 200.0 / rate, 2.0, 0.7);
    c->setBand (2, true, highShelf, 5000.0 / rate, 2.0, 0.7);

    BandCurves curves;
    c->getBandCurves (curves, 0, 0u, { 1.0, 1.0, 1.0 });
    ASSERT_EQ (curves.detector.size(), 1);
    EXPECT_NEAR (std::abs (curves.detector.responseAt (2.0 * pi * 1000.0)), 1.0, 1e-12);
    // The bell adds one section and each shelf adds two.
    EXPECT_EQ (curves.response.size(), 1 + 2 + 2);

    c->getBandCurves (curves, 1, 0u, { 1.0, 1.0, 1.0 });
    EXPECT_EQ (curves.detector, c->shelves[1].analogF0Hz);
    EXPECT_NEAR (std::abs (curves.detector.responseAt (0.0)), 1.0, 1e-15);               // low-pass

    c->getBandCurves (curves, 2, 0u, { 1.0, 1.0, 1.0 });
    EXPECT_EQ (curves.detector, c->shelves[2].analogF3Hz);
    EXPECT_NEAR (std::abs (curves.detector.responseAt (2.0 * pi * 5e9)), 1.0, 1e-6);      // high-pass

    c->setBand (2, true, flatTop, 3000.0 / rate, 2.0, 0.7);
    c->getBandCurves (curves, 2, 0u, { 1.0, 1.0, 1.0 });
    EXPECT_EQ (curves.detector, c->flatTops[2].analogF0Hz);
    EXPECT_NEAR (std::abs (curves.detector.responseAt (2.0 * pi * 3000.0)), 1.0, 1e-12);

    // Unity displayed gains give a flat response, whatever the shapes.
    for (double hz : { 20.0, 1000.0, 20000.0 })
        EXPECT_NEAR (std::abs (curves.response.responseAt (2.0 * pi * hz)), 1.0, 1e-12);

    // And the whole set survives the trip to the editor.
    BandCurves back;
    // Converting to a var and back must reproduce both curves exactly.
    back.fromVar (curves.toVar());
    EXPECT_EQ (back.detector, curves.detector);
    EXPECT_EQ (back.response, curves.response);
}

TEST (BandCurvesFromBands, StereoConfigurationDesignsTheSameCoefficients)
{
    // One configuration is instantiated with S_Sample and one with double. The designed
    // coefficients and curves are compared exactly, so they must be bit-identical.
    BandConfiguration<S_Sample> stereo;
    BandConfiguration<double> mono;
    stereo.sampleRate = mono.sampleRate = 192000.0;

    for (int shape : { bell, lowShelf, highShelf, flatTop })
    {
        stereo.setBand (1, true, shape, 0.01, 2.0, 0.7);
        mono.setBand (1, true, shape, 0.01, 2.0, 0.7);
        ASSERT_EQ (stereo.detectorFilters[1].size(), mono.detectorFilters[1].size());

        // Only b0 and p1 of each detector section are compared.
        for (int i = 0; i < mono.detectorFilters[1].size(); ++i)
        {
            EXPECT_EQ (stereo.detectorFilters[1][i].coefficients.b0, mono.detectorFilters[1][i].coefficients.b0);
            EXPECT_EQ (stereo.detectorFilters[1][i].coefficients.p1, mono.detectorFilters[1][i].coefficients.p1);
        }

        BandCurves a, b;
        stereo.getBandCurves (a, 1, 0u, { 1.0, 0.5, 1.0 });
        mono.getBandCurves (b, 1, 0u, { 1.0, 0.5, 1.0 });
        EXPECT_EQ (a.response, b.response);
        EXPECT_EQ (a.detector, b.detector);
    }
}
