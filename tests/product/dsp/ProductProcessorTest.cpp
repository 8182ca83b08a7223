#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include "framework/processor/Decibels.h"
#include "framework/processor/HostState.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/DspTestUtilities.h"
#include "product/dsp/ProcessorWithEditor.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>

using namespace ProductParameter;

namespace
{
    using Processor = WqxHalcyraAudioProcessor;
    namespace Slot = EditorDataSlot;
    using Channels = std::vector<std::vector<double>>;   // main L, R, sidechain L, R

    constexpr int crossfadeLength = 2205;   // 50 ms at 44.1 kHz

    using testing_support::runMessagesUntil;

    using product_test::ProcessorWithEditor;
    using product_test::StandInEditor;

    void prepare (Processor& p, double rate = 44100.0, int blockSize = 512)
    {
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
    }

    Parameter& param (Processor& p, int index)
    {
        return p.getParamController().getManager().getParameterOrInvalid (index);
    }

    // As the host's automation: the engine hears of it at once, the callback lock being free.
    void automate (Processor& p, int index, double value)
    {
        p.getHostParameter (index)->setValue (param (p, index).valueToNormalised (value));
    }

    // A change the engine has not heard of yet: it waits for the dispatch between chunks.
    void setPending (Processor& p, int index, double value)
    {
        p.getParamController().setParameterFromHost (index, param (p, index).valueToNormalised (value));
    }

    juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& main, const juce::AudioChannelSet& sidechain)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (main);
        l.inputBuses.add (sidechain);
        l.outputBuses.add (main);
        return l;
    }

    Channels noiseChannels (int n, std::uint32_t seed, double amplitude = 0.3)
    {
        Channels c;

        for (std::uint32_t ch = 0; ch < 4; ++ch)
            c.push_back (dsp_test::noise (n, seed + ch, amplitude));

        return c;
    }

    // Through processBlock in host blocks; returns the output bus's channels.
    template <typename Sample = double>
    Channels render (Processor& p, const Channels& in, int blockSize = 512)
    {
        const int total = (int) in[0].size();
        const int numChannels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        const int mainChannels = p.getChannelCountOfBus (true, 0);
        const int outChannels = p.getTotalNumOutputChannels();
        juce::AudioBuffer<Sample> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        Channels out ((size_t) outChannels, std::vector<double> ((size_t) total));

        for (int offset = 0; offset < total; offset += blockSize)
        {
            const int n = std::min (blockSize, total - offset);
            buffer.setSize (numChannels, n, false, false, true);

            // Main channels from in[0], in[1]; sidechain channels from in[2], in[3].
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const size_t source = ch < mainChannels ? (size_t) ch : (size_t) (2 + ch - mainChannels);

                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, source < in.size() ? (Sample) in[source][(size_t) (offset + i)] : Sample (0));
            }

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < outChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch][(size_t) (offset + i)] = (double) buffer.getSample (ch, i);
        }

        return out;
    }

    bool allFinite (const Channels& c)
    {
        for (const auto& channel : c)
            for (const double x : channel)
                if (! std::isfinite (x))
                    return false;

        return true;
    }

    double meanSquare (const std::vector<double>& x, size_t from)
    {
        double sum = 0.0;

        for (size_t i = from; i < x.size(); ++i)
            sum += x[i] * x[i];

        return sum / (double) (x.size() - from);
    }

    double delayed (const std::vector<double>& x, int i, int delay)
    {
        return i >= delay ? x[(size_t) (i - delay)] : 0.0;
    }

    bool allNumbersFinite (const juce::var& v)
    {
        if (auto* array = v.getArray())
        {
            for (const auto& element : *array)
                if (! allNumbersFinite (element))
                    return false;

            return true;
        }

        return v.isDouble() || v.isInt() ? std::isfinite ((double) v) : false;
    }

    const BandProcessor<S_Sample>& stereoBands (Processor& p)  { return p.getEngine().getStereoCore().getBandProcessor(); }
    const BandProcessor<double>& monoBands (Processor& p)      { return p.getEngine().getMonoCore().getBandProcessor(); }
}

//==============================================================================
TEST (ProductProcessor, ConstructionGivesThePluginItsBusesParametersAndAReadyEngine)
{
    Processor p;

    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getChannelLayoutOfBus (true, 1), juce::AudioChannelSet::stereo());

    EXPECT_EQ (p.getParameters().size(), ProductParameter::count);
    EXPECT_EQ (p.getBypassParameter(), p.getHostParameter (MasterBypass));
    EXPECT_EQ (p.getGainReductionMeter(), nullptr);   // AAX only
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);

    // Prepared at 44100 Hz and reset: the curves an editor asks for before the host prepares,
    // after its first update sent the active band, are finite, and the tail is the Precise
    // latency.
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 877.0 / 44100.0);
    p.tryUpdateParameters();
    ASSERT_TRUE (stereoBands (p).isActive (0));
    p.setData (Slot::curvesRequest, {});
    const auto curves = p.getData (Slot::bandCurves);
    ASSERT_TRUE (curves.isArray());
    ASSERT_EQ (curves.size(), 3);
    EXPECT_GT (curves[1].size(), 0);
    EXPECT_TRUE (allNumbersFinite (curves));
}

