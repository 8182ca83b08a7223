/*
 * Adapts the host's audio callbacks, parameters and editor data to the engine. The constructor
 * builds parameters and buses and prepares the engine at a default rate, so a host that processes
 * before prepareToPlay still finds it usable. Each block is cut into chunkSize pieces, loaded into
 * mono or stereo SampleBlocks with the sidechain (or the main input itself) as the detector, then
 * written back to the output bus. parameterChanged sends each changed parameter to the matching
 * engine setter, taking its change bits. Editor data goes in two steps: captureData fills a
 * DataSnapshot of doubles, and buildData later turns that snapshot into a juce::var.
 */
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include "framework/processor/HostState.h"
#include "product/dsp/FactoryPresets.h"
#include "product/dsp/FftSize.h"
#include "product/dsp/ProductIdentity.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/StateMigration.h"

#include <algorithm>
#include <cmath>

namespace
{
    using namespace ProductParameter;

    // The rate the constructor prepares the engine at, before any host call to prepareToPlay.
    constexpr double initialSampleRate = 44100.0;
    // The quality forced on an offline render when the host asks for the highest quality.
    constexpr int highestQuality = 2;
    constexpr double analyserResolutionHz = DspCore<double>::analyserResolutionHz;

    // Harmonics scale with the band's gain in states of this version on.
    constexpr const char* gainScaledHarmonicsVersion = "1.0.5";

    // Looks up one band's copy of a per-band parameter, so a change to any of that band's
    // parameters can read the others of the same band.
    int bandIndex (Index kind, int band) noexcept
    {
        return bandParameterIndex[kind][band];
    }

    // The number of doubles in one spectrum frame of the analysers at this rate.
    size_t spectrumFrameSize (double sampleRate) noexcept
    {
        // Rounds to the nearest whole number of analyser bins.
        const auto n = std::floor (sampleRate / analyserResolutionHz + 0.5);

        // Written as a negated range test so NaN is caught as well; the cast to uint32 below is
        // undefined outside this range, and 0 makes the later reserve ask for nothing.
        if (! (n >= 0.0 && n <= 4.0e9))
            return 0;

        // Half the FFT size plus one bins, five doubles each: if nextFftSize gave 4096, this is 5
        // * 2049 = 10245.
        return 5 * (size_t) (nextFftSize ((std::uint32_t) n) / 2 + 1);
    }
}

//==============================================================================
juce::var toVarArray (const std::vector<double>& values)
{
    // Reserves room first so the loop appends without regrowing; an empty vector gives an empty
    // array var, not a void one.
    juce::Array<juce::var> array;
    array.ensureStorageAllocated ((int) values.size());

    for (const double v : values)
        array.add (v);

    return juce::var (std::move (array));
}

//==============================================================================
ParamManager* WqxHalcyraAudioProcessor::createParameters()
{
    // Held by unique_ptr while presets load, so an exception frees it; release hands ownership to
    // the base class.
    auto manager = std::make_unique<ParamManager> (ProductParameter::count);
    addProductParameters (*manager);
    manager->initialisePresets();

    const auto document = FactoryPresets::parseDocument();
    manager->setFactoryPresets (document.get());
    return manager.release();
}

