/*
 * Exercises the state that the processor hands the host. That state is a magic, a little-endian
 * byte count, one line of XML text with a closing zero byte, and then a tag and a word holding the
 * host's bypass. The fixture owns a processor inside a scoped data folder. Its helpers move the
 * processor off the reference state, check the values and bank state a restore must give, and
 * confirm the instance still processes audio and saves a state that reads back. Hand-built blobs
 * fed to setStateInformation cover well-formed, damaged, oversized and hostile data, value parsing
 * per attribute, and the UTF-8 check the restore relies on.
 */
#include "ProcessorTestSupport.h"

#include "framework/processor/SettingsFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

using namespace processor_test;

namespace
{
    // A blob built by hand: magic, little-endian count (the text's length unless given), text.
    std::string makeBlob (const std::string& text, std::optional<juce::uint32> count = {},
                          const char* magic = "VC2!", bool withZero = true)
    {
        // The count excludes the closing zero byte. Passing one lets a test claim more or fewer
        // bytes than actually follow the header.
        const auto n = count.value_or ((juce::uint32) text.size());
        std::string blob (magic, 4);

        // Writes the count low byte first, so a 300-byte text (0x12C) becomes the bytes 0x2C,
        // 0x01, 0x00, 0x00.
        for (int shift = 0; shift < 32; shift += 8)
            blob += (char) ((n >> shift) & 0xff);

        blob += text;

        // Passing withZero as false leaves the text unterminated, which gives the short and
        // cut-off blobs used by the failure cases.
        if (withZero)
            blob += '\0';

        return blob;
    }

    // This prefix goes on every hand-built state, and a saved state must carry it on the same line
    // as its element.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // Builds one self-closing element. The tag can be swapped to test rejection of another element
    // or a tag in another letter case.
    std::string stateText (const std::string& attributes, const std::string& tag = "WQXVelunor")
    {
        return declaration + "<" + tag + " " + attributes + "/>";
    }

    // The values of the "Default" preset, which every restore starts from.
    struct Values
    {
        double freq = 1000.0, gain = 0.0, mix = 50.0, width = 1.0;
        int mode = 1;
    };

    class HostStateTest : public ::testing::Test
    {
    protected:
        // Indices such as freq, gain and mode come from the test support header.
        Parameter& p (int index)        { return processor->param (index); }

        Values current()
        {
            // Mode is read as an integer so it can be compared exactly, while the other four are
            // compared with a tolerance.
            return { p (freq).getValue(), p (gain).getValue(), p (mix).getValue(), p (width).getValue(), p (mode).getIntValue() };
        }

        void expectValues (const Values& v, const std::string& trace)
        {
            // The helpers run inside loops, so the trace labels every failure with the case that
            // caused it.
            SCOPED_TRACE (trace);
            const auto c = current();
            EXPECT_NEAR (c.freq, v.freq, 1e-6);
            EXPECT_NEAR (c.gain, v.gain, 1e-6);
            EXPECT_NEAR (c.mix, v.mix, 1e-6);
            EXPECT_NEAR (c.width, v.width, 1e-6);
            EXPECT_EQ (c.mode, v.mode);
        }

        // Moves the instance away from the reference state: another preset, state B, edits.
        void leaveReferenceState()
        {
            // Each step differs from the reference state: preset 2 instead of 0, state B active,
            // and two edited values. A restore that skipped its reset would then show up in
            // expectReferenceBankState or expectValues.
            auto& controller = processor->getParamController();
            controller.selectPreset (2);
            controller.selectStateB();
            processor->setParameterFromEditor (gain, 0.1f);
            processor->setParameterFromEditor (mix, 0.9f);
        }

        void expectReferenceBankState (const std::string& trace)
        {
            SCOPED_TRACE (trace);
            auto& manager = processor->getParamController().getManager();
            // The reference state is preset 0, with A active and A and B linked.
            EXPECT_EQ (manager.getCurrentPreset(), 0);
            EXPECT_FALSE (manager.isBActive());
            EXPECT_TRUE (manager.isLinked());
        }

