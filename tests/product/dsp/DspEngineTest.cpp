/*
 * Tests the engine that holds a stereo and a mono core and routes a stereo stream through
 * whichever one the channel mode selects. Engines come from makeEngine and are fed in 32-sample
 * chunks by run. With no band active a core is a pure delay, so most checks compare each output
 * channel with the routed input shifted by getLatencySamples. Other tests read the band processor
 * settings back from both cores to see which core each setter reaches. The rest cover solo and
 * delta, listening to an external sidechain, finite output across a sweep of rates, and allocation
 * when the quality changes.
 */
#include "product/dsp/DspEngine.h"

#include "framework/processor/Decibels.h"
#include "product/dsp/DspTestUtilities.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{
    // Shape index of a bell band, as passed to setBand.
    constexpr int bell = 0;
    constexpr int crossfadeLength = 2205;   // 50 ms at 44.1 kHz

    // Defaults to 44.1 kHz and quality 1. The quality is set before prepare, and reset comes last.
    std::unique_ptr<DspEngine> makeEngine (double rate = 44100.0, int quality = 1)
    {
        auto engine = std::make_unique<DspEngine>();
        engine->setQuality (quality);
        engine->prepare (rate);
        engine->reset();
        return engine;
    }

    struct Stereo
    {
        std::vector<double> left, right;
    };

    // The right channel uses seed + 1000 so that the two channels differ.
    Stereo noiseStereo (int n, std::uint32_t seed, double amplitude = 0.5)
    {
        return { noise (n, seed, amplitude), noise (n, seed + 1000, amplitude) };
    }

    // Through the engine in chunks of 32, as the processor feeds it.
    Stereo run (DspEngine& engine, const Stereo& in, const Stereo* sidechain = nullptr)
    {
        // The output starts as a copy of the input only to get the sizes; every sample is
        // overwritten below.
        Stereo out { in.left, in.right };
        const int total = (int) in.left.size();

        for (int offset = 0; offset < total; offset += 32)
        {
            const int n = std::min (32, total - offset);
            SampleBlock<S_Sample> block, side;
            block.count = side.count = n;

            for (int i = 0; i < n; ++i)
            {
                block[i] = S_Sample (in.left[(size_t) (offset + i)], in.right[(size_t) (offset + i)]);

                if (sidechain != nullptr)
                    side[i] = S_Sample (sidechain->left[(size_t) (offset + i)], sidechain->right[(size_t) (offset + i)]);
            }

            // Without a sidechain, the block is its own sidechain and the external flag is off;
            // the analysers are skipped.
            engine.processBlock (block, sidechain != nullptr ? side : block, false, true, sidechain != nullptr);

            for (int i = 0; i < n; ++i)
            {
                out.left[(size_t) (offset + i)] = block[i].left;
                out.right[(size_t) (offset + i)] = block[i].right;
            }
        }

        return out;
    }

    // The input shifted by delay samples, with 0 before the first.
    double delayed (const std::vector<double>& x, int i, int delay)
    {
        return i >= delay ? x[(size_t) (i - delay)] : 0.0;
    }

    // Mean of x squared from index from to the end; from must be below the size.
    double meanSquare (const std::vector<double>& x, size_t from)
    {
        double sum = 0.0;

        for (size_t i = from; i < x.size(); ++i)
            sum += x[i] * x[i];

        return sum / (double) (x.size() - from);
    }
}

//==============================================================================
TEST (DspEngine, LatencyFollowsRateAndQualityForEitherCore)
{
    struct Case { double rate; int quality; int latency; };
    const Case cases[] {
        { 44100.0, 0, 864 }, { 44100.0, 1, 877 }, { 44100.0, 2, 880 },
        { 48000.0, 0, 925 }, { 48000.0, 1, 938 }, { 48000.0, 2, 941 },
        { 96000.0, 0, 1508 }, { 96000.0, 1, 1533 }, { 96000.0, 2, 1539 },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (c.rate, c.quality);
        EXPECT_EQ (engine->getLatencySamples(), c.latency) << c.rate << " " << c.quality;
        EXPECT_EQ (engine->getQuality(), c.quality);

        // With the stereo core off, the mono core must report the same latency at each rate and
        // quality.
        engine->setStereoCoreActive (false);
        EXPECT_EQ (engine->getLatencySamples(), c.latency) << "mono core";
    }
}

// With no band active every core is a pure delay, so each mode's output is its routing of
// the input delayed by the latency: exact where no mid/side arithmetic rounds.

