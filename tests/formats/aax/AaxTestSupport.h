#pragma once

#include "support/TempFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>

namespace aax_test
{
    // A bare processor whose buses, accepted layouts, parameters and own plug-in ids a test
    // chooses. Its buses are stereo: "Input", then "Sidechain" when asked for, "Output", then
    // "Aux" when asked for.
    class StandInProcessor  : public juce::AudioProcessor
    {
    public:
        using LayoutRule = std::function<bool (const BusesLayout&)>;
        using PluginIdRule = std::function<juce::int32 (const juce::AudioChannelSet&, const juce::AudioChannelSet&, bool)>;

        StandInProcessor (bool sidechainBus, bool auxBus, LayoutRule accepts);

        // Without one, the processor's own ids are the framework's.
        PluginIdRule ownPluginIds;

        bool isBusesLayoutSupported (const BusesLayout& layout) const override   { return accepts (layout); }
        juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out,
                                                    bool audioSuite) const override;

        const juce::String getName() const override                          { return "Stand-in"; }
        void prepareToPlay (double, int) override                            {}
        void releaseResources() override                                     {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override   {}
        double getTailLengthSeconds() const override                         { return 0.0; }
        bool acceptsMidi() const override                                    { return false; }
        bool producesMidi() const override                                   { return false; }
        juce::AudioProcessorEditor* createEditor() override                  { return nullptr; }
        bool hasEditor() const override                                      { return false; }
        int getNumPrograms() override                                        { return 1; }
        int getCurrentProgram() override                                     { return 0; }
        void setCurrentProgram (int) override                                {}
        const juce::String getProgramName (int) override                     { return {}; }
        void changeProgramName (int, const juce::String&) override           {}
        void getStateInformation (juce::MemoryBlock&) override               {}
        void setStateInformation (const void*, int) override                 {}

    private:
        static BusesProperties standInBuses (bool sidechainBus, bool auxBus);

        LayoutRule accepts;
    };

    // A float parameter whose minimum is at the right or top of a control.
    class InvertedParameter  : public juce::AudioParameterFloat
    {
    public:
        using juce::AudioParameterFloat::AudioParameterFloat;
        bool isOrientationInverted() const override                          { return true; }
    };

    // Main buses mono with mono or stereo with stereo, as the product takes them.
    bool matchingMonoOrStereoMains (const juce::AudioProcessor::BusesLayout& layout);

    // Replaces the settings file with one that holds only the AAX options given (null: missing).
    void writeAaxOptions (const char* oldStepMode, const char* legacyPluginId);

    // Leaves the process-wide AAX options off for the tests that follow.
    struct AaxOptionsReset
    {
        ~AaxOptionsReset();
    };

    // A fresh data folder for each test, and the options off afterwards.
    class AaxFixture  : public ::testing::Test
    {
    protected:
        testing_support::ScopedDataFolder dataFolder;
        AaxOptionsReset reset;
    };
}
