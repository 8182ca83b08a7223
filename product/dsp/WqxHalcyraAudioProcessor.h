#pragma once

#include "framework/processor/QuorvaneAudioProcessor.h"
#include "product/dsp/DspEngine.h"
#include "product/dsp/NormalizedMeter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The editor's data slots (getData; a void answer means nothing new).
namespace EditorDataSlot
{
    enum Id
    {
        monoPath = 0,       // bool   the last block took the mono path
        hostBypassed,       // bool   the last block was bypassed by the host
        reserved,           // bool   always false
        sidechainPresent,   // bool   a sidechain input is connected
        inputSpectrum,      // array  the input spectrum (SpectrumFrame as doubles), only when a
                            //        new frame exists
        sidechainSpectrum,  // array  the sidechain spectrum, the same way
        bandCurves,         // array  [detector curve, response curve, band values they were
                            //        made from] (BandCurves::toVar), only after a change
        selectedBandGain,   // double the selected band's current gain, linear
        equalLoudnessGain,  // double the equal-loudness gain in dB
        count
    };

    // The editor's one control (setData on slot 0, sendControl's slot; any value): the next
    // bandCurves request returns the curves even when they did not change.
    constexpr int curvesRequest = 0;
}

static_assert (EditorDataSlot::count == DataInterface::numSlots);

//==============================================================================
// The product's audio processor: the 52 parameters with the factory presets, the engine, the
// chunk-wise processing of host blocks, the dispatch of parameter changes to the engine, the
// editor's data slots and the migration of states written by older versions.
//
// Buses: "Input" and "Output" (mono with mono, or stereo with stereo) and an optional
// "Sidechain" (disabled, mono or stereo). A mono main input runs the mono core directly; a
// stereo one runs the engine's channel-mode routing.
//
// The editor is made by the factory it is given (the plug-in entry gives the product editor's);
// without one it tells hosts it has no editor.
class WqxHalcyraAudioProcessor  : public QuorvaneAudioProcessor
{
public:
    explicit WqxHalcyraAudioProcessor (EditorFactory editorFactory = {});
    ~WqxHalcyraAudioProcessor() override;

    // A new ParamManager holding the 52 parameters, the default preset names and the factory
    // presets; the caller owns it.
    static ParamManager* createParameters();

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    double getTailLengthSeconds() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override;
    void parameterChanged (int index) override;
    void stateRestored (const juce::XmlElement* state) override;

    // The editor's data slots and control (EditorDataSlot). The capture copies engine state
    // (for the spectra only which core is in use); the build reads the analysers, which have
    // locks of their own, and makes the vars.
    bool captureData (int id, DataSnapshot& snapshot) noexcept override;
    juce::var buildData (int id, const DataSnapshot& snapshot) override;
    void setData (int id, const juce::var& value) override;

    //==============================================================================
    // Follows the main input: the mono path uses the mono core. A change of the core in use
    // marks every parameter so that the core now in use receives every setting again.
    void setMonoPath (bool mono);

    bool isMonoPath() const noexcept                { return monoPath.load(); }
    bool wasLastBlockBypassed() const noexcept      { return lastBypassed.load(); }
    bool isSidechainPresent() const noexcept        { return sidechainPresent.load(); }
    bool isSidechainExternal() const noexcept       { return sidechainExternal.load(); }

    // The AAX gain-reduction meter; null outside the AAX module.
    NormalizedMeter* getGainReductionMeter() const noexcept { return gainReductionMeter; }

    // The engine, for tests and measurements; touch it only under the callback lock.
    DspEngine& getEngine() noexcept                 { return engine; }
    const DspEngine& getEngine() const noexcept     { return engine; }

    static constexpr int chunkSize = 32;
    static constexpr const char* bandwidthSnapList = "1,1.5,2.5,4,6,10,15,25,40,65,100";
    static constexpr const char* frequencySnapList = "20,40,80,160,315,630,1250,2500,5000,10000,20000";

private:
    static BusesProperties productBuses();

    bool hasActiveSidechain() const noexcept;
    void processMonoPath (juce::AudioBuffer<double>& buffer, bool bypassed, bool skipAnalysers, bool withSidechain);
    void processStereoPath (juce::AudioBuffer<double>& buffer, bool bypassed, bool skipAnalysers, bool withSidechain);

    void setupBand (int band);
    void changeQuality();
    juce::var takeSpectrum (bool sidechain, bool fromStereoCore);
    bool captureCurves (DataSnapshot& snapshot) noexcept;
    void noteCurveValue (double& noted, double value) noexcept;

    DspEngine engine;
    std::atomic<bool> monoPath { false };
    std::atomic<bool> lastBypassed { false };
    std::atomic<bool> nonRealtime { false };
    std::int32_t inputSpectrumSerial = 0;         // the editor's data: the building thread
    SpectrumFrame spectrumBuffer;
    std::int32_t sidechainSpectrumSerial = 0;
    BandCurves capturedCurves;                    // the capturing thread, under the callback lock
    // Each band's frequency and range the engine was last given, under the callback lock.
    std::array<double, BandCurves::numBands> curveFrequencies { BandCurves::unknown, BandCurves::unknown, BandCurves::unknown };
    std::array<double, BandCurves::numBands> curveRanges { BandCurves::unknown, BandCurves::unknown, BandCurves::unknown };
    std::atomic<bool> sidechainPresent { false };
    std::atomic<bool> sidechainExternal { false };
    NormalizedMeter* gainReductionMeter = nullptr;   // owned by the framework's parameter list
    std::atomic<int> engineLatency { 0 };            // of the core in use, for any thread
    std::atomic<bool> highestQualityRender { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WqxHalcyraAudioProcessor)
};

// Turns a vector of doubles into a var array of doubles, in order.
juce::var toVarArray (const std::vector<double>& values);