TEST (DspEngine, ChannelModesRouteTheDelayedInput)
{
    const int total = 6000;
    const auto in = noiseStereo (total, 5);

    // exact is false for the modes that go through mid/side arithmetic, which allows an ulp on
    // every sample.
    struct Case { int mode; bool stereoCore; bool exact; };
    const Case cases[] {
        { DspEngine::mono, false, true },   { DspEngine::stereo, true, true },
        { DspEngine::sumDiff, true, false }, { DspEngine::sum, false, false },
        { DspEngine::diff, false, false },  { DspEngine::left, false, true },
        { DspEngine::right, false, true },  { DspEngine::dualMono, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        auto engine = makeEngine();
        engine->setChannelMode (c.mode);
        // Stereo, SumDiff and DualMono run on the stereo core; every other mode runs on the mono
        // core.
        EXPECT_EQ (engine->isStereoCoreInUse(), c.stereoCore);

        const int d = engine->getLatencySamples();
        const auto out = run (*engine, in);

        for (int i = 0; i < total; ++i)
        {
            const double l = delayed (in.left, i, d), r = delayed (in.right, i, d);
            // Mono drops the right channel and outputs the processed left on both.
            const double expectedLeft = l;
            const double expectedRight = c.mode == DspEngine::mono ? l : r;
            // The first crossfade after a reset may round by an ulp.
            const double tolerance = c.exact && i >= crossfadeLength ? 0.0 : 1e-15;

            ASSERT_NEAR (out.left[(size_t) i], expectedLeft, tolerance) << i;
            ASSERT_NEAR (out.right[(size_t) i], expectedRight, tolerance) << i;
        }
    }
}

TEST (DspEngine, SoloAndDeltaSilenceTheHalfThatIsNotProcessed)
{
    const auto in = noiseStereo (4000, 9);

    for (const int mode : { (int) DspEngine::sum, (int) DspEngine::diff, (int) DspEngine::left, (int) DspEngine::right })
    {
        for (const bool delta : { false, true })
        {
            SCOPED_TRACE (juce::String (mode) + (delta ? " delta" : " solo"));
            auto engine = makeEngine();
            engine->setChannelMode (mode);
            // setSoloDelta takes the band, then solo, then delta; exactly one of the two is on in
            // each run.
            engine->setSoloDelta (0, ! delta, delta);
            const auto out = run (*engine, in);

            for (size_t i = 0; i < out.left.size(); ++i)
            {
                const double l = out.left[i], r = out.right[i];

                switch (mode)
                {
                    case DspEngine::sum:   ASSERT_EQ (l, r) << i; break;     // no side
                    case DspEngine::diff:  ASSERT_EQ (l, -r) << i; break;    // no mid
                    case DspEngine::left:  ASSERT_EQ (r, 0.0) << i; break;
                    default:               ASSERT_EQ (l, 0.0) << i; break;
                }
            }
        }
    }
}

// A wideband band cuts when its detector hears a tone at its frequency and rests at unity on
// silence: the processed half must listen to the matching side of an external sidechain.
TEST (DspEngine, ExternalSidechainDrivesTheProcessedHalfFromItsOwnSide)
{
    const double rate = 44100.0;
    const int total = 44100;
    // Both channels carry the same noise, so only the sidechain differs between them.
    const Stereo in { noise (total, 3, 0.1), noise (total, 3, 0.1) };
    const auto tone = sine (total, 1000.0 / rate, 0.5);
    const std::vector<double> silence ((size_t) total, 0.0);

    struct Case { int mode; bool toneOnLeft; bool expectCut; };
    const Case cases[] {
        { DspEngine::left, true, true },   { DspEngine::left, false, false },
        { DspEngine::right, true, false }, { DspEngine::right, false, true },
        { DspEngine::mono, true, true },   { DspEngine::mono, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.toneOnLeft ? " tone left" : " tone right"));
        auto engine = makeEngine (rate);
        engine->setChannelMode (c.mode);
        // A bell at 1 kHz with a 12 dB range, the fastest timing and the wideband mask on.
        engine->setBand (0, true, bell, 1000.0 / rate, 10.0, 0.5);
        engine->setRange (0, decibelsToGain (-12.0));
        engine->setTiming (0, 0.0);
        engine->setWidebandMask (0, true);

        const Stereo sidechain { c.toneOnLeft ? tone : silence, c.toneOnLeft ? silence : tone };
        const auto out = run (*engine, in, &sidechain);
        // Mono and Left put the processed half on the left output, Right on the right. Mono
        // listens to the left side of the sidechain.
        const auto& processed = c.mode == DspEngine::right ? out.right : out.left;
        // The power ratio is taken over the second half only. A cut must remove more than three
        // quarters of the power; no cut may remove a tenth or more.
        const double ratio = meanSquare (processed, (size_t) total / 2) / meanSquare (in.left, (size_t) total / 2);

        if (c.expectCut)
            EXPECT_LT (ratio, 0.25);
        else
            EXPECT_GT (ratio, 0.9);
    }
}

