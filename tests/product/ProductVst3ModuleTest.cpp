// The product's VST 3 bundle as a host sees it: its factory read directly, and the plug-in loaded
// through JUCE's own VST 3 hosting; and the install rule that puts both modules where hosts look.

#include "product/ProductHostExpectations.h"
#include "support/TempFolder.h"
#include "support/hosting/Vst2Host.h"
#include "support/hosting/Vst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;
    namespace expected = product_host;

    const juce::File bundle { VELUNOR_PRODUCT_VST3_BUNDLE };

    using Output = expected::StereoSignal;
    using expected::allFinite;
    using expected::rms;

    // Everything the host's bus layout asks for: main input on the first channels, the sidechain
    // after it, the output over the main input.
    class Renderer
    {
    public:
        explicit Renderer (juce::AudioPluginInstance& p, int blockSize = 512)
            : instance (p),
              buffer (std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize)
        {
        }

        // Renders main (and, when given, sidechain) in host blocks; a mono main bus takes left.
        Output render (const expected::StereoSignal& main, const expected::StereoSignal* side = nullptr)
        {
            Output out;
            const int length = (int) main.left.size();

            for (int start = 0; start < length; start += buffer.getNumSamples())
            {
                const int n = std::min (buffer.getNumSamples(), length - start);
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
                block.clear();

                auto mainIn = instance.getBusBuffer (block, true, 0);
                fill (mainIn, main, start);

                if (side != nullptr && instance.getBusCount (true) > 1)
                {
                    auto sideIn = instance.getBusBuffer (block, true, 1);
                    fill (sideIn, *side, start);
                }

                juce::MidiBuffer midi;
                instance.processBlock (block, midi);

                const auto mainOut = instance.getBusBuffer (block, false, 0);
                const int rightChannel = mainOut.getNumChannels() > 1 ? 1 : 0;
                out.left.insert (out.left.end(), mainOut.getReadPointer (0), mainOut.getReadPointer (0) + n);
                out.right.insert (out.right.end(), mainOut.getReadPointer (rightChannel), mainOut.getReadPointer (rightChannel) + n);
            }

            return out;
        }

    private:
        static void fill (juce::AudioBuffer<float>& bus, const expected::StereoSignal& signal, int start)
        {
            for (int ch = 0; ch < bus.getNumChannels(); ++ch)
            {
                const auto& source = ch == 0 ? signal.left : signal.right;
                std::copy_n (source.begin() + start, bus.getNumSamples(), bus.getWritePointer (ch));
            }
        }

        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float> buffer;
    };

    // The largest difference between output and input delayed by latency, from sample `from` on.
    double deviationFromDelayedInput (const Output& out, const expected::StereoSignal& in, int latency, size_t from)
    {
        double worst = 0.0;

        for (size_t i = std::max (from, (size_t) latency); i < out.left.size(); ++i)
        {
            worst = std::max (worst, (double) std::abs (out.left[i] - in.left[i - (size_t) latency]));
            worst = std::max (worst, (double) std::abs (out.right[i] - in.right[i - (size_t) latency]));
        }

        return worst;
    }

    // Whether the plug-in component's own state holds the text (an attribute, say).
    bool stateHolds (juce::AudioPluginInstance& instance, const std::string& text)
    {
        const auto state = getComponentState (instance);
        const auto* begin = static_cast<const char*> (state.getData());
        const auto* end = begin + state.getSize();
        return std::search (begin, end, text.begin(), text.end()) != end;
    }

    std::vector<juce::String> parameterTexts (juce::AudioPluginInstance& instance)
    {
        std::vector<juce::String> texts;

        for (int i = 0; i < (int) expected::parameters.size(); ++i)
            texts.push_back (instance.getParameters()[i]->getCurrentValueAsText());

        return texts;
    }

    // The values in the plug-in component's own state: its element's attributes.
    std::map<juce::String, juce::String> stateValues (juce::AudioPluginInstance& instance)
    {
        const auto state = getComponentState (instance);
        const auto* begin = static_cast<const char*> (state.getData());
        const auto* end = begin + state.getSize();
        std::map<juce::String, juce::String> values;

        // The plug-in's blob inside the wrapper's chunk: the magic and the length, then the text
        // up to its NUL.
        const std::string magic ("VC2!");
        const auto* blob = std::search (begin, end, magic.begin(), magic.end());

        if (end - blob <= 8)
            return values;

        const auto* text = blob + 8;
        const auto* textEnd = std::find (text, end, '\0');

        if (const auto element = juce::parseXML (juce::String::fromUTF8 (text, (int) (textEnd - text))))
            for (int i = 0; i < element->getNumAttributes(); ++i)
                values[element->getAttributeName (i)] = element->getAttributeValue (i);

        return values;
    }

    // A host's audio thread: processes blocks of noise on a thread of its own, never the one
    // that calls the edit controller. Then, as a host does after each process call, the values
    // the plug-in reported go to the edit controller (JUCE's host hands them over on a timer).
    void processOnAudioThread (juce::AudioPluginInstance& instance, int blocks)
    {
        std::thread audio ([&]
        {
            const auto input = expected::testSignal (512 * blocks, 48000.0, 3);
            Renderer (instance).render (input);
        });

        audio.join();
        runMessagesFor (50ms);
    }

    class ProductVst3Test  : public ::testing::Test
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
        {
            juce::String error;
            auto instance = host.load (bundle, sampleRate, blockSize, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& instance, int index)
        {
            return *instance.getParameters()[index];
        }

        static void set (juce::AudioPluginInstance& instance, int index, float normalised)
        {
            parameter (instance, index).setValueNotifyingHost (normalised);
        }

        static bool waitForLatency (juce::AudioPluginInstance& instance, int latency)
        {
            return runMessagesUntil ([&] { return instance.getLatencySamples() == latency; }, 5s);
        }

        // Stops and starts processing, as a host does around a transport jump: the plug-in
        // clears its signal state.
        static void restart (juce::AudioPluginInstance& instance, double sampleRate = 48000.0, int blockSize = 512)
        {
            instance.releaseResources();
            instance.prepareToPlay (sampleRate, blockSize);
        }

        Vst3Host host;
    };
}

