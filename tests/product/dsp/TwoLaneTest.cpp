/*
 * Runs each DSP kernel over a signal with plain doubles and with the two-lane S_Sample type, then
 * requires the lanes to match the double results bit for bit. run builds every kernel object,
 * configures only the chosen one, and feeds the signal through in place in blocks whose sizes keep
 * changing, copying each block back out. The test runs two different mono signals, a stereo pair
 * of them, and a pair with both lanes equal. It compares all of these with sameBits and also
 * demands that the kernel actually changed the left signal.
 */
#include "product/dsp/BandDetector.h"
#include "product/dsp/DynamicFlatTop.h"
#include "product/dsp/DynamicShelf.h"
#include "product/dsp/LoudnessMeter.h"
#include "product/dsp/OnePole.h"
#include "product/dsp/TiltFilter.h"

#include "product/dsp/DspTestUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Each lane of a two-lane kernel must give exactly the bits the one-lane kernel gives for the
// same signal: the stereo core fed equal lanes must match the mono core.
namespace
{
    using namespace dsp_test;

    // The order here must match the names array in PrintTo, which is indexed by the enumerator's
    // value.
    enum class Kernel
    {
        lowPass, highPass, highShelf, cascadeWithRedesign, onePole, minFollower, maxFollower,
        loudnessMeter, dynamicLowShelf, dynamicHighShelf, dynamicFlatTop, quadratureNetwork,
        bandDetector, delayLine, tiltFilter, blockOperators, laneHelpers
    };

    // Lets GoogleTest print a parameter by name; adding a kernel without adding its name at the
    // same position would read past the array.
    void PrintTo (Kernel k, std::ostream* os)
    {
        const char* names[] = { "lowPass", "highPass", "highShelf", "cascadeWithRedesign", "onePole", "minFollower",
                                "maxFollower", "loudnessMeter", "dynamicLowShelf", "dynamicHighShelf", "dynamicFlatTop",
                                "quadratureNetwork", "bandDetector", "delayLine", "tiltFilter", "blockOperators", "laneHelpers" };
        *os << names[(int) k];
    }

    constexpr double rate = 176400.0;

    // Gives the dynamic kernels a gain that follows the signal; for x = 0.5 it gives 0.25 + 0.25 =
    // 0.5, and for real x it is never below 0.25.
    template <typename T>
    T gainFor (const T& x) { return x * x + T (0.25); }

