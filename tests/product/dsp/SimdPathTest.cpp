/*
 * Checks that each wider SIMD path renders exactly what the SSE2 path renders, for the whole core,
 * the parallel filter cascades and the band processor as its detectors regroup. A path is taken
 * when an object is prepared under the global cap from setWidestAllowed. So each helper raises the
 * cap, builds and prepares, then restores the saved cap before processing. Results are compared
 * with memcmp, so a single differing bit fails. Further tests check that processing allocates
 * nothing, that names parse back, and that the chosen path is the widest available within the cap.
 */
#include "product/dsp/CascadeKernels.h"
#include "product/dsp/DspCore.h"
#include "product/dsp/SimdPath.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Every wide path renders what the SSE2 path renders, bit for bit. Paths this machine cannot
// run are skipped by name.
namespace
{
    // expectSameBitsAsSse2 runs each scenario through every quality, rate and host block it tries.
    enum class Scenario
    {
        defaultPreset,   // one Bell band at 4 kHz, range 0 dB
        worstCase,       // three Flat Top bands with both harmonics, external sidechain
        bandsSwitching   // the worst case with a band switched off and on again while it runs, the
                         // bottom band a high shelf and the top band boosting
    };

    const char* scenarioName (Scenario s)
    {
        switch (s)
        {
            case Scenario::defaultPreset:  return "default";
            case Scenario::worstCase:      return "worst";
            case Scenario::bandsSwitching: return "switching";
        }

        // Reached only for a value outside the three listed ones.
        return "";
    }

    // Noise whose level sweeps from -70 dB to 0 dB, so the gains move through every zone.
    std::vector<double> sweptNoise (int n, std::uint32_t seed)
    {
        std::mt19937 rng (seed);
        std::normal_distribution<double> d (0.0, 0.3);
        std::vector<double> x ((size_t) n);
        double state = 0.0;

        for (int i = 0; i < n; ++i)
        {
            // A one-pole filter with coefficient 0.97 colours the Gaussian noise, while the level
            // ramps linearly in dB and ends just under 0 dB. With n = 8820, sample 4410 sits at
            // -35 dB.
            state = 0.97 * state + d (rng);
            const double dB = -70.0 + 70.0 * (double) i / (double) n;
            x[(size_t) i] = 0.25 * state * std::pow (10.0, dB / 20.0);
        }

        return x;
    }

    template <typename T>
    T makeSample (double l, double r);

    // A mono core takes only the left value; the right argument is ignored.
    template <>
    double makeSample<double> (double l, double) { return l; }

    template <>
    S_Sample makeSample<S_Sample> (double l, double r) { return { l, r }; }

    const double flatTopFrequencies[3] = { 120.0, 1000.0, 6000.0 };

    template <typename T>
    void configure (DspCore<T>& core, Scenario scenario, int quality, double rate)
    {
        core.setQuality (quality);
        core.prepare (rate);
        auto& bp = core.getBandProcessor();
        // Frequencies are given as fractions of the rate the bands run at, the host rate times the
        // oversampling factor. For example, with a factor of 2, 4 kHz at 44.1 kHz becomes 4000 /
        // 88200, about 0.045.
        const double bandRate = rate * core.getOversamplingFactor();

        if (scenario == Scenario::defaultPreset)
        {
            bp.setBand (0, true, (int) BandShape::bell, 4000.0 / bandRate, 10.0, 0.5);
            bp.setRange (0, 1.0);
            bp.setTiming (0, 0.5);
        }
        else
        {
            for (int b = 0; b < 3; ++b)
            {
                bp.setBand (b, true, (int) BandShape::flatTop, flatTopFrequencies[b] / bandRate, 10.0, 0.5);
                // pow (10, -8 / 20) is -8 dB as a linear range, about 0.398, and the switching
                // scenario's pow (10, 6 / 20) is +6 dB, about 1.995.
                bp.setRange (b, std::pow (10.0, -8.0 / 20.0));
                bp.setTiming (b, 0.5);
                bp.setHarmonics (b, true, true, 1.0);
            }
        }

        if (scenario == Scenario::bandsSwitching)
        {
            // Band 0 is set again after the loop, so in the switching scenario it stays on but
            // becomes a high shelf at 300 Hz.
            bp.setBand (0, true, (int) BandShape::highShelf, 300.0 / bandRate, 10.0, 0.7);
            bp.setRange (2, std::pow (10.0, 6.0 / 20.0));
        }

        bp.setTargetSlope (4.5);
        // Resetting after every setting makes the SSE2 render and the wide render start from the
        // same state.
        core.reset();
    }

