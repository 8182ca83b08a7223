/*
 * Tests GlobalParamList against its settings file. The tests cover creating the file with defaults
 * on first start, loading that tolerates bad input and never rewrites the file, saving that edits
 * only its own elements in place, and keeping an unusable file as ".bad" before replacing it. They
 * also cover merging saves from two lists, throttled reloading when the file time changes, and how
 * the id survives a round trip through single precision. Each test runs in the temporary folder
 * given by ScopedDataFolder. setFile("global.conf") is expected to resolve to path() there, and
 * the test reads and writes that path's raw bytes directly.
 */
#include "framework/processor/GlobalParamList.h"
#include "framework/processor/SettingsFiles.h"

#include "SettingsTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

using namespace settings_test;

namespace
{
    class GlobalParamListTest : public ::testing::Test
    {
    protected:
        // The same file that setFile("global.conf") opens, so the test can inspect or plant its
        // exact bytes.
        std::string path() const    { return dataFolder.path() + "/global.conf"; }

        static std::string text (const GlobalParamList& list, int index)
        {
            return list.getParameterOrInvalid (index).getValueText().toStdString();
        }

        static void set (GlobalParamList& list, int index, const char* value)
        {
            // A fatal assertion in a void helper returns only from the helper, so the calling test
            // keeps running after a failed set.
            ASSERT_TRUE (list.getParameterOrInvalid (index).setValueFromText (value));
        }

        testing_support::ScopedDataFolder dataFolder;
    };

    // Listed in parameter index order, so keys[i] labels the failure message for parameter i.
    const char* const keys[] { "sliderMode", "mouseSensitivity", "useOpenGL", "checkForUpdate",
                               "showUpdateNotifications", "cacheAnalyzedAudioFiles", "id" };
}

TEST_F (GlobalParamListTest, FirstStartCreatesFolderAndFileWithTheDefaults)
{
    // Removes the whole folder, so setFile has to create the folder as well as the file.
    std::filesystem::remove_all (dataFolder.path());

    GlobalParamList list;
    list.setFile ("global.conf");

    const auto id = text (list, GlobalParamList::id);
    ASSERT_TRUE (std::regex_match (id, std::regex ("[0-9]{1,9}")));
    EXPECT_LE (std::stoll (id), 100000000);

    // The new file holds every setting at its default, in index order, ending with the generated
    // id.
    EXPECT_EQ (readBytes (path()), crlf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "\n"
                                         "<Quorvane>\n"
                                         "  <sliderMode>velocity</sliderMode>\n"
                                         "  <mouseSensitivity>100</mouseSensitivity>\n"
                                         "  <useOpenGL>no</useOpenGL>\n"
                                         "  <checkForUpdate>no</checkForUpdate>\n"
                                         "  <showUpdateNotifications>no</showUpdateNotifications>\n"
                                         "  <cacheAnalyzedAudioFiles>no</cacheAnalyzedAudioFiles>\n"
                                         "  <id>" + id + "</id>\n"
                                         "</Quorvane>\n"));
    // The recorded time matches the file just written; later reload and save checks compare
    // against it.
    EXPECT_EQ (list.getFileTime(), getFileLastWriteTime (juce::String (path())));

    // The identifier carries over to every later instance (through a single-precision position,
    // so within three units).
    GlobalParamList later;
    later.setFile ("global.conf");
    // Near the top of the range, float positions are about 6e-8 apart, or about 6 units of 1e8, so
    // rounding can move the id by up to 3.
    EXPECT_LE (std::llabs (std::stoll (text (later, GlobalParamList::id)) - std::stoll (id)), 3);
}

