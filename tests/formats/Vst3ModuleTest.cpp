// The VST 3 bundle as a host sees it: its factory read directly, and the plug-in loaded through
// JUCE's own VST 3 hosting.

#include "support/hosting/Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;

    const juce::File bundle { VELUNOR_TEST_VST3_BUNDLE };

    // Reads four bytes at offset as one unsigned value, most significant byte first, whatever the
    // machine's byte order; bytes 00 00 00 08 give 8. Callers must keep offset + 4 within the
    // block, as the state test does with its size assert before reading.
    std::uint32_t bigEndianAt (const juce::MemoryBlock& block, size_t offset)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (block.getData()) + offset;
        return ((std::uint32_t) bytes[0] << 24) | ((std::uint32_t) bytes[1] << 16) | ((std::uint32_t) bytes[2] << 8) | bytes[3];
    }

    // The normalised value of each parameter, in the instance's parameter order, so two instances
    // compare element by element with ==.
    std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;

        for (auto* parameter : instance.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Each test gets its own Vst3Host, and every instance it loads comes through that one host.
    class Vst3ModuleTest  : public ::testing::Test
    {
    protected:
        // EXPECT rather than ASSERT because gtest's fatal assertions need a void function; the
        // host's error text goes into the failure message, and callers still assert on the result
        // before using it.
        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto instance = host.load (bundle, 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        // Outlives every instance a test loads: those are locals of the test body, which ends
        // before the fixture is destroyed.
        Vst3Host host;
    };

    TEST (Vst3Factory, DeclaresVst2CompatibleClasses)
    {
        juce::String error;
        // Read from the factory directly, without JUCE's hosting; exactly two classes, the audio
        // component first and its controller second.
        const auto classes = readVst3Classes (bundle, error);
        ASSERT_EQ (classes.size(), 2u) << error;

        // Packs four characters into one 32-bit id with the first character in the top byte, the
        // order bigEndianAt reads back.
        const auto uniqueId = ((std::uint32_t) 'W' << 24) | ((std::uint32_t) 'q' << 16) | ((std::uint32_t) '7' << 8) | (std::uint32_t) '5';
        // false asks for the component's id and true for the controller's, matched against
        // classes[0] and classes[1] below.
        const auto componentId = vst2CompatibleClassId (false, uniqueId, "WQX Velunor");
        const auto controllerId = vst2CompatibleClassId (true, uniqueId, "WQX Velunor");

        // The same identifiers spelled out.
        EXPECT_EQ (std::memcmp (componentId.data(), "VSTWq75wqx velun", 16), 0);
        // The two expected ids differ only in their third byte; the rest is the four id characters
        // followed by the name, lowercased and cut to nine characters.
        EXPECT_EQ (std::memcmp (controllerId.data(), "VSEWq75wqx velun", 16), 0);

        const auto& component = classes[0];
        EXPECT_EQ (component.category, "Audio Module Class");
        EXPECT_EQ (component.name, "WQX Velunor");
        EXPECT_EQ (component.subCategories, "Fx|Filter");
        EXPECT_EQ (component.vendor, "Quorvane");
        EXPECT_EQ (component.version, "1.1.4");
        EXPECT_EQ (component.classId, componentId);

        const auto& controller = classes[1];
        EXPECT_EQ (controller.category, "Component Controller Class");
        // Only the category and id of the controller are checked.
        EXPECT_EQ (controller.classId, controllerId);
    }

    TEST_F (Vst3ModuleTest, ParametersAndLatencyThroughJuceHosting)
    {
        auto instance = load();
        ASSERT_NE (instance, nullptr);

        EXPECT_EQ (instance->getName(), "WQX Velunor");
        const auto& parameters = instance->getParameters();
        // Exactly three parameters, in this order; the later tests rely on index 0 being gain and
        // index 1 being latency.
        ASSERT_EQ (parameters.size(), 3);
        EXPECT_EQ (parameters[0]->getName (64), "Gain");
        EXPECT_EQ (parameters[1]->getName (64), "Latency");
        EXPECT_EQ (parameters[2]->getName (64), "Bypass");
        EXPECT_EQ (parameters[0]->getLabel(), "dB");
        EXPECT_EQ (parameters[0]->getCurrentValueAsText(), "0.0");
        EXPECT_EQ (parameters[1]->getCurrentValueAsText(), "None");
        EXPECT_EQ (instance->getLatencySamples(), 0);

        // Normalised 1.0 is the top of the latency range, which displays as "Long".
        parameters[1]->setValueNotifyingHost (1.0f);
        EXPECT_EQ (parameters[1]->getCurrentValueAsText(), "Long");
        // The reported latency may change only once messages run, so the message loop is pumped
        // until it reads 256 or 5 s pass; on failure the last value is printed.
        EXPECT_TRUE (runMessagesUntil ([&] { return instance->getLatencySamples() == 256; }, 5s))
            << "latency " << instance->getLatencySamples();
    }

    TEST_F (Vst3ModuleTest, StateLoadsIntoASecondInstance)
    {
        auto first = load();
        auto second = load();
        ASSERT_TRUE (first != nullptr && second != nullptr);

        // Moves gain and latency off their defaults, so the two instances differ before the state
        // is copied and the copy has something to carry.
        first->getParameters()[0]->setValueNotifyingHost (0.75f);
        first->getParameters()[1]->setValueNotifyingHost (0.5f);
        EXPECT_NE (parameterValues (*first), parameterValues (*second));

        juce::MemoryBlock hostState;
        first->getStateInformation (hostState);
        // The host-level state goes through JUCE's get and set; afterwards every normalised value
        // of the second instance must match the first.
        second->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (parameterValues (*second), parameterValues (*first));

        // The component's own stream: a VST 2 compatible bank around the plug-in's state, which a
        // third instance's component loads as it is (its edit controller is not told, so the
        // check reads the component back).
        const auto componentState = getComponentState (*first);
        // The header read below ends at byte 176 (the last field sits at 172), so the stream must
        // be longer than that to hold any of the chunk.
        ASSERT_GT (componentState.getSize(), 176u);
        EXPECT_EQ (bigEndianAt (componentState, 0), 0x56737457u);      // 'VstW'
        EXPECT_EQ (bigEndianAt (componentState, 4), 8u);
        EXPECT_EQ (bigEndianAt (componentState, 8), 1u);
        EXPECT_EQ (bigEndianAt (componentState, 16), 0x43636e4bu);     // 'CcnK'
        EXPECT_EQ (bigEndianAt (componentState, 24), 0x46424368u);     // 'FBCh'
        EXPECT_EQ (bigEndianAt (componentState, 32), 0x57713735u);     // 'Wq75'
        EXPECT_EQ (bigEndianAt (componentState, 36), 0x00010104u);     // 1.1.4

        // The chunk size sits 156 bytes into the bank that starts at offset 16, that is at 172,
        // and the chunk follows at 176.
        const auto chunkSize = bigEndianAt (componentState, 16 + 156);
        // The bank's size field leaves out the bank's first 8 bytes: a 160-byte header less 8,
        // plus the chunk, so a 100-byte chunk gives 252.
        EXPECT_EQ (bigEndianAt (componentState, 20), 160 - 8 + chunkSize);
        // The whole chunk must lie inside the stream before its first four bytes are compared.
        ASSERT_LE (176 + chunkSize, componentState.getSize());
        EXPECT_EQ (std::memcmp (static_cast<const char*> (componentState.getData()) + 176, "VC2!", 4), 0);

        auto third = load();
        ASSERT_NE (third, nullptr);
        // A fresh instance must start with different state, or the round trip below could pass
        // even if setComponentState did nothing.
        EXPECT_NE (getComponentState (*third), componentState);
        EXPECT_TRUE (setComponentState (*third, componentState));
        EXPECT_EQ (getComponentState (*third), componentState);
    }

    TEST_F (Vst3ModuleTest, ProcessesWithGainAndLatency)
    {
        auto instance = load();
        ASSERT_NE (instance, nullptr);

        instance->getParameters()[0]->setValueNotifyingHost (0.25f);    // -12 dB
        instance->getParameters()[1]->setValueNotifyingHost (0.5f);     // 64 samples
        // Waits until the instance reports 64 samples, the delay the expected output is built
        // with.
        ASSERT_TRUE (runMessagesUntil ([&] { return instance->getLatencySamples() == 64; }, 5s));

        constexpr int blockSize = 512, numBlocks = 4, delay = 64;
        // -12 dB as a linear factor, about 0.251.
        const auto gain = std::pow (10.0, -12.0 / 20.0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> output;
        int n = 0;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // One sine runs on across the blocks, its phase taken from the absolute index
                // block * blockSize + i, so expected values depend on n alone; the right channel
                // is the negation, which catches channels being swapped or mixed.
                const auto x = (float) (0.5 * std::sin (0.01 * (double) (block * blockSize + i)));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, -x);
            }

            // processBlock works in place: the checks below read the output from the buffer that
            // held the input.
            instance->processBlock (buffer, midi);

            for (int i = 0; i < blockSize; ++i, ++n)
            {
                // The first 64 samples must be silent; after that each is the input from 64
                // samples earlier times the gain, so n = 100 expects gain * 0.5 * sin (0.36),
                // rounded to float as the input was.
                const auto expected = n < delay ? 0.0 : gain * (float) (0.5 * std::sin (0.01 * (double) (n - delay)));
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << n;
                // ASSERT stops at the first wrong sample, which the streamed index names, instead
                // of reporting all 2048.
                ASSERT_NEAR (buffer.getSample (0, i), expected, 1e-5) << n;
                ASSERT_NEAR (buffer.getSample (1, i), -expected, 1e-5) << n;
            }
        }
    }
}
