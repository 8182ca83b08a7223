// The product's VST 2 module as a host sees it: opened with dlopen, created through VSTPluginMain
// with this test's host callback, and driven through the dispatcher.

#include "product/ProductHostExpectations.h"
#include "support/hosting/Vst2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;
    namespace expected = product_host;

    // The value the dispatcher returns for a vendor query the module answers; the tests below
    // expect 0 for any query it does not answer.
    constexpr std::intptr_t vendorAnswer = 0xBEEF;
    // The wrapper's input channels are the main bus followed by the sidechain, so the widest
    // layout has 2 + 2 = 4 inputs, as IdentifiesItselfAsTheProduct checks.
    constexpr int mainChannels = 2, sideChannels = 2;

    using Output = expected::StereoSignal;
    using expected::allFinite;
    using expected::rms;

    // Renders the signal through processReplacing in host blocks: the main bus's channels
    // first, then the sidechain (silent unless given). The wrapper keeps the channel counts of
    // its widest layout and uses the first channels of the current one.
    Output render (Vst2Plugin& plugin, const expected::StereoSignal& main, const expected::StereoSignal* side = nullptr,
                   int mainCount = mainChannels, int blockSize = 512)
    {
        // The counts come from the effect rather than from mainCount, so the buffers cover the
        // widest layout (4 inputs, 2 outputs) even after a mono arrangement is set.
        const int numInputs = plugin.effect().numInputs, numOutputs = plugin.effect().numOutputs;
        // Each channel buffer holds one full block and is reused for every block; a shorter last
        // block fills and reads only its first n samples.
        std::vector<std::vector<float>> ins ((size_t) numInputs, std::vector<float> ((size_t) blockSize));
        std::vector<std::vector<float>> outs ((size_t) numOutputs, std::vector<float> ((size_t) blockSize));
        std::vector<float*> inPointers, outPointers;

        for (auto& c : ins)   inPointers.push_back (c.data());
        for (auto& c : outs)  outPointers.push_back (c.data());

        Output out;

        // Example: 44100 samples in 512-sample blocks gives 86 full blocks and a last block of
        // 44100 - 44032 = 68 samples.
        for (size_t start = 0; start < main.left.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min<size_t> ((size_t) blockSize, main.left.size() - start);

            for (int ch = 0; ch < numInputs; ++ch)
            {
                // With mainCount 2, channels 0 and 1 take main left and right, and channels 2 and
                // 3 take side left and right. With mainCount 1, channel 0 takes main left,
                // channels 1 and 2 take the sidechain, and channel 3 gets index 2, which means
                // silence.
                const bool isSide = ch >= mainCount;
                const auto* source = isSide ? side : &main;
                const int index = isSide ? ch - mainCount : ch;
                auto& channel = ins[(size_t) ch];

                // A missing sidechain, or a channel beyond a stereo source, is zeroed over the
                // whole buffer, so no samples are left over from an earlier block.
                if (source == nullptr || index >= 2)
                    std::fill (channel.begin(), channel.end(), 0.0f);
                else
                    std::copy_n ((index == 0 ? source->left : source->right).begin() + (std::ptrdiff_t) start, n, channel.begin());
            }

            plugin.processReplacing (inPointers.data(), outPointers.data(), n);
            out.left.insert (out.left.end(), outs[0].begin(), outs[0].begin() + n);
            // With a mono main bus, output channel 0 fills both halves of the result, so rms and
            // allFinite still see two equal channels.
            const auto& right = outs[mainCount > 1 ? 1 : 0];
            out.right.insert (out.right.end(), right.begin(), right.begin() + n);
        }

        return out;
    }

    // Polls until done() holds (the module reports from its own message thread); false after 5 s.
    bool eventually (const std::function<bool()>& done)
    {
        // The deadline is checked only after done() fails, so a condition already true returns at
        // once, even past 5 s.
        const auto deadline = std::chrono::steady_clock::now() + 5s;

        while (! done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (1ms);
        }

        return true;
    }

    class ProductVst2Test  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal assertion here stops SetUp, and gtest then skips the test body, so no test
            // runs without a module and an instance.
            ASSERT_TRUE (module.isLoaded()) << module.getError();
            plugin = module.createPlugin();
            ASSERT_NE (plugin, nullptr);
        }

        void TearDown() override
        {
            // The instance is released before the fixture's members go, so it is gone before the
            // module that created it.
            plugin.reset();
        }

        std::intptr_t vendorQuery (int query, int parameterIndex, char* text = nullptr)
        {
            // The query travels as the dispatcher's index and the parameter as its value; the text
            // buffer is read and may be rewritten in place.
            return plugin->dispatch (vst2::effVendorSpecific, query, parameterIndex, text);
        }

        std::vector<std::string> displayTexts (Vst2Plugin& p)
        {
            std::vector<std::string> texts;

            // One display text per parameter, in host order, so comparing two results compares all
            // 52 at once.
            for (int i = 0; i < p.effect().numParams; ++i)
                texts.push_back (p.dispatchForText (vst2::effGetParamDisplay, i));

            return texts;
        }

        Vst2Module module { VELUNOR_PRODUCT_VST2_MODULE };
        std::unique_ptr<Vst2Plugin> plugin;
    };
}