// What a file gives at load, and whether the load leaves it as it was.
TEST_F (GlobalParamListTest, LoadingReadsWhatItCanAndRewritesNothing)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::map<int, std::string> expected;   // settings not named keep their defaults
    };

    // For example, 500 is clamped to the top of the range, 200. The text y<b>e</b>s counts as
    // "yes" because all of the child's text is joined. The 40 << 20 spaces make a 41943040-byte
    // comment, which leaves sliderMode at its default.
    const Case cases[] {
        { "tags and choices ignore case", "<Quorvane><SLIDERMODE>linear</SLIDERMODE><useopengl>YES</useopengl></Quorvane>",
          { { GlobalParamList::sliderMode, "linear" }, { GlobalParamList::useOpenGL, "yes" } } },
        { "number above the range",       "<Quorvane><mouseSensitivity>500</mouseSensitivity></Quorvane>",
          { { GlobalParamList::mouseSensitivity, "200" } } },
        { "text that is no number",       "<Quorvane><mouseSensitivity>fast</mouseSensitivity></Quorvane>", {} },
        { "all of the child's text",      "<Quorvane><checkForUpdate>y<b>e</b>s</checkForUpdate></Quorvane>",
          { { GlobalParamList::checkForUpdate, "yes" } } },
        { "other plug-ins' settings",     "<quorvane><otherPlugin level=\"3\"/><useOpenGL>yes</useOpenGL></quorvane>",
          { { GlobalParamList::useOpenGL, "yes" } } },
        { "truncated",                    "<Quorvane><sliderMode>linear</sliderMode><useOpenGL>ye", {} },
        { "not XML",                      "sliderMode=linear\n", {} },
        { "foreign root",                 "<Settings><sliderMode>linear</sliderMode></Settings>", {} },
        { "entity declarations",          "<!DOCTYPE Quorvane [<!ENTITY l \"linear\">]><Quorvane><sliderMode>&l;</sliderMode></Quorvane>", {} },
        { "40 MB",                        "<Quorvane><sliderMode>linear</sliderMode><!--" + std::string (40 << 20, ' ') + "--></Quorvane>", {} },
    };

    // Defaults in index order for every setting before id; id is left out because it is random.
    const char* const defaults[] { "velocity", "100", "no", "no", "no", "no" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeBytes (path(), c.bytes);

        GlobalParamList list;
        list.setFile ("global.conf");

        for (int i = 0; i < GlobalParamList::id; ++i)
        {
            const auto found = c.expected.find (i);
            EXPECT_EQ (text (list, i), found != c.expected.end() ? found->second : defaults[i]) << keys[i];
        }

        // A plain == check reports a failure without printing both contents, which in the 40 MB
        // case would be huge.
        EXPECT_TRUE (readBytes (path()) == c.bytes);
        // Loading alone never makes a backup; the backup is written only by a save.
        EXPECT_FALSE (std::filesystem::exists (path() + ".bad"));
    }
}

TEST_F (GlobalParamListTest, SavingUpdatesTheSettingsInPlaceAndKeepsEverythingElse)
{
    // A foreign element with a nested child, plus an upper-case tag with an extra child, checks
    // what a save must preserve.
    writeBytes (path(), "<Quorvane>\n  <otherPlugin level=\"3\"><nested/></otherPlugin>\n"
                        "  <USEOPENGL>yes<note/></USEOPENGL>\n  <sliderMode>velocity</sliderMode>\n</Quorvane>\n");

    GlobalParamList list;
    list.setFile ("global.conf");
    set (list, GlobalParamList::sliderMode, "linear");
    set (list, GlobalParamList::useOpenGL, "no");
    ASSERT_TRUE (list.save());
    EXPECT_EQ (list.getFileTime(), getFileLastWriteTime (juce::String (path())));

    const auto root = juce::parseXML (juce::File (juce::String (path())));
    ASSERT_NE (root, nullptr);

    juce::StringArray tags;

    for (auto* child : root->getChildIterator())
        tags.add (child->getTagName());

    // Existing elements keep their place and their tag case, while settings that were absent are
    // appended after them in index order.
    EXPECT_EQ (tags, juce::StringArray ({ "otherPlugin", "USEOPENGL", "sliderMode", "mouseSensitivity", "checkForUpdate",
                                          "showUpdateNotifications", "cacheAnalyzedAudioFiles", "id" }));
    EXPECT_NE (root->getChildElement (0)->getChildByName ("nested"), nullptr);
    // USEOPENGL gets its new text while its note child survives.
    EXPECT_EQ (root->getChildElement (1)->getAllSubText(), "no");
    EXPECT_NE (root->getChildElement (1)->getChildByName ("note"), nullptr);
    EXPECT_EQ (root->getChildElement (2)->getAllSubText(), "linear");
}

// A file that cannot be read may hold other plug-ins' settings: the save that replaces it keeps
// its exact bytes beside it first.
TEST_F (GlobalParamListTest, UnusableFileIsKeptAsBackupBeforeItIsReplaced)
{
    const std::string cases[] {
        "<Quorvane><sliderMode>linear</sliderMode><otherPlugin>important",
        "\xFF\xFE\x00garbage",
        "<Settings><otherPlugin>important</otherPlugin></Settings>",
        "<!DOCTYPE Quorvane [<!ENTITY e \"x\">]><Quorvane/>",
    };

    for (const auto& bytes : cases)
    {
        SCOPED_TRACE (bytes);
        // Clears the previous case's backup so each check sees only this case's copy.
        std::filesystem::remove (path() + ".bad");
        writeBytes (path(), bytes);

        GlobalParamList list;
        list.setFile ("global.conf");
        set (list, GlobalParamList::useOpenGL, "yes");
        ASSERT_TRUE (list.save());

        // The backup holds the exact bytes of the unusable file.
        EXPECT_TRUE (readBytes (path() + ".bad") == bytes);

        GlobalParamList reread;
        reread.setFile ("global.conf");
        EXPECT_EQ (text (reread, GlobalParamList::useOpenGL), "yes");
        // The id generated when the unusable file was read is the one the save wrote.
        EXPECT_LE (std::llabs (std::stoll (text (reread, GlobalParamList::id)) - std::stoll (text (list, GlobalParamList::id))), 3);
    }

    // A valid file is replaced without a copy.
    std::filesystem::remove (path() + ".bad");
    GlobalParamList list;
    list.setFile ("global.conf");
    ASSERT_TRUE (list.save());
    EXPECT_FALSE (std::filesystem::exists (path() + ".bad"));
}

