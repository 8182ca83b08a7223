/*
 * Tests how HelpSources finds a help id across five sources, and how readHelpFile loads the user's
 * help file from disk. makeSources places each id so that it exposes one rule: a later source
 * replaces an earlier entry whole, XML ids match without case, JSON ids match exactly, missing
 * fields get placeholder texts, and non-object entries are skipped. The built-in test checks the
 * counts, titles and text form of the shipped help. HelpFileTest writes raw bytes to the real
 * help-file path and checks that readHelpFile accepts usable files and rejects the others with a
 * message and a void result.
 */
#include "framework/editor/HelpTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // A failed parse gives a null pointer. The last check of
    // SourcesThatAreNotHelpObjectsAreIgnored shows a null XML source is simply skipped.
    std::unique_ptr<juce::XmlElement> xml (const char* text)    { return juce::parseXML (juce::String (text)); }
    // JSON::parse returns a void var for an empty or invalid text. The empty user case below
    // relies on this.
    juce::var json (const char* text)                          { return juce::JSON::parse (juce::String (text)); }

    // Five sources; each id tells which of them hold it, and how.
    HelpSources makeSources()
    {
        HelpSources sources;
        // caseInXml and CASEINXML are two children whose names differ only in case. Looking up
        // caseinxml therefore shows that the first in document order wins.
        sources.productXml = xml (R"(<helpResources>
            <onlyProductXml title="product xml">p</onlyProductXml>
            <inBothXml title="product xml">p</inBothXml>
            <caseInXml title="first">one</caseInXml>
            <CASEINXML title="second">two</CASEINXML>
            <untitled><![CDATA[text without a title]]></untitled>
            <everywhere title="product xml">p</everywhere>
          </helpResources>)");
        // The default XML comes after the product XML: inBothXml resolves to d, not p.
        sources.defaultXml = xml (R"(<helpResources>
            <inBothXml title="default xml">d</inBothXml>
            <everywhere title="default xml">d</everywhere>
            <blindInUser title="default xml">d</blindInUser>
          </helpResources>)");
        sources.productJson = json (R"({ "help": {
            "everywhere": { "title": "product json", "description": "pj" },
            "exactCase": { "title": "exact", "description": "e" },
            "notAnObjectLater": { "title": "product json", "description": "pj" } } })");
        sources.defaultJson = json (R"({ "help": {
            "everywhere": { "title": "default json", "description": "dj" },
            "onlyTitle": { "title": "just a title" },
            "onlyDescription": { "description": "just a text" },
            "emptyTitle": { "title": "", "description": "nothing to show" } } })");
        // blindInUser sits in both the default XML and here. Its expected *BLIND* title with an
        // empty description shows the user entry replaces the lower one whole, not field by field.
        sources.userJson = json (R"({ "help": {
            "everywhere": { "title": "user", "description": "u" },
            "notAnObjectLater": "a string",
            "blindInUser": { "title": "*BLIND*", "description": "" },
            "userOnly": { "title": "added by the user", "description": "u" } } })");
        return sources;
    }
}

TEST (HelpTextsTest, LaterSourcesReplaceEarlierOnesWholeWithTheirDefaultsForMissingFields)
{
    // An id in no source, including the empty id, gives an empty title and description. An entry
    // that exists but lacks a field gets a placeholder instead: XML without a title attribute gets
    // the warning headline, and JSON without title or description gets the matching error text. A
    // title that is present but empty stays empty, as emptyTitle shows.
    const struct
    {
        const char* id;
        const char* title;
        const char* description;
    } cases[] {
        { "onlyProductXml", "product xml", "p" },
        { "inBothXml", "default xml", "d" },
        { "everywhere", "user", "u" },
        { "caseinxml", "first", "one" },                            // XML ids ignore case, the first child counts
        { "untitled", "Warning: Missing headline", "text without a title" },
        { "exactCase", "exact", "e" },
        { "exactcase", "", "" },                                    // JSON ids are exact
        { "onlyTitle", "just a title", "Error: description" },
        { "onlyDescription", "Error: title", "just a text" },
        { "notAnObjectLater", "product json", "pj" },               // an entry that is no object is skipped
        { "blindInUser", "*BLIND*", "" },
        { "userOnly", "added by the user", "u" },
        { "emptyTitle", "", "nothing to show" },                    // no title: no tip
        { "nowhere", "", "" },
        { "", "", "" },
    };

    const auto sources = makeSources();

    for (const auto& c : cases)
    {
        // Each lookup checks every source. Streaming c.id names the failing case in the test
        // output.
        const auto text = sources.find (c.id);
        EXPECT_EQ (text.title, c.title) << c.id;
        EXPECT_EQ (text.description, c.description) << c.id;
    }
}

