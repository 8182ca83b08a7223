#pragma once

#include "product/dsp/BandProcessor.h"
#include "product/dsp/BypassCrossfade.h"
#include "product/dsp/DelayLine.h"
#include "product/dsp/EqualLoudnessGain.h"
#include "product/dsp/FasterFFTAnalyzerProcessor.h"
#include "product/dsp/HalfbandFilter.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

// One complete processing chain for one sample type: T = S_Sample for the stereo core (two
// channels, or mid and side), T = double for the mono core. The band processor runs at 2, 4 or
// 8 times the host rate by quality; only the change it makes is filtered back down and added to
// the dry signal, which is delayed by the whole latency without any filtering. Then come delta,
// the output gain, the equal-loudness trim of the bypassed signal and the bypass crossfade.
//
// Processor is the band processor; a test can put a stand-in with the same prepare, reset,
// process, getLatencySamples and invalidateCurves there to check the oversampling path alone.
//
// Everything that allocates happens in the constructor and in prepare; processBlock works on
// stack buffers. All calls come under the processor's callback lock, settings between blocks.
// The two spectrum analysers (input and sidechain) run worker threads of their own from
// construction on; the audio thread only queues blocks for them.
template <typename T, typename Processor = BandProcessor<T>>
class DspCore
{
public:
    static constexpr int maxBlockSize = 32;
    static constexpr int maxFactor = 8;

    DspCore();

    // Sets the host rate and everything that depends on it. Allocates only when a delay line
    // grows beyond every length it had before, or the analysers meet a new rate; delay lines
    // keep their newest content, so it may be called while audio runs.
    void prepare (double sampleRate);

    // Clears every signal state; settings, analysers and the stage choice stay.
    void reset() noexcept;

    // Analysers at the host rate with 5 Hz resolution; called by prepare.
    static constexpr double analyserResolutionHz = 5.0;

    // In place; block.count at most 32, only after prepare. The sidechain is read only when
    // externalSidechain is set.
    void processBlock (SampleBlock<T>& block, const SampleBlock<T>& sidechain, bool hostBypassed,
                       bool skipAnalysers, bool externalSidechain) noexcept;

    // The latency at the host rate: the dry delay.
    int getLatencySamples() const noexcept;

    // The filter curves for the display, with the output gain applied.
    void getBandCurves (BandCurves& out) const;

    // The newest spectrum of the input or the sidechain when it differs from lastSerial (see
    // FasterFFTAnalyzerProcessor::getSpectrum); asks for the next one either way.
    bool getInputSpectrum (SpectrumFrame& out, std::int32_t& lastSerial) { return inputAnalyser.getSpectrum (out, lastSerial); }
    bool getSidechainSpectrum (SpectrumFrame& out, std::int32_t& lastSerial) { return sidechainAnalyser.getSpectrum (out, lastSerial); }

    // Input blocks queued and not yet analysed: a frame due from them is not out yet.
    std::int32_t getNumPendingInputBlocks() const noexcept { return inputAnalyser.getNumPendingBlocks(); }

    //==============================================================================
    // 0 Eco, 1 Precise, 2 Insane (any other value behaves as Insane); takes effect at the next
    // prepare.
    void setQuality (int newQuality) noexcept { quality = newQuality; }
    int getQuality() const noexcept { return quality; }

    // Switching on keeps the output gain in force for the equal-loudness bypass.
    void setBypass (bool shouldBypass) noexcept
    {
        bypass = shouldBypass;

        if (shouldBypass)
            equalLoudness.outputGainAtBypass = outputGain;
    }

    void setDelta (bool shouldOutputDelta) noexcept { delta = shouldOutputDelta; }
    void setSolo (bool shouldSolo) noexcept { solo = shouldSolo; }

    void setOutputGain (double gain) noexcept
    {
        outputGain = gain;
        bandProcessor.invalidateCurves();
    }

    void setEqualLoudnessBypass (bool enabled) noexcept { equalLoudness.enabled = enabled; }
    double getEqualLoudnessGain() const noexcept { return equalLoudness.gain; }

    bool isBypassed() const noexcept { return bypass; }
    bool isDelta() const noexcept { return delta; }
    bool isSolo() const noexcept { return solo; }
    double getOutputGain() const noexcept { return outputGain; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }

