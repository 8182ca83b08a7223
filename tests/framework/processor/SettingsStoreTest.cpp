/*
 * Tests for a settings store that keeps one XML file in the data folder and shares one parsed copy
 * (configXml, guarded by configLock) among all its instances. Each write reads the file, applies
 * the change and saves it at once, and configChangeCount rises when the shared copy changes. The
 * fixture releases that copy before and after each test, so each test starts like a new process.
 * Raw file helpers act as other programs, writing in place and setting last-write times. Preset
 * code holds presetLock around its own parse, modify and save.
 */
#include "framework/processor/SettingsStore.h"

#include "SettingsTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

using namespace settings_test;

namespace
{
    // File name of the settings under the data folder; path() joins it to the folder with "/".
    const juce::String settingsName ("WQX Velunor.conf");

    // Releasing the shared copy in both the constructor and the destructor keeps one test's cached
    // XML from answering the next test's reads.
    class SettingsStoreTest : public ::testing::Test
    {
    protected:
        SettingsStoreTest()   { SettingsStore::releaseConfig(); }
        ~SettingsStoreTest() override  { SettingsStore::releaseConfig(); }

        // Full path of the settings file, used to read, parse or edit the raw file behind the
        // store's back.
        std::string path() const  { return dataFolder.path() + "/" + settingsName.toStdString(); }

        // Seeds the output with "<default>": getConfigValue leaves it untouched when the section
        // or key is absent, so a result of "<default>" means nothing was found.
        static juce::String get (SettingsStore& store, const juce::String& section, const juce::String& key)
        {
            juce::String value ("<default>");
            store.getConfigValue (section, key, value);
            return value;
        }

        // Its path is the folder getLocalDataPath returns, as the first test checks.
        testing_support::ScopedDataFolder dataFolder;
    };

    // Uses the plain juce parser rather than the store's own, so the tests check what actually
    // reached the disk.
    std::unique_ptr<juce::XmlElement> parseFile (const std::string& path)
    {
        return juce::parseXML (juce::File (juce::String (path)));
    }

    // Direct child tags in document order, so a test checks both which sections exist and their
    // order.
    juce::StringArray childTags (const juce::XmlElement& root)
    {
        juce::StringArray tags;

        for (auto* child : root.getChildIterator())
            tags.add (child->getTagName());

        return tags;
    }
}

// An empty name gives the folder with no trailing separator; a name is joined with the platform
// separator.
TEST_F (SettingsStoreTest, LocalDataPathIsTheMakerFolderOrAChildOfIt)
{
    const juce::String folder (dataFolder.path());

    EXPECT_EQ (getLocalDataPath ({}), folder);
    EXPECT_FALSE (getLocalDataPath ({}).endsWith (juce::File::getSeparatorString()));
    EXPECT_EQ (getLocalDataPath ("global.conf"), folder + juce::File::getSeparatorString() + "global.conf");
}

// getConfigValueWithFallback tries the first key and then the second. "frequency" is missing but
// "freq" holds "20,40,80", so it returns true; with neither "bw" nor "bandwidth" present it
// returns false and leaves value as it was.
TEST_F (SettingsStoreTest, ValuesAreWrittenAtOnceAndReadBackByANewProcess)
{
    {
        SettingsStore store (settingsName);
        store.setConfigValue ("rendering", "always_highest_quality", "yes");
        store.setConfigValue ("snap", "freq", "20,40,80");
        EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "yes");
    }

    // A new process starts with no cache and reads the file.
    SettingsStore::releaseConfig();
    SettingsStore store (settingsName);

    EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "yes");
    EXPECT_EQ (get (store, "rendering", "missing_key"), "<default>");
    EXPECT_EQ (get (store, "missing_section", "always_highest_quality"), "<default>");

    juce::String value ("<default>");
    EXPECT_TRUE (store.getConfigValueWithFallback ("snap", "frequency", "freq", value));
    EXPECT_EQ (value, "20,40,80");
    EXPECT_FALSE (store.getConfigValueWithFallback ("snap", "bw", "bandwidth", value));
    EXPECT_EQ (value, "20,40,80");
}