    // Runs the kernel over the signal in blocks of up to 32 samples of varying size.
    template <typename T>
    std::vector<T> run (Kernel kernel, const std::vector<T>& input)
    {
        std::vector<T> output (input.size());

        Biquad<T> biquad;
        FilterCascade<T> cascade;
        // One object serves the onePole, minFollower and maxFollower kernels.
        OnePole<T> onePole (designOnePoleLowPass (0.002, true));
        LoudnessMeter<T> meter;
        DynamicShelf<T> shelf;
        DynamicFlatTop<T> flatTop;
        QuadratureNetwork<T> network;
        BandDetector<T> detector;
        DelayLine<T> delay;
        TiltFilter<T> tilt;

        // Only the selected kernel gets set up; the other objects stay default-constructed and
        // untouched.
        switch (kernel)
        {
            case Kernel::lowPass:   biquad.setCoefficients (designLowPass (0.01, 0.7071067811865476)); break;
            case Kernel::highPass:  biquad.setCoefficients (designHighPass (0.003, 0.5)); break;
            case Kernel::highShelf: biquad.setCoefficients (designHighShelf (0.02, 0.7, 1.6)); break;
            case Kernel::cascadeWithRedesign:
            {
                // Two stages to start; the loop swaps in three stages part-way through.
                const BiquadCoefficients c[2] = { designLowPass (0.05, 0.7), designHighPass (0.001, 0.5) };
                cascade.assign (c, 2);
                break;
            }
            case Kernel::loudnessMeter:    meter.prepare (rate); break;
            case Kernel::dynamicLowShelf:  designShelf (shelf, 300.0 / rate, 0.8, rate, true); break;
            case Kernel::dynamicHighShelf: designShelf (shelf, 5000.0 / rate, 1.4, rate, false); break;
            case Kernel::dynamicFlatTop:   designFlatTop (flatTop, 1000.0 / rate, 2.0, rate); break;
            case Kernel::bandDetector:     detector.prepare (rate); break;
            case Kernel::delayLine:        delay.setLength (45); break;
            case Kernel::tiltFilter:       tilt.setSlope (1000.0 / rate, 3.1619149084403497); break;
            // These kernels need no setup before processing.
            case Kernel::onePole:
            case Kernel::minFollower:
            case Kernel::maxFollower:
            case Kernel::quadratureNetwork:
            case Kernel::blockOperators:
            case Kernel::laneHelpers:
            default: break;
        }

        size_t pos = 0;
        // The first block holds 5 samples; the line at the loop's end then steps the size 6, 7 …
        // 32, 1, 2 … and so on, so blocks of every size from 1 to 32 occur.
        int size = 5;

        while (pos < input.size())
        {
            SampleBlock<T> block;
            // The last block is cut to the samples that remain, so it can be shorter than size.
            block.count = (int) std::min<size_t> ((size_t) size, input.size() - pos);
            for (int i = 0; i < block.count; ++i)
                block[i] = input[pos + (size_t) i];

            // Gains are taken from the input before any kernel changes the block.
            T gains[SampleBlock<T>::capacity];
            for (int i = 0; i < block.count; ++i)
                gains[i] = gainFor (block[i]);

            // d points into the block's own storage, so kernels that write through d leave their
            // result in block.
            auto* d = block.data;
            const int n = block.count;

            switch (kernel)
            {
                case Kernel::lowPass:
                case Kernel::highPass:
                case Kernel::highShelf:      biquad.process (d, d, n); break;
                case Kernel::cascadeWithRedesign:
                    cascade.process (d, n);
                    // Redesign happens once, on the first block past the midpoint, because the
                    // cascade then has 3 stages; this checks that a mid-stream change to the
                    // coefficients acts the same on each lane.
                    if (pos > input.size() / 2 && cascade.size() == 2)
                    {
                        const BiquadCoefficients c[3] = { designLowPass (0.1, 0.6), designHighPass (0.002, 0.5), designHighShelf (0.01, 1.0, 0.5) };
                        cascade.assign (c, 3);
                    }
                    break;
                case Kernel::onePole:        onePole.process (d, d, n); break;
                case Kernel::minFollower:    onePole.processFollower (block, true); break;
                case Kernel::maxFollower:    onePole.processFollower (block, false); break;
                case Kernel::loudnessMeter:  meter.measure (block); break;
                case Kernel::dynamicLowShelf:
                case Kernel::dynamicHighShelf: shelf.process (block, gains); break;
                case Kernel::dynamicFlatTop: flatTop.process (block, gains); break;
                case Kernel::quadratureNetwork:
                {
                    T a[SampleBlock<T>::capacity], b[SampleBlock<T>::capacity];
                    network.process (d, a, b, n);
                    for (int i = 0; i < n; ++i)
                        d[i] = (a[i] * a[i] + b[i] * b[i]) * 0.5;
                    break;
                }
                case Kernel::bandDetector:
                {
                    // The detector writes to a separate block, which is then copied back so the
                    // common output copy below picks it up.
                    SampleBlock<T> out;
                    out.count = n;
                    detector.process (block, out);
                    block = out;
                    break;
                }
                case Kernel::delayLine:      delay.process (block); break;
                case Kernel::tiltFilter:     tilt.process (d, n); break;
                case Kernel::blockOperators:
                {
                    // Exercises each binary and compound block operator on the current block,
                    // ending with the result in block.
                    auto other = block * 0.75;
                    auto sum = block + other;
                    sum -= other;
                    sum *= 1.25;
                    sum *= other;
                    sum += block;
                    block = sum;
                    break;
                }
                case Kernel::laneHelpers:
                    for (int i = 0; i < n; ++i)
                    {
                        const T x = d[i];
                        // Mixes the square root, power, max and min helpers on every sample so
                        // each of them runs on both lanes.
                        const T s = sampleSqrt (sampleMax (x, T (0.0))) + samplePow (gainFor (x), 1.0 / 3.0);
                        // Both select helpers are nested so each is evaluated per sample with
                        // lane-dependent comparisons.
                        d[i] = selectLess (x, T (0.1), sampleMin (x, s), selectGreater (x, T (-0.2), s, x / T (3.0)));
                    }
                    break;
                default: break;
            }

            for (int i = 0; i < n; ++i)
                output[pos + (size_t) i] = block[i];

            pos += (size_t) n;
            // 32 % 32 + 1 = 1, so after a 32-sample block the sizes start again from 1.
            size = size % 32 + 1;
        }

        return output;
    }

