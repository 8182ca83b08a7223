#include "product/editor/AnalyzerCurveProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Curve = AnalyzerCurveProcessor;
    constexpr double floorDb = Curve::floorDb;

    // A frame in the analyser's layout from bin frequencies and per-bin (re, im) of both channels.
    struct Bin { double frequency, reL, imL, reR, imR; };

    SpectrumFrame frameOf (const std::vector<Bin>& bins)
    {
        SpectrumFrame frame;

        for (const auto& b : bins)
            frame.push_back (b.frequency);

        for (const auto& b : bins)
            frame.insert (frame.end(), { b.reL, b.imL, b.reR, b.imR });

        return frame;
    }

    // Bins every spacing Hz up to top, each at the given level in dB on both channels.
    SpectrumFrame flatFrame (double level, double spacing = 5.0, double top = 24000.0)
    {
        std::vector<Bin> bins;
        const double amplitude = std::pow (10.0, level / 20.0);

        for (double f = 0.0; f <= top; f += spacing)
            bins.push_back ({ f, amplitude, 0.0, 0.0, 0.0 });

        return frameOf (bins);
    }

    Curve displayCurve (int smoothingMode = Curve::rawSmoothing)
    {
        Curve c;
        c.buildFrequencyGrid (4.0, 28800.0, 5.0);
        c.prepareOutput();
        c.setBallistics (100.0, 0.65);
        c.setSmoothingMode (smoothingMode);
        return c;
    }

    size_t indexOf (const Curve& c, double frequency)
    {
        const auto& g = c.getGrid();
        return (size_t) (std::min_element (g.begin(), g.end(), [&] (double a, double b)
                                           { return std::abs (a - frequency) < std::abs (b - frequency); }) - g.begin());
    }
}

//==============================================================================
TEST (AnalyzerCurveProcessor, GridIsHarmonicBelowAndLogarithmicAbove)
{
    // (4 Hz, 1.2 x Nyquist, 5 Hz) as the editor builds it at 44.1, 48 and 96 kHz.
    struct Case { double rate; size_t points; double lastHarmonic; };
    const Case cases[] { { 44100.0, 560, 575.0 }, { 48000.0, 566, 570.0 }, { 96000.0, 607, -1.0 } };

    for (const auto& c : cases)
    {
        Curve curve;
        const double top = Curve::gridTopFrequency (c.rate);
        ASSERT_TRUE (curve.buildFrequencyGrid (4.0, top, 5.0));
        const auto& g = curve.getGrid();
        ASSERT_EQ (g.size(), c.points) << c.rate;
        EXPECT_EQ (g.front(), 5.0);
        EXPECT_NEAR (g.back(), top, top * 1e-12);

        if (c.lastHarmonic > 0.0)
        {
            const auto harmonics = (size_t) (c.lastHarmonic / 5.0);

            for (size_t i = 0; i < harmonics; ++i)
                EXPECT_EQ (g[i], 5.0 * (i + 1)) << i;

            // The logarithmic part steps by ln (top / 4) / 1023, from within two steps above
            // the last harmonic.
            const double logStep = std::log (top / 4.0) / 1023.0;
            EXPECT_GT (g[harmonics], c.lastHarmonic);
            EXPECT_LT (std::log (g[harmonics] / c.lastHarmonic), 2.0 * logStep);
            EXPECT_NEAR (std::log (g[harmonics + 1] / g[harmonics]), logStep, 1e-12);
        }

        // Bands tile the axis at the geometric midpoints, the ends mirrored.
        const auto& bands = curve.getBands();
        const size_t n = g.size();

        for (size_t i = 0; i < n; ++i)
        {
            const double lower = i > 0 ? std::sqrt (g[i - 1] * g[i]) : g[0] * std::sqrt (g[0] / g[1]);
            const double upper = i + 1 < n ? std::sqrt (g[i] * g[i + 1]) : g[i] * std::sqrt (g[i] / g[i - 1]);
            EXPECT_NEAR (bands[i].lower, lower, lower * 1e-12) << i;
            EXPECT_NEAR (bands[i].upper, upper, upper * 1e-12) << i;
            EXPECT_NEAR (curve.getBandWidths()[i], std::log (upper / lower), 1e-12) << i;
        }
    }

    // No spacing: 1024 logarithmic points from min to max.
    Curve log;
    ASSERT_TRUE (log.buildFrequencyGrid (4.0, 28800.0, 0.0));
    ASSERT_EQ (log.getGrid().size(), 1024u);
    EXPECT_NEAR (log.getGrid().front(), 4.0, 1e-12);
    EXPECT_NEAR (log.getGrid().back(), 28800.0, 1e-8);
}