// The file starts with a declaration and a blank line, ends lines with CRLF and indents sections
// by two spaces, and every attribute of a section stays on one line until the 255-character limit
// is passed.
TEST_F (SettingsStoreTest, FileHasDeclarationCrlfAndAttributesWrappedAfter255Characters)
{
    SettingsStore store (settingsName);
    store.setConfigValue ("rendering", "always_highest_quality", "no");
    store.setConfigValue ("on_load", "AAX_stepped_force_old_behavior", "0");
    store.setConfigValue ("on_load", "AAX_useLegacyPluginID", "0");

    EXPECT_EQ (readBytes (path()), crlf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "\n"
                                         "<Quorvane>\n"
                                         "  <rendering always_highest_quality=\"no\"/>\n"
                                         "  <on_load AAX_stepped_force_old_behavior=\"0\" AAX_useLegacyPluginID=\"0\"/>\n"
                                         "</Quorvane>\n"));

    // Each attribute below is 110 characters long (" kN=\"" + 104 + "\""): a new line starts
    // only once a line holds more than 255 characters, indented under the first attribute.
    const std::string v (104, 'x');

    // "  <snap" is 7 characters, so the line holds 117 after k1, 227 after k2 and 337 after k3.
    // Because 227 is still within 255, k3 joins the line, and because 337 is over it, k4 starts a
    // new line indented 8 spaces, under k1.
    for (auto key : { "k1", "k2", "k3", "k4" })
        store.setConfigValue ("snap", key, v);

    const auto bytes = readBytes (path());
    const auto expected = crlf ("  <snap k1=\"" + v + "\" k2=\"" + v + "\" k3=\"" + v + "\"\n"
                                "        k4=\"" + v + "\"/>\n"
                                "</Quorvane>\n");
    // Asserted first because, if the file were shorter, size() - expected.size() would wrap to a
    // huge offset and substr would throw.
    ASSERT_GE (bytes.size(), expected.size());
    EXPECT_EQ (bytes.substr (bytes.size() - expected.size()), expected);
}

// RENDERING matches "rendering" and "Rendering", but "Fps" and "fps" are different keys.
TEST_F (SettingsStoreTest, SectionTagsMatchIgnoringCaseAndKeysExactly)
{
    writeBytes (path(), "<Quorvane><RENDERING always_highest_quality=\"yes\" Fps=\"30\"/></Quorvane>");
    SettingsStore store (settingsName);

    EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "yes");
    EXPECT_EQ (get (store, "Rendering", "Fps"), "30");
    EXPECT_EQ (get (store, "rendering", "fps"), "<default>");
    EXPECT_EQ (get (store, "rendering", "ALWAYS_HIGHEST_QUALITY"), "<default>");

    // A write goes into the section as found, with the key exactly as given.
    store.setConfigValue ("rendering", "fps", "60");
    const auto root = parseFile (path());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (childTags (*root), juce::StringArray ("RENDERING"));
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Fps"), "30");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("fps"), "60");
}

// Content the store does not know (nested presets, text, other sections) is read and written back
// unchanged, and a new section goes after all of it.
TEST_F (SettingsStoreTest, NewSectionIsAppendedLastAndEverythingElseIsKept)
{
    writeBytes (path(), "<?xml version=\"1.0\"?>\n<Quorvane>\n"
                        "  <rendering always_highest_quality=\"no\"/>\n"
                        "  <presets><preset _No_=\"1001\" _Name_=\"Mine\" freq=\"4000\"><logical freq=\"4000\"/></preset></presets>\n"
                        "  <OtherProductSection level=\"3\">kept text</OtherProductSection>\n"
                        "</Quorvane>\n");
    SettingsStore store (settingsName);
    store.setConfigValue ("plot", "freeze", "1");

    const auto root = parseFile (path());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (childTags (*root), juce::StringArray ("rendering", "presets", "OtherProductSection", "plot"));

    // Child 1 is presets and its child 0 is the preset, following the order childTags checks
    // above.
    const auto* preset = root->getChildElement (1)->getChildElement (0);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("_Name_"), "Mine");
    EXPECT_EQ (preset->getChildElement (0)->getStringAttribute ("freq"), "4000");
    EXPECT_EQ (root->getChildElement (2)->getAllSubText(), "kept text");
    EXPECT_EQ (root->getChildElement (3)->getStringAttribute ("freeze"), "1");
}