// Hosts, saved sessions and the per-user settings know the product by these.
TEST (ProductProcessor, IdentityIsWhatHostsSessionsAndSettingsKnowItBy)
{
    testing_support::ScopedDataFolder folder;
    Processor p;

    EXPECT_EQ (p.getName(), "WQX Velunor");
    EXPECT_EQ (p.getVersion(), "1.1.4");

    juce::MemoryBlock state;
    p.getStateInformation (state);
    const auto element = HostState::read (state.getData(), (juce::int64) state.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "WQXVelunor");

    // Construction records its settings in the product's settings file.
    EXPECT_TRUE (juce::File (getLocalDataPath ("WQX Velunor.conf")).existsAsFile());
}

TEST (ProductProcessor, SnapListsForBandwidthAndFrequencyComeFromTheSettingsOrTheProductDefaults)
{
    testing_support::ScopedDataFolder folder;

    const auto valuesOf = [] (const char* list)
    {
        juce::Array<double> values;

        for (const auto& token : juce::StringArray::fromTokens (list, ",", ""))
            values.add (token.getDoubleValue());

        return values;
    };

    {
        Processor p;
        EXPECT_EQ (param (p, bw).getSnapValues(), valuesOf (Processor::bandwidthSnapList));
        EXPECT_EQ (param (p, freq).getSnapValues(), valuesOf (Processor::frequencySnapList));

        // Both are written to the settings file, where the user may change them.
        juce::String stored;
        auto& c = p.getParamController();
        EXPECT_TRUE (c.getConfigValue ("snap", "bw", stored));
        EXPECT_TRUE (c.getConfigValue ("snap", "freq", stored));

        // The band 2 twin keeps the list the parameter model builds.
        EXPECT_NE (param (p, bw2).getSnapValues(), param (p, bw).getSnapValues());

        c.setConfigValue ("snap", "freq", "20,100,1000,10000,20000");
    }

    Processor p;
    EXPECT_EQ (param (p, freq).getSnapValues(), valuesOf ("20,100,1000,10000,20000"));
}

TEST (ProductProcessor, AcceptsMatchingMainBusesWithAnOptionalSidechain)
{
    Processor p;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();

    struct Case { juce::AudioChannelSet in, out, sidechain; bool supported; };
    const Case cases[] {
        { stereo, stereo, stereo, true },   { mono, mono, stereo, true },
        { stereo, stereo, mono, true },     { stereo, stereo, disabled, true },
        { mono, mono, mono, true },         { mono, stereo, stereo, false },
        { stereo, mono, stereo, false },    { stereo, stereo, juce::AudioChannelSet::createLCR(), false },
        { juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), stereo, false },
    };

    for (const auto& c : cases)
    {
        auto l = layout (c.in, c.sidechain);
        l.outputBuses.getReference (0) = c.out;
        EXPECT_EQ (p.checkBusesLayoutSupported (l), c.supported)
            << c.in.getDescription() << " / " << c.out.getDescription() << " / " << c.sidechain.getDescription();
    }
}

//==============================================================================
TEST (ProductProcessor, EveryFactoryPresetLoadsAndRendersFiniteAudio)
{
    Processor p;
    prepare (p);

    const char* names[] {
        "Default", "Smooth DeEsser", "Fast DeEsser", "Sunset", "Smile", "De-Box", "Plosive Removal",
        "Low-Frequency Balance", "Vacuum Cleaner", "Smooth LF", "Smooth HF", "Depth Charge",
        "High Frequency Balance", "LF Workout", "Forward", "Lift Up", "Lift Down",
    };

    const auto input = noiseChannels (22050, 7);

    for (int i = 0; i < 17; ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (p.getProgramName (i), names[i]);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentProgram(), i);

        const auto out = render (p, input);
        EXPECT_TRUE (allFinite (out));
        EXPECT_GT (meanSquare (out[0], 11025), 1e-4);

        // Every value reached the engine within the half second.
        const auto& bands = stereoBands (p);
        EXPECT_NEAR (p.getEngine().getStereoCore().getOutputGain(), decibelsToGain (param (p, outputGain).getValue()), 1e-12);
        EXPECT_EQ (bands.getSettings().selectedBand, param (p, selectedBand).getIntValue());

        for (int band = 0; band < 3; ++band)
        {
            const bool enabled = param (p, bandParameterIndex[bandActive][band]).getIntValue() != 0
                                  && ! param (p, bandParameterIndex[bandBypass][band]).getBoolValue();
            EXPECT_EQ (bands.isActive (band), enabled) << band;

            if (enabled)
            {
                EXPECT_EQ (bands.getConfiguration().shapes[band], param (p, bandParameterIndex[shape][band]).getIntValue()) << band;
            }
        }
    }

    // A few values, as the presets' texts give them.
    struct Value { int preset; int index; double value; };
    const Value values[] {
        { 0, freq, 4000.0 }, { 0, targetSlope, 3.0 }, { 0, precision, 1.0 }, { 0, bandActive2, 0.0 },
        { 4, outputGain, 1.0 }, { 4, even, 1.0 }, { 4, bw, 80.0 }, { 4, range, -5.0 },
        { 3, shape, 2.0 }, { 6, shape, 3.0 }, { 14, shelfQ3, 0.83 }, { 14, bw3, 25.1 },
        { 16, selectedBand, 1.0 }, { 16, range2, -1.0 }, { 11, bandActive3, 1.0 },
    };

    for (const auto& v : values)
    {
        p.setCurrentProgram (v.preset);
        EXPECT_NEAR (param (p, v.index).getValue(), v.value, 1e-9) << names[v.preset] << " " << param (p, v.index).getKey();
    }
}

