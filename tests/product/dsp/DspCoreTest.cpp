#include "product/dsp/DspCore.h"

#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{
    // Turns decibels into a linear gain: dB (-8.0) = 10^(-0.4), about 0.398.
    double dB (double g) { return std::pow (10.0, g / 20.0); }

    // Stands in for the band processor: the detector's delay at the band rate, then a gain.
    template <typename T>
    struct ScaledDelay
    {
        // Scales the delayed block, so with the default 0.5 the processed path is the input at
        // half level, which the linear-phase and delta tests rely on.
        double gain = 0.5;
        DelayLine<T> delay;
        // Delay in samples, set by prepare and reported through getLatencySamples.
        int latency = 0;

        void prepare (double rate)
        {
            const double tau0 = 1.0 / (2.0 * pi * 50.0 * 0.5 * 0.234 * std::sqrt (3.0));
            // floor (x + 0.5) rounds to the nearest sample. tau0 is about 0.0157 s, so at 96000 Hz
            // this gives floor (1507.9 + 0.5) = 1508, the Eco latency listed for 96 kHz, where the
            // factor is 1.
            latency = (int) std::floor (tau0 * rate + 0.5);
            delay.setLength ((std::uint32_t) latency);
        }

        // Empties the delay line so a reset leaves none of the earlier samples in it.
        void reset() noexcept { delay.clear(); }

        void process (SampleBlock<T>& block, const SampleBlock<T>&) noexcept
        {
            delay.process (block);
            block *= gain;
        }

        int getLatencySamples() const noexcept { return latency; }
        void invalidateCurves() noexcept {}
    };

    template <typename T>
    using StubCore = DspCore<T, ScaledDelay<T>>;

    // Sets the quality before prepare, the order every test here keeps, and resets last; the core
    // is returned on the heap.
    template <typename Core>
    std::unique_ptr<Core> makeCore (int quality, double rate)
    {
        auto core = std::make_unique<Core>();
        core->setQuality (quality);
        core->prepare (rate);
        core->reset();
        return core;
    }

    // Picks the value to record from a processed sample: the value itself for the mono core, or
    // the left lane of a stereo sample.
    inline double lane (double x) { return x; }
    inline double lane (const S_Sample& x) { return x.left; }

    // Runs one channel through a core (both lanes equal in the stereo core) in blocks.
    template <typename T, typename P>
    std::vector<double> run (DspCore<T, P>& core, const std::vector<double>& x, int blockSize = 32,
                             const std::vector<double>* sidechain = nullptr, bool hostBypassed = false)
    {
        std::vector<double> out (x.size());

        for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
        {
            SampleBlock<T> block, side;
            // Each block holds at most blockSize samples and the last one fewer: 5000 samples in
            // blocks of 32 make 156 full blocks and one of 8.
            block.count = side.count = (int) std::min<size_t> ((size_t) blockSize, x.size() - pos);

            for (int i = 0; i < block.count; ++i)
            {
                block[i] = T (x[pos + (size_t) i]);
                side[i] = T (sidechain != nullptr ? (*sidechain)[pos + (size_t) i] : 0.0);
            }

            // Without a sidechain, the zero-filled side block is not passed; the main block stands
            // in as the sidechain and the external flag stays false. The fourth argument true
            // skips the analysers, as the analyser test's skipAnalysers flag shows.
            core.processBlock (block, sidechain != nullptr ? side : block, hostBypassed, true, sidechain != nullptr);

            for (int i = 0; i < block.count; ++i)
                out[pos + (size_t) i] = lane (block[i]);
        }

        return out;
    }

    // One host rate, with the expected oversampling factor and latency for each quality index 0, 1
    // and 2.
    struct RateCase
    {
        double rate;
        int factors[3];
        int latencies[3];
    };

    // Lets gtest print a parameter as its rate, such as 44100Hz.
    void PrintTo (const RateCase& c, std::ostream* os) { *os << c.rate << "Hz"; }

    // Factors and latencies by quality (Eco, Precise, Insane), worked out by hand from the
    // detector delay L = floor (tau0 F rate + 0.5), the alignment to F and the stage delays.
    const RateCase rateCases[] = {
        { 44100.0, { 2, 4, 8 }, { 864, 877, 880 } },
        { 48000.0, { 2, 4, 8 }, { 925, 938, 941 } },
        { 88200.0, { 1, 2, 4 }, { 1385, 1411, 1417 } },
        { 96000.0, { 1, 2, 4 }, { 1508, 1533, 1539 } },
        { 176400.0, { 1, 1, 2 }, { 2771, 2771, 2782 } },
        { 192000.0, { 1, 1, 2 }, { 3016, 3016, 3027 } },
    };

    // Parameterised fixture: each test below runs once for each entry of rateCases.
    class Rates : public testing::TestWithParam<RateCase> {};
}

