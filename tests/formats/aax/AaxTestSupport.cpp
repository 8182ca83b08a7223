#include "AaxTestSupport.h"

#include "framework/processor/ProcessWideState.h"
#include "framework/processor/SettingsFiles.h"

#include <gtest/gtest.h>

namespace aax_test
{
    // All buses are stereo and enabled; the sidechain becomes input bus 1 and the aux output bus
    // 1, the indices the layout rules read.
    juce::AudioProcessor::BusesProperties StandInProcessor::standInBuses (bool sidechainBus, bool auxBus)
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        auto buses = BusesProperties().withInput ("Input", stereo, true);

        if (sidechainBus)
            buses = buses.withInput ("Sidechain", stereo, true);

        buses = buses.withOutput ("Output", stereo, true);

        if (auxBus)
            buses = buses.withOutput ("Aux", stereo, true);

        return buses;
    }

    // The rule is moved into accepts, so each test's lambda, with whatever it captures, lives as
    // long as the processor.
    StandInProcessor::StandInProcessor (bool sidechainBus, bool auxBus, LayoutRule rule)
        : juce::AudioProcessor (standInBuses (sidechainBus, auxBus)), accepts (std::move (rule))
    {
    }

    juce::int32 StandInProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& in,
                                                                  const juce::AudioChannelSet& out,
                                                                  bool audioSuite) const
    {
        // Falls back to the base JUCE rule whenever a test sets no ownPluginIds.
        return ownPluginIds != nullptr ? ownPluginIds (in, out, audioSuite)
                                       : juce::AudioProcessor::getAAXPluginIDForMainBusConfig (in, out, audioSuite);
    }

    bool matchingMonoOrStereoMains (const juce::AudioProcessor::BusesLayout& layout)
    {
        const auto in = layout.getMainInputChannelSet();
        const auto out = layout.getMainOutputChannelSet();
        // Input and output must be the same set, mono or stereo: mono into stereo is refused, and
        // so is 5.1 into 5.1.
        return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
    }

    // A null argument leaves that key out, which is how the tests write a missing option; a failed
    // write ends only this helper, as gtest's fatal assertions do in a void function, and still
    // marks the test failed.
    void writeAaxOptions (const char* oldStepMode, const char* legacyPluginId)
    {
        juce::XmlElement root ("Quorvane");
        auto* onLoad = root.createNewChildElement ("on_load");

        if (oldStepMode != nullptr)
            onLoad->setAttribute ("AAX_stepped_force_old_behavior", oldStepMode);

        if (legacyPluginId != nullptr)
            onLoad->setAttribute ("AAX_useLegacyPluginID", legacyPluginId);

        ASSERT_TRUE (writeSettingsFile (root, juce::File (getLocalDataPath ("WQX Velunor.conf"))));
    }

    // Both options go back to false when the object is destroyed, so a value one test sets does
    // not carry into the next.
    AaxOptionsReset::~AaxOptionsReset()
    {
        aaxForceOldStepMode = false;
        aaxUseLegacyPluginId = false;
    }
}