//==============================================================================
// States of older versions store the energy factor and the target slope as choices; a state
// with only the old form carries them over into the new parameters, which then reach the engine.
TEST (ProductProcessor, OlderStatesAreCarriedOverOnRestore)
{
    struct Case
    {
        const char* attributes;
        double energyFactor;    // filterEnergyFactorNew after the restore
        double slope;           // targetSlopeNew after the restore
        bool modified;
    };

    const Case cases[] {
        { "filterEnergyFactor=\"25\"", 25.0, 4.5, true },
        { "filterEnergyFactor=\"2\"", 2.0, 4.5, true },
        { "filterEnergyFactor=\"25\" filterEnergyFactorNew=\"40.0\"", 40.0, 4.5, false },
        { "targetSlope=\"5.5\"", 100.0, 5.5, true },
        { "targetSlope=\"5.5\" targetSlopeNew=\"4.0\"", 100.0, 4.0, false },
        { "filterEnergyFactor=\"100\"", 100.0, 4.5, false },   // already the value: only re-sent
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        Processor p;
        prepare (p);

        const auto element = juce::parseXML (juce::String ("<WQXVelunor ") + c.attributes + "/>");
        ASSERT_NE (element, nullptr);
        juce::MemoryBlock state;
        HostState::write (*element, state);

        p.getParamController().setCurrentPresetModified (false);
        p.setStateInformation (state.getData(), (int) state.getSize());

        // Set through a normalised position in single precision.
        EXPECT_NEAR (param (p, filterEnergyFactorNew).getValue(), c.energyFactor, 1e-5);
        EXPECT_NEAR (param (p, targetSlopeNew).getValue(), c.slope, 1e-6);

        if (juce::String (c.attributes).startsWith ("filterEnergyFactor=\"100\""))
        {
            EXPECT_FALSE (p.getParamController().isCurrentPresetModified());
            EXPECT_TRUE ((param (p, filterEnergyFactorNew).getChangeBits() & ChangeBits::EngineChange) != 0);
        }
        else if (c.modified)
        {
            EXPECT_TRUE (p.getParamController().isCurrentPresetModified());
        }

        // The dispatch between chunks hands them to the engine.
        render (p, noiseChannels (4096, 1));
        EXPECT_NEAR (stereoBands (p).getSettings().harmonicDrive[0], c.energyFactor / 100.0, 1e-7);
        EXPECT_EQ (p.getEngine().getStateVersionFlag(), 1);
    }

    // Data that is no state converts nothing but still sets the state-version flag.
    Processor p;
    p.getEngine().setStateVersionFlag (0);
    const char garbage[] = "not a state at all";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_EQ (p.getEngine().getStateVersionFlag(), 1);
    EXPECT_NEAR (param (p, filterEnergyFactorNew).getValue(), 100.0, 1e-9);
}

//==============================================================================
// No parameter is urgent: a change the engine could not hear of at once is dispatched by the
// rotation, one parameter after each chunk, so it arrives within 52 chunks of 32 samples.
TEST (ProductProcessor, AChangeReachesTheEngineWithinOneRotation)
{
    Processor p;
    prepare (p, 44100.0, 32);

    struct Case
    {
        int index;
        double value;
        std::function<bool (Processor&)> arrived;
    };

    const Case cases[] {
        { outputGain, 6.0, [] (Processor& q) { return q.getEngine().getMonoCore().getOutputGain() > 1.9; } },
        { range2, -9.0, [] (Processor& q) { return std::abs (stereoBands (q).getSettings().curves[1].ceiling - decibelsToGain (-9.0)) < 1e-12; } },
        { bypass, 1.0, [] (Processor& q) { return q.getEngine().getStereoCore().isBypassed(); } },
        { modulationParam3, 1.0, [] (Processor& q) { return stereoBands (q).getSettings().widebandMask == 4u; } },
        { precision, 2.0, [] (Processor& q) { return q.getEngine().getQuality() == 2; } },
        { bandActive2, 1.0, [] (Processor& q) { return stereoBands (q).isActive (1); } },
    };

    const auto input = noiseChannels (32, 3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (param (p, c.index).getKey());
        setPending (p, c.index, c.value);
        ASSERT_FALSE (c.arrived (p));

        int chunks = 0;

        while (! c.arrived (p) && chunks < 200)
        {
            render (p, input, 32);
            ++chunks;
        }

        EXPECT_LE (chunks, ProductParameter::count);
    }
}

