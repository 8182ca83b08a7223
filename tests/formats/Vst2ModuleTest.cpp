// The VST 2 module as a host sees it: opened with dlopen, created through VSTPluginMain with this
// test's host callback, and driven through the dispatcher.

#include "support/TempFolder.h"
#include "support/hosting/Vst2Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;

    // Host indices follow the processor's addParameter order.
    constexpr int gainIndex = 0, latencyIndex = 1, bypassIndex = 2;

    // Packs four characters big-endian, with the first character in the top byte: "ABCD" gives
    // 0x41424344.
    int fourCharCode (const char (&code)[5])
    {
        return (int) (((unsigned) (unsigned char) code[0] << 24) | ((unsigned) (unsigned char) code[1] << 16)
                      | ((unsigned) (unsigned char) code[2] << 8) | (unsigned) (unsigned char) code[3]);
    }

    // Parses the plug-in's saved chunk back into XML. The result is null when the chunk is not the
    // framework's binary XML.
    std::unique_ptr<juce::XmlElement> stateOf (Vst2Plugin& plugin)
    {
        const auto chunk = plugin.getChunk();
        return juce::AudioProcessor::getXmlFromBinary (chunk.data(), (int) chunk.size());
    }

    // Each test gets a fresh module and plug-in. A failed ASSERT in SetUp stops the test before
    // its body runs.
    class Vst2ModuleTest  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (module.isLoaded()) << module.getError();
            plugin = module.createPlugin();
            ASSERT_NE (plugin, nullptr);
        }

        void TearDown() override
        {
            // Ends the plug-in while the module holding its code is still loaded.
            plugin.reset();
        }

        Vst2Module module { VELUNOR_TEST_VST2_MODULE };
        std::unique_ptr<Vst2Plugin> plugin;
    };

    TEST_F (Vst2ModuleTest, IdentifiesItselfAsTheProduct)
    {
        // Header fields must agree with the processor: stereo buses, three parameters, one
        // program, chunk state and no editor. The two version checks match since 65536 + 256 + 4 =
        // 65796.
        const auto& effect = plugin->effect();
        EXPECT_EQ (effect.magic, vst2::effectMagic);
        EXPECT_EQ (effect.uniqueID, fourCharCode ("Wq75"));
        EXPECT_EQ (effect.version, (1 << 16) + (1 << 8) + 4);
        EXPECT_EQ (effect.version, 65796);
        EXPECT_EQ (effect.numInputs, 2);
        EXPECT_EQ (effect.numOutputs, 2);
        EXPECT_EQ (effect.numParams, 3);
        EXPECT_EQ (effect.numPrograms, 1);
        EXPECT_NE (effect.flags & vst2::flagCanReplacing, 0);
        EXPECT_NE (effect.flags & vst2::flagProgramChunks, 0);
        EXPECT_EQ (effect.flags & vst2::flagHasEditor, 0);

        EXPECT_EQ (plugin->dispatchForText (vst2::effGetEffectName), "WQX Velunor");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetProductString), "WQX Velunor");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetVendorString), "Quorvane");
        // The vendor version equals the header's version field.
        EXPECT_EQ (plugin->dispatch (vst2::effGetVendorVersion), 65796);
        EXPECT_EQ (plugin->dispatch (vst2::effGetVstVersion), 2400);
        EXPECT_EQ (plugin->dispatch (vst2::effGetPlugCategory), 1);

        // VSTPluginMain asks the host's version before it creates anything.
        const auto calls = plugin->getHostCalls();
        ASSERT_FALSE (calls.empty());
        EXPECT_EQ (calls.front().opcode, vst2::audioMasterVersion);
    }

    TEST_F (Vst2ModuleTest, ParametersThroughTheDispatcher)
    {
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamName, gainIndex), "Gain");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamName, latencyIndex), "Latency");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamName, bypassIndex), "Bypass");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamLabel, gainIndex), "dB");

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (plugin->dispatch (vst2::effCanBeAutomated, i), 1) << i;

        // Defaults: 0 dB in -24..24 dB, latency "None", not bypassed.
        EXPECT_FLOAT_EQ (plugin->getParameter (gainIndex), 0.5f);
        // The default 0 dB sits at (0 + 24) / 48 = 0.5 of the range and displays with one decimal.
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, gainIndex), "0.0");
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, latencyIndex), "None");

        // For a three-choice parameter, normalised 1.0 selects the last index, 2, so the display
        // reads "Long".
        plugin->setParameter (latencyIndex, 1.0f);
        EXPECT_FLOAT_EQ (plugin->getParameter (latencyIndex), 1.0f);
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, latencyIndex), "Long");

        char text[] = "6";
        EXPECT_EQ (plugin->dispatch (vst2::effString2Parameter, gainIndex, 0, text), 1);
        // 6 dB normalises to (6 + 24) / 48 = 0.625.
        EXPECT_FLOAT_EQ (plugin->getParameter (gainIndex), (6.0f + 24.0f) / 48.0f);
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, gainIndex), "6.0");

        // The host's bypass switch drives the plug-in's bypass parameter.
        EXPECT_EQ (plugin->dispatch (vst2::effSetBypass, 0, 1), 1);
        EXPECT_FLOAT_EQ (plugin->getParameter (bypassIndex), 1.0f);
        EXPECT_EQ (plugin->dispatch (vst2::effSetBypass, 0, 0), 1);
        EXPECT_FLOAT_EQ (plugin->getParameter (bypassIndex), 0.0f);
    }

    TEST_F (Vst2ModuleTest, StateChunkLoadsIntoASecondInstance)
    {
        // 0.75 is +12 dB, 0.5 selects latency index 1, and 1.0 turns bypass on. The chunk must
        // carry all three plus the program name.
        plugin->setParameter (gainIndex, 0.75f);
        plugin->setParameter (latencyIndex, 0.5f);
        plugin->setParameter (bypassIndex, 1.0f);
        char name[] = "Mine";
        plugin->dispatch (vst2::effSetProgramName, 0, 0, name);

        const auto chunk = plugin->getChunk();
        // The chunk must be longer than a header and begin with the expected four bytes.
        ASSERT_GT (chunk.size(), 8u);
        EXPECT_EQ (std::memcmp (chunk.data(), "VC2!", 4), 0);

        auto second = module.createPlugin();
        ASSERT_NE (second, nullptr);
        second->setChunk (chunk);

        EXPECT_FLOAT_EQ (second->getParameter (gainIndex), 0.75f);
        EXPECT_FLOAT_EQ (second->getParameter (latencyIndex), 0.5f);
        EXPECT_FLOAT_EQ (second->getParameter (bypassIndex), 1.0f);
        EXPECT_EQ (second->dispatchForText (vst2::effGetProgramName), "Mine");
        // Saving the loaded copy gives the same bytes. Neither instance has processed audio, so
        // neither chunk holds a host frame rate.
        EXPECT_EQ (second->getChunk(), chunk);
    }

    TEST_F (Vst2ModuleTest, SpeakerArrangementsSetAndRead)
    {
        // The plug-in writes pointers to its own arrangement records into in and out. in travels
        // as the integer argument and out as the pointer argument.
        auto readArrangements = [this]
        {
            Vst2::VstSpeakerArrangement* in = nullptr;
            Vst2::VstSpeakerArrangement* out = nullptr;
            const auto result = plugin->dispatch (vst2::effGetSpeakerArrangement, 0, (std::intptr_t) &in, &out);
            return std::make_tuple (result, in, out);
        };

        const SpeakerArrangementBlock monoIn (vst2::speakerArrangementMono, { vst2::speakerC });
        const SpeakerArrangementBlock monoOut (vst2::speakerArrangementMono, { vst2::speakerC });
        // Mono on both sides is accepted because input and output match.
        EXPECT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) monoIn.get(), monoOut.get()), 1);

        {
            const auto [result, in, out] = readArrangements();
            ASSERT_EQ (result, 1);
            ASSERT_NE (in, nullptr);
            ASSERT_NE (out, nullptr);

            for (const auto* arrangement : { in, out })
            {
                EXPECT_EQ (arrangement->type, vst2::speakerArrangementMono);
                ASSERT_EQ (arrangement->numChannels, 1);
                EXPECT_EQ (arrangement->speakers[0].type, vst2::speakerC);
            }
        }

        const SpeakerArrangementBlock stereoIn (vst2::speakerArrangementStereo, { vst2::speakerL, vst2::speakerR });
        const SpeakerArrangementBlock stereoOut (vst2::speakerArrangementStereo, { vst2::speakerL, vst2::speakerR });
        EXPECT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) stereoIn.get(), stereoOut.get()), 1);

        {
            const auto [result, in, out] = readArrangements();
            ASSERT_EQ (result, 1);

            for (const auto* arrangement : { in, out })
            {
                EXPECT_EQ (arrangement->type, vst2::speakerArrangementStereo);
                ASSERT_EQ (arrangement->numChannels, 2);
                EXPECT_EQ (arrangement->speakers[0].type, vst2::speakerL);
                EXPECT_EQ (arrangement->speakers[1].type, vst2::speakerR);
            }
        }

        // A layout the plug-in does not take, and a request whose type and count disagree.
        const SpeakerArrangementBlock surround (vst2::speakerArrangement51, { 1, 2, 3, 4, 5, 6 });
        EXPECT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) surround.get(), surround.get()), 0);
        const SpeakerArrangementBlock inconsistent (vst2::speakerArrangementStereo, { 1, 2, 3 });
        EXPECT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) inconsistent.get(), inconsistent.get()), 0);

        {
            // Both refusals leave the last accepted stereo layout in place.
            const auto [result, in, out] = readArrangements();
            ASSERT_EQ (result, 1);
            EXPECT_EQ (in->numChannels, 2);
            EXPECT_EQ (out->numChannels, 2);
        }

        // The pins describe the stereo pair.
        for (const auto opcode : { vst2::effGetInputProperties, vst2::effGetOutputProperties })
        {
            // Only pin 0 carries the stereo flag, so a host sees one pair. Index 2 is past the two
            // channels and fails.
            Vst2::VstPinProperties left {}, right {};
            EXPECT_EQ (plugin->dispatch (opcode, 0, 0, &left), 1);
            EXPECT_EQ (plugin->dispatch (opcode, 1, 0, &right), 1);
            EXPECT_EQ (left.flags, vst2::pinIsActive | vst2::pinUseSpeaker | vst2::pinIsStereo);
            EXPECT_EQ (right.flags, vst2::pinIsActive | vst2::pinUseSpeaker);
            EXPECT_EQ (left.arrangementType, vst2::speakerArrangementStereo);
            EXPECT_EQ (plugin->dispatch (opcode, 2, 0, &left), 0);
        }
    }

    TEST_F (Vst2ModuleTest, LatencyChangeReachesTheHost)
    {
        plugin->prepare (48000.0, 512);
        // 0 because the latency choice defaults to "None".
        EXPECT_EQ (plugin->effect().initialDelay, 0);

        struct Step { float value; int latency; };

        // Values 1.0, 0.5 and 0.0 select indices 2, 1 and 0, that is 256, 64 and 0 samples.
        for (const auto step : { Step { 1.0f, 256 }, Step { 0.5f, 64 }, Step { 0.0f, 0 } })
        {
            // Clearing the log means only this step's callback can satisfy the wait. The callback
            // may arrive later, hence the timeout.
            plugin->clearHostCalls();
            plugin->setParameter (latencyIndex, step.value);

            ASSERT_TRUE (plugin->waitForHostCall (vst2::audioMasterIOChanged, 5s)) << "latency " << step.latency;
            EXPECT_EQ (plugin->effect().initialDelay, step.latency);
        }

        plugin->suspend();
    }

    TEST_F (Vst2ModuleTest, ProgramRenameUpdatesTheHostDisplay)
    {
        char name[] = "Mine";
        plugin->dispatch (vst2::effSetProgramName, 0, 0, name);

        // Renaming calls updateHostDisplay, which reaches the host as audioMasterUpdateDisplay.
        EXPECT_TRUE (plugin->waitForHostCall (vst2::audioMasterUpdateDisplay, 5s));
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetProgramName), "Mine");
    }

    TEST_F (Vst2ModuleTest, ProcessesWithGainAndLatency)
    {
        constexpr int blockSize = 128, numBlocks = 8, delay = 64;
        plugin->prepare (48000.0, blockSize);
        // A 0.5 s tail at 48000 Hz is 24000 samples.
        EXPECT_EQ (plugin->dispatch (vst2::effGetTailSize), 24000);     // 0.5 s

        plugin->setParameter (gainIndex, 0.75f);        // +12 dB
        plugin->setParameter (latencyIndex, 0.5f);      // 64 samples
        // Waiting for the IO change puts the 64-sample latency in place before the first block.
        ASSERT_TRUE (plugin->waitForHostCall (vst2::audioMasterIOChanged, 5s));

        // +12 dB is a factor of about 3.981, so the 0.25-amplitude sine peaks near 0.995.
        const auto gain = std::pow (10.0, 12.0 / 20.0);
        std::vector<float> input ((size_t) (blockSize * numBlocks));

        for (size_t i = 0; i < input.size(); ++i)
            input[i] = (float) (0.25 * std::sin (0.05 * (double) i));

        std::vector<float> output[2];
        float inL[blockSize], inR[blockSize], outL[blockSize], outR[blockSize];

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                inL[i] = input[(size_t) (block * blockSize + i)];
                // The right channel is the negated left, so swapped or mixed channels fail the
                // checks below.
                inR[i] = -inL[i];
            }

            float* ins[] = { inL, inR };
            float* outs[] = { outL, outR };
            // With 128-sample blocks and a 64-sample delay, half of each output block comes from
            // the previous block, so the rings must carry over between calls.
            plugin->processReplacing (ins, outs, blockSize);

            output[0].insert (output[0].end(), outL, outL + blockSize);
            output[1].insert (output[1].end(), outR, outR + blockSize);
        }

        for (size_t i = 0; i < input.size(); ++i)
        {
            // The first 64 samples are silence from the zeroed rings. After that, sample i is the
            // gain times input i - 64.
            const auto expected = i < (size_t) delay ? 0.0 : gain * input[i - (size_t) delay];
            ASSERT_TRUE (std::isfinite (output[0][i]) && std::isfinite (output[1][i])) << i;
            ASSERT_NEAR (output[0][i], expected, 1e-5) << i;
            ASSERT_NEAR (output[1][i], -expected, 1e-5) << i;
        }

        plugin->suspend();
    }

    // The host's transport arrives in a block of exactly the size a host hands over, SMPTE rate
    // included (AddressSanitizer tree).
    TEST_F (Vst2ModuleTest, ReadsTheHostsFrameRate)
    {
        struct Case { int code; double framesPerSecond; };
        // The processor keeps whole thousandths. 30000 / 1001 = 29.97003 is stored as 29970 and
        // read back as 29.970, and 24000 / 1001 = 23.97602 becomes 23.976, both within 1e-3.
        const Case cases[] = { { vst2::smpte25fps, 25.0 }, { vst2::smpte2997dfps, 30000.0 / 1001.0 },
                               { vst2::smpte239fps, 24000.0 / 1001.0 }, { vst2::smpte60fps, 60.0 } };

        plugin->prepare (48000.0, 64);

        for (const auto& c : cases)
        {
            Vst2::VstTimeInfo info {};
            info.sampleRate = 48000.0;
            info.tempo = 120.0;
            info.smpteFrameRate = c.code;
            info.flags = vst2::timeTempoValid | vst2::timeSmpteValid;
            plugin->setTimeInfo (info);

            float in[64] = {}, out[64] = {};
            // Silence suffices since only the transport matters, so both channels share one
            // buffer.
            float* ins[] = { in, in };
            float* outs[] = { out, out };
            plugin->processReplacing (ins, outs, 64);

            // The state is read after each case's own block, so it holds that case's rate.
            const auto state = stateOf (*plugin);
            ASSERT_NE (state, nullptr);
            EXPECT_NEAR (state->getDoubleAttribute ("hostFrameRate"), c.framesPerSecond, 1e-3) << c.code;
        }

        plugin->suspend();
    }

    // The install rule puts the modules where Linux hosts look, here below a temporary folder.
    TEST (Vst2ModuleInstall, InstallsWhereHostsLook)
    {
        const TempFolder prefix;
        const auto command = std::string ("\"") + VELUNOR_CMAKE_COMMAND + "\" --install \"" + VELUNOR_TEST_BUILD_DIR
                           + "\" --component velunor_test_modules --prefix \"" + prefix.path() + "\" > /dev/null";
        // std::system returns 0 when the install command exits with status 0.
        ASSERT_EQ (std::system (command.c_str()), 0);

        const auto installed = prefix.child (".vst/WQX Velunor.so");
        ASSERT_TRUE (std::filesystem::exists (installed));

       #if VELUNOR_TEST_VST3_INSTALLED
        // The VST 3 bundle is checked only when the build installs one.
        EXPECT_TRUE (std::filesystem::exists (prefix.child (".vst3/WQX Velunor.vst3/Contents/x86_64-linux/WQX Velunor.so")));
       #endif

        // Loading the installed copy, not the build output, shows the installed file works as a
        // module.
        Vst2Module module (installed);
        ASSERT_TRUE (module.isLoaded()) << module.getError();
        auto plugin = module.createPlugin();
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->effect().uniqueID, fourCharCode ("Wq75"));
    }
}