//==============================================================================
TEST (DspEngine, ChannelModeChangesReportWhetherTheCoreInUseChanges)
{
    struct Case { int from, to; bool result; };
    const Case cases[] {
        { DspEngine::stereo, DspEngine::stereo, false },
        { DspEngine::stereo, DspEngine::dualMono, false },
        { DspEngine::stereo, DspEngine::sumDiff, false },
        { DspEngine::stereo, DspEngine::mono, true },
        { DspEngine::stereo, DspEngine::sum, true },
        { DspEngine::left, DspEngine::right, false },
        { DspEngine::diff, DspEngine::dualMono, true },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine();
        engine->setChannelMode (c.from);
        // setChannelMode returns true only when the core in use changes. Diff to DualMono moves
        // from the mono core to the stereo one, while Left to Right stays on the mono core.
        EXPECT_EQ (engine->setChannelMode (c.to), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ (engine->getChannelMode(), c.to);
        // Stereo link is on only in Stereo mode, not in DualMono or SumDiff.
        EXPECT_EQ (engine->getStereoCore().getBandProcessor().getSettings().stereoLink, c.to == DspEngine::stereo);
    }

    // A mono main input puts every mode on the mono core.
    auto engine = makeEngine();
    // Marks the main input as mono, so every mode must use the mono core.
    engine->setStereoCoreActive (false);

    for (int mode = 0; mode < DspEngine::numChannelModes; ++mode)
    {
        engine->setChannelMode (mode);
        EXPECT_FALSE (engine->isStereoCoreInUse()) << mode;
    }
}

TEST (DspEngine, BandSettingsReachOnlyTheCoreInUseAndSharedOnesBoth)
{
    auto engine = makeEngine();
    auto& stereo = engine->getStereoCore().getBandProcessor();
    auto& mono = engine->getMonoCore().getBandProcessor();

    // A cut, 0 dB included, takes the cut branch.
    engine->setRange (0, 0.5);
    engine->setRange (2, 1.0);
    EXPECT_EQ (stereo.getSettings().curves[0].ceiling, 0.5);
    // A cut gets a knee of -3 dB and no upward gain.
    EXPECT_EQ (stereo.getSettings().curves[0].knee, decibelsToGain (-3.0));
    EXPECT_EQ (stereo.getSettings().upwardGain[0], 0.0);
    EXPECT_EQ (stereo.getSettings().curves[2].ceiling, 1.0);
    EXPECT_EQ (stereo.getSettings().curves[2].knee, decibelsToGain (-3.0));
    // The stereo core is in use, so the mono core keeps its default ceiling of 1.
    EXPECT_EQ (mono.getSettings().curves[0].ceiling, 1.0);   // untouched

    engine->setHarmonics (1, true, false, 1.5);
    // Bit 1 of evenMask marks band 1.
    EXPECT_EQ (stereo.getSettings().evenMask, 2u);
    EXPECT_EQ (stereo.getSettings().harmonicDrive[1], 1.5);
    EXPECT_EQ (mono.getSettings().evenMask, 0u);

    // The mono core after a switch to Sum; a boost is capped by the band's width.
    engine->setChannelMode (DspEngine::sum);
    engine->setBand (1, true, bell, 2000.0 / 44100.0, 4.0, 0.5);
    engine->setRange (1, 2.0);
    // The boost ceiling is the band's width fraction in dB, clamped to -12 ... 0 dB and turned
    // back into a gain; the knee is -6 dB.
    const double widthDb = std::clamp (20.0 * std::log10 (mono.getConfiguration().widthFraction[1]), -12.0, 0.0);
    EXPECT_EQ (mono.getSettings().upwardGain[1], 2.0);
    EXPECT_NEAR (mono.getSettings().curves[1].ceiling, std::pow (10.0, widthDb / 20.0), 1e-12);
    EXPECT_NEAR (mono.getSettings().curves[1].knee, std::pow (10.0, -6.0 / 20.0), 1e-12);
    EXPECT_EQ (stereo.getSettings().upwardGain[1], 0.0);
    EXPECT_TRUE (mono.isActive (1));
    EXPECT_FALSE (stereo.isActive (1));

    // Timing 1 (x = 0) is the fastest: 1 ms at the band rate of the core in use.
    engine->setTiming (1, 0.0);
    // Precise at 44.1 kHz oversamples by 4, so the band rate is 176400 Hz and 1 ms is 176.4
    // samples.
    const double bandRate = 44100.0 * engine->getMonoCore().getOversamplingFactor();
    const double samples = 0.001 * bandRate;
    EXPECT_NEAR (mono.getConfiguration().attackCutoff[1], 0.442947 / std::sqrt (samples * samples - 1.0), 1e-12);
    // The stereo core is not in use, so it keeps its earlier attack cutoff.
    EXPECT_NE (stereo.getConfiguration().attackCutoff[1], mono.getConfiguration().attackCutoff[1]);

    // Shared settings go to both.
    engine->setWidebandMask (2, true);
    engine->setOutputGain (2.0);
    engine->setEqualLoudnessBypass (true);
    engine->setBypass (true);

    // Bit 2 of the wideband mask stands for band 2.
    EXPECT_EQ (stereo.getSettings().widebandMask, 4u);
    EXPECT_EQ (mono.getSettings().widebandMask, 4u);
    EXPECT_EQ (engine->getStereoCore().getOutputGain(), 2.0);
    EXPECT_EQ (engine->getMonoCore().getOutputGain(), 2.0);
    EXPECT_TRUE (engine->getStereoCore().isBypassed());
    EXPECT_TRUE (engine->getMonoCore().isBypassed());
}

TEST (DspEngine, SetBandTakesTheFrequencyAtTheHostRate)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (int quality = 0; quality < 3; ++quality)
        {
            for (const bool stereoInUse : { true, false })
            {
                auto engine = makeEngine (rate, quality);
                engine->setChannelMode (stereoInUse ? DspEngine::stereo : DspEngine::left);
                // The frequency is passed normalised to the host rate. Each core must turn it into
                // the same 1 kHz at its own band rate, whatever the factor.
                engine->setBand (0, true, bell, 1000.0 / rate, 10.0, 0.5);

                const auto& analog = stereoInUse ? engine->getStereoCore().getBandProcessor().getConfiguration().bellSections[0].analog
                                                 : engine->getMonoCore().getBandProcessor().getConfiguration().bellSections[0].analog;

                // The band-pass in Hz has a2 = 1 / w^2 at its centre w.
                const double centreHz = 1.0 / (2.0 * pi * std::sqrt (analog.a2));
                EXPECT_NEAR (centreHz, 1000.0, 1e-6) << rate << " " << quality << " " << stereoInUse;
            }
        }
    }
}

