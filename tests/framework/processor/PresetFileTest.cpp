/*
 * Tests how ParamController keeps user presets, the stored default and other settings in one
 * shared settings file. The fixture builds a controller around a manager from makeManager and a
 * clock it controls, then drives stores, deletes, selections and reloads. Each test checks both
 * the bank in memory and the XML bytes on disk. User slot 17 maps to element number 1000, slot 18
 * to 1001, and so on, while the default slot 0 maps to "1". The later groups cover edits made by
 * other processes and instances, failed writes, damaged files, and snap lists.
 */
#include "PresetTestSupport.h"

#include "framework/processor/ParamController.h"
#include "platform/Platform.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using namespace preset_test;

namespace
{
    // The fixture owns a scoped data folder, a fake clock value and the controller under test.
    // Members are destroyed in reverse order, so the controller always goes before the data folder
    // it writes into.
    class PresetFileTest : public ::testing::Test
    {
    protected:
        // Passes the released raw manager pointer, so the unique_ptr from makeManager no longer
        // owns it. The clock lambda reads `now` on every call, so tests move time by changing
        // `now`. Several controllers made here share the same clock.
        std::unique_ptr<ParamController> makeController()
        {
            // Every controller made here uses the same settings file name, so controllers in one
            // test share one file.
            auto c = std::make_unique<ParamController> (makeManager().release(), settingsFileName);
            c->setClock ([this] { return now; });
            return c;
        }

        // Each test starts with a fresh controller over the scoped data folder.
        void SetUp() override                   { controller = makeController(); }

        // The settings cache is process-wide; each test has its own data folder.
        void TearDown() override
        {
            // The controller is destroyed before the process-wide config is released, so nothing
            // still in use points at a released cache.
            controller.reset();
            ParamController::releaseConfig();
        }

        // The manager is owned by the current controller, so the reference is valid only until
        // `controller` is reset or replaced.
        ParamManager& manager()                 { return controller->getManager(); }
        // Returns the parameter at `index` in the current controller's manager.
        Parameter& p (int index)                { return manager().getParameterOrInvalid (index); }

        // Takes a plain value and converts it with the parameter's own normalisation before
        // setting it with undo. The first edit, for example, moves the clock from 1000 to 3000 and
        // then applies the change.
        void edit (int index, double value)
        {
            now += 2000;
            controller->setParameterWithUndo (index, p (index).valueToNormalised (value));
        }

        // Scopes the data folder for this test, so files written by one test do not reach the
        // next.
        testing_support::ScopedDataFolder dataFolder;
        // Starting value of the injected clock; edit() adds 2000 to it before each change.
        juce::uint32 now = 1000;
        std::unique_ptr<ParamController> controller;
    };

    // Returns attribute names in element order, so tests can check the order in which keys are
    // written.
    std::vector<juce::String> attributeNames (const juce::XmlElement& e)
    {
        std::vector<juce::String> names;

        for (int i = 0; i < e.getNumAttributes(); ++i)
            names.push_back (e.getAttributeName (i));

        return names;
    }

    // Counts every child of "presets", whatever its tag, whose _No_ text equals `number`. Returns
    // 0 when there is no presets element. Used to show that an element is reused and not
    // duplicated.
    int countPresetsNumbered (juce::XmlElement& root, const juce::String& number)
    {
        int n = 0;

        if (auto* presets = root.getChildByName ("presets"))
            for (auto* e : presets->getChildIterator())
                n += e->getStringAttribute ("_No_") == number ? 1 : 0;

        return n;
    }

    // Points the data folder somewhere that cannot be created: below a plain file.
    class UncreatableDataFolder
    {
    public:
        // Writes a plain file called "blocker" and points the override variable at a path beneath
        // it. A folder cannot be created under a file, so every settings write fails while this
        // object lives.
        UncreatableDataFolder()
        {
            blocker = folder.child ("blocker");
            writeBytes (juce::File (blocker), "not a folder");

            // Saves the current override value, if any, so the destructor can put it back.
            if (const char* old = std::getenv (platform::dataFolderOverrideVariable))
                previous = old;

            setenv (platform::dataFolderOverrideVariable, (blocker + "/Quorvane").c_str(), 1);
        }

        ~UncreatableDataFolder()
        {
            // Puts back the value saved by the constructor.
            setenv (platform::dataFolderOverrideVariable, previous.c_str(), 1);
        }