    // A fifth of a second through a core prepared with the path, in host blocks cut into
    // chunks of at most 32 as the processor does.
    template <typename T>
    std::vector<T> render (SimdPath path, Scenario scenario, int quality, double rate, int hostBlock)
    {
        // The cap is raised only around construction and configure, and the check below shows the
        // core kept the path after the cap was restored.
        const auto saved = simd_path::getWidestAllowed();
        simd_path::setWidestAllowed (path);
        auto core = std::make_unique<DspCore<T>>();
        configure (*core, scenario, quality, rate);
        simd_path::setWidestAllowed (saved);
        EXPECT_EQ (core->getBandProcessor().getSimdPath(), path);

        // 0.2 s is 8820 samples at 44.1 kHz and 19200 at 96 kHz.
        const int length = (int) (0.2 * rate);
        const auto left = sweptNoise (length, 1), right = sweptNoise (length, 2);
        const auto sideLeft = sweptNoise (length, 3), sideRight = sweptNoise (length, 4);
        // The default preset passes the block as its own sidechain; the other scenarios use
        // separate noise.
        const bool external = scenario != Scenario::defaultPreset;
        std::vector<T> out ((size_t) length);
        auto& bp = core->getBandProcessor();
        const double bandRate = rate * core->getOversamplingFactor();

        for (int done = 0; done < length; done += hostBlock)
        {
            if (scenario == Scenario::bandsSwitching)
            {
                // The middle band off for the middle third: the detectors regroup twice.
                const bool on = done < length / 3 || done >= 2 * length / 3;
                bp.setBand (1, on, (int) BandShape::flatTop, flatTopFrequencies[1] / bandRate, 10.0, 0.5);
            }

            // The last host block is cut short; for example, 8820 samples in blocks of 512 end
            // with one of 116.
            const int blockLength = std::min (hostBlock, length - done);

            for (int offset = 0; offset < blockLength; offset += 32)
            {
                SampleBlock<T> block, sidechain;
                // A host block of 31 makes one chunk, and 512 makes sixteen full ones. A final 116
                // makes three chunks of 32 and one of 20.
                block.count = sidechain.count = std::min (32, blockLength - offset);
                const auto at = (size_t) (done + offset);

                for (int i = 0; i < block.count; ++i)
                {
                    block[i] = makeSample<T> (left[at + (size_t) i], right[at + (size_t) i]);
                    sidechain[i] = makeSample<T> (sideLeft[at + (size_t) i], sideRight[at + (size_t) i]);
                }

                // The block is processed in place, then copied into out at the same offset.
                core->processBlock (block, external ? sidechain : block, false, true, external);

                for (int i = 0; i < block.count; ++i)
                    out[at + (size_t) i] = block[i];
            }
        }

        return out;
    }

    // The first differing sample, or -1.
    template <typename T>
    long firstDifference (const std::vector<T>& a, const std::vector<T>& b)
    {
        // Byte comparison counts -0.0 against 0.0, and NaNs with different payloads, as
        // differences.
        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp (&a[i], &b[i], sizeof (T)) != 0)
                return (long) i;

        // When every compared element matches but the sizes differ, the first index past a is
        // returned.
        return a.size() == b.size() ? -1 : (long) a.size();
    }

    template <typename T>
    void expectSameBitsAsSse2 (SimdPath path)
    {
        const Scenario scenarios[] = { Scenario::defaultPreset, Scenario::worstCase, Scenario::bandsSwitching };
        const double rates[] = { 44100.0, 96000.0 };
        // Blocks of 1 give single-sample chunks, 31 gives chunks that never fill, and 512 gives
        // long runs of full chunks.
        const int hostBlocks[] = { 1, 31, 512 };

        for (auto scenario : scenarios)
        {
            for (int quality = 0; quality < 3; ++quality)
            {
                for (auto rate : rates)
                {
                    for (auto hostBlock : hostBlocks)
                    {
                        // The switching case only needs the blocks that regroup often and rarely.
                        if (scenario == Scenario::bandsSwitching && hostBlock == 1)
                            continue;

                        // Skipping blocks of 1 for switching leaves 48 of the 54 combinations.
                        // Each is rendered on SSE2 as the reference and on the wide path, and a
                        // failure names the first differing sample.
                        const auto reference = render<T> (SimdPath::sse2, scenario, quality, rate, hostBlock);
                        const auto wide = render<T> (path, scenario, quality, rate, hostBlock);
                        EXPECT_EQ (firstDifference (reference, wide), -1)
                            << scenarioName (scenario) << ", quality " << quality << ", " << rate << " Hz, blocks of "
                            << hostBlock;
                    }
                }
            }
        }
    }

    class WidePaths : public testing::TestWithParam<SimdPath>
    {
    protected:
        void SetUp() override
        {
            // On a CPU without the path these tests report as skipped rather than passed.
            if (! simd_path::isAvailable (GetParam()))
                GTEST_SKIP() << simd_path::name (GetParam()) << " is not available on this machine";
        }
    };

    // Each instantiated test gets the path's name as its suffix.
    std::string pathName (const testing::TestParamInfo<SimdPath>& info) { return simd_path::name (info.param); }
}