TEST (ProductVst3Factory, DeclaresTheProductWithVst2CompatibleClassIds)
{
    juce::String error;
    const auto classes = readVst3Classes (bundle, error);
    ASSERT_EQ (classes.size(), 2u) << error;

    const auto uniqueId = expected::fourCharCode ("Wq75");
    const auto& component = classes[0];
    EXPECT_EQ (component.category, "Audio Module Class");
    EXPECT_EQ (component.name, "WQX Velunor");
    EXPECT_EQ (component.subCategories, "Fx|Filter");
    EXPECT_EQ (component.vendor, "Quorvane");
    EXPECT_EQ (component.version, "1.1.4");
    EXPECT_EQ (component.classId, vst2CompatibleClassId (false, uniqueId, "WQX Velunor"));

    const auto& controller = classes[1];
    EXPECT_EQ (controller.category, "Component Controller Class");
    EXPECT_EQ (controller.classId, vst2CompatibleClassId (true, uniqueId, "WQX Velunor"));
}

TEST_F (ProductVst3Test, HostSeesTheParametersWithTheirNamesAndTexts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "WQX Velunor");
    EXPECT_TRUE (instance->hasEditor());

    // The wrapper adds its program selector after the plug-in's own parameters.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int) expected::parameters.size() + 1);
    EXPECT_EQ (parameters.getLast()->getName (100), "Program");
    EXPECT_EQ (instance->getBypassParameter(), parameters[expected::masterBypass]);

    for (int i = 0; i < (int) expected::parameters.size(); ++i)
    {
        const auto& e = expected::parameters[(size_t) i];
        const auto& p = *parameters[i];
        SCOPED_TRACE (testing::Message() << "parameter " << i << " " << e.name);

        EXPECT_EQ (p.getName (1024), e.name);
        EXPECT_EQ (p.getLabel(), e.label);
        EXPECT_EQ (p.getCurrentValueAsText(), e.defaultText);

        // JUCE's VST 3 host lists no value strings of its own: ask for each step's text.
        const auto choices = juce::StringArray::fromTokens (e.choices, "|", "");
        EXPECT_EQ (p.isDiscrete(), ! choices.isEmpty());

        if (! choices.isEmpty())
        {
            EXPECT_EQ (p.getNumSteps(), choices.size());

            for (int c = 0; c < choices.size(); ++c)
                EXPECT_EQ (p.getText (expected::choice (c, choices.size()), 1024), choices[c]) << c;
        }
    }

    // Texts of values the host asks about.
    struct TextCase { int index; double normalised; const char* text; };
    const TextCase cases[] {
        { expected::freq, expected::frequencyPosition (1000.0), "1000" },
        { expected::freq, 1.0, "20000" },
        { expected::range, expected::rangePosition (-6.0), "-6.0" },
        { expected::range, 0.0, "-18.0" },
        { expected::outputGain, 1.0, "12.0" },
        { expected::precision, 1.0, "Insane" },
        { expected::stereoMode, expected::choice (5, 8), "Left" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameters[c.index]->getText ((float) c.normalised, 1024), c.text) << c.index << " at " << c.normalised;
}