    private:
        // The temporary folder holding the blocker file lives as long as this object.
        testing_support::TempFolder folder;
        std::string blocker, previous;
    };

    // Stored value keys in parameter order. The first alias of "freq|frequency" is used, and
    // MasterBypass is absent because it is flagged NotStored.
    const char* const valueKeys[] = { "freq", "gain", "bw", "shape", "timing", "analyserIn" };
}

//==============================================================================
TEST_F (PresetFileTest, StoringSlot18WritesOneNumberedElementWithLogicalValues)
{
    // Starts from an existing file with CRLF line ends and another setting, which must survive the
    // preset write.
    writeBytes (settingsFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<Quorvane>\r\n  <rendering always_highest_quality=\"no\"/>\r\n</Quorvane>\r\n");
    // Gain and bandwidth are edited before the store, so the stored element carries these values.
    edit (gain, 4.5);
    edit (bw, 2.5);

    // Slot 18 is the second user slot, so its element number is 1000 + (18 - 17) = 1001.
    ASSERT_TRUE (controller->storeUserPreset (18, "Warm"));

    const auto root = readSettings();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "no");

    auto* presets = root->getChildByName ("presets");
    ASSERT_NE (presets, nullptr);
    ASSERT_EQ (presets->getNumChildElements(), 1);

    const auto* element = presets->getChildElement (0);
    EXPECT_EQ (element->getTagName(), "preset");

    // The expected order is number, then name, then the values in parameter order.
    std::vector<juce::String> expected { "_No_", "_Name_" };
    expected.insert (expected.end(), std::begin (valueKeys), std::end (valueKeys));
    EXPECT_EQ (attributeNames (*element), expected);
    EXPECT_EQ (element->getStringAttribute ("_No_"), "1001");
    EXPECT_EQ (element->getStringAttribute ("_Name_"), "Warm");
    // Display texts follow each parameter's format: gain keeps one decimal, bw uses precision 2
    // ("2.50"), and the choice is written by name.
    EXPECT_EQ (element->getStringAttribute ("gain"), "4.5");
    EXPECT_EQ (element->getStringAttribute ("bw"), "2.50");
    EXPECT_EQ (element->getStringAttribute ("shape"), "Bell");
    EXPECT_FALSE (element->hasAttribute ("MasterBypass"));

    // A single "logical" child repeats the values as numbers under the same keys.
    ASSERT_EQ (element->getNumChildElements(), 1);
    const auto* logical = element->getChildByName ("logical");
    ASSERT_NE (logical, nullptr);
    EXPECT_EQ (attributeNames (*logical), std::vector<juce::String> (std::begin (valueKeys), std::end (valueKeys)));
    EXPECT_EQ (logical->getStringAttribute ("freq"), "1000");
    EXPECT_NEAR (logical->getDoubleAttribute ("gain"), 4.5, 1e-5);

    // Storing selects the slot, takes the given name and leaves the preset unmodified.
    EXPECT_EQ (manager().getCurrentPreset(), 18);
    EXPECT_TRUE (manager().getPreset (18).used);
    EXPECT_EQ (controller->getCurrentPresetName(), "Warm");
    EXPECT_FALSE (manager().isCurrentPresetModified());
    EXPECT_NEAR (p (bw).getValue(), 2.5, 1e-5);
}

TEST_F (PresetFileTest, WrittenFileIsCrLfXmlWithDeclaration)
{
    edit (gain, 2.0);
    // The name holds &, quotes and angle brackets, so the writer must escape them for the file to
    // stay valid XML.
    ASSERT_TRUE (controller->storeUserPreset (17, "Bytes & \"quotes\" <ok>"));
    controller->setConfigValue ("rendering", "always_highest_quality", "yes");

    const auto bytes = readBytes (settingsFile());
    // rfind at position 0 checks that the file starts with the declaration and CRLF.
    EXPECT_EQ (bytes.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);

    // Every line feed in the file must follow a carriage return.
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            ASSERT_TRUE (i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
        }
    }

    // Runs the external xmllint tool, which must be installed, and expects exit status 0 for
    // well-formed XML.
    const auto command = "xmllint --noout '" + settingsFile().getFullPathName().toStdString() + "' 2>&1";
    EXPECT_EQ (std::system (command.c_str()), 0);

    // The settings store and the preset writer keep each other's content.
    const auto root = readSettings();
    // Slot 17 maps to element number "1000". The name must read back unchanged after escaping.
    EXPECT_EQ (findStoredPreset (*root, "1000")->getStringAttribute ("_Name_"), "Bytes & \"quotes\" <ok>");
    EXPECT_EQ (root->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "yes");
}

