#include "product/dsp/BandDetector.h"

#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dsp_test;

namespace
{
    // Run a signal through a detector in blocks of 32; returns the level estimates.
    std::vector<double> detect (BandDetector<double>& detector, const std::vector<double>& x)
    {
        std::vector<double> out (x.size());
        SampleBlock<double> in, level;

        for (size_t pos = 0; pos < x.size(); pos += 32)
        {
            in.count = level.count = (int) std::min<size_t> (32, x.size() - pos);
            for (int i = 0; i < in.count; ++i)
                in[i] = x[pos + (size_t) i];

            detector.process (in, level);

            for (int i = 0; i < in.count; ++i)
                out[pos + (size_t) i] = level[i];
        }

        return out;
    }

    // |H|^2 of the Audio EQ Cookbook high-pass at f0 with Q, at f (all in Hz), from its
    // published coefficients.
    double cookbookHighPassPower (double f0, double q, double f, double rate)
    {
        const long double w0 = 2.0L * (long double) pi * (long double) (f0 / rate);
        const long double cw = std::cos (w0), alpha = std::sin (w0) / (2.0L * (long double) q);
        BiquadCoefficients c;
        const long double a0 = 1.0L + alpha;
        c.b0 = (double) ((1.0L + cw) / 2.0L / a0);
        c.b1 = (double) (-(1.0L + cw) / a0);
        c.b2 = c.b0;
        c.p1 = (double) (2.0L * cw / a0);
        c.p2 = (double) (-(1.0L - alpha) / a0);
        return std::norm (digitalResponse (c, f / rate));
    }

    struct LatencyCase
    {
        double rate;
        int latency;
        std::uint32_t align[3];
    };

    void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.rate << "Hz"; }

    class Latencies : public testing::TestWithParam<LatencyCase> {};
}

// floor (tau_j * rate + 0.5) with tau_j = 1 / (2 pi e_j 0.5 0.234 sqrt 3), e_j = 50, 250, 1250, 6250 Hz,
// computed separately.
TEST_P (Latencies, LatencyAndAlignmentFollowTheSmootherTimeConstants)
{
    const auto& p = GetParam();
    BandDetector<double> d;
    d.prepare (p.rate);

    EXPECT_EQ (d.getLatencySamples(), p.latency);
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ (d.getAlignDelayLength (j), p.align[j - 1]) << j;

    BandDetector<S_Sample> stereo;
    stereo.prepare (p.rate);
    EXPECT_EQ (stereo.getLatencySamples(), p.latency);
}

INSTANTIATE_TEST_SUITE_P (Rates, Latencies, testing::Values (
    LatencyCase { 44100.0, 693, { 554, 665, 687 } },
    LatencyCase { 48000.0, 754, { 603, 724, 748 } },
    LatencyCase { 88200.0, 1385, { 1108, 1330, 1374 } },
    LatencyCase { 96000.0, 1508, { 1206, 1448, 1496 } },
    LatencyCase { 176400.0, 2771, { 2217, 2660, 2749 } },
    LatencyCase { 192000.0, 3016, { 2413, 2895, 2992 } },
    LatencyCase { 352800.0, 5542, { 4434, 5320, 5498 } },
    LatencyCase { 384000.0, 6032, { 4826, 5791, 5984 } }));

TEST (BandDetector, SmootherCutoffsAreProportionalToTheRegionEdges)
{
    const double expected[] = { 10.13, 50.66, 253.3, 1266.6 };
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR (BandDetector<double>::smootherCutoff (j), expected[j], 0.01 * (j + 1));
}

namespace
{
    struct SineCase
    {
        double rate, hz;
        double ripple;   // allowed peak deviation from the mean, relative
    };

    void PrintTo (const SineCase& c, std::ostream* os) { *os << c.hz << "Hz_at_" << c.rate << "Hz"; }

    class SteadySines : public testing::TestWithParam<SineCase> {};
}

TEST_P (SteadySines, GiveTheMeanSquareAfterTheInputHighPass)
{
    const auto& p = GetParam();
    BandDetector<double> detector;
    detector.prepare (p.rate);

    const double a = 0.5;
    const int n = (int) (1.2 * p.rate);
    const auto level = detect (detector, sine (n, p.hz / p.rate, a, 0.3));

    // The mean over the last 0.2 s, and the largest deviation from it.
    const int from = n - (int) (0.2 * p.rate);
    double mean = 0.0;
    for (int i = from; i < n; ++i)
        mean += level[(size_t) i];
    mean /= (n - from);

    double deviation = 0.0;
    for (int i = from; i < n; ++i)
        deviation = std::max (deviation, std::abs (level[(size_t) i] - mean));

    // The crossovers split the power without loss and every region's quadrature pair and
    // smoother keep its mean, so only the 50 Hz input high-pass (cookbook, Q 0.5) remains.
    const double expected = a * a / 2.0 * cookbookHighPassPower (50.0, 0.5, p.hz, p.rate);
    EXPECT_NEAR (mean, expected, 2e-4 * expected) << p.rate << " " << p.hz;
    EXPECT_LT (deviation, p.ripple * expected) << p.rate << " " << p.hz;
}