TEST_F (ProductVst3Test, ProgramsAreThePresetBank)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getNumPrograms(), expected::numPrograms);

    for (const auto& p : expected::programNames)
        EXPECT_EQ (instance->getProgramName (p.index), p.name) << p.index;

    // "Fast DeEsser": 5000 Hz, BW 7.0, -8.0 dB, timing 0.70. The plug-in's own state shows it:
    // JUCE's host keeps its copies of the values until the plug-in restarts it.
    EXPECT_FALSE (stateHolds (*instance, "freq=\"5000\""));
    instance->setCurrentProgram (2);

    for (const auto* value : { "freq=\"5000\"", "bw=\"7.0\"", "range=\"-8.0\"", "timing=\"0.70\"" })
        EXPECT_TRUE (stateHolds (*instance, value)) << value;
}

// A session reopened as Ardour does it: the program chosen on the edit controller from the host's
// own thread (not the plug-in's message thread) and queued for the processor, each saved value,
// then the saved component and controller state, all while audio runs. What the host sent last
// is what remains, in the plug-in and in what the host reads back.
TEST_F (ProductVst3Test, StateAndValuesTheHostSendsAfterAProgramStand)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    // The session as saved: "Fast DeEsser" (5000 Hz, -8 dB, timing 0.70), then a few edits.
    processOnAudioThread (*first, 4);
    first->setCurrentProgram (2);
    processOnAudioThread (*first, 4);
    set (*first, expected::freq, (float) expected::frequencyPosition (800.0));
    set (*first, expected::range, (float) expected::rangePosition (-3.0));
    set (*first, expected::timing, 0.3f);
    set (*first, expected::bandActive2, 1.0f);
    processOnAudioThread (*first, 8);

    const auto savedValues = stateValues (*first);
    ASSERT_EQ (savedValues.at ("freq"), "800");
    std::vector<float> hostValues;

    for (int i = 0; i < (int) expected::parameters.size(); ++i)
        hostValues.push_back (parameter (*first, i).getValue());

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    // Reopened.
    processOnAudioThread (*second, 4);
    second->setCurrentProgram (2);

    for (int i = 0; i < (int) hostValues.size(); ++i)
        set (*second, i, hostValues[(size_t) i]);

    second->setStateInformation (saved.getData(), (int) saved.getSize());

    // Whatever the plug-in tells the host now goes back to the edit controller and from there to
    // the processor, as a host's echo of the user's edits would.
    for (int round = 0; round < 4; ++round)
        processOnAudioThread (*second, 8);

    EXPECT_EQ (stateValues (*second), savedValues);

    // The host reads back what the state alone gives (JUCE's host keeps no copy of what the
    // plug-in reports, so the first instance's copies are no reference).
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    reference->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (parameterTexts (*second), parameterTexts (*reference));
}

// A value the host sets right after choosing a program, while audio runs, stays.
TEST_F (ProductVst3Test, AValueTheHostSetsRightAfterAProgramStays)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    processOnAudioThread (*instance, 4);

    instance->setCurrentProgram (2);
    set (*instance, expected::timing, 0.123f);

    for (int round = 0; round < 4; ++round)
        processOnAudioThread (*instance, 8);

    // The program took effect, and the edit after it stands.
    const auto values = stateValues (*instance);
    EXPECT_EQ (values.at ("freq"), "5000");
    EXPECT_NEAR (values.at ("timing").getDoubleValue(), 0.123, 0.006);
    EXPECT_FLOAT_EQ (parameter (*instance, expected::timing).getValue(), 0.123f);
}