TEST_F (PresetFileTest, DeletedSlotIsFreeAgainAndItsElementIsReused)
{
    ASSERT_TRUE (controller->storeUserPreset (18, "First"));
    // The lowest free user slot is returned: 18 is taken, so 17 is free.
    EXPECT_EQ (controller->findFreeUserSlot(), 17);
    ASSERT_TRUE (controller->storeUserPreset (17, "Zero"));
    // With 17 and 18 both taken, the next free slot is 19.
    EXPECT_EQ (controller->findFreeUserSlot(), 19);

    controller->selectPreset (18);
    ASSERT_TRUE (controller->deleteCurrentUserPreset());

    auto root = readSettings();
    // Deleting marks the element with _Deleted_="1" and does not remove it.
    EXPECT_EQ (findStoredPreset (*root, "1001")->getStringAttribute ("_Deleted_"), "1");
    EXPECT_FALSE (manager().getPreset (18).used);
    // A freed slot falls back to its generated name: slot 18 is the second user slot, hence
    // USER002.
    EXPECT_EQ (manager().getPresetName (18), "USER002");
    EXPECT_EQ (manager().getCurrentPreset(), 17);        // where the user came from
    EXPECT_EQ (controller->findFreeUserSlot(), 18);

    controller->selectPreset (17);
    ASSERT_TRUE (controller->deleteCurrentUserPreset());
    EXPECT_EQ (controller->findFreeUserSlot(), 17);      // no live element has number 1000

    edit (timing, 40.0);
    // Storing slot 18 again reuses element 1001 and clears its deleted mark to "0".
    ASSERT_TRUE (controller->storeUserPreset (18, "Again"));
    root = readSettings();
    EXPECT_EQ (countPresetsNumbered (*root, "1001"), 1);
    EXPECT_EQ (findStoredPreset (*root, "1001")->getStringAttribute ("_Deleted_"), "0");
    EXPECT_EQ (findStoredPreset (*root, "1001")->getStringAttribute ("_Name_"), "Again");
    // Timing is written with one decimal, so 40 becomes "40.0".
    EXPECT_EQ (findStoredPreset (*root, "1001")->getStringAttribute ("timing"), "40.0");
    EXPECT_TRUE (manager().getPreset (18).used);
}

TEST_F (PresetFileTest, DeletingAPresetPurgesItsHistory)
{
    ASSERT_TRUE (controller->storeUserPreset (17, "Mine"));
    // Selecting 5 and then 17 makes 5 the preset that deletion returns to.
    controller->selectPreset (5);
    controller->selectPreset (17);
    edit (gain, 3.0);
    // Only 10 ticks pass before the second change, unlike the 2000 added by edit().
    now += 10;
    controller->setParameterWithUndo (bw, p (bw).valueToNormalised (4.0));
    controller->renameCurrentPreset ("Renamed");

    ASSERT_TRUE (controller->deleteCurrentUserPreset());

    EXPECT_EQ (manager().getCurrentPreset(), 5);
    EXPECT_FALSE (controller->canUndo());
    EXPECT_FALSE (controller->canRedo());
    EXPECT_FALSE (manager().isSelectable (17));
}

TEST_F (PresetFileTest, DeletingNeedsAUserPreset)
{
    // Slot 3 is a factory slot, so deletion is refused and the settings file is never created.
    controller->selectPreset (3);
    EXPECT_FALSE (controller->deleteCurrentUserPreset());
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (manager().getCurrentPreset(), 3);
}