        // Still a working plug-in: it processes and saves a state that reads back.
        void expectWorking (const std::string& trace)
        {
            SCOPED_TRACE (trace);
            // One silent block of 64 samples on four channels is enough to show processing still
            // runs.
            juce::AudioBuffer<float> buffer (4, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);

            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            // getXmlFromBinary reads only the framework's binary layout, so a save passes only if
            // it keeps that layout.
            const auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            ASSERT_NE (element, nullptr);
            EXPECT_EQ (element->getTagName(), "WQXVelunor");
        }

        void restore (const std::string& blob)
        {
            processor->setStateInformation (blob.data(), (int) blob.size());
        }

        testing_support::ScopedDataFolder dataFolder;
        // Members are destroyed in reverse order, so the processor goes before the data folder it
        // writes settings into.
        std::unique_ptr<TestProcessor> processor = std::make_unique<TestProcessor>();
    };
}

//==============================================================================
TEST_F (HostStateTest, StateIsTheFrameworksBinaryXmlOfOneLine)
{
    // A non-default gain and mode let the exact-text check show the gain with one decimal and the
    // mode by its name.
    p (gain).setValue (-6.0, true);
    p (mode).setValue (0.0, true);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    const auto* bytes = static_cast<const char*> (state.getData());
    const auto size = state.getSize();
    // The state must be longer than the nine bytes of magic, count and zero byte.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");

    // Reads a little-endian word, the reverse of what makeBlob writes.
    const auto readWord = [bytes] (size_t at)
    {
        return (juce::uint32) (juce::uint8) bytes[at] | ((juce::uint32) (juce::uint8) bytes[at + 1] << 8)
             | ((juce::uint32) (juce::uint8) bytes[at + 2] << 16) | ((juce::uint32) (juce::uint8) bytes[at + 3] << 24);
    };

    // The blob, then the host's switches: "HFLG" and a word with the bypass in bit 0.
    const juce::uint32 count = readWord (4);
    // The size is 9 + count + 8. With a count of 100, the zero byte sits at 108, "HFLG" at 109 to
    // 112, the word at 113 to 116, and the size is 117.
    ASSERT_EQ (count, size - 9 - 8);
    EXPECT_EQ (bytes[8 + count], 0);
    EXPECT_EQ (std::string (bytes + 9 + count, 4), "HFLG");
    // The host's bypass is off here, so the word is zero.
    EXPECT_EQ (readWord (13 + count), 0u);

    const std::string text (bytes + 8, count);
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
    // Freq is written without decimals, gain with one, width with two, and mode by name; meta is
    // written too.
    EXPECT_EQ (text, declaration + "<WQXVelunor freq=\"1000\" gain=\"-6.0\" mode=\"Eco\" mix=\"50\" width=\"1.00\" meta=\"0.00\"/>");

    // The framework reads it as it wrote it.
    const auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "WQXVelunor");
    EXPECT_EQ (element->getStringAttribute ("gain"), "-6.0");
    EXPECT_FALSE (element->hasAttribute ("MasterBypass"));
}