TEST (AnalyzerCurveProcessor, ARateOfZeroNeverReachesTheGrid)
{
    // Before the host prepares the plug-in its rate reads 0: the grid is built for 44.1 kHz.
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_EQ (Curve::gridTopFrequency (rate), 26460.0) << rate;

    struct Top { double rate, top; };
    const Top tops[] { { 22050.0, 13230.0 }, { 48000.0, 28800.0 }, { 88200.0, 52920.0 }, { 176400.0, 105840.0 },
                        { 192000.0, 115200.0 }, { 330000.0, 198000.0 }, { 384000.0, 198000.0 }, { 44100.5, 26460.0 } };

    for (const auto& c : tops)
        EXPECT_EQ (Curve::gridTopFrequency (c.rate), c.top) << c.rate;

    // A range that would mean logarithms of 0 or a grid of NaN is refused and changes nothing.
    auto curve = displayCurve();
    const auto grid = curve.getGrid();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case { double min, max, spacing; };
    const Case cases[] { { 4.0, 0.0, 5.0 }, { 0.0, 28800.0, 5.0 }, { 4.0, 4.0, 5.0 }, { 4.0, nan, 5.0 },
                         { nan, 100.0, 5.0 }, { 4.0, 28800.0, -5.0 }, { 4.0, 28800.0, nan } };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (curve.buildFrequencyGrid (c.min, c.max, c.spacing)) << c.min << " " << c.max << " " << c.spacing;
        EXPECT_EQ (curve.getGrid(), grid);
    }

    // A processor never built shows nothing rather than failing.
    Curve unbuilt;
    EXPECT_FALSE (unbuilt.buildFrequencyGrid (4.0, 0.0, 5.0));
    unbuilt.processFrame (flatFrame (-20.0));
    unbuilt.updateBallistics();
    std::vector<double> out { 1.0 };
    unbuilt.computeOutput (out);
    EXPECT_TRUE (out.empty());
}

//==============================================================================
TEST (AnalyzerCurveProcessor, BinsReachGridPointsByTheLoudestInBandOrInterpolation)
{
    auto curve = displayCurve();

    // Grid point 100 Hz has the band 97.47 ... 102.47 Hz and 200 Hz 197.5 ... 202.5 Hz.
    const auto p100 = indexOf (curve, 100.0), p200 = indexOf (curve, 200.0), p300 = indexOf (curve, 300.0);
    ASSERT_EQ (curve.getGrid()[p100], 100.0);
    ASSERT_EQ (curve.getGrid()[p200], 200.0);

    // Power = the louder channel: left 3^2 + 4^2 = 25, right 2^2 = 4.
    curve.processFrame (frameOf ({
        { 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 97.0, 100.0, 0.0, 0.0, 0.0 },   // left of the band: not counted
        { 99.0, 0.1, 0.0, 0.0, 0.2 },
        { 100.0, 3.0, 4.0, 2.0, 0.0 },
        { 101.0, 0.0, 0.3, 0.1, 0.0 },
        { 103.0, 0.0, 0.0, 0.0, 100.0 },  // right of the band
        { 190.0, 1.0, 0.0, 0.0, 0.0 },    // no bin within 197.5 ... 202.5 Hz: power 1 at 190
        { 210.0, 0.0, 0.0, 3.0, 0.0 },    // and 9 at 210
    }));

    EXPECT_NEAR (curve.getPointPower()[p100], 25.0, 1e-12);
    EXPECT_NEAR (curve.getPointLevel()[p100], 10.0 * std::log10 (25.0), 1e-12);
    EXPECT_NEAR (curve.getPointPower()[p200], 1.0 + (200.0 - 190.0) / 20.0 * 8.0, 1e-12);

    // Above the last bin: power 0, the floor.
    EXPECT_EQ (curve.getPointPower()[p300], 0.0);
    EXPECT_EQ (curve.getPointLevel()[p300], floorDb);
    EXPECT_EQ (curve.getPointLevel().back(), floorDb);

    // Power below 1e-21 (-210 dB) reads as the floor, just above it as itself.
    curve.processFrame (frameOf ({ { 0.0, 0, 0, 0, 0 }, { 100.0, 3.0e-11, 0, 0, 0 }, { 200.0, 3.3e-11, 0, 0, 0 } }));
    EXPECT_EQ (curve.getPointLevel()[p100], floorDb);
    EXPECT_NEAR (curve.getPointLevel()[p200], 10.0 * std::log10 (3.3e-11 * 3.3e-11), 1e-9);

    // An empty frame changes nothing; a frame of one bin keeps the points' power.
    const auto power = curve.getPointPower();
    const auto ticks = curve.getTickCount();
    curve.processFrame ({});
    curve.processFrame (frameOf ({ { 0.0, 5.0, 0, 0, 0 } }));
    EXPECT_EQ (curve.getPointPower(), power);
    EXPECT_EQ (curve.getTickCount(), ticks);
}