TEST (ProductProcessor, DispatchAppliesEachParameterAsTheEngineExpectsIt)
{
    Processor p;
    prepare (p);
    const auto& bands = stereoBands (p);

    // Bypassing band 2 sets it up disabled, with its current values.
    automate (p, bandActive2, 1.0);
    automate (p, freq2, 700.0);
    ASSERT_TRUE (bands.isActive (1));
    automate (p, bandBypass2, 1.0);
    EXPECT_FALSE (bands.isActive (1));

    // With band 3 switched off its bypass change stays pending for a later setup.
    automate (p, bandActive3, 0.0);
    setPending (p, bandBypass3, 1.0);
    setPending (p, freq3, 900.0);
    p.parameterChanged (freq3);
    EXPECT_FALSE (bands.isActive (2));
    EXPECT_FALSE ((param (p, freq3).getChangeBits() & ChangeBits::EngineChange) != 0);
    EXPECT_TRUE ((param (p, bandBypass3).getChangeBits() & ChangeBits::EngineChange) != 0);
    p.updateAllParameters();

    // Solo while delta is on changes only the flags; turning delta off makes solo act.
    automate (p, selectedBand, 1.0);
    automate (p, delta, 1.0);
    automate (p, solo, 1.0);
    EXPECT_EQ (bands.getSettings().soloMask, 0u);
    EXPECT_TRUE (p.getEngine().isSolo());
    automate (p, delta, 0.0);
    EXPECT_EQ (bands.getSettings().soloMask, 2u);
    EXPECT_EQ (monoBands (p).getSettings().soloMask, 2u);

    // Timing 1 is the fastest (1 ms), 0 the slowest (250 ms attack), at the band rate.
    const double bandRate = 44100.0 * p.getEngine().getStereoCore().getOversamplingFactor();
    const auto cutoff = [bandRate] (double seconds) { const double n = seconds * bandRate; return 0.442947 / std::sqrt (n * n - 1.0); };
    automate (p, timing, 1.0);
    EXPECT_NEAR (bands.getConfiguration().attackCutoff[0], cutoff (0.001), 1e-12);
    automate (p, timing, 0.0);
    EXPECT_NEAR (bands.getConfiguration().attackCutoff[0], cutoff (0.250), 1e-12);
    EXPECT_NEAR (bands.getConfiguration().releaseCutoff[0], cutoff (0.140), 1e-12);

    // Harmonics: the factor in percent becomes a fraction.
    automate (p, filterEnergyFactorNew2, 50.0);
    automate (p, odd2, 1.0);
    EXPECT_EQ (bands.getSettings().oddMask, 2u);
    EXPECT_EQ (bands.getSettings().harmonicDrive[1], 0.5);

    automate (p, sidechain, 1.0);
    EXPECT_TRUE (p.isSidechainExternal());

    // Stereo to Dual Mono keeps the core in use: nothing is sent again.
    automate (p, stereoMode, 7.0);
    EXPECT_FALSE ((param (p, freq).getChangeBits() & ChangeBits::EngineChange) != 0);
    EXPECT_FALSE (bands.getSettings().stereoLink);

    // To Sum the mono core takes over and receives every setting within one rotation.
    automate (p, range, -8.0);
    automate (p, stereoMode, 3.0);
    EXPECT_FALSE (p.getEngine().isStereoCoreInUse());
    render (p, noiseChannels (52 * 32, 4), 32);
    EXPECT_NEAR (monoBands (p).getSettings().curves[0].ceiling, decibelsToGain (-8.0), 1e-12);
    EXPECT_TRUE (monoBands (p).isActive (0));
    EXPECT_EQ (monoBands (p).getSettings().oddMask, 2u);
    EXPECT_EQ (monoBands (p).getSettings().harmonicDrive[1], 0.5);

    // Indices outside the table change nothing.
    for (const int index : { -1, 51, 52 })
        p.parameterChanged (index);
}

//==============================================================================
// With every band off each channel mode gives its routing of the input delayed by the
// latency, end to end through the parameters; a mono input gives the delayed input.
TEST (ProductProcessor, EveryChannelModeRoutesTheDelayedInput)
{
    const int total = 6000;
    const auto in = noiseChannels (total, 11);

    for (int mode = 0; mode < 8; ++mode)
    {
        SCOPED_TRACE (mode);
        Processor p;
        automate (p, bandActive, 0.0);
        automate (p, stereoMode, mode);
        prepare (p);

        const int d = p.getLatencySamples();
        const auto out = render (p, in);
        const bool exact = mode != 2 && mode != 3 && mode != 4;

        for (int i = 0; i < total; ++i)
        {
            const double l = delayed (in[0], i, d), r = delayed (in[1], i, d);
            const double tolerance = exact && i >= crossfadeLength ? 0.0 : 1e-15;
            ASSERT_NEAR (out[0][(size_t) i], l, tolerance) << i;
            ASSERT_NEAR (out[1][(size_t) i], mode == 0 ? l : r, tolerance) << i;
        }
    }

    Processor p;
    ASSERT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    automate (p, bandActive, 0.0);
    prepare (p);
    EXPECT_TRUE (p.isMonoPath());
    const int d = p.getLatencySamples();
    const auto out = render (p, in);

    for (int i = crossfadeLength; i < total; ++i)
        ASSERT_EQ (out[0][(size_t) i], delayed (in[0], i, d)) << i;
}