juce::AudioProcessor::BusesProperties WqxHalcyraAudioProcessor::productBuses()
{
    // All three buses are stereo and enabled by default; isBusesLayoutSupported decides which
    // other layouts the host may pick.
    return BusesProperties()
               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
               .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
               .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

WqxHalcyraAudioProcessor::WqxHalcyraAudioProcessor (EditorFactory editorFactory)
    : QuorvaneAudioProcessor (productIdentity, createParameters(), {}, productBuses(), {},
                              std::move (editorFactory))
{
    auto& controller = getParamController();
    controller.loadSnapList (bw, bandwidthSnapList);
    controller.loadSnapList (freq, frequencySnapList);
    controller.storeMissingSnapLists();

    // Ready for a host that never prepares before processing or opening the editor: the reset
    // sets every follower to its resting gain, so the band curves are finite from the start.
    engine.prepare (initialSampleRate);
    engine.reset();
    // Stored now so getTailLengthSeconds has a value before the first prepare.
    engineLatency = engine.getLatencySamples();
    spectrumBuffer.reserve (spectrumFrameSize (initialSampleRate));

    // Only AAX builds get this extra parameter; the raw pointer is kept for processDoubleBlock
    // while addParameter takes ownership.
    if (wrapperType == wrapperType_AAX)
    {
        auto meter = std::make_unique<NormalizedMeter>();
        gainReductionMeter = meter.get();
        addParameter (meter.release());
    }
}

WqxHalcyraAudioProcessor::~WqxHalcyraAudioProcessor() = default;

//==============================================================================
void WqxHalcyraAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // The base is prepared first; setupBand, reached through updateAllParameters below, divides by
    // getPreparedSampleRate.
    QuorvaneAudioProcessor::prepareToPlay (newSampleRate, maximumExpectedSamplesPerBlock);

    {
        // The engine is never touched while another thread serves the editor from it.
        const juce::ScopedLock sl (getCallbackLock());
        auto& controller = getParamController();

        // Cleared here and set again from the host at the start of each block.
        nonRealtime = false;
        // True only for an offline render with the always-highest-quality option on.
        highestQualityRender = isNonRealtime() && isAlwaysHighestQuality();

        int quality = controller.takeIntValue (precision);

        if (highestQualityRender)
            quality = highestQuality;

        // Changing quality marks the sample-rate-dependent parameters, so updateAllParameters
        // sends them again.
        if (quality != engine.getQuality())
        {
            engine.setQuality (quality);
            controller.getManager().markSampleRateDependent();
        }

        // Follows setQuality, so the engine is prepared for the quality now in effect.
        engine.prepare (newSampleRate);
        // The path follows the main input bus: one channel means mono.
        setMonoPath (getChannelCountOfBus (true, 0) == 1);
        sidechainPresent = hasActiveSidechain();

        // Runs after prepare, so band frequencies are normalised by the new rate.
        updateAllParameters();

        // Read after every setting is applied, as quality changes the latency; the reset then
        // clears state left from before.
        engineLatency = engine.getLatencySamples();
        engine.reset();
        spectrumBuffer.reserve (spectrumFrameSize (newSampleRate));
    }

    // Told without the callback lock held, as the host may answer at once. The base keeps the
    // same value, so a publication still on its way from an earlier quality change cannot
    // replace this one afterwards.
    const int latency = engineLatency.load();
    // The base is told first; the host's value is changed only when it differs.
    setLatency (latency);

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

double WqxHalcyraAudioProcessor::getTailLengthSeconds() const
{
    // Latency in seconds: 2048 samples at 48000 Hz give about 0.043 s.
    return engineLatency.load() / getPreparedSampleRate();
}

bool WqxHalcyraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Main input and output must match, both mono or both stereo; mono in with stereo out is
    // rejected.
    if (! ((in == mono && out == mono) || (in == stereo && out == stereo)))
        return false;

    // With only the main input bus there is no sidechain layout to check.
    if (layouts.inputBuses.size() == 1)
        return true;

    const auto sidechain = layouts.getChannelSet (true, 1);
    return sidechain.isDisabled() || sidechain == mono || sidechain == stereo;
}

//==============================================================================
bool WqxHalcyraAudioProcessor::hasActiveSidechain() const noexcept
{
    // Active only when a second input bus exists and has at least one channel.
    return getBusCount (true) == 2 && getChannelCountOfBus (true, 1) >= 1;
}

void WqxHalcyraAudioProcessor::setMonoPath (bool mono)
{
    monoPath = mono;

    // The engine switches cores, and every parameter is marked to be sent again, only when the
    // active core really changes, so the newly active core gets every setting.
    if (engine.isStereoCoreActive() != ! mono)
    {
        engine.setStereoCoreActive (! mono);
        getParamController().setChangeBitsAll (ChangeBits::EngineChange);
    }
}

void WqxHalcyraAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed)
{
    // Denormals are flushed for the whole block and restored when this returns.
    const juce::ScopedNoDenormals noDenormals;

    // Kept for the editor snapshot; nonRealtime also skips the analysers below.
    lastBypassed = bypassed;
    nonRealtime = isNonRealtime();

    const auto& controller = getParamController();
    // The editor's presence flag, never the framework's editor pointer: that takes a lock the
    // message thread holds while it builds an editor.
    const bool skipAnalysers = ! isEditorPresent() || nonRealtime
                                || ! (controller.getBoolValue (analyserIn) || controller.getBoolValue (analyserOut));

    // Checked again on every block, as the host may enable or disable the bus at any time, and
    // stored for the editor.
    const bool withSidechain = hasActiveSidechain();
    sidechainPresent = withSidechain;

    const int mainChannels = getChannelCountOfBus (true, 0);
    const int sidechainChannels = withSidechain ? getChannelCountOfBus (true, 1) : 0;

    // The framework hands over every bus's channels; a buffer with fewer passes untouched.
    const bool complete = buffer.getNumChannels() >= std::max (getTotalNumInputChannels(), getTotalNumOutputChannels())
                           && getChannelCountOfBus (false, 0) >= 1;

    if (complete)
    {
        // Stereo runs only with no sidechain or a one- or two-channel one; a stereo main with a
        // three-channel sidechain leaves the buffer untouched.
        if (mainChannels == 1)
            processMonoPath (buffer, bypassed, skipAnalysers, withSidechain);
        else if (mainChannels == 2 && (! withSidechain || sidechainChannels == 1 || sidechainChannels == 2))
            processStereoPath (buffer, bypassed, skipAnalysers, withSidechain);
    }

    // Shows the selected band's gain as reduction: a gain of 0.75 shows 0.25.
    if (gainReductionMeter != nullptr)
        gainReductionMeter->setValue (1.0f - (float) engine.getSelectedBandGain());
}

void WqxHalcyraAudioProcessor::processMonoPath (juce::AudioBuffer<double>& buffer, bool bypassed, bool skipAnalysers,
                                                bool withSidechain)
{
    setMonoPath (true);

    const auto main = getBusBuffer (buffer, true, 0);
    // Without a sidechain this falls back to bus 0 so the index is valid; it is then never read.
    const auto side = getBusBuffer (buffer, true, withSidechain ? 1 : 0);
    auto out = getBusBuffer (buffer, false, 0);
    // The external detector is used only while a sidechain is present and the parameter asks for
    // it.
    const bool external = withSidechain && sidechainExternal.load();
    const int total = main.getNumSamples();

    // If chunkSize were 256, a 1000-sample block would run as 256, 256, 256 and 232.
    for (int offset = 0; offset < total; offset += chunkSize)
    {
        const int n = std::min (total - offset, chunkSize);

        SampleBlock<double> block;
        block.count = n;
        block.loadMono (main.getReadPointer (0, offset));

        SampleBlock<double> detector;

        if (withSidechain)
        {
            // Clamped to the sidechain's own length.
            detector.count = std::min (side.getNumSamples() - offset, chunkSize);
            detector.loadMono (side.getReadPointer (0, offset));
        }

        // Without a sidechain the main block serves as its own detector.
        engine.processMonoBlock (block, withSidechain ? detector : block, bypassed, skipAnalysers, external);

        std::copy (block.data, block.data + n, out.getWritePointer (0, offset));
        // Called after every chunk, with that chunk's length.
        advanceBlock (n);
    }
}

void WqxHalcyraAudioProcessor::processStereoPath (juce::AudioBuffer<double>& buffer, bool bypassed, bool skipAnalysers,
                                                  bool withSidechain)
{
    setMonoPath (false);

    const auto main = getBusBuffer (buffer, true, 0);
    const auto side = getBusBuffer (buffer, true, withSidechain ? 1 : 0);
    auto out = getBusBuffer (buffer, false, 0);
    const bool external = withSidechain && sidechainExternal.load();
    const int total = main.getNumSamples();

    // A one-channel bus feeds both lanes.
    const int mainRight = main.getNumChannels() > 1 ? 1 : 0;
    const int sideRight = side.getNumChannels() > 1 ? 1 : 0;

    for (int offset = 0; offset < total; offset += chunkSize)
    {
        const int n = std::min (total - offset, chunkSize);

        SampleBlock<S_Sample> block;
        block.clear();
        block.count = n;
        block.loadStereo (main.getReadPointer (0, offset), main.getReadPointer (mainRight, offset));

        SampleBlock<S_Sample> detector;

        if (withSidechain)
        {
            detector.clear();
            detector.count = std::min (side.getNumSamples() - offset, chunkSize);
            detector.loadStereo (side.getReadPointer (0, offset), side.getReadPointer (sideRight, offset));
        }

        engine.processBlock (block, withSidechain ? detector : block, bypassed, skipAnalysers, external);

        auto* left = out.getWritePointer (0, offset);

        // The left lane always goes to channel 0; the right lane is written only when the output
        // has a second channel.
        for (int i = 0; i < n; ++i)
            left[i] = block[i].left;

        if (out.getNumChannels() >= 2)
        {
            auto* right = out.getWritePointer (1, offset);

            for (int i = 0; i < n; ++i)
                right[i] = block[i].right;
        }

        advanceBlock (n);
    }
}