TEST_F (ProductVst2Test, IdentifiesItselfAsTheProduct)
{
    const auto& effect = plugin->effect();
    EXPECT_EQ (effect.magic, vst2::effectMagic);
    // fourCharCode puts the first character in the highest byte, and the ID is read as unsigned so
    // the comparison does not depend on its sign.
    EXPECT_EQ ((std::uint32_t) effect.uniqueID, expected::fourCharCode ("Wq75"));
    EXPECT_EQ (effect.version, 65796);
    EXPECT_EQ (plugin->dispatch (vst2::effGetVendorVersion), 65796);
    EXPECT_EQ (effect.numParams, 52);
    EXPECT_EQ (effect.numPrograms, expected::numPrograms);
    EXPECT_EQ (effect.numInputs, mainChannels + sideChannels);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_NE (effect.flags & vst2::flagCanReplacing, 0);
    EXPECT_NE (effect.flags & vst2::flagHasEditor, 0);
    EXPECT_NE (effect.flags & vst2::flagProgramChunks, 0);

    EXPECT_EQ (plugin->dispatchForText (vst2::effGetEffectName), "WQX Velunor");
    EXPECT_EQ (plugin->dispatchForText (vst2::effGetVendorString), "Quorvane");

    for (const auto& p : expected::programNames)
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetProgramNameIndexed, p.index), p.name) << p.index;
}

TEST_F (ProductVst2Test, ParametersWithTheirNamesAndDisplayTexts)
{
    for (int i = 0; i < 52; ++i)
    {
        const auto& e = expected::parameters[(size_t) i];
        SCOPED_TRACE (testing::Message() << "parameter " << i << " " << e.name);

        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamName, i), e.name);
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamLabel, i), e.label);
        // The display texts are read before any parameter is set, so they must equal the defaults
        // in the table.
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, i), e.defaultText);

        // The analyser switches are the only parameters kept out of automation.
        const bool automatable = i != expected::analyserIn && i != expected::analyserOut;
        EXPECT_EQ (plugin->dispatch (vst2::effCanBeAutomated, i), automatable ? 1 : 0);
    }

    struct Case { int index; double normalised; const char* text; };
    const Case cases[] {
        { expected::freq, expected::frequencyPosition (1000.0), "1000" },
        { expected::range, expected::rangePosition (-6.0), "-6.0" },
        { expected::precision, 1.0, "Insane" },
        { expected::stereoMode, expected::choice (7, 8), "Dual Mono" },
        { expected::shape, expected::choice (3, 4), "Flat Top" },
    };

    for (const auto& c : cases)
    {
        // Worked values: frequencyPosition(1000) = ln 50 / ln 1000 ≈ 0.5663, rangePosition(-6) =
        // 12 / 24 = 0.5, and choice(7, 8) = 1.0.
        plugin->setParameter (c.index, (float) c.normalised);
        EXPECT_NEAR (plugin->getParameter (c.index), c.normalised, 1.0e-6) << c.index;
        EXPECT_EQ (plugin->dispatchForText (vst2::effGetParamDisplay, c.index), c.text) << c.index;
    }
}