TEST (ProductProcessor, MonoInputListensToTheFirstSidechainChannelOnly)
{
    const int total = 44100;
    const auto main = dsp_test::noise (total, 2, 0.1);
    const auto tone = dsp_test::sine (total, 4000.0 / 44100.0, 0.5);
    const std::vector<double> silence ((size_t) total, 0.0);

    auto run = [&] (const std::vector<double>& first, const std::vector<double>& second)
    {
        Processor p;
        EXPECT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
        automate (p, sidechain, 1.0);
        automate (p, range, -12.0);
        automate (p, modulationParam, 1.0);
        automate (p, timing, 1.0);
        prepare (p);
        return render (p, { main, silence, first, second })[0];
    };

    const auto quiet = run (silence, silence);
    const auto toneOnSecond = run (silence, tone);
    const auto toneOnFirst = run (tone, silence);

    EXPECT_EQ (toneOnSecond, quiet);
    EXPECT_LT (meanSquare (toneOnFirst, (size_t) total / 2), 0.25 * meanSquare (quiet, (size_t) total / 2));
}

TEST (ProductProcessor, SwitchingTheMainLayoutChangesTheCoreAndMarksEveryParameter)
{
    Processor p;
    prepare (p);
    EXPECT_TRUE (p.getEngine().isStereoCoreActive());

    for (const bool mono : { true, false })
    {
        const auto set = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (p.setBusesLayout (layout (set, juce::AudioChannelSet::stereo())));

        // A block of no samples runs no chunk, so no dispatch takes the marks away.
        juce::AudioBuffer<double> empty (std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 0);
        juce::MidiBuffer midi;
        p.processBlock (empty, midi);

        EXPECT_EQ (p.isMonoPath(), mono);
        EXPECT_EQ (p.getEngine().isStereoCoreActive(), ! mono);
        EXPECT_FALSE (p.getEngine().isStereoCoreInUse() && mono);

        for (int i = 0; i < ProductParameter::count; ++i)
            EXPECT_TRUE ((param (p, i).getChangeBits() & ChangeBits::EngineChange) != 0) << i;

        p.updateAllParameters();
    }
}

//==============================================================================
TEST (ProductProcessor, DataSlotsAnswerAsTheEditorExpects)
{
    Processor p;
    prepare (p);

    // At rest after the reset: unity gain, 0 dB of equal-loudness trim.
    EXPECT_TRUE (p.getData (Slot::selectedBandGain).isDouble());
    EXPECT_NEAR ((double) p.getData (Slot::selectedBandGain), 1.0, 1e-12);
    EXPECT_TRUE (p.getData (Slot::equalLoudnessGain).isDouble());
    EXPECT_EQ ((double) p.getData (Slot::equalLoudnessGain), 0.0);

    render (p, noiseChannels (512, 1));
    EXPECT_FALSE ((bool) p.getData (Slot::monoPath));
    EXPECT_FALSE ((bool) p.getData (Slot::hostBypassed));
    EXPECT_FALSE ((bool) p.getData (Slot::reserved));
    EXPECT_TRUE ((bool) p.getData (Slot::sidechainPresent));

    for (const int id : { -1, 9, 100 })
        EXPECT_TRUE (p.getData (id).isVoid()) << id;

    // Without an editor there is no analysis, so no spectrum.
    EXPECT_TRUE (p.getData (Slot::inputSpectrum).isVoid());
    EXPECT_TRUE (p.getData (Slot::sidechainSpectrum).isVoid());

    // Curves once per change; a request from the editor makes them come again.
    p.getData (Slot::bandCurves);
    EXPECT_TRUE (p.getData (Slot::bandCurves).isVoid());
    automate (p, outputGain, 3.0);
    render (p, noiseChannels (32, 1));   // audio has just run: the next block takes the change
    const auto curves = p.getData (Slot::bandCurves);
    ASSERT_TRUE (curves.isArray());
    ASSERT_EQ (curves.size(), 3);
    ASSERT_GT (curves[1].size(), 0);
    EXPECT_EQ (curves[1][0].size(), 6);
    EXPECT_TRUE (p.getData (Slot::bandCurves).isVoid());
    p.setData (Slot::curvesRequest, 42);
    EXPECT_TRUE (p.getData (Slot::bandCurves).isArray());
    p.setData (Slot::sidechainPresent, {});
    EXPECT_TRUE (p.getData (Slot::bandCurves).isVoid());

    // The host's bypass of the last block.
    p.getBypassParameter()->setValue (1.0f);
    render (p, noiseChannels (64, 1));
    EXPECT_TRUE ((bool) p.getData (Slot::hostBypassed));
    p.getBypassParameter()->setValue (0.0f);

    // A mono main input with no sidechain.
    ASSERT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled())));
    prepare (p);
    render (p, noiseChannels (64, 1));
    EXPECT_TRUE ((bool) p.getData (Slot::monoPath));
    EXPECT_FALSE ((bool) p.getData (Slot::hostBypassed));
    EXPECT_FALSE ((bool) p.getData (Slot::reserved));
    EXPECT_FALSE ((bool) p.getData (Slot::sidechainPresent));
}