// The latency the host compensates is the one the audio has: the default preset changes
// nothing, so its output is the input delayed by exactly the reported latency (a sample off
// either way differs by about 0.17 here).
TEST_F (ProductVst3Test, ReportsTheLatencyOfEachQuality)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        auto instance = load (rate);
        ASSERT_NE (instance, nullptr);
        const auto input = expected::testSignal ((int) rate / 2, rate, 9);

        // Precise first (the default), then each quality as the host switches to it.
        for (const int quality : { 1, 0, 2, 1 })
        {
            const auto& c = *std::find_if (std::begin (expected::latencies), std::end (expected::latencies),
                                           [&] (const auto& l) { return l.sampleRate == rate && l.quality == quality; });
            SCOPED_TRACE (testing::Message() << rate << " Hz, quality " << quality);

            set (*instance, expected::precision, expected::choice (quality, expected::numQualities));
            EXPECT_TRUE (waitForLatency (*instance, c.latency)) << "latency " << instance->getLatencySamples();
            EXPECT_NEAR (instance->getTailLengthSeconds() * rate, c.latency, 1.0);

            restart (*instance, rate);
            const auto out = Renderer (*instance).render (input);
            EXPECT_LT (deviationFromDelayedInput (out, input, c.latency, 0), 1.0e-4);
        }
    }
}

TEST_F (ProductVst3Test, StateRestoredIntoASecondInstanceRendersTheSame)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    set (*first, expected::freq, (float) expected::frequencyPosition (1000.0));
    set (*first, expected::range, (float) expected::rangePosition (-9.0));
    set (*first, expected::shape, expected::choice (2, 4));
    set (*first, expected::timing, 0.8f);
    set (*first, expected::precision, expected::choice (0, expected::numQualities));
    set (*first, expected::stereoMode, expected::choice (2, expected::numChannelModes));
    set (*first, expected::bandActive2, 1.0f);
    set (*first, expected::range2, (float) expected::rangePosition (-4.0));
    set (*first, expected::outputGain, 0.6f);
    ASSERT_TRUE (waitForLatency (*first, 925));
    ASSERT_NE (parameterTexts (*first), parameterTexts (*second));

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (parameterTexts (*second), parameterTexts (*first));

    // From a fresh start, at the restored quality.
    restart (*first);
    restart (*second);
    EXPECT_TRUE (waitForLatency (*second, 925));
    const auto input = expected::testSignal (48000, 48000.0, 7);
    const auto a = Renderer (*first).render (input);
    const auto b = Renderer (*second).render (input);

    ASSERT_TRUE (allFinite (a));
    EXPECT_GT (rms (a.left, 2048), 0.01);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST_F (ProductVst3Test, EveryChannelModeAndQualityRenders)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    set (*instance, expected::range, (float) expected::rangePosition (-12.0));
    const auto input = expected::testSignal (12288, 48000.0, 3);

    for (int quality = 0; quality < expected::numQualities; ++quality)
    {
        for (int mode = 0; mode < expected::numChannelModes; ++mode)
        {
            SCOPED_TRACE (testing::Message() << "quality " << quality << ", channel mode " << mode);
            set (*instance, expected::precision, expected::choice (quality, expected::numQualities));
            set (*instance, expected::stereoMode, expected::choice (mode, expected::numChannelModes));

            const auto out = Renderer (*instance).render (input);
            EXPECT_TRUE (allFinite (out, 4.0f));

            // Signal passes on both channels once the latency has gone by.
            EXPECT_GT (rms (out.left, 4096), 0.2 * rms (input.left, 4096));
            EXPECT_GT (rms (out.right, 4096), 0.2 * rms (input.right, 4096));
        }
    }
}