TEST (HelpTextsTest, SourcesThatAreNotHelpObjectsAreIgnored)
{
    HelpSources sources;
    sources.defaultJson = json (R"({ "help": { "sc": { "title": "Sidechain", "description": "s" } } })");

    // Four user texts that are not an object of entries under help: help as an array, help as a
    // string, a top-level array, and an empty text. Each must leave the default JSON's title in
    // place.
    for (const char* user : { R"({ "help": [ { "sc": { "title": "array" } } ] })", R"({ "help": "sc" })",
                              R"([ { "help": { "sc": { "title": "array" } } } ])", "" })
    {
        sources.userJson = json (user);
        EXPECT_EQ (sources.find ("sc").title, "Sidechain") << user;
    }

    // A null product XML and a default XML without children must not hide the JSON entry either.
    sources.productXml = nullptr;
    sources.defaultXml = xml ("<helpResources/>");
    EXPECT_EQ (sources.find ("sc").title, "Sidechain");
}

TEST (HelpTextsTest, BuiltInTextsHaveTheirTitlesAndDescriptions)
{
    HelpSources sources;
    // Afterwards the product XML is an empty helpResources root, the default XML holds the five
    // toolbar entries, and the product JSON holds 24 entries under help.
    sources.loadBuiltInTexts();

    ASSERT_NE (sources.productXml, nullptr);
    EXPECT_TRUE (sources.productXml->hasTagName ("helpResources"));
    EXPECT_EQ (sources.productXml->getNumChildElements(), 0);

    // The toolbar's texts in XML, superseded by their JSON versions.
    const struct
    {
        const char* id;
        const char* xmlTitle;
        const char* title;
    } toolbar[] {
        { "abStates", "A/B States", "A/B States" },
        { "help", "Dynamic help mode", "Inline Help Tooltips" },
        { "presetManagement", "Preset management", "Preset management" },
        { "settings", "Settings", "Preferences" },
        { "undoRedo", "Undo/Redo", "Undo/Redo" },
    };

    ASSERT_NE (sources.defaultXml, nullptr);
    EXPECT_EQ (sources.defaultXml->getNumChildElements(), 5);

    // Each toolbar id has its own XML title and body, but find returns the JSON title. For help
    // and settings the two differ, for example Settings in XML versus Preferences found, so the
    // JSON entry is the one used.
    for (const auto& t : toolbar)
    {
        SCOPED_TRACE (t.id);
        const auto* entry = sources.defaultXml->getChildByName (t.id);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getStringAttribute ("title"), t.xmlTitle);
        EXPECT_TRUE (entry->getAllSubText().isNotEmpty());

        const auto text = sources.find (t.id);
        EXPECT_EQ (text.title, t.title);
        // Paragraphs of the toolbar's JSON texts end in a line feed followed by a carriage return.
        EXPECT_FALSE (text.description.contains ("\r\n"));
    }

    // abStates shows the line feed then carriage return pair really occurs, so the carriage-return
    // check above does not pass on texts without paragraphs.
    EXPECT_TRUE (sources.find ("abStates").description.contains ("\n\r"));

    const std::pair<const char*, const char*> product[] {
        { "fullscreen", "FullScreen Mode" },
        { "display", "Filter Magnitude Display" },
        { "frequency", "Frequency" },
        { "shape", "Shape" },
        { "range", "Range" },
        { "q", "Q / Bandwidth" },
        { "trim", "Equal Loudness Trim" },
        { "speed", "Speed" },
        { "outputGain", "Output Gain" },
        { "energy", "Energy Compensation" },
        { "weighting", "Weighting" },
        { "modulation", "Modulation Target: Wideband" },
        { "odd", "Exciter: Odd Harmonics" },
        { "even", "Exciter: Even Harmonics" },
        { "delta", "Delta" },
        { "solo", "Solo" },
        { "bypass", "Bypass / Equal Loudness Bypass" },
        { "bandBypass", "Band On/Off" },
        { "resizeHandle", "Resize Handle" },
        { "analyzerIn", "Analyser: Input" },
        { "analyzerOut", "Analyser: Output" },
        { "sc", "Sidechain Input" },
        { "quality", "Processing Quality" },
        { "channelMode", "Channel Mode" },
    };

    // getDynamicObject is null unless help is a JSON object. It is asserted first so the size
    // check never dereferences null.
    ASSERT_NE (sources.productJson["help"].getDynamicObject(), nullptr);
    EXPECT_EQ (sources.productJson["help"].getDynamicObject()->getProperties().size(), 24);

    for (const auto& [id, title] : product)
    {
        const auto text = sources.find (id);
        EXPECT_EQ (text.title, title) << id;
        // Each product entry needs a description longer than 10 characters and, unlike the toolbar
        // texts, no carriage return at all.
        EXPECT_GT (text.description.length(), 10) << id;
        EXPECT_FALSE (text.description.contains ("\r")) << id;
    }

    // Lists are lines that begin with a bullet.
    EXPECT_EQ (sources.find ("shape").description.retainCharacters (juce::String::charToString (0x2022)).length(), 4);
    // retainCharacters keeps only the U+2022 bullets, so the length is the bullet count: 4 list
    // lines in shape's text and 3 in quality's.
    EXPECT_EQ (sources.find ("quality").description.retainCharacters (juce::String::charToString (0x2022)).length(), 3);
}