// Writing a value equal to the stored one, from this or another instance, must not touch the file
// or the change count.
TEST_F (SettingsStoreTest, StoringTheStoredValueAgainRewritesNothing)
{
    SettingsStore store (settingsName), otherInstance (settingsName);
    store.setConfigValue ("ui_scale", "scale", "1.25");

    const auto bytes = readBytes (path());
    // Each replacement of the file gives a new inode, so an unchanged inode shows that no write
    // happened even if the bytes had matched.
    const auto inode = inodeOf (path());
    const auto time = getFileLastWriteTime (juce::String (path()));
    const int count = configChangeCount.load();

    store.setConfigValue ("ui_scale", "scale", "1.25");
    otherInstance.setConfigValue ("ui_scale", "scale", "1.25");

    EXPECT_EQ (inodeOf (path()), inode);
    EXPECT_EQ (getFileLastWriteTime (juce::String (path())), time);
    EXPECT_EQ (readBytes (path()), bytes);
    EXPECT_EQ (configChangeCount.load(), count);

    // A different value is written, and counted once.
    store.setConfigValue ("ui_scale", "scale", "1.5");
    // A new inode shows that the store writes by replacing the file, not by writing in place.
    EXPECT_NE (inodeOf (path()), inode);
    EXPECT_EQ (configChangeCount.load(), count + 1);
}

// hasConfigChanged is true once per change as seen by each instance: the store's write shows up in
// editor, and a second call returns false.
TEST_F (SettingsStoreTest, AnotherProgramsEditIsSeenOnceAndSurvivesTheNextWrite)
{
    SettingsStore store (settingsName), editor (settingsName);
    store.setConfigValue ("refreshRate", "fps", "60");
    EXPECT_TRUE (editor.hasConfigChanged());
    EXPECT_FALSE (editor.hasConfigChanged());

    // A fixed last-write time unlike the one the store's own write left tells the store the file
    // is not the one it cached.
    editExternally (path(), "<Quorvane><refreshRate fps=\"60\"/><highcontrast active=\"1\"/></Quorvane>", 1600000000);

    {
        // configXml is shared, so the reload and the direct read on it run under configLock.
        const juce::ScopedLock lock (configLock);
        editor.reloadConfigIfChanged();
        ASSERT_NE (configXml, nullptr);
        juce::String active;
        EXPECT_TRUE (readConfigValue (*configXml, "highcontrast", "active", active));
        EXPECT_EQ (active, "1");
    }

    EXPECT_TRUE (editor.hasConfigChanged());
    EXPECT_FALSE (editor.hasConfigChanged());

    // An edit between two writes of this process, with no read in between: the second write
    // reloads first, so both programs' values end up in the file.
    store.setConfigValue ("animations", "fast", "1");
    // The external edit lowers fps to 30 and keeps animations. The next write must reload before
    // it changes anything, so fps stays 30 and sliderIncrement goes on the end.
    editExternally (path(), "<Quorvane><refreshRate fps=\"30\"/><highcontrast active=\"1\"/><animations fast=\"1\"/></Quorvane>",
                    1600000100);
    store.setConfigValue ("sliderIncrement", "mode", "2");

    const auto root = parseFile (path());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (childTags (*root), juce::StringArray ("refreshRate", "highcontrast", "animations", "sliderIncrement"));
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("fps"), "30");
    EXPECT_EQ (root->getChildElement (3)->getStringAttribute ("mode"), "2");
}