TEST_P (WidePaths, StereoOutputIsBitIdenticalToSse2)
{
    expectSameBitsAsSse2<S_Sample> (GetParam());
}

TEST_P (WidePaths, MonoOutputIsBitIdenticalToSse2)
{
    expectSameBitsAsSse2<double> (GetParam());
}

// Every grouping the cascade kernels make (one to four cascades of one to four sections, whole
// and spare lanes), against the same cascades run one at a time: outputs and states.
template <typename T>
void expectCascadesMatchOneByOne (SimdPath path)
{
    // forPath gives the kernel for a path as a callable taking cascades, their count, one input,
    // one output per cascade and a length. The SSE2 kernel is the one-at-a-time reference.
    const auto sideBySide = ParallelCascades<T>::forPath (path);
    const auto oneByOne = ParallelCascades<T>::forPath (SimdPath::sse2);
    // Position at restarts for each grouping, and the four lengths read 32 + 1 + 31 + 17 = 81 of
    // the 128 samples.
    const auto input = sweptNoise (4 * 32, 5), other = sweptNoise (4 * 32, 6);
    constexpr std::size_t room = ParallelCascades<T>::maxCascades;
    constexpr int maxCascades = (int) room;

    for (int numSections = 1; numSections <= 4; ++numSections)
    {
        for (int count = 1; count <= maxCascades; ++count)
        {
            // Two identical sets, one per kernel, so their states can be compared after each
            // block; only the first count are used.
            FilterCascade<T> wide[room], narrow[room];
            FilterCascade<T>* widePointers[room];
            FilterCascade<T>* narrowPointers[room];

            for (int k = 0; k < count; ++k)
            {
                BiquadCoefficients c[4];

                // Sections alternate between low-pass and high-pass, with frequencies and Qs that
                // vary by cascade and section. No two cascades filter alike, so a lane mix-up
                // shows in the output.
                for (int s = 0; s < numSections; ++s)
                    c[s] = (s + k) % 2 == 0 ? designLowPass (0.01 + 0.07 * k + 0.03 * s, 0.6 + 0.2 * s)
                                            : designHighPass (0.02 + 0.05 * k + 0.01 * s, 0.7);

                wide[k].assign (c, numSections);
                narrow[k].assign (c, numSections);
                widePointers[k] = &wide[k];
                narrowPointers[k] = &narrow[k];
            }

            size_t at = 0;

            for (int n : { 32, 1, 31, 17 })
            {
                // All maxCascades output slots are zeroed in both runs, so slots past count
                // compare equal only if neither kernel writes them.
                std::vector<T> in ((size_t) n), wideOut ((size_t) (maxCascades * n)), narrowOut (wideOut.size());
                T* wideOutputs[room];
                T* narrowOutputs[room];

                for (int i = 0; i < n; ++i, ++at)
                    in[(size_t) i] = makeSample<T> (input[at], other[at]);

                for (int k = 0; k < maxCascades; ++k)
                {
                    wideOutputs[k] = wideOut.data() + k * n;
                    narrowOutputs[k] = narrowOut.data() + k * n;
                }

                sideBySide (widePointers, count, in.data(), wideOutputs, n);
                oneByOne (narrowPointers, count, in.data(), narrowOutputs, n);
                EXPECT_EQ (firstDifference (wideOut, narrowOut), -1)
                    << count << " cascades of " << numSections << " sections, " << n << " samples";

                // State is compared after every block because the next call starts from it; a wide
                // kernel with the right output but a different stored state fails here.
                for (int k = 0; k < count; ++k)
                    for (int s = 0; s < numSections; ++s)
                        EXPECT_EQ (std::memcmp (&wide[k][s], &narrow[k][s], sizeof (Biquad<T>)), 0)
                            << "state of cascade " << k << " section " << s << " after " << count << " cascades of "
                            << numSections << " sections";
            }
        }
    }
}