INSTANTIATE_TEST_SUITE_P (RatesAndFrequencies, SteadySines, testing::Values (
    SineCase { 44100.0, 1000.0, 0.002 },
    SineCase { 44100.0, 100.0, 0.01 },
    SineCase { 48000.0, 10000.0, 0.002 },
    SineCase { 88200.0, 30.0, 0.05 },
    SineCase { 88200.0, 50.0, 0.02 },
    SineCase { 88200.0, 100.0, 0.01 },
    SineCase { 88200.0, 250.0, 0.005 },     // at a crossover: half the power in each region
    SineCase { 88200.0, 1250.0, 0.002 },
    SineCase { 88200.0, 6250.0, 0.002 },
    SineCase { 96000.0, 200.0, 0.005 },
    SineCase { 96000.0, 20000.0, 0.002 },
    SineCase { 176400.0, 5000.0, 0.002 },
    SineCase { 192000.0, 100.0, 0.01 },
    SineCase { 352800.0, 100.0, 0.02 },     // the quadrature pair is least exact at low f / rate
    SineCase { 384000.0, 1000.0, 0.002 },
    SineCase { 384000.0, 15000.0, 0.002 }));

TEST (BandDetector, CrossoverPairsSplitThePowerWithoutLoss)
{
    // Low-pass (bilinear Butterworth) and cookbook high-pass at the same frequency are
    // power-complementary: |L|^2 + |H|^2 = 1 at every frequency.
    for (double rate : { 44100.0, 88200.0, 384000.0 })
        for (double fc : { 250.0, 1250.0, 6250.0 })
        {
            const auto lp = designLowPass (fc / rate, 0.7071067811865476);
            const auto hp = designHighPass (fc / rate, 0.7071067811865476);

            for (double hz = 10.0; hz < rate / 2.0; hz *= 1.3)
            {
                const double f = hz / rate;
                EXPECT_NEAR (std::norm (digitalResponse (lp, f)) + std::norm (digitalResponse (hp, f)), 1.0, 1e-9)
                    << rate << " " << fc << " " << hz;
            }
        }
}

TEST (BandDetector, QuadraturePairIsNinetyDegreesApartOverTheAudioBand)
{
    // Phase difference of the two chains (the B chain behind one sample of delay).
    const double coefficients[8] = {
        0.16175849836770106, 0.47940086558884, 0.7330289323414905, 0.8762184935393101,
        0.9453497003291133, 0.9765975895081993, 0.9905991566845292, 0.9974992559355491 };

    const auto allpassPhase = [] (double c, double f)
    {
        // (c - z^-2) / (1 - c z^-2) with z^-2 = e^(-j 4 pi f).
        const auto z2 = std::polar (1.0, -4.0 * pi * f);
        return std::arg ((c - z2) / (1.0 - c * z2));
    };

    for (double rate : { 88200.0, 96000.0 })
        for (double hz = 50.0; hz <= 20000.0; hz *= 1.2)
        {
            const double f = hz / rate;
            double a = 0.0, b = -2.0 * pi * f;
            for (int i = 0; i < 8; i += 2)
            {
                a += allpassPhase (coefficients[i], f);
                b += allpassPhase (coefficients[i + 1], f);
            }

            const double difference = std::remainder (a - b, 2.0 * pi) * 180.0 / pi;
            EXPECT_NEAR (std::abs (difference), 90.0, 0.75) << rate << " " << hz;
        }

    EXPECT_EQ (QuadratureNetwork<double>::coefficients[0], coefficients[0]);
    EXPECT_EQ (QuadratureNetwork<double>::coefficients[7], coefficients[7]);
    // The published two-path splitter coefficient, squared.
    EXPECT_NEAR (QuadratureNetwork<double>::coefficients[0], 0.4021921162426 * 0.4021921162426, 1e-12);
}

TEST (BandDetector, ZerosGiveZerosAndResetClearsEverything)
{
    BandDetector<double> detector;
    detector.prepare (88200.0);
    const auto silent = detect (detector, std::vector<double> (5000, 0.0));
    for (double v : silent)
        EXPECT_EQ (v, 0.0);

    // After a signal, reset returns it to exact silence.
    detect (detector, noise (5000, 3));
    detector.reset();
    const auto after = detect (detector, std::vector<double> (3000, 0.0));
    for (double v : after)
        EXPECT_EQ (v, 0.0);
}

TEST (BandDetector, EnergyBelowFiftyHertzBarelyCounts)
{
    BandDetector<double> detector;
    detector.prepare (96000.0);
    const auto level = detect (detector, sine (96000 * 3, 10.0 / 96000.0, 1.0));

    // A 10 Hz sine through the 50 Hz high-pass of Q 0.5: (0.2)^4 / ((1 - 0.04)^2 + 0.16) = 0.0015.
    double peak = 0.0;
    for (size_t i = 96000 * 2; i < level.size(); ++i)
        peak = std::max (peak, level[i]);

    EXPECT_LT (peak, 0.5 * 0.003);
}

TEST (BandDetector, ProcessDoesNotAllocate)
{
    BandDetector<S_Sample> detector;
    detector.prepare (384000.0);
    SampleBlock<S_Sample> in, out;
    in.count = out.count = 32;
    for (int i = 0; i < 32; ++i)
        in[i] = S_Sample (0.1 * i, -0.05 * i);

    testing_support::ScopedAllocationCounter allocations;
    for (int k = 0; k < 100; ++k)
        detector.process (in, out);

    detector.reset();
    EXPECT_EQ (allocations.count(), 0u);
}