//==============================================================================
void WqxHalcyraAudioProcessor::parameterChanged (int index)
{
    auto& c = getParamController();
    // The band index is shared by every per-band case below.
    const int band = bandOfParameter (index);

    switch (index)
    {
        // Any change to a band's shape, placement or switches rebuilds the whole band in
        // setupBand.
        case freq:  case bw:  case shelfQ:  case shape:  case bandActive:  case bandBypass:
        case freq2: case bw2: case shelfQ2: case shape2: case bandActive2: case bandBypass2:
        case freq3: case bw3: case shelfQ3: case shape3: case bandActive3: case bandBypass3:
            setupBand (band);
            break;

        case range: case range2: case range3:
        {
            // The dB value both feeds the engine and is noted for the editor curves, so one read
            // serves both.
            c.takeChangeBits (index, ChangeBits::EngineChange);
            const double db = c.getValue (index);
            engine.setRange (band, c.dspValueOf (index, db));
            noteCurveValue (curveRanges[(size_t) band], db);
            break;
        }

        case timing: case timing2: case timing3:
            // Sent inverted: a DSP value of 0.25 reaches the engine as 0.75.
            engine.setTiming (band, 1.0 - c.getDspValue (index));
            break;

        case even: case odd: case filterEnergyFactorNew:
        case even2: case odd2: case filterEnergyFactorNew2:
        case even3: case odd3: case filterEnergyFactorNew3:
        {
            // Any of the three reads all three of that band; the factor is a percentage, so 50
            // becomes 0.5.
            const double factor = c.getDspValue (bandIndex (filterEnergyFactorNew, band)) / 100.0;
            const bool oddOn = c.takeBoolValue (bandIndex (odd, band));
            const bool evenOn = c.takeBoolValue (bandIndex (even, band));
            engine.setHarmonics (band, evenOn, oddOn, factor);
            break;
        }

        case modulationParam: case modulationParam2: case modulationParam3:
            engine.setWidebandMask (band, c.getBoolValue (index));
            break;

        case bypass:
            engine.setBypass (c.takeBoolValue (bypass));
            break;

        case precision:
            changeQuality();
            break;

        case stereoMode:
            // The core now in use has to receive every setting.
            if (engine.setChannelMode (c.getIntValue (stereoMode)))
                c.setChangeBitsAll (ChangeBits::EngineChange);
            break;

        case sidechain:
            // Read atomically by the process paths at the start of each block.
            sidechainExternal = c.getBoolValue (sidechain);
            break;

        case solo: case delta: case selectedBand:
        {
            // Any of the three sends all three together, so the engine always gets a consistent
            // set.
            const bool deltaOn = c.takeBoolValue (delta);
            const bool soloOn = c.takeBoolValue (solo);
            const int selected = c.takeIntValue (selectedBand);
            engine.setSoloDelta (selected, soloOn, deltaOn);
            break;
        }

        case outputGain:
            engine.setOutputGain (c.getDspValue (outputGain));
            break;

        case useEqualLoudnessBypass:
            engine.setEqualLoudnessBypass (c.getBoolValue (useEqualLoudnessBypass));
            break;

        case targetSlopeNew:
            engine.setTargetSlope (c.getDspValue (targetSlopeNew));
            break;

        default:
            // analyserIn, analyserOut and analyzerSmoothing act elsewhere; targetSlope and
            // filterEnergyFactor only through state migration; MasterBypass through the host.
            break;
    }
}