// Two programs (two lists) save settings one after the other without reloading in between:
// each keeps the other's change.
TEST_F (GlobalParamListTest, SavesOfTwoProgramsKeepEachOthersChanges)
{
    GlobalParamList first, second;
    first.setFile ("global.conf");
    // Pins the time that second records far from any save time, so first's save, stamped with the
    // current time, counts as a change even within the same second.
    setLastWriteTime (path(), 1500000000);
    second.setFile ("global.conf");

    set (first, GlobalParamList::useOpenGL, "yes");
    ASSERT_TRUE (first.save());

    set (second, GlobalParamList::sliderMode, "linear");
    ASSERT_TRUE (second.save());

    // Second's save took first's useOpenGL from the file into its own list.
    EXPECT_EQ (text (second, GlobalParamList::useOpenGL), "yes");

    GlobalParamList reread;
    reread.setFile ("global.conf");
    EXPECT_EQ (text (reread, GlobalParamList::useOpenGL), "yes");
    EXPECT_EQ (text (reread, GlobalParamList::sliderMode), "linear");
}

TEST_F (GlobalParamListTest, FileIsLookedAtAtMostOncePerSecondAndReadOnlyWhenItsTimeChanged)
{
    // Milliseconds: a look needs 1000 more than the last look.
    juce::int64 now = 1000000;
    GlobalParamList list;
    list.setWallClock ([&now] { return now; });
    list.setFile ("global.conf");

    // Rewrites the file with the given sliderMode and stamps it with the given time in seconds.
    const auto edit = [this] (const char* sliderMode, std::time_t seconds)
    {
        editExternally (path(), std::string ("<Quorvane><sliderMode>") + sliderMode + "</sliderMode></Quorvane>", seconds);
    };

    list.reloadIfChanged();                        // looks at the file (time unchanged)
    edit ("linear", 1500000000);

    now += 999;
    list.reloadIfChanged();                        // too soon: does not look
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "velocity");

    now += 1;
    list.reloadIfChanged();                        // a second after the last look: reloads
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "linear");

    // New content under the same time is not read.
    edit ("velocity", 1500000000);
    now += 5000;
    list.reloadIfChanged();
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "linear");

    // The wall clock steps back an hour: the checks go on.
    edit ("velocity", 1500000100);
    // The elapsed time is now negative, yet a look still happens and reads the new time.
    now -= 3600 * 1000;
    list.reloadIfChanged();
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "velocity");

    edit ("linear", 1500000200);
    // That look reset the last-look time, so 500 ms later is too soon and only 1000 ms later
    // reloads.
    now += 500;
    list.reloadIfChanged();
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "velocity");
    now += 500;
    list.reloadIfChanged();
    EXPECT_EQ (text (list, GlobalParamList::sliderMode), "linear");
}

TEST_F (GlobalParamListTest, IdentifierSettlesAfterOneLoadAndSave)
{
    // 0 and 100000000 map to positions 0 and 1 exactly, while the other values may move by float
    // rounding.
    for (const long long written : { 99999999LL, 12345677LL, 100000000LL, 0LL, 33554433LL })
    {
        SCOPED_TRACE (written);
        writeBytes (path(), "<Quorvane><id>" + std::to_string (written) + "</id></Quorvane>");

        GlobalParamList list;
        list.setFile ("global.conf");
        const auto first = std::stoll (text (list, GlobalParamList::id));

        // The value passes through a single-precision position in 0..1 of the range.
        const auto viaFloat = std::llround (static_cast<double> (static_cast<float> (static_cast<double> (written) / 1.0e8)) * 1.0e8);
        EXPECT_EQ (first, viaFloat);
        EXPECT_LE (std::llabs (first - written), 3);

        ASSERT_TRUE (list.save());
        GlobalParamList again;
        again.setFile ("global.conf");
        // A value that has already passed through float maps to itself, so a second load and save
        // changes nothing.
        EXPECT_EQ (std::stoll (text (again, GlobalParamList::id)), first);
    }
}