//==============================================================================
namespace
{
    // Every test writes to the real user help-file path for the product name. TearDown deletes
    // whatever is there, so one test's file never reaches the next.
    class HelpFileTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            file.deleteRecursively();
        }

        // Deletes first because an earlier case may have left a file or a folder at the path. It
        // then creates the parent folder, writes the exact bytes and parses them into parsed.
        juce::Result readBytes (const std::string& bytes)
        {
            file.deleteRecursively();
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
            return readHelpFile (file, parsed);
        }

        // The first test checks that this resolves to the folder named by QUORVANE_DATA_DIR.
        const juce::File file = getUserHelpFile ("WQX Velunor");
        juce::var parsed;
    };

    // depth opening brackets followed by as many closing ones. For example, nested (2) gives [[]],
    // one array inside another.
    std::string nested (int depth)
    {
        return std::string (static_cast<size_t> (depth), '[') + std::string (static_cast<size_t> (depth), ']');
    }

    // A valid help file of exactly the given size.
    std::string paddedTo (size_t size)
    {
        const std::string head = R"({ "help": { "sc": { "title": "Sidechain", "description": "s" } }, "pad": ")";
        const std::string tail = "\" }";
        // The pad string fills the gap between head and tail, so the text is exactly size bytes
        // long. size must be at least head.size() + tail.size().
        return head + std::string (size - head.size() - tail.size(), 'x') + tail;
    }
}

TEST_F (HelpFileTest, PathIsTheProductNameWithHelpJsonInTheDataFolder)
{
    EXPECT_EQ (file.getFileName(), "WQX Velunor_help.json");
    EXPECT_EQ (file.getParentDirectory().getFullPathName(), juce::String (std::getenv ("QUORVANE_DATA_DIR")));
}