TEST_F (SettingsStoreTest, APresetWriteOfThisProcessIsSeenEvenWhenTheFileTimeStands)
{
    SettingsStore store (settingsName);
    store.setConfigValue ("plot", "freeze", "0");
    // getFileLastWriteTime is split below into whole seconds and a remainder, so the file gets its
    // old time back after the preset save.
    const auto time = getFileLastWriteTime (juce::String (path()));

    // Same size, same time: only the in-process write count tells the cache it is stale.
    {
        // Preset code writes through its own parse and save under presetLock, not through the
        // store. It changes "0" to "1", which leaves the size the same.
        const juce::ScopedLock lock (presetLock);
        auto root = parseSettingsFile (juce::File (juce::String (path())));
        ASSERT_NE (root, nullptr);
        // The section exists because the store wrote it just above.
        root->getChildByName ("plot")->setAttribute ("freeze", "1");
        ASSERT_TRUE (saveConfigXml (*root, juce::File (juce::String (path()))));
    }
    setLastWriteTime (path(), time / 1000, time % 1000);

    EXPECT_EQ (get (store, "plot", "freeze"), "1");
}

// A first load with the data folder gone creates the folder but no file. Only a write creates the
// file.
TEST_F (SettingsStoreTest, MissingDataFolderIsCreatedByTheFirstLoad)
{
    std::filesystem::remove_all (dataFolder.path());
    SettingsStore store (settingsName);

    EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "<default>");
    EXPECT_TRUE (std::filesystem::is_directory (dataFolder.path()));
    EXPECT_FALSE (std::filesystem::exists (path()));

    store.setConfigValue ("rendering", "always_highest_quality", "no");
    EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "no");
    EXPECT_TRUE (std::filesystem::exists (path()));
}

// Releasing drops the shared copy, and the next read loads it again, which counts as one change.
TEST_F (SettingsStoreTest, ReleasedCacheIsLoadedAgainOnNextUse)
{
    SettingsStore store (settingsName);
    store.setConfigValue ("ui_scale", "scale", "1.5");
    const int count = configChangeCount.load();

    SettingsStore::releaseConfig();
    EXPECT_EQ (configXml, nullptr);
    EXPECT_EQ (get (store, "ui_scale", "scale"), "1.5");
    EXPECT_EQ (configChangeCount.load(), count + 1);
}