TEST_F (ProductVst2Test, VendorQueriesThroughTheDispatcher)
{
    // 8: is the parameter stepped?
    for (int i = 0; i < 52; ++i)
    {
        // A parameter counts as stepped when its choices text is not empty, that is, when its
        // first character is not zero.
        const bool stepped = *expected::parameters[(size_t) i].choices != 0;
        EXPECT_EQ (vendorQuery (8, i), stepped ? vendorAnswer : 0) << i;
    }

    // Indices outside 0..51, past the end or negative, are answered with 0 rather than with
    // vendorAnswer.
    EXPECT_EQ (vendorQuery (8, 52), 0);
    EXPECT_EQ (vendorQuery (8, -1), 0);

    // 27: a text for the parameter becomes its normalised value, written back with "%f".
    struct Case { int index; const char* text; double normalised; };
    const Case cases[] {
        { expected::freq, "1000", expected::frequencyPosition (1000.0) },
        { expected::freq, "2.5k", expected::frequencyPosition (2500.0) },
        { expected::range, "-6", expected::rangePosition (-6.0) },
        { expected::range, "-18.0 dB", 0.0 },
        { expected::precision, "Insane", 1.0 },
        { expected::shape, "flat top", 1.0 },
        { expected::stereoMode, "Sum", expected::choice (3, 8) },
    };

    // Matches what "%f" writes: an optional minus sign, digits, a point and exactly six decimals.
    const std::regex fixedSixDecimals ("-?[0-9]+\\.[0-9]{6}");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        char text[256] = {};
        // Every case text fits in the 256-byte buffer, which the module overwrites with the
        // normalised value.
        std::strcpy (text, c.text);

        EXPECT_EQ (vendorQuery (27, c.index, text), vendorAnswer);
        EXPECT_TRUE (std::regex_match (text, fixedSixDecimals)) << text;
        // The tolerance of 2e-6 covers rounding to six decimals. Examples: "2.5k" is 2500 Hz, or
        // ln 125 / ln 1000 ≈ 0.69897; "-18.0 dB" is the bottom of the range, 0.0; "Sum" is choice
        // 3 of 8, 3 / 7 ≈ 0.428571.
        EXPECT_NEAR (std::atof (text), c.normalised, 2.0e-6) << text;
    }

    // A text that does not parse, or a parameter that does not exist, leaves an empty text.
    for (const int index : { (int) expected::range, 52 })
    {
        // "loud" does not parse for Range, and parameter 52 does not exist, yet both calls still
        // return vendorAnswer and leave only an empty text.
        char text[256] = "loud";
        EXPECT_EQ (vendorQuery (27, index, text), vendorAnswer) << index;
        EXPECT_STREQ (text, "") << index;
    }

    // A full buffer without a terminating zero is read no further than its 256 bytes.
    {
        char text[256];
        // 256 digits and no terminator; afterwards some byte within the buffer must be zero.
        std::fill (std::begin (text), std::end (text), '5');
        EXPECT_EQ (vendorQuery (27, expected::range, text), vendorAnswer);
        EXPECT_NE (std::memchr (text, 0, sizeof (text)), nullptr);
    }

    // Other queries are not answered.
    char text[256] = "1000";
    // Query 9 returns 0 and leaves the buffer's text as it was.
    EXPECT_EQ (vendorQuery (9, expected::freq, text), 0);
    EXPECT_STREQ (text, "1000");
}