// The editor places a band's handle where the band's curves were made: the curves say which
// frequency and range of each band the engine held, and come again when only those change (a
// frequency the engine rounds to the same value, a range alone).
TEST (ProductProcessor, BandCurvesSayWhichBandValuesTheyWereMadeFrom)
{
    Processor p;
    prepare (p);
    render (p, noiseChannels (512, 1));
    p.setData (Slot::curvesRequest, {});

    const int frequencies[] { freq, freq2, freq3 };
    const int ranges[] { range, range2, range3 };

    const auto expectValuesOfTheParameters = [&] (const juce::var& v)
    {
        ASSERT_TRUE (v.isArray());
        BandCurves curves;
        curves.fromVar (v);

        for (size_t band = 0; band < 3; ++band)
        {
            EXPECT_EQ (curves.frequencies[band], param (p, frequencies[band]).getValue()) << band;
            EXPECT_EQ (curves.ranges[band], param (p, ranges[band]).getValue()) << band;
        }
    };

    expectValuesOfTheParameters (p.getData (Slot::bandCurves));

    const std::pair<int, double> changes[] { { freq2, 1234.0 }, { freq, 5000.0 }, { freq, 5020.0 }, { range3, -7.5 },
                                             { range, 3.0 } };

    for (const auto& [index, value] : changes)
    {
        SCOPED_TRACE (param (p, index).getName() + " " + juce::String (value));
        automate (p, index, value);
        render (p, noiseChannels (32, 1));   // audio has just run: the next block takes the change
        expectValuesOfTheParameters (p.getData (Slot::bandCurves));
        EXPECT_TRUE (p.getData (Slot::bandCurves).isVoid());
    }

    // A change the engine has not taken yet is not what the curves were made from; once the
    // dispatch has reached it, it is.
    const double before = param (p, freq3).getValue();
    setPending (p, freq3, 321.0);
    p.setData (Slot::curvesRequest, {});
    BandCurves curves;
    curves.fromVar (p.getData (Slot::bandCurves));
    EXPECT_EQ (curves.frequencies[2], before);

    render (p, noiseChannels (32 * (ProductParameter::count + 1), 1), 32);
    expectValuesOfTheParameters (p.getData (Slot::bandCurves));
}

TEST (ProductProcessor, SpectraComeOncePerNewAnalyserFrame)
{
    ProcessorWithEditor p;
    prepare (p);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    automate (p, sidechain, 1.0);

    const auto input = noiseChannels (512, 5);
    juce::var spectra[2];

    for (int round = 0; round < 2000 && (spectra[0].isVoid() || spectra[1].isVoid()); ++round)
    {
        render (p, input);

        for (int s = 0; s < 2; ++s)
            if (spectra[s].isVoid())
                spectra[s] = p.getData (Slot::inputSpectrum + s);

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // 9216 points at 44.1 kHz: 4609 bin frequencies, then four values per bin.
    const int bins = 9216 / 2 + 1;

    for (int s = 0; s < 2; ++s)
    {
        SCOPED_TRACE (s);
        ASSERT_TRUE (spectra[s].isArray());
        ASSERT_EQ (spectra[s].size(), 5 * bins);
        EXPECT_EQ ((double) spectra[s][1], 44100.0 / 9216.0);
        EXPECT_EQ ((double) spectra[s][bins - 1], 22050.0);
        EXPECT_TRUE (allNumbersFinite (spectra[s]));
    }

    // With no more audio, once the analysers have drained what they were given, a request
    // finds at most one frame more and the next one none.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    p.getData (Slot::inputSpectrum);
    p.getData (Slot::sidechainSpectrum);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    p.getData (Slot::inputSpectrum);
    p.getData (Slot::sidechainSpectrum);
    EXPECT_TRUE (p.getData (Slot::inputSpectrum).isVoid());
    EXPECT_TRUE (p.getData (Slot::sidechainSpectrum).isVoid());

    editor.reset();
}

// The framework holds its editor lock while an editor is built; processing never waits for it.
TEST (ProductProcessor, ProcessingNeverWaitsForAnEditorBeingBuilt)
{
    struct SlowlyBuiltEditor  : public StandInEditor
    {
        SlowlyBuiltEditor (QuorvaneAudioProcessor& p, juce::WaitableEvent& started, juce::WaitableEvent& audioDone)
            : StandInEditor (p)
        {
            started.signal();
            audioProcessedMeanwhile = audioDone.wait (10000);
        }

        bool audioProcessedMeanwhile = false;
    };

    struct ProcessorWithSlowEditor  : public WqxHalcyraAudioProcessor
    {
        juce::AudioProcessorEditor* createEditor() override    { return new SlowlyBuiltEditor (*this, started, audioDone); }
        bool hasEditor() const override                        { return true; }

        juce::WaitableEvent started, audioDone;
    };

    ProcessorWithSlowEditor p;
    prepare (p);
    const auto input = noiseChannels (2048, 3);

    std::thread audio ([&]
    {
        p.started.wait();
        render (p, input);
        p.audioDone.signal();
    });

    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    audio.join();

    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (static_cast<SlowlyBuiltEditor&> (*editor).audioProcessedMeanwhile);
    EXPECT_TRUE (p.isEditorPresent());
    editor.reset();
    EXPECT_FALSE (p.isEditorPresent());
}

//==============================================================================
TEST (ProductProcessor, LatencyPerQualityReachesTheFramework)
{
    struct Case { double rate; int latencies[3]; };
    const Case cases[] { { 44100.0, { 864, 877, 880 } }, { 48000.0, { 925, 938, 941 } } };

    for (const auto& c : cases)
    {
        Processor p;
        prepare (p, c.rate);
        EXPECT_EQ (p.getLatencySamples(), c.latencies[1]);

        for (const int quality : { 0, 2, 1, 2, 0 })
        {
            // From the message thread: at once.
            automate (p, precision, quality);
            EXPECT_EQ (p.getLatencySamples(), c.latencies[quality]) << c.rate << " " << quality;
            EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), c.latencies[quality] / c.rate);

            prepare (p, c.rate);
            EXPECT_EQ (p.getLatencySamples(), c.latencies[quality]);
        }

        // Dispatched on an audio thread between chunks: the host hears of it from the message
        // thread, and a change back before that leaves the latency where it is.
        const auto input = noiseChannels (52 * 32, 1);

        for (const int quality : { 1, 2 })
        {
            setPending (p, precision, quality);
            std::thread ([&] { render (p, input, 32); }).join();
            EXPECT_EQ (p.getEngine().getQuality(), quality);
            EXPECT_TRUE (runMessagesUntil ([&] { return p.getLatencySamples() == c.latencies[quality]; }));
        }

        setPending (p, precision, 0);
        std::thread ([&] { render (p, input, 32); setPending (p, precision, 2); render (p, input, 32); }).join();
        runMessagesUntil ([] { return false; }, std::chrono::milliseconds (50));
        EXPECT_EQ (p.getLatencySamples(), c.latencies[2]);
    }
}