// Every case must yield the same value. The Latin-1 byte and the UTF-8 form with a byte-order mark
// both read as the same text, and a lower-case root and LF line ends are accepted.
TEST_F (SettingsStoreTest, FilesOfOtherEncodingsAndSpellingsAreRead)
{
    struct Case { const char* name; std::string bytes; const char* expected; };

    const Case cases[] {
        { "UTF-8 byte-order mark", "\xEF\xBB\xBF<Quorvane><plot freeze=\"caf\xC3\xA9\"/></Quorvane>", "caf\xC3\xA9" },
        { "Latin-1 bytes",         "<Quorvane><plot freeze=\"caf\xE9\"/></Quorvane>",                 "caf\xC3\xA9" },
        { "root in lower case",    "<quorvane><plot freeze=\"1\"/></quorvane>",                         "1" },
        { "LF line ends",          "<?xml version=\"1.0\"?>\n<Quorvane>\n  <plot freeze=\"1\"/>\n</Quorvane>\n", "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Released in each case so the store reads the newly written bytes instead of the previous
        // case's cache.
        SettingsStore::releaseConfig();
        writeBytes (path(), c.bytes);

        SettingsStore store (settingsName);
        EXPECT_EQ (get (store, "plot", "freeze"), juce::String::fromUTF8 (c.expected));
    }
}

// Files the store cannot use: reads keep their defaults, writes leave the file alone, nothing
// crashes or hangs, and a repaired file is picked up by the next access.
TEST_F (SettingsStoreTest, UnusableFilesLeaveDefaultsAndAreNeverOverwritten)
{
    // A good file in the store's own format, used to repair each broken one.
    const std::string valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quorvane>\r\n"
                              "  <rendering always_highest_quality=\"yes\"/>\r\n</Quorvane>\r\n";
    // 200000 unclosed <a> tags.
    std::string deep = "<Quorvane>";

    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    struct Case { const char* name; std::string bytes; };

    const Case cases[] {
        { "truncated",            valid.substr (0, valid.size() / 2) },
        { "not XML",              "always_highest_quality = yes\n{ \"rendering\": true }\n" },
        { "binary",               std::string ("\0\x01\x02\xFF\xFE garbage", 13) },
        { "foreign root",         "<OtherMaker><rendering always_highest_quality=\"yes\"/></OtherMaker>" },
        { "internal entity",      "<!DOCTYPE Quorvane [<!ENTITY y \"yes\">]><Quorvane><rendering always_highest_quality=\"&y;\"/></Quorvane>" },
        { "self-referring entity", "<!DOCTYPE Quorvane [<!ENTITY a \"&a;&a;\">]><Quorvane><rendering always_highest_quality=\"&a;\"/></Quorvane>" },
        { "entity expansion bomb", "<!DOCTYPE Quorvane [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                                   "<Quorvane><rendering always_highest_quality=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/></Quorvane>" },
        { "external DTD",         "<!DOCTYPE Quorvane SYSTEM \"secret.dtd\"><Quorvane><rendering always_highest_quality=\"&s;\"/></Quorvane>" },
        { "deeply nested",        deep },
        { "instruction and text", "<Quorvane><?x?>text<rendering always_highest_quality=\"yes\"/></Quorvane>" },
        { "overlong UTF-8",       "<Quorvane><rendering always_highest_quality=\"yes\" name=\"\xc1\x87\"/></Quorvane>" },
        { "empty reference in a value", "<Quorvane><rendering always_highest_quality=\"yes&#x;\"/></Quorvane>" },
        { "reference beyond Unicode in text", "<Quorvane><rendering always_highest_quality=\"yes\"/>&#x110000;</Quorvane>" },
        { "empty reference in an entity name", "<Quorvane><rendering always_highest_quality=\"yes\"/>&<l>&#x;></Quorvane>" },
        { "40 MB",                "<Quorvane><rendering always_highest_quality=\"yes\"/><!--" + std::string (40 << 20, 'x') + "--></Quorvane>" },
    };

    // The external DTD case names this file. Its value must still read "<default>", so the entity
    // it declares is never used.
    writeBytes (dataFolder.path() + "/secret.dtd", "<!ENTITY s \"TOPSECRET\">");
    // Each edit gets a newer last-write time than the one before, so every replacement looks
    // changed to the store.
    std::time_t stamp = 1500000000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SettingsStore::releaseConfig();
        editExternally (path(), c.bytes, ++stamp);

        SettingsStore store (settingsName);
        // Taken after the store is built, so only the reads and writes below can move it.
        const int count = configChangeCount.load();

        EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "<default>");
        store.setConfigValue ("rendering", "always_highest_quality", "no");
        store.setConfigValue ("ui_scale", "scale", "1.5");
        // A key the broken file never held still reads as default, so the write above did not
        // reach even the shared copy.
        EXPECT_EQ (get (store, "ui_scale", "scale"), "<default>");

        // EXPECT_TRUE on == reports a failure without printing both strings, one of which may be
        // 40 MB long.
        EXPECT_TRUE (readBytes (path()) == c.bytes);
        EXPECT_EQ (configChangeCount.load(), count);

        // Once the file is repaired, the next access loads it.
        editExternally (path(), valid, ++stamp);
        // The store checks the file again on access, so the repair is picked up with no release.
        EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "yes");
    }
}