    Processor& getBandProcessor() noexcept { return bandProcessor; }
    const Processor& getBandProcessor() const noexcept { return bandProcessor; }
    const BypassCrossfade& getCrossfade() const noexcept { return crossfade; }

    // 1, 2, 4 or 8 by quality and host rate.
    static int oversamplingFactorFor (int quality, double sampleRate) noexcept;

private:
    //==============================================================================
    // Interpolators for the main signal and the sidechain, and the decimator of the change.
    struct TwoTimesSet
    {
        HalfbandFilter<T> main, sidechain;
        HalfbandDecimator<T> decimator;

        explicit TwoTimesSet (int taps) : main (taps, 2.0), sidechain (taps, 2.0), decimator (taps) {}

        void clear() noexcept
        {
            main.clear();
            sidechain.clear();
            decimator.clear();
        }

        void setSimdPath (SimdPath path) noexcept
        {
            main.setSimdPath (path);
            sidechain.setSimdPath (path);
            decimator.setSimdPath (path);
        }

        // The delay this set adds at the host rate.
        int latency() const noexcept { return decimator.getBranchLength() - 1; }
    };

    struct FourTimesSet
    {
        HalfbandInterpolatorPair<T> main, sidechain;
        HalfbandCascade<T> decimator;

        FourTimesSet (int outerTaps, int innerTaps)
            : main (outerTaps, innerTaps), sidechain (outerTaps, innerTaps), decimator (outerTaps, innerTaps) {}

        void setSimdPath (SimdPath path) noexcept
        {
            main.setSimdPath (path);
            sidechain.setSimdPath (path);
            decimator.setSimdPath (path);
        }

        void clear() noexcept
        {
            main.clear();
            sidechain.clear();
            decimator.clear();
        }

        // The delay at the rate of the outer stage's input; the one-sample state between the
        // stages makes the inner stage's delay even.
        int latency() const noexcept
        {
            return ((decimator.getBranchLengthB() - 1) >> 1) + decimator.getBranchLengthA();
        }
    };

    // The sets in use.
    struct Oversampler
    {
        TwoTimesSet* twoTimes = nullptr;
        FourTimesSet* fourTimes = nullptr;
    };

    using Block = SampleBlock<T>;

    //==============================================================================
    FasterFFTAnalyzerProcessor<T> inputAnalyser;
    FasterFFTAnalyzerProcessor<T> sidechainAnalyser;
    int quality = 1;
    int oversamplingFactor = 1;
    double sampleRate = 44100.0;
    double analyserSampleRate = 0.0;   // the rate the analysers were last prepared for
    bool bypass = false;
    bool delta = false;
    bool solo = false;
    BypassCrossfade crossfade;
    DelayLine<T> dryDelay;
    double outputGain = 1.0;
    Processor bandProcessor;
    DelayLine<T> upsampledDryDelay;
    DelayLine<T> alignmentDelay;
    TwoTimesSet twoTimes345 { 345 }, twoTimes51 { 51 }, twoTimes23 { 23 };
    FourTimesSet fourTimes345and51 { 345, 51 }, fourTimes51and23 { 51, 23 };
    Oversampler oversampler;
    T eightTimesDelayState {};
    EqualLoudnessGain<T> equalLoudness;

    // One stage set: 2x or 4x.
    template <int factor, typename StageSet>
    void processOversampled (StageSet& set, Block& block, const Block& sidechain, const Block& dryDelayed,
                             bool externalSidechain) noexcept;
    void processOversampled8x (Block& block, const Block& sidechain, const Block& dryDelayed, bool externalSidechain) noexcept;

    // The band processor over factor sub-blocks of n, then the change against the delayed
    // upsampled input, left in wet.
    void processUpsampled (T* up, const T* upSidechain, T* wet, int n, int factor, bool externalSidechain) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspCore)
};

//==============================================================================
template <typename T, typename Processor>
DspCore<T, Processor>::DspCore()
{
    oversampler.twoTimes = &twoTimes345;
    oversampler.fourTimes = &fourTimes345and51;
}