TEST_F (ProductVst3Test, BypassGivesTheInputDelayedByTheLatency)
{
    struct Case { const char* name; int index; };

    for (const auto c : { Case { "host bypass", expected::masterBypass }, Case { "Bypass parameter", expected::bypass } })
    {
        SCOPED_TRACE (c.name);
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        set (*instance, expected::range, (float) expected::rangePosition (-12.0));

        const auto input = expected::testSignal (16384, 48000.0, 5);
        Renderer renderer (*instance);
        renderer.render (input);

        set (*instance, c.index, 1.0f);
        ASSERT_TRUE (waitForLatency (*instance, 938));
        const auto out = renderer.render (input);

        // Past the 50 ms ramp and the latency, the input alone comes out, sample for sample.
        EXPECT_LT (deviationFromDelayedInput (out, input, 938, 4096), 1.0e-6);
    }
}

TEST_F (ProductVst3Test, HostileInputGivesFiniteOutput)
{
    const float denormal = 1.0e-40f;
    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e6f, -1.0e6f, denormal };

    enum Where { mainLeft, mainRight, sideLeft, sideRight };

    struct Layout { const char* name; juce::AudioChannelSet main; };

    for (const auto& layout : { Layout { "stereo", juce::AudioChannelSet::stereo() }, Layout { "mono", juce::AudioChannelSet::mono() } })
    {
        SCOPED_TRACE (layout.name);
        auto instance = load();
        ASSERT_NE (instance, nullptr);

        auto buses = instance->getBusesLayout();
        ASSERT_EQ (buses.inputBuses.size(), 2);
        buses.inputBuses.getReference (0) = layout.main;
        buses.outputBuses.getReference (0) = layout.main;
        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (buses));
        instance->prepareToPlay (48000.0, 512);
        ASSERT_EQ (instance->getTotalNumInputChannels(), layout.main.size() + 2);

        // The sidechain drives the detection, and a band cuts hard, so both inputs matter.
        set (*instance, expected::sidechain, 1.0f);
        set (*instance, expected::range, 0.0f);

        Renderer renderer (*instance);
        const auto clean = expected::testSignal (4096, 48000.0, 11);
        const auto side = expected::testSignal (4096, 48000.0, 12);
        ASSERT_TRUE (allFinite (renderer.render (clean, &side)));

        for (const auto value : hostile)
        {
            for (const auto where : { mainLeft, mainRight, sideLeft, sideRight })
            {
                SCOPED_TRACE (testing::Message() << "value " << value << " at " << (int) where);
                auto main = clean;
                auto sidechain = side;
                auto& channel = where == mainLeft ? main.left : where == mainRight ? main.right
                              : where == sideLeft ? sidechain.left : sidechain.right;

                for (size_t i = 500; i < 1500; i += 7)
                    channel[i] = value;

                // The bad block, then clean audio: nothing may stay poisoned.
                EXPECT_TRUE (allFinite (renderer.render (main, &sidechain)));
                EXPECT_TRUE (allFinite (renderer.render (clean, &side)));
            }
        }
    }
}

// The README's install command, into a temporary folder: both modules land where Linux hosts
// look, and they are the product.
TEST (ProductModuleInstall, InstallsBothModulesWhereHostsLook)
{
    const TempFolder prefix;
    const auto command = std::string ("\"") + VELUNOR_CMAKE_COMMAND + "\" --install \"" + VELUNOR_TEST_BUILD_DIR
                       + "\" --prefix \"" + prefix.path() + "\" > /dev/null";
    ASSERT_EQ (std::system (command.c_str()), 0);

    const auto vst3 = prefix.child (".vst3/WQX Velunor.vst3");
    EXPECT_TRUE (std::filesystem::exists (vst3 + "/Contents/x86_64-linux/WQX Velunor.so"));

    juce::String error;
    const auto classes = readVst3Classes (juce::File (vst3), error);
    ASSERT_FALSE (classes.empty()) << error;
    EXPECT_EQ (classes[0].subCategories, "Fx|Filter");

    Vst2Module module (prefix.child (".vst/WQX Velunor.so"));
    ASSERT_TRUE (module.isLoaded()) << module.getError();
    auto plugin = module.createPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ ((std::uint32_t) plugin->effect().uniqueID, expected::fourCharCode ("Wq75"));
    EXPECT_EQ (plugin->effect().numParams, 52);
}
