#pragma once

#include "product/dsp/DspCore.h"
#include "product/dsp/FasterFFTAnalyzerProcessor.h"

#include <cstdint>

// The product's engine: a stereo core (two lanes: left and right, or mid and side) and a mono
// core, the choice of the core in use, and the routing of every chunk through them by channel
// mode. In the modes that process one half of the signal (Sum, Diff, Left, Right) the other
// half waits in a side delay of the mono core's latency, so both halves stay aligned.
//
// The stereo core is in use only while the main input is stereo and the mode is Stereo,
// Sum/Diff or Dual Mono; the band setups, ranges, timings, harmonics and the target slope go to
// the core in use only, so the owner re-sends them whenever the core in use changes.
//
// Every call comes under the processor's callback lock: settings and processing never overlap.
class DspEngine
{
public:
    enum ChannelMode : int
    {
        mono = 0,
        stereo,
        sumDiff,
        sum,
        diff,
        left,
        right,
        dualMono,
        numChannelModes
    };

    DspEngine() = default;

    //==============================================================================
    // Prepares both cores for the host rate and sizes the side delay to the mono core's latency.
    // A new rate also grows every delay line to its longest length over the three qualities, so
    // a later change of quality at this rate (prepare again, between blocks) never allocates.
    void prepare (double sampleRate);

    // Clears every signal state of both cores and the side delay.
    void reset() noexcept;

    // In place; counts at most 32. The sidechain block drives detection only when
    // externalSidechain is set; otherwise pass the block itself.
    void processBlock (SampleBlock<S_Sample>& block, const SampleBlock<S_Sample>& sidechain, bool hostBypassed,
                       bool skipAnalysers, bool externalSidechain) noexcept;

    // The mono input's path: the mono core, whatever the channel mode.
    void processMonoBlock (SampleBlock<double>& block, const SampleBlock<double>& sidechain, bool hostBypassed,
                           bool skipAnalysers, bool externalSidechain) noexcept;

    //==============================================================================
    // False while the main input is mono.
    void setStereoCoreActive (bool active) noexcept     { stereoCoreActive = active; }
    bool isStereoCoreActive() const noexcept            { return stereoCoreActive; }
    bool isStereoCoreInUse() const noexcept;

    // Returns false when the mode is unchanged; otherwise whether the new mode uses the other
    // core (when the main input is stereo). The stereo link is on in Stereo only.
    bool setChannelMode (int newMode) noexcept;
    int getChannelMode() const noexcept                 { return mode; }

    //==============================================================================
    // Core in use. frequency is normalised to the host rate.
    void setBand (int band, bool enabled, int shape, double frequency, double bw, double shelfQ);
    // gain: the band's range as a linear gain (at or below 1 a cut, above a boost).
    void setRange (int band, double gain) noexcept;
    // speed: 1 - the band's Timing.
    void setTiming (int band, double speed);
    void setTargetSlope (double slopeDbPerOctave);
    // energyFactor: a fraction (percent / 100).
    void setHarmonics (int band, bool even, bool odd, double energyFactor) noexcept;

    // Both cores.
    void setWidebandMask (int band, bool wideband) noexcept;
    void setSoloDelta (int band, bool solo, bool delta) noexcept;
    void setOutputGain (double gain) noexcept;
    void setEqualLoudnessBypass (bool enabled) noexcept;
    void setBypass (bool bypassed) noexcept;
    // 0 Eco, 1 Precise, 2 Insane; takes effect at the next prepare.
    void setQuality (int quality) noexcept;
    // Any thread: harmonics scale with the band's gain while it is 1.
    void setStateVersionFlag (int flag) noexcept;
    int getStateVersionFlag() const noexcept;
    void requestCurves() noexcept;

    //==============================================================================
    // Readings of the core in use.
    int getQuality() const noexcept;
    int getLatencySamples() const noexcept;
    void getBandCurves (BandCurves& out) const;
    bool takeCurvesChanged() noexcept;
    double getEqualLoudnessGainDb() const noexcept;
    // The selected band's applied gain (linear) and its envelope, averaged over the lanes.
    double getSelectedBandGain() const noexcept;
    double getSelectedBandEnvelope() const noexcept;

    // The newest spectrum of the stereo or the mono core's input or sidechain analyser (see
    // FasterFFTAnalyzerProcessor::getSpectrum). Any one reader thread: the analysers have their
    // own locks; the caller chooses the core, as which one is in use is engine state.
    bool getInputSpectrum (bool fromStereoCore, SpectrumFrame& out, std::int32_t& lastSerial);
    bool getSidechainSpectrum (bool fromStereoCore, SpectrumFrame& out, std::int32_t& lastSerial);

    bool isSolo() const noexcept                        { return solo; }
    bool isDelta() const noexcept                       { return delta; }

    // For tests and measurements.
    DspCore<S_Sample>& getStereoCore() noexcept         { return stereoCore; }
    DspCore<double>& getMonoCore() noexcept             { return monoCore; }
    const DspCore<S_Sample>& getStereoCore() const noexcept { return stereoCore; }
    const DspCore<double>& getMonoCore() const noexcept { return monoCore; }

    static constexpr double sqrt2 = 1.4142135623730951;

private:
    static bool usesStereoCore (int channelMode) noexcept
    {
        return channelMode == stereo || channelMode == sumDiff || channelMode == dualMono;
    }

    static int clampBand (int band) noexcept;

    // The processing half of modes Mono, Sum, Diff, Left and Right through the mono core, and
    // the other half through the side delay (or zeros while solo or delta is on).
    void processHalf (SampleBlock<S_Sample>& block, const SampleBlock<S_Sample>& sidechain, bool hostBypassed,
                      bool skipAnalysers, bool externalSidechain) noexcept;

    template <typename Function>
    void forBothCores (Function&& f)
    {
        f (stereoCore);
        f (monoCore);
    }

    bool stereoCoreActive = true;
    bool solo = false;
    bool delta = false;
    int mode = stereo;
    DspCore<S_Sample> stereoCore;
    DspCore<double> monoCore;
    DelayLine<double> sideDelay;
    double reservedSampleRate = 0.0;   // delay lines hold room for every quality at this rate

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspEngine)
};