template <typename T, typename Processor>
int DspCore<T, Processor>::oversamplingFactorFor (int q, double rate) noexcept
{
    const int column = rate <= 48000.0 ? 0 : (rate <= 96000.0 ? 1 : 2);
    static constexpr int factors[3][3] = { { 2, 1, 1 }, { 4, 2, 1 }, { 8, 4, 2 } };
    const int row = q == 0 ? 0 : (q == 1 ? 1 : 2);
    return factors[row][column];
}

template <typename T, typename Processor>
void DspCore<T, Processor>::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    oversamplingFactor = oversamplingFactorFor (quality, sampleRate);
    const int column = sampleRate <= 48000.0 ? 0 : (sampleRate <= 96000.0 ? 1 : 2);

    switch (oversamplingFactor)
    {
        case 2:
            oversampler.twoTimes = quality == 0 ? &twoTimes345 : (quality == 1 ? &twoTimes51 : &twoTimes23);
            break;
        case 4:
            oversampler.fourTimes = column == 0 ? &fourTimes345and51 : &fourTimes51and23;
            break;
        case 8:
            oversampler.twoTimes = &twoTimes345;
            oversampler.fourTimes = &fourTimes51and23;
            break;
        default:
            break;
    }

    // The widest vector path the processor allows, for the half-band stages here and (chosen
    // the same way) for the band processor.
    const auto path = simd_path::chosen();

    for (auto* set : { &twoTimes345, &twoTimes51, &twoTimes23 })
        set->setSimdPath (path);

    for (auto* set : { &fourTimes345and51, &fourTimes51and23 })
        set->setSimdPath (path);

    bandProcessor.prepare (oversamplingFactor * sampleRate);

    const auto latency = (std::uint32_t) bandProcessor.getLatencySamples();
    const auto factor = (std::uint32_t) oversamplingFactor;
    const std::uint32_t alignment = factor > 1 && latency % factor != 0 ? factor - latency % factor : 0;
    alignmentDelay.setLength (alignment);
    upsampledDryDelay.setLength (latency + alignment);
    dryDelay.setLength ((std::uint32_t) getLatencySamples());

    crossfade.prepare (sampleRate);
    equalLoudness.prepare (sampleRate);

    // The analysers run at the host rate: a new quality leaves them alone, so a quality change
    // between blocks neither waits for their lock nor plans a transform.
    if (sampleRate != analyserSampleRate)
    {
        inputAnalyser.prepare (sampleRate, analyserResolutionHz);
        sidechainAnalyser.prepare (sampleRate, analyserResolutionHz);
        analyserSampleRate = sampleRate;
    }
}

template <typename T, typename Processor>
int DspCore<T, Processor>::getLatencySamples() const noexcept
{
    const int factor = oversamplingFactor;
    const int aligned = (bandProcessor.getLatencySamples() + (int) alignmentDelay.getLength()) / factor;

    switch (factor)
    {
        case 2:  return aligned + oversampler.twoTimes->latency();
        case 4:  return aligned + oversampler.fourTimes->latency();
        case 8:  return aligned + (oversampler.fourTimes->latency() >> 1) + oversampler.twoTimes->latency() + 1;
        default: return aligned;
    }
}

template <typename T, typename Processor>
void DspCore<T, Processor>::reset() noexcept
{
    bandProcessor.reset();
    dryDelay.clear();
    upsampledDryDelay.clear();
    alignmentDelay.clear();

    if (oversampler.twoTimes != nullptr)
        oversampler.twoTimes->clear();

    if (oversampler.fourTimes != nullptr)
        oversampler.fourTimes->clear();

    eightTimesDelayState = T {};
    equalLoudness.reset();
    crossfade.reset();
}

template <typename T, typename Processor>
void DspCore<T, Processor>::getBandCurves (BandCurves& out) const
{
    bandProcessor.getBandCurves (out);
    out.applyOutputGain (outputGain);
}