TEST (ProductProcessor, OfflineRenderAtTheHighestQualityStaysInsane)
{
    testing_support::ScopedDataFolder folder;
    Processor p;
    p.setAlwaysHighestQuality (true);
    p.setNonRealtime (true);
    prepare (p);
    EXPECT_EQ (p.getEngine().getQuality(), 2);
    EXPECT_EQ (p.getLatencySamples(), 880);

    // Every setting re-sent, precision included, as when the core in use changes.
    ASSERT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    prepare (p);
    EXPECT_EQ (p.getEngine().getQuality(), 2);
    render (p, noiseChannels (52 * 32, 1), 32);
    EXPECT_EQ (p.getEngine().getQuality(), 2);

    p.setNonRealtime (false);
    prepare (p);
    EXPECT_EQ (p.getEngine().getQuality(), 1);
    EXPECT_EQ (p.getLatencySamples(), 877);
    p.setAlwaysHighestQuality (false);
}

//==============================================================================
// After the crossfade a bypassed plug-in outputs the input delayed by the latency, whether the
// host or the bypass parameter bypasses it, on the stereo and the mono path.
TEST (ProductProcessor, BypassGivesTheDelayedInput)
{
    const int total = 8000;
    const auto in = noiseChannels (total, 17);

    for (const bool monoInput : { false, true })
    {
        for (const bool byHost : { false, true })
        {
            SCOPED_TRACE (juce::String (monoInput ? "mono" : "stereo") + (byHost ? " host" : " parameter"));
            Processor p;

            if (monoInput)
            {
                ASSERT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
            }

            p.setCurrentProgram (1);   // "Smooth DeEsser": a band that cuts
            prepare (p);

            if (byHost)
                p.getBypassParameter()->setValue (1.0f);
            else
                automate (p, bypass, 1.0);

            const int d = p.getLatencySamples();
            const auto out = render (p, in);

            for (size_t ch = 0; ch < out.size(); ++ch)
                for (int i = crossfadeLength; i < total; ++i)
                    ASSERT_EQ (out[ch][(size_t) i], delayed (in[ch], i, d)) << ch << " " << i;
        }
    }
}