// A band at an end of the frequency range, normalised to the host rate and taken back at the
// band rate, can land a rounding step outside 20 Hz ... 20 kHz: 20 Hz comes back as
// 19.999999999999996 at 36300 Hz, and 20 kHz a little above itself at 33346 Hz. Whatever rate
// the host sends, every shape with a boost set after it gives finite output.
TEST (DspEngine, EveryHostRateGivesFiniteOutputWithBandsAtTheRangeEnds)
{
    // 36300 is 14 steps above 33346; the sweep covers 22050 ... 384000 Hz.
    constexpr double step = 211.0;
    // (33346 - 22050) / 211 is about 53.5, so first = 33346 - 53 x 211 = 22163. Every rate in the
    // sweep is a whole number, so the sums land exactly on 33346 and 36300.
    const double first = 33346.0 - std::floor ((33346.0 - 22050.0) / step) * step;
    const auto in = noiseStereo (64, 3);

    // The same engine is prepared again at each rate.
    DspEngine engine;
    int namedRatesMet = 0;

    for (double rate = first; rate <= 384000.0; rate += step)
    {
        namedRatesMet += rate == 33346.0 || rate == 36300.0 ? 1 : 0;
        engine.prepare (rate);

        for (int shape = 0; shape < 4; ++shape)
        {
            // Band 0 at 20 Hz and band 1 at 20 kHz sit at the ends of the range; band 2 sits at 1
            // kHz.
            const double hz[] { 20.0, 20000.0, 1000.0 };

            for (int b = 0; b < 3; ++b)
            {
                engine.setBand (b, true, shape, hz[b] / rate, 4.0, 0.7);
                engine.setRange (b, decibelsToGain (6.0));
            }

            // Reset after the settings, then 64 samples: two blocks.
            engine.reset();
            const auto out = run (engine, in);

            for (size_t i = 0; i < in.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
                    << rate << " Hz, shape " << shape << ", sample " << i;
        }
    }

    // Both named rates must be hit exactly by the sweep, or the test would not cover them.
    EXPECT_EQ (namedRatesMet, 2);
}

TEST (DspEngine, SoloFollowsTheSelectedBandOnlyWithoutDelta)
{
    auto engine = makeEngine();

    struct Case { int band; bool solo, delta; std::uint32_t mask; };
    // With delta on, the solo mask is 0 even when solo is set. Otherwise a soloed band sets its
    // own bit: band 1 gives 2 and band 0 gives 1.
    const Case cases[] {
        { 1, true, true, 0u }, { 1, true, false, 2u }, { 2, false, false, 0u }, { 0, true, false, 1u },
    };

    for (const auto& c : cases)
    {
        engine->setSoloDelta (c.band, c.solo, c.delta);

        EXPECT_EQ (engine->getStereoCore().getBandProcessor().getSettings().soloMask, c.mask);
        // The selected band is stored whether or not solo is on.
        EXPECT_EQ (engine->getStereoCore().getBandProcessor().getSettings().selectedBand, c.band);
        EXPECT_EQ (engine->getMonoCore().getBandProcessor().getSettings().soloMask, c.mask);
        EXPECT_EQ (engine->getMonoCore().getBandProcessor().getSettings().selectedBand, c.band);
        EXPECT_EQ (engine->getStereoCore().isSolo(), c.solo);
        EXPECT_EQ (engine->getMonoCore().isDelta(), c.delta);
        EXPECT_EQ (engine->isSolo(), c.solo);
        EXPECT_EQ (engine->isDelta(), c.delta);
    }
}

// A quality change between blocks prepares both cores again at the same host rate: every
// delay line already has room and the analysers keep their size, so nothing allocates.
TEST (DspEngine, QualityChangesAtThePreparedRateDoNotAllocate)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        auto engine = makeEngine (rate, 0);
        const auto in = noiseStereo (256, 1);
        // One run at quality 0 before the counted changes.
        run (*engine, in);

        for (const int quality : { 2, 0, 1, 2, 1, 0, 2 })
        {
            // Counts setQuality, prepare, reset and one block with the analysers on.
            testing_support::ScopedAllocationCounter allocations;
            engine->setQuality (quality);
            engine->prepare (rate);
            engine->reset();

            SampleBlock<S_Sample> block;
            block.count = 32;
            // The same block serves as both the main input and the sidechain.
            engine->processBlock (block, block, false, false, false);

            EXPECT_EQ (allocations.count(), 0u) << rate << " quality " << quality;
            EXPECT_EQ (engine->getQuality(), quality);
        }
    }
}