    class TwoLanes : public testing::TestWithParam<Kernel> {};
}

TEST_P (TwoLanes, EachLaneGivesTheOneLaneResultBitForBit)
{
    const int n = 4000;
    // Left is seeded noise and right a sine, so the two lanes of the stereo run differ.
    auto left = noise (n, 11, 0.8);
    auto right = sine (n, 0.013, 0.6);

    // A burst of silence and a step, so followers and detectors see both directions.
    for (int i = 1500; i < 2000; ++i)
        left[(size_t) i] = 0.0;
    // A step in the right lane, while the left lane gets the silence, so the lanes change at
    // different times.
    for (int i = 2500; i < 2600; ++i)
        right[(size_t) i] = 0.9;

    // both carries different lanes, and equal carries the left signal in both lanes.
    std::vector<S_Sample> both ((size_t) n), equal ((size_t) n);
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        both[i] = S_Sample (left[i], right[i]);
        equal[i] = S_Sample (left[i], left[i]);
    }

    const auto kernel = GetParam();
    // Each run builds its own kernel objects, so no state passes between the four runs.
    const auto monoLeft = run<double> (kernel, left);
    const auto monoRight = run<double> (kernel, right);
    const auto stereo = run<S_Sample> (kernel, both);
    const auto stereoEqual = run<S_Sample> (kernel, equal);

    int mismatches = 0;

    // Stops after five reported mismatches to keep the failure output short.
    for (size_t i = 0; i < (size_t) n && mismatches < 5; ++i)
    {
        // Each lane of the stereo run must match its own mono run, and both lanes of the equal run
        // must match the left mono run.
        const bool ok = sameBits (stereo[i].left, monoLeft[i]) && sameBits (stereo[i].right, monoRight[i])
                     && sameBits (stereoEqual[i].left, monoLeft[i]) && sameBits (stereoEqual[i].right, monoLeft[i]);

        if (! ok)
        {
            ++mismatches;
            ADD_FAILURE() << "sample " << i << ": " << stereo[i].left << " / " << monoLeft[i]
                          << ", " << stereo[i].right << " / " << monoRight[i];
        }
    }

    // The signal must actually have gone through something.
    bool changed = false;
    // Only the left mono output is checked, which is enough to catch a kernel that passes its
    // input straight through.
    for (size_t i = 0; i < (size_t) n; ++i)
        changed = changed || monoLeft[i] != left[i];
    EXPECT_TRUE (changed);
}

// Every enumerator is listed, so each kernel in run gets its own test instance, named through
// PrintTo.
INSTANTIATE_TEST_SUITE_P (Kernels, TwoLanes, testing::Values (
    Kernel::lowPass, Kernel::highPass, Kernel::highShelf, Kernel::cascadeWithRedesign, Kernel::onePole,
    Kernel::minFollower, Kernel::maxFollower, Kernel::loudnessMeter, Kernel::dynamicLowShelf,
    Kernel::dynamicHighShelf, Kernel::dynamicFlatTop, Kernel::quadratureNetwork, Kernel::bandDetector,
    Kernel::delayLine, Kernel::tiltFilter, Kernel::blockOperators, Kernel::laneHelpers));