//==============================================================================
template <typename T, typename Processor>
void DspCore<T, Processor>::processBlock (Block& block, const Block& sidechain, bool hostBypassed,
                                          bool skipAnalysers, bool externalSidechain) noexcept
{
    jassert (block.count >= 0 && block.count <= maxBlockSize);
    jassert (analyserSampleRate > 0.0);   // prepared

    if (! skipAnalysers)
    {
        inputAnalyser.pushBlock (block);

        if (externalSidechain)
            sidechainAnalyser.pushBlock (sidechain);
    }

    crossfade.bypassed = bypass || hostBypassed;

    Block dry = block;
    dryDelay.process (dry);

    // The host's own bypass always passes the dry signal unscaled.
    const bool scaleDry = equalLoudness.enabled && ! hostBypassed;

    if (crossfade.isFullyBypassed())
    {
        if (scaleDry)
            dry *= equalLoudness.bypassFactor();

        block = dry;
        return;
    }

    switch (oversamplingFactor)
    {
        case 2:  processOversampled<2> (*oversampler.twoTimes, block, sidechain, dry, externalSidechain); break;
        case 4:  processOversampled<4> (*oversampler.fourTimes, block, sidechain, dry, externalSidechain); break;
        case 8:  processOversampled8x (block, sidechain, dry, externalSidechain); break;
        default:
            if (externalSidechain)
            {
                Block detector = sidechain;
                detector.count = block.count;
                bandProcessor.process (block, detector);
            }
            else
            {
                bandProcessor.process (block, block);
            }
            break;
    }

    if (! solo)
        equalLoudness.update (dry, block);

    if (delta)
        block -= dry;
    else if (outputGain != 1.0)
        block *= outputGain;

    if (scaleDry)
        dry *= equalLoudness.bypassFactor();

    crossfade.process (dry, block);
}

template <typename T, typename Processor>
void DspCore<T, Processor>::processUpsampled (T* up, const T* upSidechain, T* wet, int n, int factor,
                                              bool externalSidechain) noexcept
{
    for (int s = 0; s < factor; ++s)
    {
        Block sub;
        sub.count = n;

        for (int i = 0; i < n; ++i)
            sub[i] = up[s * n + i];

        if (externalSidechain)
        {
            Block detector;
            detector.count = n;

            for (int i = 0; i < n; ++i)
                detector[i] = upSidechain[s * n + i];

            bandProcessor.process (sub, detector);
        }
        else
        {
            bandProcessor.process (sub, sub);
        }

        for (int i = 0; i < n; ++i)
            wet[s * n + i] = sub[i];
    }

    // Only the change goes through the decimator: with nothing changed the output is the dry
    // signal exactly.
    const int total = factor * n;
    alignmentDelay.process (wet, total);
    upsampledDryDelay.process (up, total);

    for (int i = 0; i < total; ++i)
        wet[i] -= up[i];
}

template <typename T, typename Processor>
template <int factor, typename StageSet>
void DspCore<T, Processor>::processOversampled (StageSet& set, Block& block, const Block& sidechain,
                                                const Block& dryDelayed, bool externalSidechain) noexcept
{
    const int n = block.count;
    ScratchBuffer<T, factor * maxBlockSize> up, upSidechain, wet;

    set.main.interpolate (block.data, up, n);

    if (externalSidechain)
        set.sidechain.interpolate (sidechain.data, upSidechain, n);

    processUpsampled (up, upSidechain, wet, n, factor, externalSidechain);
    set.decimator.decimate (wet, block.data, n);
    block += dryDelayed;
}

template <typename T, typename Processor>
void DspCore<T, Processor>::processOversampled8x (Block& block, const Block& sidechain, const Block& dryDelayed,
                                                  bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& outer = *oversampler.twoTimes;
    auto& inner = *oversampler.fourTimes;
    ScratchBuffer<T, 2 * maxBlockSize> twice;
    ScratchBuffer<T, 8 * maxBlockSize> up, upSidechain, wet;

    outer.main.interpolate (block.data, twice, n);
    inner.main.interpolate (twice, up, 2 * n);

    if (externalSidechain)
    {
        outer.sidechain.interpolate (sidechain.data, twice, n);
        inner.sidechain.interpolate (twice, upSidechain, 2 * n);
    }

    processUpsampled (up, upSidechain, wet, n, 8, externalSidechain);

    // 8n to 2n, then one sample of delay so the outer stage's delay stays whole, then 2n to n.
    ScratchBuffer<T, 2 * maxBlockSize + 1> middle;
    middle[0] = eightTimesDelayState;
    inner.decimator.decimate (wet, middle + 1, 2 * n);
    eightTimesDelayState = middle[2 * n];
    outer.decimator.decimate (middle, block.data, n);
    block += dryDelayed;
}

extern template class DspCore<double>;
extern template class DspCore<S_Sample>;