// Factor and latency are read straight after prepare, without a reset. The factor halves each time
// the rate doubles: 2, 4, 8 at 44.1 and 48 kHz, and 1, 2, 4 at 88.2 and 96 kHz.
TEST_P (Rates, FactorAndLatencyByQuality)
{
    const auto& c = GetParam();

    for (int q = 0; q < 3; ++q)
    {
        DspCore<double> core;
        core.setQuality (q);
        core.prepare (c.rate);
        EXPECT_EQ (core.getOversamplingFactor(), c.factors[q]) << q;
        EXPECT_EQ (core.getLatencySamples(), c.latencies[q]) << q;
    }
}

TEST_P (Rates, BypassHeldGivesTheInputDelayedByTheLatency)
{
    const auto& c = GetParam();
    const auto x = noise (4000, 11);

    for (int q = 0; q < 3; ++q)
    {
        auto core = std::make_unique<DspCore<S_Sample>>();
        core->setQuality (q);
        core->prepare (c.rate);
        // The band frequency is normalised to the band rate, the host rate times the factor, so
        // band 0 sits at 1 kHz with an 8 dB range while Bypass holds.
        core->getBandProcessor().setBand (0, true, 0, 1000.0 / (c.rate * core->getOversamplingFactor()), 3.0, 0.5);
        core->getBandProcessor().setRange (0, dB (-8.0));
        // Bypass is set before reset and the check starts at sample 0. The output must be the
        // delayed input bit for bit from the first sample, with zeros before the latency.
        core->setBypass (true);
        core->reset();

        const auto y = run (*core, x);
        const int d = core->getLatencySamples();

        for (int i = 0; i < (int) x.size(); ++i)
            ASSERT_TRUE (sameBits (y[(size_t) i], i >= d ? x[(size_t) (i - d)] : 0.0)) << q << " " << i;
    }
}

TEST_P (Rates, NoActiveBandGivesTheInputDelayedByTheLatencyAfterTheFadeIn)
{
    const auto& c = GetParam();

    for (int q = 0; q < 3; ++q)
    {
        auto core = makeCore<DspCore<S_Sample>> (q, c.rate);
        const int d = core->getLatencySamples();
        // The crossfade after a reset is skipped by the check. The input is long enough to leave
        // 2000 checked samples past both the fade and the latency.
        const int fade = (int) core->getCrossfade().length;
        const auto x = noise (fade + d + 2000, 12);
        const auto y = run (*core, x);

        for (int i = fade; i < (int) x.size(); ++i)
            ASSERT_TRUE (sameBits (y[(size_t) i], i >= d ? x[(size_t) (i - d)] : 0.0)) << q << " " << i;
    }
}