// Empty or whitespace-only files read as missing, and a write replaces them with a full document.
TEST_F (SettingsStoreTest, FilesWithoutContentCountAsMissing)
{
    for (const auto* bytes : { "", " \r\n\t\n" })
    {
        SettingsStore::releaseConfig();
        writeBytes (path(), bytes);

        SettingsStore store (settingsName);
        EXPECT_EQ (get (store, "rendering", "always_highest_quality"), "<default>");

        store.setConfigValue ("rendering", "always_highest_quality", "no");
        const auto root = parseFile (path());
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "no");
    }
}

// parseSettingsText returns null for any document type declaration, whatever its case. Undeclared
// entity names stay as text: "&lt;&amp;&unknown;" reads as "<&unknown".
TEST_F (SettingsStoreTest, DocumentTypeDeclarationsAreRefusedWithoutReadingAnything)
{
    // Plain entity references without declarations stay harmless text.
    const auto plain = parseSettingsText ("<Quorvane a=\"&lt;&amp;&unknown;\"/>");
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getStringAttribute ("a"), "<&unknown");

    EXPECT_EQ (parseSettingsText ("<!DOCTYPE Quorvane><Quorvane/>"), nullptr);
    EXPECT_EQ (parseSettingsText ("<?xml version=\"1.0\"?>\n<!doctype Quorvane [<!ENTITY % p SYSTEM \"/etc/passwd\"> %p;]><Quorvane/>"),
               nullptr);

    // Nesting is bounded before parsing; what the parser skips cannot hide depth.
    std::string hidden = "<Quorvane><?pi </a></a></a></a> ?><!-- </a></a> --><x a=\"</a>\">";

    for (int i = 0; i < maxSettingsNestingDepth; ++i)
        hidden += "<a>";

    EXPECT_EQ (parseSettingsText (hidden), nullptr);

    // The root plus maxSettingsNestingDepth - 1 <a> tags reaches the limit exactly and is
    // accepted.
    std::string allowed = "<Quorvane>";

    for (int i = 1; i < maxSettingsNestingDepth; ++i)
        allowed += "<a>";

    for (int i = 1; i < maxSettingsNestingDepth; ++i)
        allowed += "</a>";

    EXPECT_NE (parseSettingsText (allowed + "</Quorvane>"), nullptr);
}