TEST_F (HelpFileTest, MissingFileOrFolderIsNoError)
{
    EXPECT_TRUE (readHelpFile (file, parsed).wasOk());
    EXPECT_TRUE (parsed.isVoid());

    // A folder at the file's own path is treated like a missing file.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_TRUE (readHelpFile (file, parsed).wasOk());
    EXPECT_TRUE (parsed.isVoid());
}

TEST_F (HelpFileTest, UsableFilesParse)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] {
        { "plain", R"({ "help": { "sc": { "title": "Sidechain" } } })" },
        { "byte-order mark", "\xef\xbb\xbf" R"({ "help": { "sc": { "title": "Sidechain" } } })" },
        { "trailing blanks", "{ \"help\": { \"sc\": { \"title\": \"Sidechain\" } } } \r\n\t " },
        { "brackets in strings do not nest", "{ \"help\": { \"sc\": { \"title\": \"Sidechain\", \"description\": \"a \\\" "
                                               + nested (200) + " {'[\" } } }" },
        { "nested to the limit", "{ \"help\": { \"sc\": { \"title\": \"Sidechain\", \"deep\": " + nested (maxHelpFileNesting - 3) + " } } }" },
        { "exactly the largest size", paddedTo (static_cast<size_t> (maxHelpFileBytes)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = readBytes (c.bytes);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (parsed["help"]["sc"]["title"].toString(), "Sidechain");
    }

    EXPECT_TRUE (readBytes (" \n ").wasOk()) << "an empty file holds nothing";
    EXPECT_TRUE (parsed.isVoid());
}

TEST_F (HelpFileTest, UnusableFilesFailWithAMessageAndGiveNothing)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] {
        { "malformed", R"({ "help": { "sc": { "title": "Sidechain" } )" "\n}" },
        { "not JSON", "<helpResources/>" },
        { "too large", paddedTo (static_cast<size_t> (maxHelpFileBytes) + 1) },
        { "nested one too deep", "{ \"help\": " + nested (maxHelpFileNesting) + " }" },
        { "nested deeply enough to exhaust the stack", nested (500000) },
        { "nested after a quote inside a string", "[ '\"', " + nested (100) + ", \"\" ]" },
        { "nested after an apostrophe inside a string", "[ \"'\", " + nested (100) + ", '' ]" },
        { "overlong UTF-8", "{ \"help\": \"\xc0\xaf\" }" },
        { "a zero byte", std::string ("{ \"help\": \"a\0b\" }", 17) },
        { "UTF-16", std::string ("\xff\xfe{\0}\0", 6) },
        // The parser would read past the end of these texts.
        { "ends after a minus sign", "[-" },
        { "ends after a minus sign and blanks", "{ \"help\": -   \n" },
        { "ends in an escape", "[\"\\" },
        { "ends in a short unicode escape", "[\"\\u12" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Seeded with a stale object before each case, so the void check proves that a failed read
        // clears the result instead of leaving the previous one.
        parsed = json (R"({ "stale": 1 })");
        const auto result = readBytes (c.bytes);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        EXPECT_TRUE (parsed.isVoid());
    }
}

TEST (OutsideJsonTest, TextEndingOutsideABracketIsRefusedBeforeTheParserSeesIt)
{
    // After a minus sign the parser takes the next character as a digit without looking for the
    // end of the text, and reads on past it.
    for (const std::string text : { "[-", "[ -", "[1, -", "{\"a\": -  ", "[\"-" })
    {
        juce::var result;
        // Takes a pointer and a length rather than a terminated text, so text.size() is the only
        // bound. In the last case the minus sign is inside an unclosed string, and the text is
        // refused with the same message.
        const auto parsed = parseOutsideJson (text.data(), text.size(), result);
        EXPECT_EQ (parsed.getErrorMessage(), "The help file ends before its last object or array is closed.") << text;
    }
}
