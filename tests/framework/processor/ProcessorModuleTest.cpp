// The processor base inside a real VST 3 module, loaded through JUCE's own VST 3 hosting:
// what the format wrapper makes of its parameters, bypass, programs and state.

#include "support/hosting/Vst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;

    const juce::File bundle { VELUNOR_TEST_PROCESSOR_VST3_BUNDLE };

    class ProcessorModuleTest  : public ::testing::Test
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto instance = host.load (bundle, 48000.0, 256, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
        {
            for (auto* p : instance.getParameters())
                if (p->getName (100) == name)
                    return p;

            return nullptr;
        }

        // One block of a ramp through the plug-in; returns the largest deviation from
        // expectedGain × input on the main channels.
        static double processRamp (juce::AudioPluginInstance& instance, double expectedGain)
        {
            const int channels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, 256);
            buffer.clear();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.001f * (float) i);

            juce::MidiBuffer midi;
            instance.processBlock (buffer, midi);

            double worst = 0.0;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    worst = std::max (worst, std::abs (buffer.getSample (ch, i) - expectedGain * 0.001 * i));

            return worst;
        }

        Vst3Host host;
    };
}

TEST_F (ProcessorModuleTest, HostSeesTheParametersAndTheBypassSwitch)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    for (const auto* name : { "Frequency", "Output Gain", "Quality", "Mix", "Width", "Meta", "Master Bypass" })
        EXPECT_NE (parameterNamed (*instance, name), nullptr) << name;

    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getBypassParameter()->getName (100), "Master Bypass");
    EXPECT_EQ (parameterNamed (*instance, "Quality")->getNumSteps(), 3);
    EXPECT_EQ (parameterNamed (*instance, "Quality")->getCurrentValueAsText(), "Precise");
    EXPECT_EQ (parameterNamed (*instance, "Output Gain")->getLabel(), "dB");

    EXPECT_EQ (instance->getNumPrograms(), 47);
    EXPECT_EQ (instance->getProgramName (1), "Bright");
}

TEST_F (ProcessorModuleTest, HostAutomationAndBypassReachTheAudio)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* gain = parameterNamed (*instance, "Output Gain");
    auto* bypass = instance->getBypassParameter();
    ASSERT_TRUE (gain != nullptr && bypass != nullptr);

    EXPECT_LT (processRamp (*instance, 1.0), 1e-6);

    // -6 dB from the host; the change travels with the next block.
    gain->setValueNotifyingHost (0.5f);
    const double minus6dB = std::pow (10.0, -6.0 / 20.0);
    processRamp (*instance, minus6dB);
    EXPECT_LT (processRamp (*instance, minus6dB), 1e-6);

    // The host's bypass: the input passes unchanged, and the plug-in reports itself bypassed.
    bypass->setValueNotifyingHost (1.0f);
    processRamp (*instance, 1.0);
    EXPECT_LT (processRamp (*instance, 1.0), 1e-6);
    EXPECT_EQ (bypass->getValue(), 1.0f);

    bypass->setValueNotifyingHost (0.0f);
    processRamp (*instance, minus6dB);
    EXPECT_LT (processRamp (*instance, minus6dB), 1e-6);
}

TEST_F (ProcessorModuleTest, StateAndProgramsThroughTheWrapper)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    parameterNamed (*first, "Output Gain")->setValueNotifyingHost (0.25f);
    parameterNamed (*first, "Quality")->setValueNotifyingHost (0.0f);
    processRamp (*first, 0.0);

    // The component's stream carries the plug-in's own blob.
    const auto componentState = getComponentState (*first);
    const auto* bytes = static_cast<const char*> (componentState.getData());
    const auto* end = bytes + componentState.getSize();
    EXPECT_NE (std::search (bytes, end, "VC2!", "VC2!" + 4), end);

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_EQ (parameterNamed (*second, "Output Gain")->getCurrentValueAsText(), "-12.0");
    EXPECT_EQ (parameterNamed (*second, "Quality")->getCurrentValueAsText(), "Eco");

    // A program is a preset of the bank: "Bright" plays 3 dB louder.
    auto third = load();
    ASSERT_NE (third, nullptr);
    third->setCurrentProgram (1);
    EXPECT_EQ (third->getCurrentProgram(), 1);

    const double plus3dB = std::pow (10.0, 3.0 / 20.0);
    EXPECT_TRUE (runMessagesUntil ([&] { return processRamp (*third, plus3dB) < 1e-6; }, 5s));
}

// The validator's sequence: the host bypasses (in the controller and in a process call), saves,
// plays again, loads. The controller's bypass and the processing are bypassed again, in the same
// instance and in a second one.
TEST_F (ProcessorModuleTest, TheHostsBypassComesBackWithTheState)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    parameterNamed (*first, "Output Gain")->setValueNotifyingHost (0.25f);   // -12 dB while playing
    first->getBypassParameter()->setValueNotifyingHost (1.0f);
    processRamp (*first, 1.0);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    first->getBypassParameter()->setValueNotifyingHost (0.0f);
    processRamp (*first, std::pow (10.0, -12.0 / 20.0));

    for (auto* instance : { first.get(), second.get() })
    {
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (instance->getBypassParameter()->getValue(), 1.0f);
        processRamp (*instance, 1.0);
        EXPECT_LT (processRamp (*instance, 1.0), 1e-6);
    }
}

// The host chooses a program, then sends a value or a state. The plug-in applies the program
// later (the host called from a thread that processes its audio), yet what the host sent after
// the program stands.
TEST_F (ProcessorModuleTest, WhatTheHostSendsAfterAProgramStands)
{
    const double minus12dB = std::pow (10.0, -12.0 / 20.0);
    const double plus3dB = std::pow (10.0, 3.0 / 20.0);   // "Bright"

    auto source = load();
    ASSERT_NE (source, nullptr);
    parameterNamed (*source, "Output Gain")->setValueNotifyingHost (0.25f);
    processRamp (*source, minus12dB);
    juce::MemoryBlock minus12dBState;
    source->getStateInformation (minus12dBState);

    {
        SCOPED_TRACE ("a program, then a value");
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        processRamp (*instance, 1.0);

        instance->setCurrentProgram (1);
        parameterNamed (*instance, "Output Gain")->setValueNotifyingHost (0.25f);
        processRamp (*instance, minus12dB);

        // The program arrives ("Bright" is Insane), the value the host set after it stays.
        EXPECT_TRUE (runMessagesUntil ([&] { return instance->getCurrentProgram() == 1; }, 5s));
        EXPECT_TRUE (runMessagesUntil ([&] { return parameterNamed (*instance, "Quality")->getCurrentValueAsText() == "Insane"; }, 5s));
        EXPECT_EQ (parameterNamed (*instance, "Output Gain")->getCurrentValueAsText(), "-12.0");
        processRamp (*instance, minus12dB);
        EXPECT_LT (processRamp (*instance, minus12dB), 1e-6);
    }

    {
        SCOPED_TRACE ("a program in a process call, then a state");
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        processRamp (*instance, 1.0);

        instance->setCurrentProgram (1);
        processRamp (*instance, 1.0);
        instance->setStateInformation (minus12dBState.getData(), (int) minus12dBState.getSize());

        runMessagesUntil ([] { return false; }, 200ms);
        EXPECT_EQ (parameterNamed (*instance, "Output Gain")->getCurrentValueAsText(), "-12.0");
        processRamp (*instance, minus12dB);
        EXPECT_LT (processRamp (*instance, minus12dB), 1e-6);
        EXPECT_GT (processRamp (*instance, plus3dB), 1e-3);
    }
}