// After the crossfade the bypassed engine passes the input delayed by its latency exactly, in
// the stereo core and through the mono core with its side delay alike.
TEST (DspEngine, BypassGivesTheDelayedInput)
{
    const int total = 8000;
    const auto in = noiseStereo (total, 21);

    for (const int mode : { (int) DspEngine::stereo, (int) DspEngine::left, (int) DspEngine::mono })
    {
        auto engine = makeEngine();
        engine->setChannelMode (mode);
        // An active band with a 12 dB range, so the exact match below shows that bypass leaves
        // none of its effect.
        engine->setBand (0, true, bell, 3000.0 / 44100.0, 4.0, 0.5);
        engine->setRange (0, decibelsToGain (-12.0));
        engine->setBypass (true);

        const int d = engine->getLatencySamples();
        const auto out = run (*engine, in);
        // Checks start after the 2205-sample crossfade.
        const int settled = crossfadeLength;

        for (int i = settled; i < total; ++i)
        {
            ASSERT_EQ (out.left[(size_t) i], delayed (in.left, i, d)) << mode << " " << i;
            // In Mono mode the right output carries the delayed left input.
            ASSERT_EQ (out.right[(size_t) i], delayed (mode == DspEngine::mono ? in.left : in.right, i, d)) << mode << " " << i;
        }
    }
}