TEST_P (WidePaths, CascadesSideBySideMatchOneByOne)
{
    expectCascadesMatchOneByOne<S_Sample> (GetParam());
    expectCascadesMatchOneByOne<double> (GetParam());
}

// The wide paths keep detector states in their own layout between blocks. Whatever moves them
// back (the detectors regrouping as bands go on and off, a reset, a prepare at another rate while
// running) must leave every block as the SSE2 path renders it.
template <typename T>
void expectBandProcessorKeepsTheBitsAsDetectorsMove (SimdPath path)
{
    const auto saved = simd_path::getWidestAllowed();
    // The cap is raised only for prepare, where the band processor takes its path.
    const auto prepared = [saved] (BandProcessor<T>& bp, SimdPath p, double rate)
    {
        simd_path::setWidestAllowed (p);
        bp.prepare (rate);
        simd_path::setWidestAllowed (saved);
    };

    // Bit b of the mask switches band b on. Band 1 is a Bell and the others Flat Top, with
    // frequencies divided by the rate passed in.
    const auto setBands = [] (BandProcessor<T>& bp, double rate, std::uint32_t activeMask)
    {
        for (int b = 0; b < 3; ++b)
            bp.setBand (b, (activeMask >> b) & 1u, b == 1 ? (int) BandShape::bell : (int) BandShape::flatTop,
                        flatTopFrequencies[b] / rate, 10.0, 0.5);
    };

    auto reference = std::make_unique<BandProcessor<T>>();
    auto wide = std::make_unique<BandProcessor<T>>();
    double rate = 96000.0;

    for (auto* bp : { reference.get(), wide.get() })
    {
        // Both processors get the same settings; only the wide one is prepared under the path
        // being tested.
        prepared (*bp, bp == wide.get() ? path : SimdPath::sse2, rate);
        setBands (*bp, rate, 7u);

        for (int b = 0; b < 3; ++b)
        {
            bp->setRange (b, std::pow (10.0, -8.0 / 20.0));
            bp->setTiming (b, 0.5);
        }

        bp->setTargetSlope (4.5);
        bp->reset();
    }

    ASSERT_EQ (wide->getSimdPath(), path);
    // Each phase longer than the detectors' delay, so the output shows what they measured.
    constexpr int phaseBlocks = 64, numBlocks = 8 * phaseBlocks;
    const auto left = sweptNoise (numBlocks * 32, 7), right = sweptNoise (numBlocks * 32, 8);

    for (int blockIndex = 0; blockIndex < numBlocks; ++blockIndex)
    {
        // Four detectors, then three, two, one, four again; a reset and a new rate while they run.
        const std::uint32_t masks[] = { 7u, 5u, 4u, 0u, 7u, 7u, 7u, 3u };
        const int phase = blockIndex / phaseBlocks;

        if (blockIndex % phaseBlocks == 0)
        {
            for (auto* bp : { reference.get(), wide.get() })
            {
                // The reset and the new prepare reach both processors at the start of the phase,
                // before the bands are set again.
                if (phase == 5)
                    bp->reset();

                if (phase == 6)
                    prepared (*bp, bp == wide.get() ? path : SimdPath::sse2, 192000.0);
            }

            // From phase 6, setBands divides frequencies by 192 kHz, matching the new prepare.
            if (phase == 6)
                rate = 192000.0;

            setBands (*reference, rate, masks[phase]);
            setBands (*wide, rate, masks[phase]);
        }

        SampleBlock<T> a, b;
        a.count = b.count = 32;

        for (int i = 0; i < 32; ++i)
            a[i] = b[i] = makeSample<T> (left[(size_t) (blockIndex * 32 + i)], right[(size_t) (blockIndex * 32 + i)]);

        reference->process (a, a);
        wide->process (b, b);
        // The whole storage of both blocks is compared, then each band's envelope, which can
        // differ before the audio does.
        ASSERT_EQ (std::memcmp (a.data, b.data, sizeof (a.data)), 0) << "block " << blockIndex;

        for (int band = 0; band < 3; ++band)
        {
            const T expected = reference->getEnvelope (band), actual = wide->getEnvelope (band);
            ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (T)), 0) << "band " << band << ", block " << blockIndex;
        }
    }
}