TEST_P (Rates, OversamplingPathIsLinearPhaseAboutTheLatency)
{
    // With the band processor a plain delay and gain, the change goes through the half-band
    // stages alone: its impulse response is symmetric about the reported latency.
    const auto& c = GetParam();

    for (int q = 0; q < 3; ++q)
    {
        auto core = makeCore<StubCore<double>> (q, c.rate);

        // At factor 1 there are no half-band stages to test, as in Eco and Precise at 176.4 and
        // 192 kHz.
        if (core->getOversamplingFactor() == 1)
            continue;

        const int d = core->getLatencySamples();
        // The impulse sits 10 samples past the crossfade, so the fade-in cannot shape its
        // response.
        const int start = (int) core->getCrossfade().length + 10;
        // Leaves room for d samples before the peak, d after it and 200 more, so every index read
        // below stays in range.
        std::vector<double> x ((size_t) (start + 2 * d + 200), 0.0);
        x[(size_t) start] = 1.0;
        const auto y = run (*core, x);
        const int peak = start + d;

        // The whole response sums to the gain at DC: 1 from the dry path, -0.5 of the change.
        double sum = 0.0;
        for (int k = -d; k <= d + 100; ++k)
            sum += y[(size_t) (peak + k)];

        EXPECT_NEAR (sum, 0.5, 1e-4) << q;

        // The two samples k either side of the peak must agree to 1e-13 for every k up to the
        // latency.
        for (int k = 1; k <= d; ++k)
            ASSERT_NEAR (y[(size_t) (peak + k)], y[(size_t) (peak - k)], 1e-13) << q << " " << k;

        // And a 1 kHz tone comes out at half its level, delayed by the latency.
        auto tone = makeCore<StubCore<double>> (q, c.rate);
        // 1000 / rate is the tone's frequency in cycles per sample. The check below starts once
        // the impulse margin and the latency have passed.
        const auto s = sine (start + d + 4000, 1000.0 / c.rate, 1.0);
        const auto t = run (*tone, s);

        for (int i = start + d; i < (int) s.size(); ++i)
            ASSERT_NEAR (t[(size_t) i], 0.5 * s[(size_t) (i - d)], 1e-5) << q << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, Rates, testing::ValuesIn (rateCases));

// Each bound is inclusive. Eco gives 2 up to 48000 Hz and 1 above it; Insane gives 4 up to 96000
// Hz and 2 above it.
TEST (DspCore, FactorBoundsAreInclusive)
{
    EXPECT_EQ (DspCore<double>::oversamplingFactorFor (0, 48000.0), 2);
    EXPECT_EQ (DspCore<double>::oversamplingFactorFor (0, 48001.0), 1);
    EXPECT_EQ (DspCore<double>::oversamplingFactorFor (2, 96000.0), 4);
    EXPECT_EQ (DspCore<double>::oversamplingFactorFor (2, 96001.0), 2);
    EXPECT_EQ (DspCore<double>::oversamplingFactorFor (7, 44100.0), 8);   // anything else is Insane
}

TEST (DspCore, HostBlockSizesGiveTheSameStream)
{
    for (int q = 0; q < 3; ++q)
    {
        // Two fresh cores, one fed a sample at a time and one in blocks of 32, must give
        // bit-identical streams, so no state may depend on where a block ends.
        auto a = makeCore<StubCore<S_Sample>> (q, 44100.0);
        auto b = makeCore<StubCore<S_Sample>> (q, 44100.0);
        const auto x = noise (5000, 13);
        const auto ya = run (*a, x, 1);
        const auto yb = run (*b, x, 32);

        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE (sameBits (ya[i], yb[i])) << q << " " << i;
    }
}

TEST (DspCore, ResetClearsEverySignalState)
{
    // Insane at 48 kHz oversamples by 8, a band rate of 384000 Hz, so 1000 / 384000 puts band 0 at
    // 1 kHz.
    auto core = makeCore<DspCore<S_Sample>> (2, 48000.0);
    auto& bp = core->getBandProcessor();
    bp.setBand (0, true, 3, 1000.0 / 384000.0, 3.0, 0.5);
    bp.setRange (0, dB (-8.0));
    bp.setHarmonics (0, true, true, 1.0);
    core->reset();
    run (*core, std::vector<double> (3000, 0.0));   // past the fade-in, which a reset keeps
    core->reset();
    const auto x = noise (6000, 14, 0.5);
    // Two runs from a reset on the same noise must match; anything carried over from before a
    // reset would show as a difference between them.
    const auto first = run (*core, x);
    core->reset();
    const auto second = run (*core, x);

    // The followers' resting states come from the coefficients in force, which the speed of
    // the last block decides, so only rounding may differ (the exciter scale sqrt (1 - G^2)
    // magnifies an ulp of G); any stale stage or delay would differ by far more.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (first[i], second[i], 1e-9) << i;
}

//==============================================================================
namespace
{
    // The same settings for both sample types.
    template <typename Core>
    void configureEveryFeature (Core& core, double rate)
    {
        auto& bp = core.getBandProcessor();
        const double bandRate = rate * core.getOversamplingFactor();
        // Every frequency is divided by the band rate, so the same Hz lands at the same place
        // whatever the factor.
        bp.setBand (0, true, (int) BandShape::bell, 2500.0 / bandRate, 3.0, 0.5);
        bp.setBand (1, true, (int) BandShape::lowShelf, 150.0 / bandRate, 3.0, 0.6);
        bp.setBand (2, true, (int) BandShape::flatTop, 6000.0 / bandRate, 5.0, 0.5);
        // Bands 0 and 2 cut while band 1 boosts by 4 dB, so both branches of the range setting
        // run.
        bp.setRange (0, dB (-9.0));
        bp.setRange (1, dB (4.0));
        bp.setRange (2, dB (-6.0));
        bp.setTiming (0, 0.2);
        bp.setTiming (1, 0.6);
        bp.setTiming (2, 0.4);
        bp.setHarmonics (0, true, true, 1.5);
        bp.setHarmonics (2, true, false, 1.0);
        bp.setTargetSlope (5.0);
        core.setOutputGain (dB (1.5));
        core.setEqualLoudnessBypass (true);
        // Reset comes last, after every setting, as in makeCore.
        core.reset();
    }

    // One instance: the quality index, the host rate, and whether an external sidechain feeds both
    // cores.
    struct TwoLaneCase
    {
        int quality;
        double rate;
        bool sidechain;
    };

    // Names an instance such as q2_48000_sc.
    void PrintTo (const TwoLaneCase& c, std::ostream* os) { *os << "q" << c.quality << "_" << c.rate << (c.sidechain ? "_sc" : ""); }

    class TwoLane : public testing::TestWithParam<TwoLaneCase> {};
}

TEST_P (TwoLane, StereoCoreWithEqualLanesIsTheMonoCoreBitForBit)
{
    const auto& c = GetParam();
    auto stereo = makeCore<DspCore<S_Sample>> (c.quality, c.rate);
    auto mono = makeCore<DspCore<double>> (c.quality, c.rate);
    configureEveryFeature (*stereo, c.rate);
    configureEveryFeature (*mono, c.rate);

    // A level sweep through every speed zone, then bypass on and off again.
    auto x = noise (30000, 15);
    // Each 10000-sample stretch falls from 0 dB to about -35 dB, using the factor 10^(-3.5 x (i
    // mod 10000) / 10000).
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= std::pow (10.0, -3.5 * (double) (i % 10000) / 10000.0);

    const auto side = noise (30000, 16, 0.3);
    const auto* sidechain = c.sidechain ? &side : nullptr;

    std::vector<double> ys, ym;
    // Three chunks of 10000 samples: processed, bypassed, then processed again, so both bypass
    // transitions are compared.
    for (int part = 0; part < 3; ++part)
    {
        stereo->setBypass (part == 1);
        mono->setBypass (part == 1);
        // The sidechain is cut into the same chunks so it stays aligned with the main input.
        const std::vector<double> chunk (x.begin() + part * 10000, x.begin() + (part + 1) * 10000);
        const std::vector<double> sideChunk (side.begin() + part * 10000, side.begin() + (part + 1) * 10000);
        const auto a = run (*stereo, chunk, 32, sidechain != nullptr ? &sideChunk : nullptr);
        const auto b = run (*mono, chunk, 32, sidechain != nullptr ? &sideChunk : nullptr);
        ys.insert (ys.end(), a.begin(), a.end());
        ym.insert (ym.end(), b.begin(), b.end());
    }

    // The stereo core's left lane must equal the mono core for every sample, across both
    // transitions.
    for (size_t i = 0; i < ys.size(); ++i)
        ASSERT_TRUE (sameBits (ys[i], ym[i])) << i << " " << ys[i] << " " << ym[i];

    // The equal-loudness gain, driven by the same signals, must match exactly too.
    EXPECT_TRUE (sameBits (stereo->getEqualLoudnessGain(), mono->getEqualLoudnessGain()));
}

INSTANTIATE_TEST_SUITE_P (Qualities, TwoLane, testing::Values (
    TwoLaneCase { 0, 96000.0, false },
    TwoLaneCase { 1, 44100.0, false },
    TwoLaneCase { 2, 48000.0, true }));

TEST (DspCore, StereoCoreLanesFollowTheirOwnInputs)
{
    // The lanes are processed separately: swapping the inputs swaps the outputs.
    auto a = makeCore<DspCore<S_Sample>> (0, 48000.0);
    auto b = makeCore<DspCore<S_Sample>> (0, 48000.0);
    // Stereo link is turned off before configureEveryFeature, whose reset ends the setup.
    a->getBandProcessor().setStereoLink (false);
    b->getBandProcessor().setStereoLink (false);
    configureEveryFeature (*a, 48000.0);
    configureEveryFeature (*b, 48000.0);
    const auto l = noise (8000, 17), r = noise (8000, 18, 0.2);

    // 8000 is a multiple of 32, so every block is full.
    for (size_t pos = 0; pos < l.size(); pos += 32)
    {
        SampleBlock<S_Sample> x, y;
        x.count = y.count = 32;
        for (int i = 0; i < 32; ++i)
        {
            x[i] = { l[pos + (size_t) i], r[pos + (size_t) i] };
            y[i] = { r[pos + (size_t) i], l[pos + (size_t) i] };
        }

        // Each block is its own sidechain, with the external flag off and the analysers skipped.
        a->processBlock (x, x, false, true, false);
        b->processBlock (y, y, false, true, false);

        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE (sameBits (x[i].left, y[i].right) && sameBits (x[i].right, y[i].left)) << pos + (size_t) i;
    }
}

//==============================================================================
TEST (DspCore, CrossfadeLengthIsFiftyMilliseconds)
{
    // Each length is 0.05 s times the rate: 0.05 x 44100 = 2205 and 0.05 x 192000 = 9600.
    const std::pair<double, std::uint32_t> cases[] = { { 44100.0, 2205 }, { 48000.0, 2400 }, { 88200.0, 4410 },
                                                       { 96000.0, 4800 }, { 192000.0, 9600 } };

    for (const auto& [rate, length] : cases)
    {
        // Prepare alone sets the length; no quality or reset is needed.
        DspCore<double> core;
        core.prepare (rate);
        EXPECT_EQ (core.getCrossfade().length, length) << rate;
    }
}

TEST (DspCore, BypassRampsToTheDryPathAndThenStopsTheWetPath)
{
    // Output gain 2 with no band active: processed = 2 x, dry = x.
    auto core = makeCore<DspCore<double>> (0, 48000.0);
    core->setOutputGain (2.0);
    const int d = core->getLatencySamples();
    run (*core, std::vector<double> (3000, 0.0));   // past the fade-in

    // Bypass goes on mid-stream, so the ramp runs from the fully processed path to the dry one.
    core->setBypass (true);
    const auto x = std::vector<double> (6000, 0.25);
    // At i = 1200 the weight is (2400 - 1200) / 2400 = 0.5, so the output is 0.25 x 1.5 = 0.375.
    // Before the latency the delayed input is still 0, so the checks start at d.
    const auto y = run (*core, x);

    // The ramp starts with the bypass: f = (2400 - i) / 2400 of 2 x plus the rest of x.
    for (int i = d; i < 2400; ++i)
        ASSERT_NEAR (y[(size_t) i], 0.25 * (1.0 + (2400.0 - i) / 2400.0), 1e-12) << i;

    // From 2400 onward the output must equal the dry level exactly, with no trace of the processed
    // path.
    for (int i = 2400; i < 6000; ++i)
        ASSERT_EQ (y[(size_t) i], i >= d ? 0.25 : 0.0) << i;
}

TEST (DspCore, DeltaIsWhatTheProcessingChangesWithoutTheOutputGain)
{
    // Nothing to balance: the delta is exactly 0 once faded in, whatever the output gain.
    auto core = makeCore<DspCore<S_Sample>> (1, 44100.0);
    core->setDelta (true);
    core->setOutputGain (3.0);
    const auto x = noise (6000, 19);
    // Checks start at 2205, the 50 ms crossfade at 44.1 kHz; after that the delta must be exactly
    // 0.
    const auto y = run (*core, x);

    for (int i = 2205; i < 6000; ++i)
        ASSERT_EQ (y[(size_t) i], 0.0) << i;

    // A processing gain of 0.5 changes the delayed input by -0.5 of itself.
    auto stub = makeCore<StubCore<double>> (1, 44100.0);
    stub->setDelta (true);
    stub->setOutputGain (3.0);
    // The stub's checks start d samples later than the core's, since the delayed sine arrives only
    // after the latency.
    const int d = stub->getLatencySamples();
    const auto s = sine (8000, 1000.0 / 44100.0, 1.0);
    const auto t = run (*stub, s);

    for (int i = 2205 + d; i < 8000; ++i)
        ASSERT_NEAR (t[(size_t) i], -0.5 * s[(size_t) (i - d)], 1e-6) << i;
}

TEST (DspCore, OutputGainScalesOnlyTheProcessedPath)
{
    auto core = makeCore<DspCore<double>> (0, 44100.0);
    // Past the 2205-sample fade, exactly half the delayed input must appear.
    core->setOutputGain (0.5);
    const int d = core->getLatencySamples();
    const auto x = noise (5000, 20);
    const auto y = run (*core, x);

    for (int i = 2205; i < 5000; ++i)
        ASSERT_EQ (y[(size_t) i], i >= d ? 0.5 * x[(size_t) (i - d)] : 0.0) << i;

    // Bypassed (after its ramp) the dry path is not scaled.
    core->setBypass (true);
    // A reset with Bypass on holds the dry path. The check still starts at 2205, and since the Eco
    // latency of 864 is below that, i - d is never negative.
    core->reset();
    const auto z = run (*core, x);

    for (int i = 2205; i < 5000; ++i)
        ASSERT_EQ (z[(size_t) i], x[(size_t) (i - d)]) << i;
}

//==============================================================================
TEST (DspCore, EqualLoudnessBypassMatchesAProcessedPathSixDecibelsLouder)
{
    // The stand-in doubles the signal (+6 dB). With the option on, the bypassed output settles
    // at twice the dry input times the output gain in force when Bypass was switched on.
    auto core = makeCore<StubCore<double>> (0, 48000.0);
    // The stub's gain is a public field, set to 2 so that the processed path is twice the delayed
    // input.
    core->getBandProcessor().gain = 2.0;
    core->setEqualLoudnessBypass (true);
    const int d = core->getLatencySamples();
    // 12 s of a 0.3 sine at 1 kHz: the first 10 s settle the equal-loudness gain, and the last 2 s
    // are played bypassed.
    const auto s = sine (48000 * 12, 1000.0 / 48000.0, 0.3);
    run (*core, std::vector<double> (s.begin(), s.begin() + 48000 * 10));

    // 20 log10 2 is about 6.02 dB, the level of the doubled path.
    EXPECT_NEAR (gainToDecibels (core->getEqualLoudnessGain()), 20.0 * std::log10 (2.0), 0.05);

    // The output gain is halved before Bypass goes on, so the bypassed level is 0.5 times the
    // equal-loudness gain, about 1.
    core->setOutputGain (0.5);
    core->setBypass (true);
    const std::vector<double> rest (s.begin() + 48000 * 10, s.end());
    const auto y = run (*core, rest);
    const double factor = 0.5 * core->getEqualLoudnessGain();

    // Checks start at 3000, past the 2400-sample fade at 48 kHz. The index into s runs across the
    // split, because the delay still carries samples from the first 10 s.
    for (int i = 3000; i < (int) rest.size(); ++i)
        ASSERT_NEAR (y[(size_t) i], factor * s[(size_t) (48000 * 10 + i - d)], 1e-12) << i;

    EXPECT_NEAR (factor, 1.0, 0.01);

    // The host's own bypass passes the dry signal unscaled.
    const std::vector<double> again (rest.begin(), rest.begin() + 4000);
    // The fifth argument to run sets the host's bypass. Checks start at d, since earlier outputs
    // come from input fed before this chunk.
    const auto z = run (*core, again, 32, nullptr, true);
    for (int i = d; i < 4000; ++i)
        ASSERT_EQ (z[(size_t) i], again[(size_t) (i - d)]) << i;
}

TEST (DspCore, SoloFreezesTheEqualLoudnessGain)
{
    auto core = makeCore<StubCore<double>> (0, 48000.0);
    core->getBandProcessor().gain = 2.0;
    run (*core, sine (48000, 1000.0 / 48000.0, 0.3));
    const double held = core->getEqualLoudnessGain();
    // With solo on, moving the processed level from 2 to 0.25 must leave the gain exactly where it
    // was.
    core->setSolo (true);
    core->getBandProcessor().gain = 0.25;
    run (*core, sine (48000, 1000.0 / 48000.0, 0.3));
    EXPECT_EQ (core->getEqualLoudnessGain(), held);
}

TEST (EqualLoudnessGain, QuietSignalsHoldTheRatio)
{
    // Used directly: update takes a dry and a wet block and moves gain.
    EqualLoudnessGain<S_Sample> el;
    el.prepare (48000.0);
    el.reset();

    SampleBlock<S_Sample> dry, wet;
    dry.count = wet.count = 32;

    // 15000 blocks of 32 are 480000 samples, 10 s at 48 kHz, with the wet signal at twice the dry
    // so the gain heads for 2.
    for (int k = 0; k < 15000; ++k)
    {
        for (int i = 0; i < 32; ++i)
        {
            const double v = 0.3 * std::sin (2.0 * pi * 1000.0 / 48000.0 * (32 * k + i));
            dry[i] = { v, v };
            wet[i] = { 2.0 * v, 2.0 * v };
        }

        el.update (dry, wet);
    }

    const double settled = el.gain;
    EXPECT_GT (settled, 1.5);

    // Below -60 dB in the dry signal the per-sample ratio holds its last value.
    for (int k = 0; k < 3000; ++k)
    {
        for (int i = 0; i < 32; ++i)
        {
            // 1e-5 is -100 dB, under the -60 dB limit. The wet signal at 50 times it would pull
            // the gain far away if it were followed; the 3000 blocks last 2 s.
            const double v = 1e-5 * std::sin (2.0 * pi * 1000.0 / 48000.0 * (32 * k + i));
            dry[i] = { v, v };
            wet[i] = { 50.0 * v, 50.0 * v };
        }

        el.update (dry, wet);
    }

    // The gain must stay within 2% of the settled value, nowhere near the ratio of 50 in the quiet
    // blocks.
    EXPECT_NEAR (el.gain, settled, 0.02 * settled);
    EXPECT_DOUBLE_EQ (el.bypassFactor(), el.gain);
}

//==============================================================================
TEST (BypassCrossfade, ToggleRampsOverTheLengthAndReversesFromWhereItIs)
{
    // Not bypassed, so prepare starts the position at the full length: fully wet.
    BypassCrossfade fade;
    fade.bypassed = false;
    fade.prepare (48000.0);
    ASSERT_EQ (fade.length, 2400u);
    ASSERT_EQ (fade.position, 2400u);

    // Dry 0 and wet 1: the output is the position over the length.
    auto step = [&fade] (int samples)
    {
        SampleBlock<double> dry, wet;
        // Returns the last output sample, or -1 if no sample was processed.
        double last = -1.0;

        for (int done = 0; done < samples; done += 32)
        {
            // Blocks of 32 with a shorter last one: 1000 samples make 31 blocks and one of 8.
            dry.count = wet.count = std::min (32, samples - done);
            for (int i = 0; i < wet.count; ++i)
            {
                dry[i] = 0.0;
                wet[i] = 1.0;
            }

            fade.process (dry, wet);
            last = wet[wet.count - 1];
        }

        return last;
    };

    // Each sample is weighted by the position before it steps down. Sample k of the ramp gives
    // (2400 - k) / 2400, so the 1000th sample (k = 999) gives 1401 / 2400 and leaves the position
    // at 1400.
    fade.bypassed = true;
    EXPECT_NEAR (step (1000), 1401.0 / 2400.0, 1e-15);
    EXPECT_EQ (fade.position, 1400u);

    // The reverse ramp starts from 1400, not from an end: 1000 samples take it back up to 2400,
    // and a full position gives exactly 1.0.
    fade.bypassed = false;
    step (1000);
    EXPECT_EQ (fade.position, 2400u);
    EXPECT_EQ (step (32), 1.0);

    // From 2400, a full 2400-sample ramp reaches 0, after which the output is exactly the dry 0.
    fade.bypassed = true;
    step (2400);
    EXPECT_EQ (fade.position, 0u);
    EXPECT_EQ (step (32), 0.0);
}

TEST (BypassCrossfade, NoLengthJumpsStraightToTheTarget)
{
    // A rate below 10 Hz leaves no ramp at all: the target holds at once, with no 0/0.
    BypassCrossfade fade;
    // 50 ms at 4 Hz is 0.2 of a sample, which gives a length of 0.
    fade.prepare (4.0);
    ASSERT_EQ (fade.length, 0u);

    SampleBlock<double> dry, wet;
    dry.count = wet.count = 4;
    for (int i = 0; i < 4; ++i)
    {
        dry[i] = 0.25;
        wet[i] = 1.0;
    }

    // With no ramp, the wet block keeps its values when not bypassed and takes the dry values at
    // once when bypassed.
    fade.bypassed = false;
    fade.process (dry, wet);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (wet[i], 1.0);

    fade.bypassed = true;
    fade.process (dry, wet);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (wet[i], 0.25);
}

//==============================================================================
TEST (DspCore, ProcessingAllocatesNothing)
{
    auto stereo = makeCore<DspCore<S_Sample>> (2, 48000.0);
    auto mono = makeCore<DspCore<double>> (1, 44100.0);
    configureEveryFeature (*stereo, 48000.0);
    configureEveryFeature (*mono, 44100.0);

    SampleBlock<S_Sample> s, sc;
    SampleBlock<double> m, mc;

    // The counter starts after construction and configuration, so only the processing loop below
    // is counted.
    testing_support::ScopedAllocationCounter counter;

    for (int k = 0; k < 600; ++k)
    {
        // Block sizes cycle through 1 to 32.
        const int n = 1 + k % 32;
        s.count = sc.count = m.count = mc.count = n;

        for (int i = 0; i < n; ++i)
        {
            const double v = std::sin (0.01 * (k * 32 + i));
            s[i] = { v, -v };
            sc[i] = { 0.5 * v, v };
            m[i] = v;
            mc[i] = 0.2 * v;
        }

        // Bypass, delta, solo, host bypass and the external sidechain each switch on and off on
        // their own cycle. The analysers run (fourth argument false), so these paths are all
        // counted too.
        stereo->setBypass (k % 200 > 150);
        stereo->setDelta (k % 150 > 120);
        mono->setSolo (k % 100 > 80);
        stereo->processBlock (s, sc, k % 300 > 280, false, k % 2 == 0);
        mono->processBlock (m, mc, false, false, k % 3 == 0);
    }

    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
namespace
{
    // Polls until a new spectrum arrives or about two seconds have passed.
    template <typename Get>
    bool waitForSpectrum (Get&& get, SpectrumFrame& frame, std::int32_t& serial)
    {
        // 200 tries with 10 ms sleeps last about 2 s. The serial is handed to get, which returns
        // true when it finds a newer spectrum.
        for (int tries = 0; tries < 200; ++tries)
        {
            if (get (frame, serial))
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    // The frequency of the strongest bin of channel 0.
    double peakFrequency (const SpectrumFrame& frame)
    {
        // The frame holds the bin frequencies followed by four values per bin, five values per bin
        // in all. Channel 0's real and imaginary parts are the first two of each four.
        const size_t bins = frame.size() / 5;
        size_t best = 0;
        double bestPower = -1.0;

        for (size_t k = 0; k < bins; ++k)
        {
            const double re = frame[bins + 4 * k], im = frame[bins + 4 * k + 1];

            if (re * re + im * im > bestPower)
            {
                bestPower = re * re + im * im;
                best = k;
            }
        }

        // The first bins entries are the frequencies, so the strongest index reads its frequency
        // in Hz.
        return frame[best];
    }
}

TEST (DspCore, AnalysersSeeTheInputAndTheSidechainOnlyWhenExternal)
{
    auto core = makeCore<DspCore<S_Sample>> (0, 48000.0);
    SpectrumFrame frame;
    std::int32_t inputSerial = 0, sidechainSerial = 0;

    // Ask first: spectra are made only on request.
    EXPECT_FALSE (core->getInputSpectrum (frame, inputSerial));
    EXPECT_FALSE (core->getSidechainSpectrum (frame, sidechainSerial));

    auto feed = [&core] (int samples, bool skipAnalysers, bool external)
    {
        for (int pos = 0; pos < samples; pos += 32)
        {
            SampleBlock<S_Sample> block, side;
            block.count = side.count = 32;

            for (int i = 0; i < 32; ++i)
            {
                const double t = (pos + i) / 48000.0;
                block[i] = S_Sample (0.5 * std::sin (2.0 * pi * 1000.0 * t));
                side[i] = S_Sample (0.5 * std::sin (2.0 * pi * 3000.0 * t));
            }

            // The main block carries 1 kHz and the side block 3 kHz, so the two spectra are told
            // apart by their peaks; positions restart at 0 on each call.
            core->processBlock (block, external ? side : block, false, skipAnalysers, external);
        }
    };

    // Skipped analysers get nothing; then the input alone (one 9600-point window and a hop).
    feed (14400, true, false);
    // A short wait before checking, so that a spectrum made late would still be seen.
    juce::Thread::sleep (50);
    EXPECT_FALSE (core->getInputSpectrum (frame, inputSerial));

    feed (14400, false, false);
    ASSERT_TRUE (waitForSpectrum ([&core] (SpectrumFrame& f, std::int32_t& s) { return core->getInputSpectrum (f, s); },
                                  frame, inputSerial));
    // 9600 / 2 + 1 = 4801 bins of five values each. At 48 kHz the bins are 48000 / 9600 = 5 Hz
    // apart, which is the tolerance of the peak check.
    EXPECT_EQ (frame.size(), 5u * 4801u);
    EXPECT_NEAR (peakFrequency (frame), 1000.0, 5.0);
    // The external flag was off, so no sidechain spectrum may exist yet.
    EXPECT_FALSE (core->getSidechainSpectrum (frame, sidechainSerial));

    // An external sidechain is analysed too.
    feed (14400, false, true);
    ASSERT_TRUE (waitForSpectrum ([&core] (SpectrumFrame& f, std::int32_t& s) { return core->getSidechainSpectrum (f, s); },
                                  frame, sidechainSerial));
    EXPECT_NEAR (peakFrequency (frame), 3000.0, 5.0);
}