//==============================================================================
TEST (AnalyzerCurveProcessor, RisesAtOnceWithAFrameEveryTickAndGlidesWithSlowerFrames)
{
    const auto frame = flatFrame (-20.0);
    const auto p1k = indexOf (displayCurve(), 1000.0);
    std::vector<double> out;

    // A frame on every tick: the first tick after the first frame shows it.
    auto everyTick = displayCurve();
    everyTick.processFrame (frame);
    everyTick.updateBallistics();
    everyTick.computeOutput (out);
    EXPECT_NEAR (out[p1k], -20.0, 1e-9);

    // A frame every five ticks: the rise follows over about the time between frames.
    auto everyFifth = displayCurve();
    for (int round = 0; round < 20; ++round)
    {
        everyFifth.processFrame (flatFrame (floorDb + 1.0));
        for (int t = 0; t < 5; ++t)
            everyFifth.updateBallistics();
    }

    everyFifth.processFrame (frame);
    std::vector<double> rise;

    for (int t = 0; t < 15; ++t)
    {
        everyFifth.updateBallistics();
        everyFifth.computeOutput (out);
        rise.push_back (out[p1k]);
    }

    EXPECT_LT (rise[0], -60.0);
    EXPECT_TRUE (std::is_sorted (rise.begin(), rise.end()));
    EXPECT_GT (rise[4], -25.0);
    EXPECT_NEAR (rise[14], -20.0, 0.1);
}

TEST (AnalyzerCurveProcessor, TiltAddsDecibelsPerOctaveAroundThePivotAboveTheFloor)
{
    auto curve = displayCurve();
    curve.processFrame (flatFrame (-30.0, 5.0, 8000.0));
    curve.updateBallistics();

    std::vector<double> plain, tilted;
    curve.computeOutput (plain);

    // Tilt 0 leaves the weighting off: the output is the smoothed levels as they are.
    curve.setTilt (0.0, 1000.0);
    EXPECT_FALSE (curve.isWeightingOn());
    curve.computeOutput (tilted);
    EXPECT_EQ (tilted, plain);

    curve.setTilt (4.5, 1000.0);
    EXPECT_TRUE (curve.isWeightingOn());
    curve.computeOutput (tilted);

    // Grid points that are octaves below the pivot.
    struct Case { double frequency, gain; };
    const Case cases[] { { 125.0, -13.5 }, { 250.0, -9.0 }, { 500.0, -4.5 } };

    for (const auto& c : cases)
    {
        const auto i = indexOf (curve, c.frequency);
        ASSERT_NEAR (curve.getGrid()[i], c.frequency, 1e-9);
        EXPECT_NEAR (tilted[i] - plain[i], c.gain, 1e-9) << c.frequency;
    }

    // Every point: 4.5 dB per octave from the pivot; points at the floor stay there.
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const double expected = plain[i] <= floorDb ? floorDb : plain[i] + 4.5 * std::log2 (curve.getGrid()[i] / 1000.0);
        EXPECT_NEAR (tilted[i], expected, 1e-9) << curve.getGrid()[i];
    }

    // A new grid takes the tilt with it.
    curve.buildFrequencyGrid (4.0, 26460.0, 5.0);
    EXPECT_NEAR (curve.getWeights()[indexOf (curve, 125.0)], -13.5, 1e-9);
}