void WqxHalcyraAudioProcessor::setupBand (int band)
{
    auto& c = getParamController();

    // A band switched off keeps its bypass change pending.
    const bool active = c.takeIntValue (bandIndex (bandActive, band)) != 0;
    const bool enabled = active && ! c.takeBoolValue (bandIndex (bandBypass, band));

    // Takes a parameter's pending engine change and returns its DSP value.
    const auto take = [&c] (int i)
    {
        c.takeChangeBits (i, ChangeBits::EngineChange);
        return c.getDspValue (i);
    };

    const double q = take (bandIndex (shelfQ, band));
    const double width = take (bandIndex (bw, band));

    // One read gives the engine's frequency and the value the curves say they were made from.
    const int f = bandIndex (freq, band);
    c.takeChangeBits (f, ChangeBits::EngineChange);
    const double hz = c.getValue (f);
    // Normalised to the prepared rate: a DSP value of 1000 at 48000 Hz gives about 0.0208.
    const double frequency = c.dspValueOf (f, hz) / getPreparedSampleRate();
    const int bandShape = c.takeIntValue (bandIndex (shape, band));

    engine.setBand (band, enabled, bandShape, frequency, width, q);
    // The host value in Hz, not the normalised one, is what the editor receives with the curves.
    noteCurveValue (curveFrequencies[(size_t) band], hz);
}

void WqxHalcyraAudioProcessor::noteCurveValue (double& noted, double value) noexcept
{
    // Curves made from another value go to the editor even when they came out the same: the
    // editor places the band's handle by the values its curves were made from.
    if (noted == value)
        return;

    // Each new value asks the engine for fresh curves.
    noted = value;
    engine.requestCurves();
}

void WqxHalcyraAudioProcessor::changeQuality()
{
    auto& c = getParamController();
    int quality = c.takeIntValue (precision);

    // An offline render at the highest quality stays there whatever else is re-sent.
    if (highestQualityRender.load())
        quality = highestQuality;

    // A precision value sent again unchanged does not re-prepare or reset the engine.
    if (quality == engine.getQuality())
        return;

    // At the prepared rate every delay line already has room: nothing here allocates.
    engine.setQuality (quality);
    // Prepared again at the current rate, then reset, so the engine starts clean at the new
    // quality.
    engine.prepare (getPreparedSampleRate());
    engine.reset();
    c.getManager().markSampleRateDependent();

    // Stored for getTailLengthSeconds and then published through the base.
    engineLatency = engine.getLatencySamples();
    setLatency (engineLatency);
}

//==============================================================================
void WqxHalcyraAudioProcessor::stateRestored (const juce::XmlElement* state)
{
    auto& c = getParamController();

    if (state != nullptr)
    {
        // Each migrated value is written to its parameter before the version flag is set below.
        for (const auto& update : StateMigration::findUpdates (*state, c.getManager()))
        {
            c.setParameterValue (update.index, update.normalised);

            // Even an unchanged value goes to the engine again.
            c.getManager().getParameterOrInvalid (update.index).setChangeBits (ChangeBits::EngineChange);
        }
    }

    // A state saved by any version before gainScaledHarmonicsVersion gets flag 0, so the engine
    // does not scale the harmonics by the band gain.
    const int flag = versionToNumber (getVersion()) >= versionToNumber (gainScaledHarmonicsVersion) ? 1 : 0;

    engine.setStateVersionFlag (flag);
}

//==============================================================================
juce::var WqxHalcyraAudioProcessor::takeSpectrum (bool sidechain, bool fromStereoCore)
{
    // The serial lets the engine report whether a new frame arrived since the last call; the
    // shared buffer is reused across calls.
    const bool fresh = sidechain ? engine.getSidechainSpectrum (fromStereoCore, spectrumBuffer, sidechainSpectrumSerial)
                                 : engine.getInputSpectrum (fromStereoCore, spectrumBuffer, inputSpectrumSerial);

    // A stale spectrum gives a void var, so the editor can tell that nothing new came.
    return fresh ? toVarArray (spectrumBuffer) : juce::var();
}

// Snapshot of the curves: the two section counts, then six numbers per section, detector first,
// then each band's frequency and range the curves were made from.
bool WqxHalcyraAudioProcessor::captureCurves (DataSnapshot& snapshot) noexcept
{
    // Nothing is stored while the curves are unchanged.
    if (! engine.takeCurvesChanged())
        return false;

    engine.getBandCurves (capturedCurves);

    const AnalogFilter* const filters[] { &capturedCurves.detector, &capturedCurves.response };
    const auto sections = (size_t) (capturedCurves.detector.size() + capturedCurves.response.size());
    // With 2 detector and 3 response sections this asks for 2 + 30 + 2 * numBands doubles.
    auto* out = snapshot.resize (2 + 6 * sections + 2 * BandCurves::numBands);

    if (out == nullptr)
    {
        // Kept for the next try, once the snapshot has room.
        engine.requestCurves();
        return false;
    }

    *out++ = capturedCurves.detector.size();
    *out++ = capturedCurves.response.size();

    for (const auto* filter : filters)
    {
        for (int i = 0; i < filter->size(); ++i)
        {
            const auto& s = (*filter)[i];

            // buildData passes these six, in this same order, straight to the AnalogBiquad
            // constructor.
            for (const double c : { s.b2, s.b1, s.b0, s.a2, s.a1, s.a0 })
                *out++ = c;
        }
    }

    // The values the engine holds now are the ones these curves were made from: both are
    // changed only under the callback lock, which the capture holds.
    for (int band = 0; band < BandCurves::numBands; ++band)
    {
        *out++ = curveFrequencies[(size_t) band];
        *out++ = curveRanges[(size_t) band];
    }

    return true;
}