TEST_F (ProductVst2Test, StateChunkLoadsIntoASecondInstance)
{
    // Six parameters, including band 2's, are moved away from their defaults, so a fresh instance
    // differs, as the check at 629 requires.
    plugin->setParameter (expected::freq, (float) expected::frequencyPosition (1000.0));
    plugin->setParameter (expected::range, (float) expected::rangePosition (-9.0));
    plugin->setParameter (expected::precision, 0.0f);
    plugin->setParameter (expected::stereoMode, expected::choice (2, 8));
    plugin->setParameter (expected::bandActive2, 1.0f);
    plugin->setParameter (expected::range2, (float) expected::rangePosition (-4.0));

    const auto chunk = plugin->getChunk();
    // The chunk must be longer than 8 bytes and begin with the four bytes "VC2!".
    ASSERT_GT (chunk.size(), 8u);
    EXPECT_EQ (std::memcmp (chunk.data(), "VC2!", 4), 0);

    auto second = module.createPlugin();
    ASSERT_NE (second, nullptr);
    // Without this difference, the equality after setChunk would also pass if loading the chunk
    // did nothing.
    ASSERT_NE (displayTexts (*second), displayTexts (*plugin));
    second->setChunk (chunk);

    EXPECT_EQ (displayTexts (*second), displayTexts (*plugin));

    // Exact float equality: the chunk has to carry the normalised values unchanged, not just
    // values that display alike.
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ (second->getParameter (i), plugin->getParameter (i)) << i;

    // Both render the same from a fresh start.
    plugin->prepare (44100.0, 512);
    second->prepare (44100.0, 512);
    // One second at 44.1 kHz from seed 21, fed identically to both instances.
    const auto input = expected::testSignal (44100, 44100.0, 21);
    const auto a = render (*plugin, input);
    const auto b = render (*second, input);
    EXPECT_TRUE (allFinite (a, 4.0f));
    // Exact sample equality holds only if both instances start from the same prepared state with
    // the same parameters.
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    plugin->suspend();
    second->suspend();
}

// With a sidechain bus the wrapper describes no arrangement of its own ("get" answers 0 and
// leaves the host's pointers alone), but takes the main layouts the product supports.
TEST_F (ProductVst2Test, SpeakerArrangementsSetAndRead)
{
    // The value argument carries the address of the in pointer and ptr the address of the out
    // pointer, so the test can see whether "get" writes either of them.
    auto readArrangements = [this]
    {
        Vst2::VstSpeakerArrangement* in = nullptr;
        Vst2::VstSpeakerArrangement* out = nullptr;
        const auto result = plugin->dispatch (vst2::effGetSpeakerArrangement, 0, (std::intptr_t) &in, &out);
        return std::make_tuple (result, in, out);
    };

    // Mono and stereo are accepted with 1; 5.1, and a stereo type with three speakers, are refused
    // with 0.
    struct Case { const char* name; int type; std::vector<int> speakers; std::intptr_t accepted; };
    const Case cases[] {
        { "mono", vst2::speakerArrangementMono, { vst2::speakerC }, 1 },
        { "stereo", vst2::speakerArrangementStereo, { vst2::speakerL, vst2::speakerR }, 1 },
        { "5.1", vst2::speakerArrangement51, { 1, 2, 3, 4, 5, 6 }, 0 },
        { "stereo with three speakers", vst2::speakerArrangementStereo, { 1, 2, 3 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SpeakerArrangementBlock in (c.type, c.speakers), out (c.type, c.speakers);
        EXPECT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) in.get(), out.get()), c.accepted);

        // Accepted or not, each "get" answers 0 and leaves both pointers null.
        const auto [result, readIn, readOut] = readArrangements();
        EXPECT_EQ (result, 0);
        EXPECT_EQ (readIn, nullptr);
        EXPECT_EQ (readOut, nullptr);
    }

    // Mono main in and out: the module processes one channel, the sidechain still after it.
    const SpeakerArrangementBlock monoIn (vst2::speakerArrangementMono, { vst2::speakerC });
    const SpeakerArrangementBlock monoOut (vst2::speakerArrangementMono, { vst2::speakerC });
    // ASSERT rather than EXPECT, so render never runs against a layout the wrapper refused.
    ASSERT_EQ (plugin->dispatch (vst2::effSetSpeakerArrangement, 0, (std::intptr_t) monoIn.get(), monoOut.get()), 1);

    plugin->prepare (48000.0, 256);
    const auto input = expected::testSignal (9600, 48000.0, 31);
    // mainCount 1 with 256-sample blocks: 9600 samples give 37 full blocks and a last block of
    // 128.
    const auto out = render (*plugin, input, nullptr, 1, 256);
    EXPECT_TRUE (allFinite (out, 4.0f));
    // The first 2048 samples are skipped, beyond the 938 to 941 samples of latency listed for 48
    // kHz, and the output must keep at least a fifth of the input's level.
    EXPECT_GT (rms (out.left, 2048), 0.2 * rms (input.left, 2048));
    plugin->suspend();
}