//==============================================================================
// Each point becomes the band-width-weighted mean of the points within one window width below
// it, then of those within one window width above it; points wider than the window keep their
// value and are nobody's neighbours. A window only moves on: its far end never goes back past
// the previous point's. Found here from scratch for every point, in long double.
static std::vector<double> smoothedByDefinition (const Curve& c, std::vector<double> p, int mode)
{
    const auto& w = c.getBandWidths();
    const auto& grid = c.getGrid();
    const int n = (int) p.size();

    const auto window = [&] (int i)
    {
        const double b = std::clamp (grid[(size_t) i], 100.0, 10000.0);
        return mode == Curve::erbSmoothing ? std::log (1.0 + (24.7 + 0.108 * b) / b) : std::log (2.0) / 12.0;
    };

    const auto narrow = [&] (int i) { return w[(size_t) i] < window (i); };

    for (int step : { 1, -1 })
    {
        std::vector<double> r ((size_t) n);
        int far = step == 1 ? 0 : n - 1;

        for (int k = 0, i = (step == 1 ? 0 : n - 1); k < n; ++k, i += step)
        {
            if (! narrow (i))
            {
                r[(size_t) i] = p[(size_t) i];
                continue;
            }

            long double width = w[(size_t) i];
            int m = i;

            while (m != far && narrow (m - step) && width + w[(size_t) (m - step)] <= window (i))
                width += w[(size_t) (m -= step)];

            far = m;
            long double sum = 0.0L;

            for (int j = m; j != i + step; j += step)
                sum += (long double) w[(size_t) j] * p[(size_t) j];

            r[(size_t) i] = (double) (sum / width);
        }

        p = r;
    }

    return p;
}

TEST (AnalyzerCurveProcessor, SmoothingIsTheWindowedMeanBelowThenAbove)
{
    for (int mode : { Curve::twelfthOctaveSmoothing, Curve::erbSmoothing })
    {
        auto curve = displayCurve (mode);
        const auto& grid = curve.getGrid();

        // Random levels between -60 and 0 dB on every grid point, through bins at the grid
        // points themselves, every frame on its tick so the states are the levels.
        std::mt19937 rng ((unsigned) mode);
        std::uniform_real_distribution<double> level (-60.0, 0.0);
        std::vector<Bin> bins { { 0.0, 0, 0, 0, 0 } };

        for (double f : grid)
            bins.push_back ({ f, std::pow (10.0, level (rng) / 20.0), 0.0, 0.0, 0.0 });

        curve.processFrame (frameOf (bins));
        curve.updateBallistics();

        std::vector<double> out;
        curve.computeOutput (out);

        std::vector<double> power;
        for (double v : curve.getPointLevel())
            power.push_back (std::pow (10.0, v / 10.0));

        const auto expected = smoothedByDefinition (curve, power, mode);

        for (size_t i = 0; i < grid.size(); ++i)
            EXPECT_NEAR (out[i], 10.0 * std::log10 (expected[i]), 1e-6) << mode << " at " << grid[i];

        // Points wider than the window are untouched: up to 85 Hz for 1/12 octave, 15 Hz for ERB.
        const double untouched = mode == Curve::erbSmoothing ? 15.0 : 85.0;

        for (size_t i = 0; grid[i] <= untouched; ++i)
            EXPECT_NEAR (out[i], curve.getPointLevel()[i], 1e-9) << grid[i];

        EXPECT_NE (out[indexOf (curve, untouched + 5.0)], curve.getPointLevel()[indexOf (curve, untouched + 5.0)]);

        // Raw mode shows the states untouched.
        curve.setSmoothingMode (Curve::rawSmoothing);
        curve.computeOutput (out);
        EXPECT_EQ (out, curve.getPointLevel());
    }
}