TEST_F (PresetFileTest, FreeSlotSearchReadsOnlyLiveNumberedElements)
{
    struct Case { const char* what; std::string presets; int expected; };

    std::string allButLast, all;

    // Builds elements numbered 1000 to 1029, one for every user slot; allButLast marks the one
    // numbered 1029 as deleted.
    for (int n = 1000; n <= 1029; ++n)
    {
        const auto element = "<preset _No_=\"" + std::to_string (n) + "\"/>";
        all += element;
        allButLast += n == 1029 ? "<preset _No_=\"1029\" _Deleted_=\"1\"/>" : element;
    }

    // A _Deleted_ text of "yes" also counts as deleted. The "other tags" case expects 18, so the
    // upper-case PRESET element takes 1000 while the "thing" element does not take 1001. The only
    // free number, 1029, is slot 17 + 29 = 46, and when every number is taken the result is -1.
    const Case cases[] = {
        { "no presets element", "", 17 },
        { "first taken", "<presets><preset _No_=\"1000\"/></presets>", 18 },
        { "deleted", "<presets><preset _No_=\"1000\" _Deleted_=\"yes\"/></presets>", 17 },
        { "without number", "<presets><preset _Name_=\"x\"/></presets>", 17 },
        { "unparsable number", "<presets><preset _No_=\"abc\"/></presets>", 17 },
        { "factory and default numbers", "<presets><preset _No_=\"1\"/><preset _No_=\"5\"/></presets>", 17 },
        { "other tags", "<presets><PRESET _No_=\"1000\"/><thing _No_=\"1001\"/></presets>", 18 },
        { "only the last free", "<presets>" + allButLast + "</presets>", 46 },
        { "all taken", "<presets>" + all + "</presets>", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case rewrites the file, so the search reads the file on each call and not a cached
        // copy.
        writeBytes (settingsFile(), "<Quorvane>" + c.presets + "</Quorvane>");
        EXPECT_EQ (controller->findFreeUserSlot(), c.expected);
    }

    // Thirty user slots, 17 to 46.
    EXPECT_EQ (controller->getNumUserSlots(), 30);
}

//==============================================================================
TEST_F (PresetFileTest, StoredPresetsAreThereInTheNextSession)
{
    edit (gain, 4.5);
    ASSERT_TRUE (controller->storeUserPreset (17, "Mine"));
    edit (timing, 70.0);
    ASSERT_TRUE (controller->storeUserPreset (20, "Other"));
    controller->selectPreset (1);
    edit (bw, 2.0);
    ASSERT_TRUE (controller->saveAsDefaultPreset());
    // Destroying the controller ends the session; the next controller rebuilds its bank from the
    // file alone.
    controller.reset();

    controller = makeController();

    EXPECT_TRUE (manager().getPreset (17).used);
    EXPECT_EQ (controller->getPresetName (17), "Mine");
    EXPECT_EQ (controller->getPresetName (20), "Other");
    EXPECT_TRUE (manager().isSelectable (20));
    EXPECT_FALSE (manager().isSelectable (18));
    // Slots 17 and 20 are taken, so 18 is the lowest free one.
    EXPECT_EQ (controller->findFreeUserSlot(), 18);

    // The stored default is where a new instance starts.
    EXPECT_TRUE (manager().getPreset (0).used);
    EXPECT_NEAR (p (bw).getValue(), 2.0, 1e-5);
    // The default was saved while factory preset 1 ("Bright", freq 4.0 kHz) was selected, so a new
    // instance starts with 4000 Hz.
    EXPECT_NEAR (p (freq).getValue(), 4000.0, 1e-5);
    EXPECT_FALSE (manager().isCurrentPresetModified());

    controller->selectPreset (17);
    EXPECT_NEAR (p (gain).getValue(), 4.5, 1e-5);
    EXPECT_FALSE (manager().isCurrentPresetModified());   // compared with what is stored

    edit (gain, 0.0);
    EXPECT_TRUE (controller->isCurrentPresetModified());
    // Resetting reloads the stored values, so gain returns to 4.5.
    controller->resetToOriginalState();
    EXPECT_NEAR (p (gain).getValue(), 4.5, 1e-5);
    EXPECT_FALSE (controller->isCurrentPresetModified());

    // Slots 18 and 19 are unused and skipped, so the next preset after 17 is 20.
    EXPECT_TRUE (controller->selectNextPreset());
    EXPECT_EQ (manager().getCurrentPreset(), 20);
    EXPECT_NEAR (p (timing).getValue(), 70.0, 1e-5);
}

TEST_F (PresetFileTest, StoredPresetsSurviveAStateRestore)
{
    ASSERT_TRUE (controller->storeUserPreset (19, "Kept"));
    // Clears the names-changed flag so the later check sees only what the restore raised.
    manager().takePresetNamesChanged();

    juce::XmlElement state ("WQXVelunor");
    state.setAttribute ("gain", "2.0");
    // The state carries only gain; the test then checks that stored presets are reloaded and the
    // current preset becomes 0.
    controller->restoreState (&state, "WQXVelunor");

    EXPECT_EQ (manager().getCurrentPreset(), 0);
    EXPECT_TRUE (manager().getPreset (19).used);
    EXPECT_EQ (controller->getPresetName (19), "Kept");
    // The restore raises the names-changed flag again.
    EXPECT_TRUE (manager().takePresetNamesChanged());
    EXPECT_NEAR (p (gain).getValue(), 2.0, 1e-5);
}

TEST_F (PresetFileTest, StoringAUserPresetKeepsAStoredDefault)
{
    edit (bw, 2.0);
    ASSERT_TRUE (controller->saveAsDefaultPreset());
    edit (bw, 3.0);                                      // the default is left modified

    ASSERT_TRUE (controller->storeUserPreset (17, "New"));

    EXPECT_TRUE (manager().getPreset (0).used);
    // The default keeps the stored 2.0; the modified 3.0 goes only into slot 17.
    EXPECT_NEAR (manager().getPreset (0).getValue (bw), 2.0, 1e-5);
    EXPECT_NEAR (manager().getPreset (17).getValue (bw), 3.0, 1e-5);

    const auto root = readSettings();
    // Passing "0" as the fallback treats a missing _Deleted_ attribute as not deleted.
    EXPECT_EQ (findStoredPreset (*root, "1")->getStringAttribute ("_Deleted_", "0"), "0");

    controller->selectPreset (0);
    EXPECT_NEAR (p (bw).getValue(), 2.0, 1e-5);
    EXPECT_FALSE (manager().isCurrentPresetModified());
}

TEST_F (PresetFileTest, RevertingTheDefaultMarksItDeletedAndCanBeUndone)
{
    edit (bw, 2.0);
    ASSERT_TRUE (controller->saveAsDefaultPreset());
    ASSERT_TRUE (controller->revertDefaultPresetToFactory());

    EXPECT_EQ (findStoredPreset (*readSettings(), "1")->getStringAttribute ("_Deleted_"), "1");
    EXPECT_FALSE (manager().getPreset (0).used);
    // Reverting loads the factory "Default" values, where bw is 1.0.
    EXPECT_NEAR (p (bw).getValue(), 1.0, 1e-5);
    EXPECT_EQ (controller->getUndoDescription(), "Restore \"Default\" preset values");

    // Undo brings back the parameter values only. The file keeps the default marked deleted, so
    // the next instance starts at 1.0.
    ASSERT_TRUE (controller->undo());
    EXPECT_NEAR (p (bw).getValue(), 2.0, 1e-5);

    controller.reset();
    controller = makeController();
    EXPECT_FALSE (manager().getPreset (0).used);
    EXPECT_NEAR (p (bw).getValue(), 1.0, 1e-5);
}

TEST_F (PresetFileTest, OverwritingTheCurrentUserPreset)
{
    ASSERT_TRUE (controller->storeUserPreset (17, "Mine"));
    edit (gain, -5.0);
    // A rename alone also counts as a modification of the current preset.
    controller->renameCurrentPreset ("Mine 2");
    ASSERT_TRUE (controller->isCurrentPresetModified());

    ASSERT_TRUE (controller->saveCurrentPreset());
    EXPECT_FALSE (controller->isCurrentPresetModified());

    const auto root = readSettings();
    // Saving overwrites element 1000 in place instead of adding a second one.
    EXPECT_EQ (countPresetsNumbered (*root, "1000"), 1);
    EXPECT_EQ (findStoredPreset (*root, "1000")->getStringAttribute ("_Name_"), "Mine 2");
    EXPECT_EQ (findStoredPreset (*root, "1000")->getStringAttribute ("gain"), "-5.0");
}

//==============================================================================
TEST_F (PresetFileTest, AnotherProcessesEditBetweenTwoWritesIsKept)
{
    ASSERT_TRUE (controller->storeUserPreset (17, "Ours"));

    // Another instance, in another process, adds its preset and a setting of its own.
    auto root = readSettings();
    // Simulates another process: it adds a preset numbered 1005 and a ui_scale setting straight
    // into the file.
    auto* theirs = root->getChildByName ("presets")->createNewChildElement ("preset");
    theirs->setAttribute ("_No_", "1005");
    theirs->setAttribute ("_Name_", "Theirs");
    theirs->setAttribute ("gain", "-9.0");
    root->createNewChildElement ("ui_scale")->setAttribute ("scale", "125");
    writeBytes (settingsFile(), root->toString().toStdString());

    // The foreign element does not take number 1001, so slot 18 is still free.
    EXPECT_EQ (controller->findFreeUserSlot(), 18);
    ASSERT_TRUE (controller->storeUserPreset (18, "Ours too"));
    EXPECT_EQ (controller->findFreeUserSlot(), 19);

    root = readSettings();
    EXPECT_EQ (findStoredPreset (*root, "1000")->getStringAttribute ("_Name_"), "Ours");
    EXPECT_EQ (findStoredPreset (*root, "1001")->getStringAttribute ("_Name_"), "Ours too");
    EXPECT_EQ (findStoredPreset (*root, "1005")->getStringAttribute ("_Name_"), "Theirs");
    EXPECT_EQ (root->getChildByName ("ui_scale")->getStringAttribute ("scale"), "125");

    // A later settings write in this process keeps every preset as well.
    controller->setConfigValue ("rendering", "always_highest_quality", "yes");
    root = readSettings();
    EXPECT_NE (findStoredPreset (*root, "1005"), nullptr);
    EXPECT_NE (findStoredPreset (*root, "1001"), nullptr);

    // And their preset is there for the next instance.
    auto next = makeController();
    // Number 1005 maps to slot 17 + 5 = 22.
    EXPECT_EQ (next->getPresetName (22), "Theirs");
    EXPECT_DOUBLE_EQ (next->getManager().getPreset (22).getValue (gain), -9.0);
}

TEST_F (PresetFileTest, TwoInstancesShareTheFile)
{
    auto second = makeController();

    ASSERT_TRUE (controller->storeUserPreset (controller->findFreeUserSlot(), "One"));
    // The second controller reads the file, so it sees slot 17 taken by the first.
    const int slot = second->findFreeUserSlot();
    EXPECT_EQ (slot, 18);
    ASSERT_TRUE (second->storeUserPreset (slot, "Two"));

    const auto root = readSettings();
    EXPECT_NE (findStoredPreset (*root, "1000"), nullptr);
    EXPECT_NE (findStoredPreset (*root, "1001"), nullptr);
}

// A settings file replaced or changed by someone else (an import, a deletion of the data folder,
// another instance) is followed: an imported file may carry an older time than the one it
// replaced, so any change of time or size counts.
TEST_F (PresetFileTest, StoredPresetsFollowTheFileWhenSomeoneElseChangesIt)
{
    // The same file that settingsFile() names, held once so its time can be read and set.
    const juce::File file (getLocalDataPath (settingsFileName));
    edit (gain, 4.5);
    ASSERT_TRUE (controller->storeUserPreset (17, "Mine"));
    ASSERT_TRUE (controller->storeUserPreset (18, "Other"));
    ASSERT_TRUE (controller->storeUserPreset (19, "Third"));

    // Unsaved edits of slot 19, left behind in the bank by selecting another preset.
    edit (timing, 33.0);
    controller->selectPreset (2);
    ASSERT_TRUE (manager().getPreset (19).modified);

    // The first call absorbs the writes already made; after it, with no outside change, the call
    // returns false.
    controller->followStoredPresets();
    manager().takePresetNamesChanged();
    EXPECT_FALSE (controller->followStoredPresets());

    // This controller's own writes leave the bank as it is.
    ASSERT_TRUE (controller->storeUserPreset (20, "Fourth"));
    controller->selectPreset (2);
    controller->followStoredPresets();
    // After the controller's own write, following the file keeps the unsaved 33.0 in slot 19.
    EXPECT_NEAR (manager().getPreset (19).getValue (timing), 33.0, 1e-5);

    // Same size, an hour older: "Mine" became "Mind".
    const auto time = file.getLastModificationTime();
    // Swapping "Mine" for "Mind" keeps the size, and the time is set back an hour. The change is
    // still followed and reported.
    ASSERT_TRUE (file.replaceWithText (file.loadFileAsString().replace ("\"Mine\"", "\"Mind\"")));
    ASSERT_TRUE (file.setLastModificationTime (time - juce::RelativeTime::hours (1)));
    manager().takePresetNamesChanged();
    EXPECT_TRUE (controller->followStoredPresets());
    EXPECT_EQ (controller->getPresetName (17), "Mind");
    EXPECT_TRUE (manager().takePresetNamesChanged());
    // Reloading names does not discard the unsaved edit in slot 19.
    EXPECT_NEAR (manager().getPreset (19).getValue (timing), 33.0, 1e-5);

    // Another instance deletes a preset: it goes here too and cannot be selected.
    {
        // The other controller is destroyed at the end of this block, after its deletion has been
        // written.
        auto other = makeController();
        other->selectPreset (18);
        ASSERT_TRUE (other->deleteCurrentUserPreset());
    }

    EXPECT_TRUE (controller->followStoredPresets());
    EXPECT_FALSE (manager().getPreset (18).used);
    EXPECT_FALSE (manager().isSelectable (18));
    EXPECT_TRUE (manager().isSelectable (19));

    // The data folder deleted: every stored preset goes but the current one, which keeps its
    // values until it is reset.
    controller->selectPreset (17);
    // The current preset keeps its live values when the file disappears, so gain must stay exactly
    // as it was.
    const auto gainBefore = p (gain).getValue();
    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (controller->followStoredPresets());

    for (const int slot : { 18, 19, 20 })
        EXPECT_FALSE (manager().isSelectable (slot)) << slot;

    EXPECT_EQ (manager().getCurrentPreset(), 17);
    EXPECT_EQ (p (gain).getValue(), gainBefore);
    // Once the missing file has been followed, nothing further changes.
    EXPECT_FALSE (controller->followStoredPresets());
}

//==============================================================================
TEST_F (PresetFileTest, AFailedWriteIsReportedAndNothingIsMarkedSaved)
{
    // The controller is destroyed first, so the next one is built while the override below is
    // active.
    controller.reset();

    UncreatableDataFolder nowhere;
    controller = makeController();
    controller->selectPreset (2);
    edit (gain, 3.0);

    // The failed store leaves the current preset, the slot's used flag and its generated name as
    // they were.
    EXPECT_FALSE (controller->storeUserPreset (17, "Lost"));
    EXPECT_EQ (manager().getCurrentPreset(), 2);
    EXPECT_FALSE (manager().getPreset (17).used);
    EXPECT_EQ (manager().getPresetName (17), "USER001");
    EXPECT_NEAR (p (gain).getValue(), 3.0, 1e-5);

    EXPECT_FALSE (controller->saveCurrentPreset());
    EXPECT_TRUE (controller->isCurrentPresetModified());

    // Saving the default fails too, and slot 0 stays unused.
    EXPECT_FALSE (controller->saveAsDefaultPreset());
    EXPECT_FALSE (manager().getPreset (0).used);
    EXPECT_EQ (manager().getCurrentPreset(), 2);

    // Nothing was written, so slot 17 is still reported free.
    EXPECT_EQ (controller->findFreeUserSlot(), 17);
}

TEST_F (PresetFileTest, BadSettingsFilesLeavePresetsOnDefaultsAndAreNeverOverwritten)
{
    const std::string valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quorvane>\r\n"
                              "  <presets>\r\n    <preset _No_=\"1000\" _Name_=\"Stored\" gain=\"5.0\"/>\r\n"
                              "  </presets>\r\n</Quorvane>\r\n";

    // Nested entities: "a" is 10 characters, and each later letter repeats the one before ten
    // times. Full expansion of "j" would be 10^10 characters.
    std::string entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE Quorvane [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (int i = 1; i < 10; ++i)
    {
        std::string expansion;

        for (int k = 0; k < 10; ++k)
            expansion += "&" + std::string (1, (char) ('a' + i - 1)) + ";";

        entities += "<!ENTITY " + std::string (1, (char) ('a' + i)) + " \"" + expansion + "\">\n";
    }
    entities += "]>\n<Quorvane><presets><preset _No_=\"1000\" _Name_=\"&j;\"/></presets></Quorvane>\n";

    // A 5 MiB comment makes the file very large.
    std::string large = "<Quorvane><presets><preset _No_=\"1000\" _Name_=\"Big\"/></presets><!--";
    large += std::string (5 * 1024 * 1024, 'x');
    large += "--></Quorvane>";

    // Only an empty or blank file is treated as absent and may be written; every other case must
    // stay untouched.
    struct Case { const char* what; std::string bytes; bool writable; };
    const Case cases[] = {
        { "empty", "", true },
        { "blank", "  \r\n\t\r\n", true },
        { "truncated", valid.substr (0, valid.size() / 2), false },
        { "not XML", "just some text", false },
        { "foreign root", "<?xml version=\"1.0\"?><OtherProduct><presets><preset _No_=\"1000\" _Name_=\"Foreign\"/></presets></OtherProduct>", false },
        { "entities", entities, false },
        { "very large", large, false },
        { "binary", std::string ("\x00\xff\xfe<Quorvane>", 13), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (settingsFile(), c.bytes);

        const auto started = std::chrono::steady_clock::now();
        controller = makeController();
        // Loading any of these files must finish within five seconds.
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));

        // No user slot may be filled from a bad file.
        for (int i = manager().getFactoryCount(); i < manager().getNumPresets(); ++i)
            ASSERT_FALSE (manager().getPreset (i).used) << i;

        // Gain stays at the factory "Default" value of -1.0.
        EXPECT_NEAR (p (gain).getValue(), -1.0, 1e-5);
        EXPECT_EQ (controller->findFreeUserSlot(), 17);

        EXPECT_EQ (controller->storeUserPreset (17, "New"), c.writable);
        EXPECT_EQ (manager().getPreset (17).used, c.writable);

        if (! c.writable)
        {
            // The file must still hold exactly the original bytes after each refused write.
            EXPECT_TRUE (readBytes (settingsFile()) == c.bytes);
            EXPECT_FALSE (controller->saveAsDefaultPreset());
            EXPECT_FALSE (controller->revertDefaultPresetToFactory());
            EXPECT_TRUE (readBytes (settingsFile()) == c.bytes);
        }
        else
        {
            EXPECT_NE (findStoredPreset (*readSettings(), "1000"), nullptr);
        }

        controller.reset();
        // Each case starts without a controller and without a file.
        settingsFile().deleteFile();
    }
}

TEST_F (PresetFileTest, ResetWithAnUnreadableFileKeepsTheStoredPreset)
{
    edit (gain, 4.5);
    ASSERT_TRUE (controller->storeUserPreset (17, "Mine"));
    edit (gain, 0.0);

    writeBytes (settingsFile(), "<Quorvane><presets>");   // broken by someone else
    // Resetting with an unreadable file keeps the bank as it was and does not rewrite the file.
    controller->resetToOriginalState();

    EXPECT_TRUE (manager().getPreset (17).used);
    EXPECT_EQ (controller->getCurrentPresetName(), "Mine");
    EXPECT_NEAR (p (gain).getValue(), 4.5, 1e-5);
    EXPECT_EQ (readBytes (settingsFile()), "<Quorvane><presets>");

    // With the file gone the preset is gone too.
    settingsFile().deleteFile();
    // With the file gone, reset frees slot 17 and its name reverts to USER001.
    controller->resetToOriginalState();
    EXPECT_FALSE (manager().getPreset (17).used);
    EXPECT_EQ (controller->getCurrentPresetName(), "USER001");
}

//==============================================================================
TEST_F (PresetFileTest, MissingSnapListsAreStoredAndStoredOnesLoaded)
{
    // The file holds lists under the alias "frequency" and under "bw"; storing must add only the
    // missing ones.
    writeBytes (settingsFile(), "<Quorvane><snap frequency=\"20,200,2000\" bw=\"0.5,5\"/></Quorvane>");

    controller->storeMissingSnapLists();

    auto root = readSettings();
    auto* snap = root->getChildByName ("snap");
    ASSERT_NE (snap, nullptr);
    EXPECT_FALSE (snap->hasAttribute ("freq"));       // its alternative key is there
    EXPECT_EQ (snap->getStringAttribute ("bw"), "0.5,5");
    EXPECT_EQ (snap->getStringAttribute ("gain"), p (gain).getSnapValuesText());
    EXPECT_EQ (snap->getStringAttribute ("timing"), p (timing).getSnapValuesText());
    EXPECT_FALSE (snap->hasAttribute ("shape"));      // choices have no snap list

    // A stored list wins over the given text, so bw keeps 0.5 and 5.
    controller->loadSnapList (bw, "1,2,3");
    EXPECT_TRUE (p (bw).getSnapValues().contains (0.5));
    EXPECT_TRUE (p (bw).getSnapValues().contains (5.0));

    // The list stored under the alias "frequency" is used for freq.
    controller->loadSnapList (freq, "100,1000");
    EXPECT_TRUE (p (freq).getSnapValues().contains (200.0));

    writeBytes (settingsFile(), "<Quorvane/>");
    // With no snap element in the file, the given list is used.
    controller->loadSnapList (bw, "1,2,3");
    EXPECT_TRUE (p (bw).getSnapValues().contains (2.0));
    EXPECT_FALSE (p (bw).getSnapValues().contains (0.5));

    writeBytes (settingsFile(), "broken");
    // A broken file is never overwritten by the snap list store.
    controller->storeMissingSnapLists();
    EXPECT_EQ (readBytes (settingsFile()), "broken");
}