//==============================================================================
// NaN, infinities, huge values and denormals on the main input and on the sidechain never
// leave a non-finite sample in the output, and the processing recovers after them.
TEST (ProductProcessor, HostileInputNeverLeavesTheOutputNonFinite)
{
    const double bad[] { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1.0e6, 4.9e-324, 1.0e-310, 100000.0 };
    const int total = 44100;

    for (const bool monoInput : { false, true })
    {
        for (const bool external : { false, true })
        {
            SCOPED_TRACE (juce::String (monoInput ? "mono" : "stereo") + (external ? " external" : " internal"));
            Processor p;

            if (monoInput)
            {
                ASSERT_TRUE (p.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
            }

            p.setCurrentProgram (10);   // "Smooth HF": harmonics on
            automate (p, sidechain, external ? 1.0 : 0.0);
            prepare (p);

            auto in = noiseChannels (total, 23);

            for (size_t k = 0; k < std::size (bad); ++k)
                for (size_t ch = 0; ch < 4; ++ch)
                    in[ch][1000 + 1500 * k + 37 * ch] = bad[k];

            // Denormals over a stretch of the sidechain, and silence full of them on the main.
            for (size_t i = 20000; i < 22000; ++i)
            {
                in[0][i] = 1.0e-310;
                in[3][i] = -4.9e-324;
            }

            const auto out = render (p, in);
            EXPECT_TRUE (allFinite (out));
            EXPECT_GT (meanSquare (out[0], (size_t) total - 8000), 1e-4);

            const auto again = render<float> (p, in);
            EXPECT_TRUE (allFinite (again));
        }
    }
}

// The half-band kernels of the change path ring ahead of the dry signal's onset and after its
// end with values far below float's normal range; the float output never carries them as
// subnormals, for a host that does not flush them.
TEST (ProductProcessor, FloatOutputNeverHoldsASubnormal)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const int blockSize : { 128, 256, 512, 1024 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);

            // Full-scale noise into a fresh instance, then silence for the tails.
            const int noisy = 10 * blockSize;
            auto in = noiseChannels (noisy + 8192, 17, 1.0);

            for (auto& channel : in)
                std::fill (channel.begin() + noisy, channel.end(), 0.0);

            Processor p;
            prepare (p, rate, blockSize);
            const auto out = render<float> (p, in, blockSize);
            int subnormals = 0;

            for (const auto& channel : out)
                for (const double x : channel)
                    subnormals += std::fpclassify ((float) x) == FP_SUBNORMAL ? 1 : 0;

            EXPECT_EQ (subnormals, 0);
        }
    }
}

//==============================================================================
TEST (ProductProcessor, PreparesAtEveryRateAndBlockSize)
{
    const double rates[] { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    const int blockSizes[] { 1, 31, 32, 33, 512, 4096 };

    // Precise, where the table of latencies knows the rate.
    const std::map<double, int> known { { 44100.0, 877 }, { 48000.0, 938 }, { 88200.0, 1411 }, { 96000.0, 1533 },
                                        { 176400.0, 2771 }, { 192000.0, 3016 } };

    Processor p;
    p.setCurrentProgram (2);   // "Fast DeEsser"

    for (const double rate : rates)
    {
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
            prepare (p, rate, blockSize);

            const int latency = p.getLatencySamples();
            EXPECT_EQ (latency, p.getEngine().getLatencySamples());
            EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), latency / rate);

            if (known.count (rate) != 0)
            {
                EXPECT_EQ (latency, known.at (rate));
            }

            const int total = latency + 4096;
            const auto out = render<float> (p, noiseChannels (total, 31), blockSize);
            EXPECT_TRUE (allFinite (out));
            EXPECT_GT (meanSquare (out[1], (size_t) latency + 1024), 1e-4);
        }
    }
}

//==============================================================================
// The audio thread allocates nothing: not for blocks of any size, not for the dispatch
// between chunks, not even when that dispatch changes the quality and prepares the engine, nor
// when it hands a new latency or a program change to the message thread.
TEST (ProductProcessor, ProcessingAllocatesNothingEvenThroughAQualityChange)
{
    Processor p;
    prepare (p, 48000.0, 512);
    const auto input = noiseChannels (512, 9);

    // The same render without counting: buffers of the test itself are made here.
    juce::AudioBuffer<float> floats (4, 512);
    juce::AudioBuffer<double> doubles (4, 512);
    juce::MidiBuffer midi;

    auto fill = [&input] (auto& buffer)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (float) input[(size_t) ch][(size_t) i]);
    };

    std::size_t allocations = 0;
    int qualityAfter = -1;
    int modeAfter = -1;

    std::thread audio ([&]
    {
        // Warm up once: the first block publishes nothing new.
        fill (floats);
        p.processBlock (floats, midi);

        testing_support::ScopedAllocationCounter counter;

        setPending (p, precision, 2.0);
        setPending (p, range, -6.0);

        for (int block = 0; block < 8; ++block)
        {
            fill (floats);
            p.processBlock (floats, midi);
            fill (doubles);
            p.processBlock (doubles, midi);
        }

        // A new channel mode moves the settings to the mono core; then back to Eco.
        setPending (p, stereoMode, 5.0);
        setPending (p, precision, 0.0);

        for (int block = 0; block < 12; ++block)
        {
            fill (floats);
            p.processBlock (floats, midi);
        }

        // Blocks of odd sizes.
        for (const int n : { 1, 31, 33, 100 })
        {
            juce::AudioBuffer<float> part (floats.getArrayOfWritePointers(), 4, n);
            p.processBlock (part, midi);
        }

        // A program change is handed to the message thread (an empty slot: it selects nothing).
        p.setCurrentProgram (20);

        allocations = counter.count();
        qualityAfter = p.getEngine().getQuality();
        modeAfter = p.getEngine().getChannelMode();
    });

    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (qualityAfter, 0);
    EXPECT_EQ (modeAfter, 5);
    EXPECT_TRUE (runMessagesUntil ([&] { return p.getLatencySamples() == 925; }));
}