//==============================================================================
// Once the levels rest, the output is not worked out again each tick: every change that moves
// it (a new frame, the tilt, the smoothing, a new grid) must still reach it. Each case drives a
// resting curve and a fresh one alike; the fresh one has never given an output before.
TEST (AnalyzerCurveProcessor, ARestingCurveStillFollowsEveryChange)
{
    struct Case
    {
        const char* name;
        void (*change) (Curve&);
    };

    const Case cases[] {
        { "new frame", [] (Curve& c) { c.processFrame (flatFrame (-10.0)); c.updateBallistics(); } },
        { "tilt", [] (Curve& c) { c.setTilt (4.5, 1000.0); } },
        { "pivot", [] (Curve& c) { c.setTilt (-3.0, 500.0); } },
        { "twelfth octave", [] (Curve& c) { c.setSmoothingMode (Curve::twelfthOctaveSmoothing); } },
        { "raw", [] (Curve& c) { c.setSmoothingMode (Curve::rawSmoothing); } },
        { "new grid", [] (Curve& c) { c.buildFrequencyGrid (4.0, 26460.0, 5.0); } },
    };

    const auto drive = [] (Curve& c, int ticks)
    {
        c.setTilt (-3.0, 1000.0);
        c.processFrame (flatFrame (-40.0, 7.0));

        for (int i = 0; i < ticks; ++i)
            c.updateBallistics();
    };

    for (const auto& k : cases)
    {
        // Long enough that the states no longer move: outputs in between are taken each tick.
        auto resting = displayCurve (Curve::erbSmoothing);
        drive (resting, 1);
        std::vector<double> out, previous;

        for (int i = 0; i < 3000; ++i)
        {
            resting.updateBallistics();
            previous = out;
            resting.computeOutput (out);
        }

        ASSERT_EQ (out, previous) << "the levels still move";

        // Come to rest, the output is the resting output worked out from the last frame.
        const auto& rest = resting.getRestingOutput();
        ASSERT_EQ (rest.size(), out.size());

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (rest[i], out[i], 1e-9) << i;

        auto fresh = displayCurve (Curve::erbSmoothing);
        drive (fresh, 3001);

        k.change (resting);
        k.change (fresh);
        resting.updateBallistics();
        fresh.updateBallistics();

        std::vector<double> expected;
        fresh.computeOutput (expected);
        resting.computeOutput (out);
        EXPECT_EQ (out, expected) << k.name;
        EXPECT_EQ (resting.getRestingOutput(), fresh.getRestingOutput()) << k.name;
    }
}

// Put at rest, a curve gives its resting output and keeps it while no frame comes; the next
// frame moves it again from there.
TEST (AnalyzerCurveProcessor, ACurvePutAtRestStaysThereUntilTheNextFrame)
{
    auto curve = displayCurve (Curve::twelfthOctaveSmoothing);
    curve.processFrame (flatFrame (-20.0, 7.0));

    for (int i = 0; i < 10; ++i)
        curve.updateBallistics();

    curve.processFrame (flatFrame (-60.0, 7.0));
    curve.updateBallistics();
    std::vector<double> out;
    curve.computeOutput (out);
    const auto rest = curve.getRestingOutput();
    ASSERT_NE (out, rest);

    curve.settleAtRest();

    for (int i = 0; i < 100; ++i)
    {
        curve.updateBallistics();
        curve.computeOutput (out);
        ASSERT_EQ (out, rest) << i;
    }

    curve.processFrame (flatFrame (-10.0, 7.0));
    curve.updateBallistics();
    curve.computeOutput (out);
    EXPECT_NE (out, rest);
}