// The host's bypass is saved with the state, beside the state element, and comes back with it;
// the element, like every preset, leaves it out.
TEST_F (HostStateTest, TheHostsBypassComesBackWithTheState)
{
    auto* hostBypass = processor->getBypassParameter();
    hostBypass->setValue (1.0f);

    juce::MemoryBlock bypassed;
    processor->getStateInformation (bypassed);
    // readHostBypass reads the trailing word, not the XML.
    EXPECT_EQ (HostState::readHostBypass (bypassed.getData(), (juce::int64) bypassed.getSize()), true);

    const auto element = juce::AudioProcessor::getXmlFromBinary (bypassed.getData(), (int) bypassed.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_FALSE (element->hasAttribute ("MasterBypass"));

    hostBypass->setValue (0.0f);
    juce::MemoryBlock playing;
    // This second state is saved with the bypass off, so restoring it after the bypassed one must
    // switch the bypass back off.
    processor->getStateInformation (playing);

    processor->setStateInformation (bypassed.getData(), (int) bypassed.getSize());
    EXPECT_TRUE (processor->isHostBypassed());
    EXPECT_EQ (hostBypass->getValue(), 1.0f);

    processor->setStateInformation (playing.getData(), (int) playing.getSize());
    EXPECT_FALSE (processor->isHostBypassed());

    // A state without the switches (an older one) leaves the host's bypass alone, and so does a
    // blob whose switches are cut short or carry another tag.
    const auto plain = makeBlob (stateText ("freq=\"300\""));
    // The tag is followed by one byte instead of a four-byte word.
    const auto truncated = plain + "HFLG\x01";
    // The explicit length of 8 keeps the zero bytes, which would otherwise end the literal early;
    // the same holds on the later restore.
    const auto otherTag = plain + std::string ("HFLX\x01\0\0\0", 8);

    for (const auto* blob : { &plain, &truncated, &otherTag })
    {
        // The bypass is set before each restore, so a restore that leaves it alone shows as still
        // bypassed.
        hostBypass->setValue (1.0f);
        restore (*blob);
        EXPECT_TRUE (processor->isHostBypassed());
        EXPECT_EQ (p (freq).getValue(), 300.0);
    }

    // Complete switches with a zero word do clear the bypass. This shows the three blobs above
    // were ignored because of their form, not their value.
    restore (plain + std::string ("HFLG\0\0\0\0", 8));
    EXPECT_FALSE (processor->isHostBypassed());
}

TEST_F (HostStateTest, RestoreStartsFromTheReferenceStateThenAppliesTheValues)
{
    // setParameterFromEditor takes normalised values, hence the conversion. A mode of 1.0 is the
    // top of its range and restores as 2.
    processor->setParameterFromEditor (freq, p (freq).valueToNormalised (4000.0));
    processor->setParameterFromEditor (mode, 1.0f);
    // This editor property is set before saving so the test can check that a restore leaves it
    // alone.
    processor->getInstanceProperties().setAttribute ("width", 800);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto nameBefore = processor->getInstanceName();

    leaveReferenceState();
    processor->setStateInformation (state.getData(), (int) state.getSize());

    expectReferenceBankState ("restore");
    // Gain, mix and width are back at their defaults because the reset to the reference state
    // wipes the edits from leaveReferenceState.
    expectValues ({ 4000.0, 0.0, 50.0, 1.0, 2 }, "restore");
    EXPECT_EQ (processor->stateRestoredCalls, 1);
    EXPECT_TRUE (processor->lastRestoredStateExisted);

    // Neither the editor's properties nor the name are part of the state.
    EXPECT_EQ (processor->getInstanceProperties().getIntAttribute ("width"), 800);
    EXPECT_EQ (processor->getInstanceName(), nameBefore);

    // The engine receives the restored values.
    EXPECT_TRUE (p (freq).testChangeBits (ChangeBits::EngineChange));
    // Clearing the calls first means the scan sees only the calls made by updateAllParameters.
    processor->clearCalls();
    processor->updateAllParameters();

    bool freqReached = false;

    // Any call that carries freq with the value 4000 counts.
    for (const auto& c : processor->calls)
        freqReached = freqReached || (c.index == freq && c.value == 4000.0);

    EXPECT_TRUE (freqReached);
}

TEST_F (HostStateTest, UnusableDataRestoresTheReferenceStateAndLeavesAWorkingPlugin)
{
    const auto good = stateText ("freq=\"4000\" mode=\"Eco\"");

    std::string deep = declaration;

    // Two hundred thousand opening tags, none of them closed.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    const struct
    {
        const char* name;
        std::string blob;
        // Set only where an element is read but then rejected, as with malformed or foreign
        // elements.
        bool parses = false;      // an element, though not a usable state
    } cases[] {
        { "empty", "" },
        { "header only", makeBlob ("", 0, "VC2!", false) },
        { "nine bytes", makeBlob ("<", 1, "VC2!", false) },
        { "wrong magic", makeBlob (good, {}, "VC1!") },
        { "count of zero", makeBlob (good, 0) },
        { "no text before the zero byte", makeBlob ("", 100) },
        { "truncated XML", makeBlob (good.substr (0, good.size() - 12)) },
        { "malformed XML", makeBlob (declaration + "<WQXVelunor freq=/>"), true },
        { "not XML", makeBlob ("\x01\x02\x03 binary junk <<<>>> &&&") },
        { "another element", makeBlob (stateText ("freq=\"4000\"", "Other")), true },
        { "entity expansion", makeBlob ("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\">"
                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                                        "<WQXVelunor freq=\"4000\" mode=\"&e;\"/>") },
        { "external document type", makeBlob ("<?xml version=\"1.0\"?><!DOCTYPE WQXVelunor SYSTEM \"/etc/passwd\">"
                                              "<WQXVelunor freq=\"4000\"/>") },
        { "deep nesting", makeBlob (deep) },
        { "invalid UTF-8", makeBlob (stateText ("freq=\"4000\" name=\"\xff\xfe\xc3\"")) },
        { "instruction before text", makeBlob (declaration + "<WQXVelunor freq=\"4000\"><?x?>text</WQXVelunor>") },
        { "overlong UTF-8", makeBlob (stateText ("freq=\"4000\" name=\"\xc1\x87\xc1\x87\"")) },
        { "UTF-8 cut at the end", makeBlob (declaration + "<WQXVelunor freq=\"4000\"/>\xe2\x82", {}, "VC2!", false) },
        { "tens of megabytes", makeBlob (stateText ("freq=\"4000\" pad=\"" + std::string (32 * 1024 * 1024, 'x') + "\"")) },

        // References the parser misreads, one of them found by fuzzing: an empty one inside an
        // unknown entity's name made it read past the end of the text.
        { "empty reference in an entity name", std::string ("VC2!\x4f\x00\x30\x00<->&<l>&#x;>", 20) },
        { "empty hexadecimal reference in a value", makeBlob (stateText ("freq=\"4000&#x;\"")) },
        { "empty decimal reference in text", makeBlob (declaration + "<WQXVelunor freq=\"4000\">&#;</WQXVelunor>") },
        { "reference beyond U+10FFFF in a value", makeBlob (stateText ("freq=\"4000\" name=\"&#x110000;\"")) },
        { "decimal reference beyond U+10FFFF in text", makeBlob (declaration + "<WQXVelunor freq=\"4000\">&#1114112;</WQXVelunor>") },
        { "surrogate reference in a value", makeBlob (stateText ("freq=\"4000\" name=\"&#xDFFF;\"")) },
    };

    for (const auto& c : cases)
    {
        // Every case starts off the reference state, so a failed restore that skipped the reset
        // would leave preset 2 and state B behind.
        leaveReferenceState();
        // Reset so the test can check that each restore notifies exactly once, even when it fails.
        processor->stateRestoredCalls = 0;

        // Each restore must finish in under five seconds, including the nested entities (tenfold
        // per level), the deep nesting and the 32 MiB text.
        const auto start = std::chrono::steady_clock::now();
        restore (c.blob);
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (5)) << c.name;

        expectReferenceBankState (c.name);
        expectValues ({}, c.name);
        EXPECT_EQ (processor->stateRestoredCalls, 1) << c.name;
        // lastRestoredStateExisted is true only for the cases marked as parsing.
        EXPECT_EQ (processor->lastRestoredStateExisted, c.parses) << c.name;
        expectWorking (c.name);
    }

    // Sizes a host may pass for data that is not there.
    const auto blob = makeBlob (good);

    // These sizes cover empty data, a header only, and negative values; each must leave the
    // reference state.
    for (const int size : { 0, 8, -1, -5, -2147483647 })
    {
        leaveReferenceState();
        processor->setStateInformation (blob.data(), size);
        expectReferenceBankState (std::to_string (size));
        expectValues ({}, std::to_string (size));
    }

    leaveReferenceState();
    // A null pointer with a positive size must also end in the reference state with a working
    // instance.
    processor->setStateInformation (nullptr, 100);
    expectValues ({}, "null data");
    expectWorking ("null data");
}