// The parser misreads references that are empty, unterminated, too long or name no code point
// (an empty one even past the end of its text): text holding one is refused before it is
// parsed, wherever the reference stands. Well-formed references read as before.
TEST_F (SettingsStoreTest, OnlyWellFormedReferencesReachTheParser)
{
    // Each reference is tried in an attribute and in text, between "x" and "y", so the expected
    // value is "x" + reading + "y".
    const auto inAttribute = [] (const juce::String& reference) { return "<Quorvane a=\"x" + reference + "y\"/>"; };
    const auto inText = [] (const juce::String& reference) { return "<Quorvane>x" + reference + "y</Quorvane>"; };

    // 12 decimal or 8 hex digits are still accepted, while 13 or 9, in the list below, are
    // refused.
    const struct
    {
        const char* reference;
        const char* readAs;
    } wellFormed[] {
        { "&#65;", "A" },
        { "&#x41;", "A" },
        { "&#X41;", "A" },
        { "&#000000000065;", "A" },                 // 12 digits
        { "&#x00000041;", "A" },                    // 8 digits
        { "&#x10FFFF;", "\xf4\x8f\xbf\xbf" },
        { "&#1;", "\x01" },                          // as the framework writes control characters
        { "&amp;&lt;&gt;&quot;&apos;", "&<>\"'" },
        { "&unknown;", "unknown" },                  // no declarations: the name stays as text
        { "&n-1.b:c_\xc3\xa9;", "n-1.b:c_\xc3\xa9" },
    };

    for (const auto& c : wellFormed)
    {
        SCOPED_TRACE (c.reference);
        const auto reference = juce::String::fromUTF8 (c.reference);
        const auto expected = "x" + juce::String::fromUTF8 (c.readAs) + "y";

        const auto attribute = parseSettingsText (inAttribute (reference));
        ASSERT_NE (attribute, nullptr);
        EXPECT_EQ (attribute->getStringAttribute ("a"), expected);

        const auto text = parseSettingsText (inText (reference));
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getAllSubText(), expected);
    }

    // Each one is refused in an attribute, in text and inside a comment.
    for (const auto* reference : { "&#;", "&#x;", "&#X;",                         // no digits
                                   "&#x110000;", "&#1114112;", "&#xFFFFFFFF;",      // beyond U+10FFFF
                                   "&#xD800;", "&#57343;",                          // surrogates
                                   "&#0;", "&#x0;",
                                   "&#x000000041;", "&#0000000000065;",             // beyond the parser's digits
                                   "&#12a;", "&#x4G;", "&#x41", "&#65",             // other characters, unterminated
                                   "&", "& b;", "&;", "&1a;", "&-a;", "&a b;",
                                   "&<l>&#x;>", "&<l>&#x41;>" })                    // an element as a name
    {
        SCOPED_TRACE (reference);
        EXPECT_EQ (parseSettingsText (inAttribute (reference)), nullptr);
        EXPECT_EQ (parseSettingsText (inText (reference)), nullptr);
        EXPECT_EQ (parseSettingsText ("<Quorvane><!-- " + juce::String (reference) + " --></Quorvane>"), nullptr);
    }
}

// Several instances of this process write settings while a preset operation rewrites the file;
// the locks make every read-modify-write whole, so nothing is lost.
TEST_F (SettingsStoreTest, ConcurrentInstancesAndPresetWritesLoseNothing)
{
    constexpr int writers = 4, valuesPerWriter = 20, presetWrites = 20;
    std::vector<std::thread> threads;

    for (int w = 0; w < writers; ++w)
    {
        threads.emplace_back ([w]
        {
            SettingsStore store (settingsName);

            for (int i = 0; i < valuesPerWriter; ++i)
            {
                // Reads and change checks run in the same loop as the writes, so they too race
                // with the preset thread.
                store.setConfigValue ("writer" + juce::String (w), "k" + juce::String (i), juce::String (i));
                juce::String value;
                store.getConfigValue ("writer" + juce::String (w), "k" + juce::String (i), value);
                store.hasConfigChanged();
            }
        });
    }

    threads.emplace_back ([this]
    {
        const juce::File file { juce::String (path()) };

        for (int i = 0; i < presetWrites; ++i)
        {
            // The lock is held from parse to save, so no store write can land between them and be
            // overwritten.
            const juce::ScopedLock lock (presetLock);
            auto root = parseSettingsFile (file);

            // The first preset write may come before any store write has created the file.
            if (root == nullptr)
                root = std::make_unique<juce::XmlElement> ("Quorvane");

            // Found ignoring case, as the store matches sections.
            auto* presets = findChildIgnoringCase (*root, "presets");

            if (presets == nullptr)
                presets = root->createNewChildElement ("presets");

            presets->createNewChildElement ("preset")->setAttribute ("_No_", 1000 + i);
            saveConfigXml (*root, file);
        }
    });

    for (auto& t : threads)
        t.join();

    const auto root = parseFile (path());
    ASSERT_NE (root, nullptr);

    // Every one of the 20 keys of each writer and every one of the 20 presets must be present, so
    // no write undid another.
    for (int w = 0; w < writers; ++w)
    {
        const auto* section = root->getChildByName ("writer" + juce::String (w));
        ASSERT_NE (section, nullptr);
        EXPECT_EQ (section->getNumAttributes(), valuesPerWriter);
    }

    const auto* presets = root->getChildByName ("presets");
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (presets->getNumChildElements(), presetWrites);
}