bool WqxHalcyraAudioProcessor::captureData (int id, DataSnapshot& snapshot) noexcept
{
    switch (id)
    {
        // Flags travel as 1.0 or 0.0; buildData turns them back into bools by comparing with zero.
        case EditorDataSlot::monoPath:          return snapshot.store (monoPath.load() ? 1.0 : 0.0);
        case EditorDataSlot::hostBypassed:      return snapshot.store (lastBypassed.load() ? 1.0 : 0.0);
        case EditorDataSlot::reserved:          return snapshot.store (0.0);
        case EditorDataSlot::sidechainPresent:  return snapshot.store (sidechainPresent.load() ? 1.0 : 0.0);

        case EditorDataSlot::inputSpectrum:
        // Only the core in use is captured; buildData fetches the spectrum itself through
        // takeSpectrum.
        case EditorDataSlot::sidechainSpectrum: return snapshot.store (engine.isStereoCoreInUse() ? 1.0 : 0.0);

        case EditorDataSlot::bandCurves:        return captureCurves (snapshot);
        case EditorDataSlot::selectedBandGain:  return snapshot.store (engine.getSelectedBandGain());
        case EditorDataSlot::equalLoudnessGain: return snapshot.store (engine.getEqualLoudnessGainDb());
        // Unknown ids store nothing and report failure.
        default:                                return false;
    }
}

juce::var WqxHalcyraAudioProcessor::buildData (int id, const DataSnapshot& snapshot)
{
    switch (id)
    {
        case EditorDataSlot::monoPath:
        case EditorDataSlot::hostBypassed:
        case EditorDataSlot::reserved:
        case EditorDataSlot::sidechainPresent:  return snapshot[0] != 0.0;

        case EditorDataSlot::inputSpectrum:     return takeSpectrum (false, snapshot[0] != 0.0);
        case EditorDataSlot::sidechainSpectrum: return takeSpectrum (true, snapshot[0] != 0.0);

        case EditorDataSlot::bandCurves:
        {
            BandCurves curves;
            // Sections start right after the two counts at the head of the snapshot.
            size_t next = 2;

            const auto readSections = [&snapshot, &next] (AnalogFilter& filter, int count)
            {
                // Stops at the end of the snapshot, so a short snapshot yields fewer sections and
                // never reads past its end.
                for (int i = 0; i < count && next + 6 <= snapshot.size(); ++i, next += 6)
                {
                    const auto* c = snapshot.data() + next;
                    filter.add (AnalogBiquad (c[0], c[1], c[2], c[3], c[4], c[5]));
                }
            };

            // The counts come back as doubles and are truncated to int.
            readSections (curves.detector, (int) snapshot[0]);
            readSections (curves.response, (int) snapshot[1]);

            // Frequency and range pairs follow the sections; bands with no data left keep their
            // defaults in curves.
            for (int band = 0; band < BandCurves::numBands && next + 2 <= snapshot.size(); ++band, next += 2)
            {
                curves.frequencies[(size_t) band] = snapshot[next];
                curves.ranges[(size_t) band] = snapshot[next + 1];
            }

            return curves.toVar();
        }

        case EditorDataSlot::selectedBandGain:
        case EditorDataSlot::equalLoudnessGain: return snapshot[0];
        default:                                return {};
    }
}

void WqxHalcyraAudioProcessor::setData (int id, const juce::var&)
{
    // Only a curves request is acted on; the value sent with it is ignored.
    if (id == EditorDataSlot::curvesRequest)
        engine.requestCurves();
}