TEST_F (HostStateTest, ACountBeyondTheDataIsClippedToIt)
{
    const auto good = stateText ("freq=\"4000\" mode=\"Eco\"");

    // The counts are one past the text (covering the zero byte), far beyond it, and the largest
    // 31-bit and 32-bit values. Each is clipped, so the element still reads.
    for (const juce::uint32 count : { (juce::uint32) good.size() + 1, (juce::uint32) good.size() + 1000, 0x7fffffffu, 0xffffffffu })
    {
        leaveReferenceState();
        restore (makeBlob (good, count));
        expectReferenceBankState (std::to_string (count));
        // A mode of 0 matches "Eco", as the saved text in the first test shows.
        expectValues ({ 4000.0, 0.0, 50.0, 1.0, 0 }, std::to_string (count));
    }
}

TEST_F (HostStateTest, ValuesThatAreNotNumbersOrOutOfRangeAreHandledPerAttribute)
{
    const struct
    {
        const char* name;
        std::string attributes;
        Values expected;
    } cases[] {
        { "not numbers", "freq=\"nan\" gain=\"inf\" mix=\"-inf\" width=\"0x1p3\" mode=\"NaN\"", {} },
        { "huge", "freq=\"1e308\" gain=\"-1e308\" mix=\"1e309\" width=\"1e308\"", { 20000.0, -18.0, 50.0, 2.0, 1 } },
        { "unknown names", "volume=\"3\" freq2=\"100\" Freq=\"200\" _Name_=\"x\"", {} },
        { "tag in another case", "", {} },
        { "plain values", "freq=\"250\" gain=\"-3,5\" mix=\"12\" width=\"0.25\" mode=\"Insane\"", { 250.0, -3.5, 12.0, 0.25, 2 } },
        { "texts with units", "freq=\"2.5 kHz\" gain=\"-1 dB\"", { 2500.0, -1.0, 50.0, 1.0, 1 } },
    };

    // Huge values are clamped to their range ends: 20000 for freq, -18 for gain and 2 for width.
    // mix="1e309" lies beyond double range and keeps its default of 50. "-3,5" reads as -3.5, "2.5
    // kHz" as 2500, and the mode name "Insane" as 2.
    for (const auto& c : cases)
    {
        leaveReferenceState();
        const auto tag = std::string (c.name) == "tag in another case" ? std::string ("wqxVELUNOR") : std::string ("WQXVelunor");
        // Empty attributes fall back to freq="300", so the arrival of that value shows the element
        // was accepted.
        restore (makeBlob (stateText (c.attributes.empty() ? "freq=\"300\"" : c.attributes, tag)));

        auto expected = c.expected;

        // A freq of 300 with a differently cased tag shows the tag is compared without regard to
        // case.
        if (std::string (c.name) == "tag in another case")
            expected.freq = 300.0;

        expectReferenceBankState (c.name);
        expectValues (expected, c.name);
        // No attribute may switch on the bypass parameter.
        EXPECT_FALSE (p (bypass).getBoolValue()) << c.name;
        expectWorking (c.name);
    }
}

TEST (Utf8Check, AcceptsOnlyWellFormedUtf8)
{
    const struct
    {
        const char* bytes;
        bool wellFormed;
    } cases[] {
        { "", true },
        { "plain", true },
        { "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", true },   // 2, 3 and 4 bytes
        { "\xef\xbf\xbf", true },                                   // U+FFFF
        { "\xf4\x8f\xbf\xbf", true },                               // U+10FFFF
        { "\xc1\x87", false },                                       // overlong 'G'
        { "\xc0\x80", false },                                       // overlong zero
        { "\xe0\x80\xaf", false },                                   // overlong '/'
        { "\xf0\x80\x80\xaf", false },
        { "\xed\xa0\x80", false },                                   // a surrogate
        { "\xf4\x90\x80\x80", false },                               // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", false },
        { "\x80", false },                                           // a lone continuation byte
        { "\xe2\x82", false },                                       // cut short
        { "\xc3(", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;

    // The length of 3 is given explicitly, since strlen would stop at the zero.
    EXPECT_FALSE (isWellFormedUtf8 ("a\0b", 3));   // no zero bytes inside
}