TEST_P (WidePaths, BandProcessorKeepsTheBitsAsDetectorsMove)
{
    expectBandProcessorKeepsTheBitsAsDetectorsMove<S_Sample> (GetParam());
    expectBandProcessorKeepsTheBitsAsDetectorsMove<double> (GetParam());
}

TEST_P (WidePaths, ProcessingAllocatesNothing)
{
    const auto saved = simd_path::getWidestAllowed();
    simd_path::setWidestAllowed (GetParam());
    // Both cores are built under the cap with quality 2 and the worst-case scenario, and must
    // report the path before allocations are counted.
    auto stereo = std::make_unique<DspCore<S_Sample>>();
    auto mono = std::make_unique<DspCore<double>>();
    configure (*stereo, Scenario::worstCase, 2, 48000.0);
    configure (*mono, Scenario::worstCase, 2, 48000.0);
    simd_path::setWidestAllowed (saved);
    ASSERT_EQ (stereo->getBandProcessor().getSimdPath(), GetParam());
    ASSERT_EQ (mono->getBandProcessor().getSimdPath(), GetParam());

    SampleBlock<S_Sample> block, side;
    SampleBlock<double> monoBlock, monoSide;
    block.count = side.count = monoBlock.count = monoSide.count = 32;

    for (int i = 0; i < 32; ++i)
    {
        block[i] = side[i] = S_Sample (0.1 * std::sin (0.3 * i), 0.1 * std::cos (0.2 * i));
        monoBlock[i] = monoSide[i] = 0.1 * std::sin (0.3 * i);
    }

    // Only the 200 processBlock calls run inside the counter's scope.
    testing_support::ScopedAllocationCounter allocations;

    for (int k = 0; k < 100; ++k)
    {
        stereo->processBlock (block, side, false, true, true);
        mono->processBlock (monoBlock, monoSide, false, true, true);
    }

    EXPECT_EQ (allocations.count(), 0u);
}

// Only AVX2 and AVX-512 are parameters; SSE2 is the reference each one is compared with.
INSTANTIATE_TEST_SUITE_P (Paths, WidePaths, testing::Values (SimdPath::avx2, SimdPath::avx512), pathName);

TEST (SimdPathChoice, NamesRoundTripAndOtherTextIsRefused)
{
    for (auto p : simd_path::all)
    {
        SimdPath parsed = SimdPath::sse2;
        // name and fromName must round-trip for every path in all.
        EXPECT_TRUE (simd_path::fromName (simd_path::name (p), parsed));
        EXPECT_EQ (parsed, p);
    }

    SimdPath unchanged = SimdPath::avx2;
    // Empty text, another case, a prefix, a trailing space and null are all refused, and a refusal
    // leaves the output untouched.
    for (const char* text : { "", "AVX2", "avx", "sse2 ", (const char*) nullptr })
        EXPECT_FALSE (simd_path::fromName (text, unchanged)) << (text != nullptr ? text : "null");
    EXPECT_EQ (unchanged, SimdPath::avx2);
}

TEST (SimdPathChoice, ChosenPathIsTheWidestAvailableWithinTheCap)
{
    const auto saved = simd_path::getWidestAllowed();
    EXPECT_TRUE (simd_path::isAvailable (SimdPath::sse2));

    for (auto cap : simd_path::all)
    {
        simd_path::setWidestAllowed (cap);
        const auto chosen = simd_path::chosen();
        // The casts order paths narrowest first. The chosen path must not exceed the cap and must
        // be available, while every wider path up to the cap must be unavailable, which makes it
        // the widest available.
        EXPECT_LE ((int) chosen, (int) cap);
        EXPECT_TRUE (simd_path::isAvailable (chosen));

        for (int wider = (int) chosen + 1; wider <= (int) cap; ++wider)
            EXPECT_FALSE (simd_path::isAvailable ((SimdPath) wider)) << simd_path::name ((SimdPath) wider);
    }

    simd_path::setWidestAllowed (saved);
}