// The host learns of a latency change through audioMasterIOChanged, from the module's message
// thread after the call that changed it returned, and reads the new latency when told.
TEST_F (ProductVst2Test, QualityChangeTellsTheHostTheNewLatency)
{
    std::mutex lock;
    std::vector<int> latenciesWhenTold;
    // Atomic, because the callback runs on the module's message thread. Notifications that arrive
    // while it is null are ignored, and it is set to null again before the instance goes.
    std::atomic<Vst2Plugin*> self { nullptr };

    auto host = module.createPlugin ([&] (int opcode, int, std::intptr_t, void*, float) -> std::optional<std::intptr_t>
    {
        if (opcode == vst2::audioMasterIOChanged)
            if (auto* p = self.load())
            {
                const std::lock_guard<std::mutex> guard (lock);
                // initialDelay is read at the moment of the notice, so the test proves the new
                // latency is already in place when the host is told.
                latenciesWhenTold.push_back (p->effect().initialDelay);
            }

        return std::nullopt;
    });

    ASSERT_NE (host, nullptr);
    self = host.get();

    auto told = [&] (int latency)
    {
        return eventually ([&]
        {
            const std::lock_guard<std::mutex> guard (lock);
            return std::find (latenciesWhenTold.begin(), latenciesWhenTold.end(), latency) != latenciesWhenTold.end();
        });
    };

    host->prepare (44100.0, 512);
    // 877 is the 44.1 kHz latency for quality 1, which is the default precision "Precise".
    EXPECT_TRUE (told (877));

    // Each quality differs from the one before (1 to 0, 0 to 2, 2 to 1), so every step changes the
    // latency, and the loop ends on the default.
    for (const int quality : { 0, 2, 1 })
    {
        // The table holds all three qualities at 44.1 kHz, so the dereferenced result is always a
        // valid entry.
        const auto& c = *std::find_if (std::begin (expected::latencies), std::end (expected::latencies),
                                       [&] (const auto& l) { return l.sampleRate == 44100.0 && l.quality == quality; });
        SCOPED_TRACE (testing::Message() << "quality " << quality);

        {
            const std::lock_guard<std::mutex> guard (lock);
            // Cleared before each change, so a notice from an earlier step cannot satisfy told.
            latenciesWhenTold.clear();
        }

        // choice(q, 3) gives 0.0, 0.5 or 1.0 for qualities 0, 2 and 1 in turn.
        host->setParameter (expected::precision, expected::choice (quality, expected::numQualities));
        EXPECT_TRUE (told (c.latency));
        EXPECT_EQ (host->effect().initialDelay, c.latency);
    }

    host->suspend();
    self = nullptr;
}

TEST_F (ProductVst2Test, ProcessesATestSignal)
{
    plugin->prepare (44100.0, 512);
    // rangePosition(-12) = 6 / 24 = 0.25.
    plugin->setParameter (expected::range, (float) expected::rangePosition (-12.0));

    // Two seconds each; the different seeds make the sidechain differ from the main signal.
    const auto input = expected::testSignal (88200, 44100.0, 41);
    const auto side = expected::testSignal (88200, 44100.0, 42);
    const auto out = render (*plugin, input, &side);

    EXPECT_TRUE (allFinite (out, 4.0f));
    // The first 4096 samples are skipped, well past the 880-sample maximum latency listed for 44.1
    // kHz.
    EXPECT_GT (rms (out.left, 4096), 0.2 * rms (input.left, 4096));
    EXPECT_GT (rms (out.right, 4096), 0.2 * rms (input.right, 4096));

    // The external sidechain drives the detection as well.
    plugin->setParameter (expected::sidechain, 1.0f);
    EXPECT_TRUE (allFinite (render (*plugin, input, &side), 4.0f));
    plugin->suspend();
}
