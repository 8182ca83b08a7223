/*
 * Drives the editor's user actions through the entry points its own widgets and listeners call:
 * context-menu building and item ids, action-listener message strings, toolbar button clicks, key
 * presses, pastes and slider drags. Each test gets a fresh editor with its frames stopped.
 * Parameter edits go through the processor as an editor control would send them. Outcomes are read
 * back from the processor's param controller, the editor's state text, dialog and banner pointers,
 * and a fake desktop object that records clipboard writes and opened links. Two helper structs
 * derive from dialog classes only to form member pointers, which the tests then apply to the real
 * dialog objects.
 */
#include "EditorTestSupport.h"
#include "FakeDesktopServices.h"
#include "support/MenuRows.h"

#include "framework/editor/DynamicHelpOverlay.h"
#include "framework/editor/PresetOverlays.h"
#include "framework/editor/SettingsOverlay.h"
#include "framework/editor/SharePresetOverlay.h"
#include "framework/processor/SettingsFiles.h"
#include "product/dsp/ProductParameters.h"
#include "support/DesktopWindows.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace editor_test;
using testing_support::MenuRow;

namespace
{
    // The settings page's controls, reached the way the page's own handlers reach them.
    struct PageControls : public SettingsOverlay
    {
        // Naming a protected member through a derived class makes taking its address legal here.
        // The resulting pointer has SettingsOverlay as its class, so `page->*PageControls::x`
        // works on the real settings page.
        static constexpr auto linear = &PageControls::linearToggle;
        static constexpr auto velocity = &PageControls::velocityToggle;
        static constexpr auto mouse = &PageControls::mouseToggle;
        static constexpr auto sensitivity = &PageControls::sensitivitySlider;
        static constexpr auto scale100 = &PageControls::scale100Toggle;
        static constexpr auto scale125 = &PageControls::scale125Toggle;
        static constexpr auto scale150 = &PageControls::scale150Toggle;
        static constexpr auto autoCheck = &PageControls::autoCheckToggle;
        static constexpr auto highestQuality = &PageControls::highestQualityToggle;
    };

    // Same member-pointer technique for the user-preset naming dialog's text editor and confirm
    // button.
    struct NamingControls : public AddUserPresetOverlay
    {
        static constexpr auto name = &NamingControls::nameEditor;
        static constexpr auto confirmButtonOf = &NamingControls::confirmButton;
    };

    // Combines the GoogleTest fixture with EditorFixture, which supplies `processor`, `makeEditor`
    // and the `stored` lookup used below.
    class EditorActionsTest : public testing::Test, public EditorFixture
    {
    protected:
        void SetUp() override
        {
            TestEditor::Options options;
            options.updateServiceAddress = "http://127.0.0.1:9/version";   // refused at once
            editor = makeEditor (options);
            // With frames stopped, no tick runs between test steps. Tests that need a frame call
            // `tick` themselves, as the A/B test does.
            editor->stopFrames();
        }

        void TearDown() override
        {
            // The preset-file test resets the editor and calls SetUp again mid-test. This reset
            // makes sure whichever editor exists last is gone before the fixture's processor.
            editor.reset();
        }

        ParamController& controller()                   { return processor->getParamController(); }
        // Returns the plain (unnormalised) value, so the tests compare against values such as -2.0
        // directly.
        double value (int index)                        { return controller().getValue (index); }

        // Converts a plain value to normalised through the parameter's own range, then sends it as
        // an editor control does. Such an edit lands in the undo history, as the undo/redo test
        // relies on.
        void set (int index, double plain)
        {
            processor->setParameterFromEditor (index, controller().getManager().getParameterOrInvalid (index)
                                                              .valueToNormalised (plain));
        }

        juce::String dialogTitle()
        {
            return editor->windowOverlay != nullptr ? editor->windowOverlay->getTitle() : juce::String ("<none>");
        }

        // Names the preset in the naming dialog shown and confirms it, as the user does.
        void confirmName (const juce::String& name)
        {
            // The cast yields null when the window holds a different dialog. The ASSERT then
            // returns from this helper only, and the calling test carries on.
            auto* dialog = dynamic_cast<AddUserPresetOverlay*> (editor->windowOverlay);
            ASSERT_NE (dialog, nullptr);
            (dialog->*NamingControls::name).setText (name);
            // Clicks the confirm button directly. The delivery that follows runs anything the
            // click posted, so callers can check the result right away.
            dialog->buttonClicked (&(dialog->*NamingControls::confirmButtonOf));
            testing_support::deliverPostedMessages();
        }

        // True only when the current index lies in the user range and that slot is marked used. A
        // factory preset or an empty user slot gives false.
        bool isUsedUserPresetCurrent()
        {
            auto& manager = controller().getManager();
            const int current = manager.getCurrentPreset();
            return manager.isUserIndex (current) && manager.getPreset (current).used;
        }

        testing_support::FakeDesktopServices desktop;
        std::unique_ptr<TestEditor> editor;
    };
}

//==============================================================================
TEST_F (EditorActionsTest, ContextMenuListsScaleInstanceAndStateItems)
{
    processor->setInstanceName ("Drums", false);

    // Each scale must tick exactly its own row among ids 20–22 and leave the other two unticked.
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);

        // Stands in for the host's menu. Its item must stay first, with the editor's rows appended
        // after it.
        juce::PopupMenu given;
        given.addItem (1234, "Own item");
        const auto rows = testing_support::menuRows (editor->buildContextMenu (given));

        // Id 0 rows are the header and the two separators. Ids 20–22 choose a scale, 99 is the
        // instance row and 5–7 are the state actions.
        const std::vector<MenuRow> expected {
            { 1234, "Own item" },
            { 0, "User Interface Scale", false, true, true },
            { 20, "100%", scale == 1.0f },
            { 21, "125%", scale == 1.25f },
            { 22, "150%", scale == 1.5f },
            { 0, {}, false, true, false, true },
            { 99, "Instance: Drums" },
            { 0, {}, false, true, false, true },
            { 5, "Copy State (Ctrl+C)" },
            { 6, "Paste State (Ctrl+V)" },
            { 7, "Share State..." },
        };

        // Stops before the loop can index past the shorter list.
        ASSERT_EQ (rows.size(), expected.size());

        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (rows[i].id, expected[i].id);
            EXPECT_EQ (rows[i].text, expected[i].text);
            EXPECT_EQ (rows[i].ticked, expected[i].ticked);
            EXPECT_EQ (rows[i].enabled, expected[i].enabled);
            EXPECT_EQ (rows[i].header, expected[i].header);
            EXPECT_EQ (rows[i].separator, expected[i].separator);
        }
    }

    // With the scale menu off and an empty host menu, the header, the three scale rows and their
    // separator go. That leaves the instance row, one separator and three state rows: 5 rows,
    // starting with id 99.
    editor->showScaleMenu = false;
    const auto rows = testing_support::menuRows (editor->buildContextMenu ({}));
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows.front().id, 99);
    EXPECT_EQ (rows.size(), 5u);
}

TEST_F (EditorActionsTest, RightClickOpensTheMenuOnlyWhileEnabled)
{
    // A real window peer with input focus is needed for a popup menu to open at all.
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A user's right-click finds the window active. A menu of a process that holds no input
    // focus closes itself at its first timer tick, which a loaded machine lets come before the
    // checks below.
    editor->toFront (true);
    // Waits up to five seconds for focus. The test fails rather than running its checks without
    // it.
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); },
                                                    std::chrono::seconds (5)));

    // The menu comes up from a message the press posts.
    editor->setEnabled (false);
    // JUCE's dismissAllActiveMenus reports whether any menu was open. False here means the right
    // press on a disabled editor opened nothing.
    editor->mouseDown (testing_support::makeMouseEvent (*editor, { 100.0f, 100.0f }, right));
    testing_support::deliverPostedMessages();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    editor->setEnabled (true);
    // A left press on an enabled editor must not open the menu either.
    editor->mouseDown (testing_support::makeMouseEvent (*editor, { 100.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier));
    testing_support::deliverPostedMessages();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // Snapshot taken so the test can prove that dismissing the menu changed nothing.
    const auto before = editor->getStateText();
    editor->mouseDown (testing_support::makeMouseEvent (*editor, { 100.0f, 100.0f }, right));
    testing_support::deliverPostedMessages();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // Dismissed: item 0 reaches the editor and does nothing.
    testing_support::deliverPostedMessages();
    EXPECT_EQ (editor->getStateText(), before);
    // No dialog opened as a side effect of the dismissed menu.
    EXPECT_EQ (editor->getDialogWindow(), nullptr);
}

TEST_F (EditorActionsTest, MenuItemsOpenTheirDialogsOrAct)
{
    // Each chosen id replaces the dialog in the window, so every title is checked right after its
    // own choice.
    const struct
    {
        int id;
        const char* title;
    } dialogs[] {
        { 2, "CREATE USER PRESET" },
        { 3, "OVERWRITE USER PRESET" },
        { 4, "DELETE USER PRESET" },
        { 7, "SHARE PRESET" },
        { 8, "OVERWRITE DEFAULT PRESET" },
        { 9, "REVERT DEFAULT PRESET" },
        { 99, "RENAME INSTANCE" },
    };

    for (const auto& d : dialogs)
    {
        SCOPED_TRACE (d.id);
        editor->menuItemChosen (d.id);
        EXPECT_EQ (dialogTitle(), d.title);
    }

    // The share dialog shows the state as it was when chosen.
    editor->menuItemChosen (7);
    auto* share = dynamic_cast<SharePresetOverlay*> (editor->windowOverlay);
    ASSERT_NE (share, nullptr);
    // The share code is the full state text at the moment item 7 was chosen.
    EXPECT_EQ (share->buildShareCode(), editor->getStateText());

    // The list ends on id 20, so the scale is back at 1.0 for the ignored-id checks below.
    const struct
    {
        int id;
        float scale;
    } scales[] { { 21, 1.25f }, { 22, 1.5f }, { 20, 1.0f } };

    for (const auto& s : scales)
    {
        editor->menuItemChosen (s.id);
        EXPECT_EQ (editor->getScale(), s.scale);
    }

    // Moves the state away from the preset, so item 1's effect can be seen.
    set (ProductParameter::range, -9.0);
    const auto edited = editor->getStateText();

    // Zero, gaps between known ids (10, 23, 98, 100) and a large number must leave both the state
    // and the scale unchanged.
    for (const int ignored : { 0, 10, 23, 98, 100, 60000 })
    {
        SCOPED_TRACE (ignored);
        editor->menuItemChosen (ignored);
        EXPECT_EQ (editor->getStateText(), edited);
        EXPECT_EQ (editor->getScale(), 1.0f);
    }

    // Item 1 replaces the edited state and leaves the current preset unmodified.
    editor->menuItemChosen (1);
    EXPECT_NE (editor->getStateText(), edited);
    EXPECT_FALSE (controller().isCurrentPresetModified());
}

TEST_F (EditorActionsTest, SettingsMessagesTakeThePagesControlsOnlyWhileThePageIsShown)
{
    // Opens the page the way the toolbar does, then fetches it from the window's overlay.
    auto* page = [this]
    {
        editor->buttonClicked (&editor->settingsButton);
        return dynamic_cast<SettingsOverlay*> (editor->windowOverlay);
    }();

    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getTitle(), "SETTINGS");

    (page->*PageControls::scale125).setToggleState (true, juce::dontSendNotification);
    // The controls were set without notification, so only this message carries the change to the
    // editor. The scale radio then reads 125%, giving 1.25.
    editor->actionListenerCallback ("changeSettings_scale");
    EXPECT_EQ (editor->getScale(), 1.25f);

    (page->*PageControls::linear).setToggleState (true, juce::dontSendNotification);
    (page->*PageControls::velocity).setToggleState (false, juce::dontSendNotification);
    // Linear on with velocity off is read back below as slider mode 1 in the global parameters.
    editor->actionListenerCallback ("changeSettings_sliderMode");

    (page->*PageControls::sensitivity).setValue (37.0, juce::dontSendNotification);
    editor->actionListenerCallback ("changeSettings_mouseSensitivity");

    (page->*PageControls::autoCheck).setToggleState (true, juce::dontSendNotification);
    editor->actionListenerCallback ("changeSettings_checkForUpdate");

    (page->*PageControls::mouse).setToggleState (true, juce::dontSendNotification);
    // Cleared first, so the check below proves that this one message set it.
    editor->sliderSettingsChanged = false;
    editor->actionListenerCallback ("changeSettings_sliderIncrementMode");
    // With the mouse toggle on, the stored increment mode reads "0".
    EXPECT_EQ (stored ("sliderIncrement", "mode"), "0");
    EXPECT_TRUE (editor->sliderSettingsChanged);

    (page->*PageControls::highestQuality).setToggleState (true, juce::dontSendNotification);
    editor->actionListenerCallback ("changeSettings_useHighestQualityRendering");
    EXPECT_TRUE (processor->isAlwaysHighestQuality());

    // The global settings reached the file that every instance reads.
    {
        // A fresh processor reads the global settings at construction, so its values show what the
        // messages wrote.
        WqxHalcyraAudioProcessor other;
        auto& globals = other.getGlobalParams();
        EXPECT_EQ (globals.getParameterOrInvalid (GlobalParamList::sliderMode).getIntValue(), 1);
        EXPECT_EQ (globals.getParameterOrInvalid (GlobalParamList::mouseSensitivity).getIntValue(), 37);
        EXPECT_EQ (globals.getParameterOrInvalid (GlobalParamList::checkForUpdate).getIntValue(), 1);
        EXPECT_EQ (globals.getParameterOrInvalid (GlobalParamList::showUpdateNotifications).getIntValue(), 1);
    }

    // Another dialog in the window: the settings messages do nothing.
    editor->menuItemChosen (2);
    editor->actionListenerCallback ("changeSettings_sliderMode");
    editor->actionListenerCallback ("changeSettings_scale");
    EXPECT_EQ (editor->getScale(), 1.25f);
    EXPECT_EQ (stored ("sliderIncrement", "mode"), "0");
}

TEST_F (EditorActionsTest, PresetDialogsStoreRenameAndDeleteUserPresets)
{
    // Gives the new preset values that differ from the default.
    set (ProductParameter::range, -4.0);
    editor->menuItemChosen (2);
    confirmName ("Kick");

    // Confirming closes the dialog and makes the new used user slot current.
    EXPECT_EQ (editor->getDialogWindow(), nullptr);
    ASSERT_TRUE (isUsedUserPresetCurrent());
    EXPECT_EQ (controller().getCurrentPresetName(), "Kick");

    // Overwrite on a current user preset stores the state under the new name and clears the
    // modified flag.
    editor->menuItemChosen (3);
    confirmName ("Snare");
    EXPECT_EQ (controller().getCurrentPresetName(), "Snare");
    EXPECT_FALSE (controller().isCurrentPresetModified());

    {
        // Stored in the settings file: a new instance finds it.
        WqxHalcyraAudioProcessor other;
        EXPECT_TRUE (other.getParamController().isPresetNameInUse ("Snare"));
    }

    // The delete message acts on the current user preset with no dialog step, clearing its slot
    // and freeing its name.
    editor->actionListenerCallback ("deleteUserPresetOverlay_delete");
    EXPECT_FALSE (isUsedUserPresetCurrent());
    EXPECT_FALSE (controller().isPresetNameInUse ("Snare"));
}

TEST_F (EditorActionsTest, OverwriteDoesNothingToAFactoryPreset)
{
    // Index 3 is a factory preset. The overwrite dialog still opens for it, but confirming it
    // changes no name and stores nothing.
    controller().selectPreset (3);
    const auto name = controller().getCurrentPresetName();

    editor->menuItemChosen (3);
    confirmName ("Renamed");

    EXPECT_EQ (controller().getCurrentPresetName(), name);
    EXPECT_FALSE (controller().isPresetNameInUse ("Renamed"));
}

TEST_F (EditorActionsTest, DefaultStateIsSavedAndRevertedByItsMessages)
{
    set (ProductParameter::range, -5.0);
    // Stores the current state in slot 0, marks that slot used and makes it current.
    editor->actionListenerCallback ("overwriteDefaultPresetOverlay_overwrite");
    EXPECT_TRUE (controller().getManager().getPreset (0).used);
    EXPECT_EQ (controller().getCurrentPresetIndex(), 0);

    // Revert clears slot 0's used mark and reloads values, so range no longer reads -5.
    editor->actionListenerCallback ("revertDefaultPresetOverlay_revert");
    EXPECT_FALSE (controller().getManager().getPreset (0).used);
    EXPECT_NE (value (ProductParameter::range), -5.0);
}

// Every preset operation that cannot write the settings file says so in the same words; the
// file here is one that must not be overwritten (it cannot be read), which refuses every write.
TEST_F (EditorActionsTest, EveryPresetOperationThatCannotWriteTheFileSaysSo)
{
    // Every case must show this exact text, not a message specific to the operation.
    const juce::String notSaved ("The preset could not be saved: the settings file cannot be written.");
    const juce::File settingsFile (getLocalDataPath ("WQX Velunor.conf"));

    const struct
    {
        const char* what;
        bool userPresetFirst;
        std::function<void()> act;
    } cases[] {
        { "create", false, [this] { editor->menuItemChosen (2); confirmName ("Kick"); } },
        { "overwrite", true, [this] { editor->menuItemChosen (3); confirmName ("Snare"); } },
        { "delete", true, [this] { editor->actionListenerCallback ("deleteUserPresetOverlay_delete"); } },
        { "save default", false, [this] { editor->actionListenerCallback ("overwriteDefaultPresetOverlay_overwrite"); } },
        { "revert default", false, [this] { editor->actionListenerCallback ("revertDefaultPresetOverlay_revert"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Editor goes before the processor that it uses. Deleting the file gives each case a fresh
        // start with no stored presets. SetUp then builds a new editor on the new processor.
        editor.reset();
        processor.reset();
        ASSERT_TRUE (settingsFile.deleteFile());
        processor = std::make_unique<WqxHalcyraAudioProcessor>();
        SetUp();

        // Overwrite and delete need a current used user preset. It is created while the file can
        // still be written, and the missing banner shows that the write succeeded.
        if (c.userPresetFirst)
        {
            set (ProductParameter::range, -4.0);
            editor->menuItemChosen (2);
            confirmName ("Kick");
            ASSERT_TRUE (isUsedUserPresetCurrent());
            ASSERT_EQ (editor->getInfoBanner(), nullptr);
        }

        // From here on, the file holds text that is not a complete document. Each write must
        // refuse it and leave it byte for byte as it was.
        ASSERT_TRUE (settingsFile.replaceWithText ("<Quorvane><presets>"));
        set (ProductParameter::range, -2.0);
        c.act();

        ASSERT_NE (editor->getInfoBanner(), nullptr);
        EXPECT_EQ (editor->getInfoBanner()->getText(), notSaved);
        EXPECT_EQ (settingsFile.loadFileAsString(), "<Quorvane><presets>");

        if (c.userPresetFirst)
        {
            // A failed overwrite or delete leaves the user preset current and in use.
            EXPECT_TRUE (isUsedUserPresetCurrent());
        }
    }
}

TEST_F (EditorActionsTest, UpdateMessagesOpenTheProductPageAndCheck)
{
    // The download message opens the product page exactly once.
    editor->actionListenerCallback ("updateNotificationBanner_download");
    ASSERT_EQ (desktop.openedLinks.size(), 1u);
    EXPECT_EQ (desktop.openedLinks.front(), SettingsOverlay::productPageAddress);

    // A check counts as running right after the message, even though the configured address
    // refuses connections.
    editor->actionListenerCallback ("infoOverlay_checkForUpdate");
    EXPECT_TRUE (editor->getUpdateCheck().isCheckRunning());

    // An unknown message opens no further link.
    editor->actionListenerCallback ("somethingElse");
    EXPECT_EQ (desktop.openedLinks.size(), 1u);
}

TEST_F (EditorActionsTest, ToolbarButtonsUndoSwitchAndCopyStates)
{
    const auto initial = editor->getStateText();

    // Nothing to undo: nothing changes.
    editor->buttonClicked (&editor->undoButton);
    EXPECT_EQ (editor->getStateText(), initial);

    set (ProductParameter::range, -2.0);
    editor->buttonClicked (&editor->undoButton);
    EXPECT_EQ (editor->getStateText(), initial);
    editor->buttonClicked (&editor->redoButton);
    EXPECT_NEAR (value (ProductParameter::range), -2.0, 1.0e-5);

    // Clicking the A button while A is active switches to B.
    editor->buttonClicked (&editor->stateAButton);
    EXPECT_TRUE (controller().getManager().isBActive());
    // Frames are stopped, so one manual tick is what brings the toolbar's buttons in line with the
    // switch.
    editor->tick (1);
    EXPECT_TRUE (editor->stateBButton.isVisible());
    EXPECT_FALSE (editor->stateAButton.isVisible());
    editor->buttonClicked (&editor->stateBButton);
    EXPECT_FALSE (controller().getManager().isBActive());

    // The first preset has nothing before it: the history stays as it was.
    controller().selectPreset (0);
    const int steps = controller().getHistory().getNumUndoSteps();
    editor->buttonClicked (&editor->previousPresetButton);
    EXPECT_EQ (controller().getCurrentPresetIndex(), 0);
    // Pressing previous at preset 0 neither moves the index nor adds an undo step.
    EXPECT_EQ (controller().getHistory().getNumUndoSteps(), steps);

    editor->buttonClicked (&editor->nextPresetButton);
    EXPECT_EQ (controller().getCurrentPresetIndex(), 1);

    // Combo ids are preset index plus one: id 4 selects preset 3.
    editor->presetBox.setSelectedId (4, juce::dontSendNotification);
    editor->comboBoxChanged (&editor->presetBox);
    EXPECT_EQ (controller().getCurrentPresetIndex(), 3);
}

TEST_F (EditorActionsTest, HelpButtonShowsHelpOverTheToolbarsTargets)
{
    // A non-default scale makes sure the target areas follow the buttons' scaled bounds.
    editor->setScale (1.25f);
    // The click handler acts on the toggle state, so it is set before the click.
    editor->helpButton.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&editor->helpButton);

    auto* help = dynamic_cast<DynamicHelpOverlay*> (editor->helpOverlay.get());
    ASSERT_NE (help, nullptr);

    const auto& targets = help->getHelpTargets();
    ASSERT_EQ (targets.size(), 5u);

    const struct
    {
        const char* id;
        juce::Rectangle<int> area;
    } expected[] {
        { "undoRedo", editor->undoButton.getBounds().getUnion (editor->redoButton.getBounds()) },
        { "presetManagement", editor->presetBox.getBounds().getUnion (editor->nextPresetButton.getBounds()) },
        { "abStates", editor->stateAButton.getBounds().getUnion (editor->copyAToBButton.getBounds()) },
        { "settings", editor->settingsButton.getBounds() },
        { "help", editor->helpButton.getBounds() },
    };

    for (size_t i = 0; i < targets.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (targets[i].id, expected[i].id);
        EXPECT_EQ (targets[i].area, expected[i].area);
        // All five targets use side 0.
        EXPECT_EQ (targets[i].side, 0);
    }

    // From the undo button's left edge to the redo button's right one.
    EXPECT_EQ (targets[0].area, juce::Rectangle<int> (4, 4, 61, 28));

    editor->helpButton.setToggleState (false, juce::dontSendNotification);
    editor->buttonClicked (&editor->helpButton);
    // Turning help off destroys the overlay rather than hiding it.
    EXPECT_EQ (editor->helpOverlay, nullptr);
}

TEST_F (EditorActionsTest, CtrlCAndCtrlVCopyAndPasteTheState)
{
    // JUCE maps commandModifier to Ctrl, or to Cmd on macOS.
    const auto ctrl = juce::ModifierKeys::commandModifier;

    set (ProductParameter::freq, 2500.0);
    // True means the editor handled the key. Ctrl+C writes the state text to the clipboard.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('c', ctrl, 0), editor.get()));
    const auto copied = desktop.clipboard;
    EXPECT_EQ (copied, editor->getStateText());
    EXPECT_TRUE (copied.startsWith ("<WQXVelunor "));
    // The copied state is a single line, without carriage returns or line feeds.
    EXPECT_FALSE (copied.containsAnyOf ("\r\n"));

    set (ProductParameter::freq, 80.0);
    // An upper-case V with the modifier pastes as well.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('V', ctrl, 0), editor.get()));
    EXPECT_EQ (editor->getStateText(), copied);

    // Ctrl+X, plain c, plain v and Escape all go unhandled.
    for (const auto& other : { juce::KeyPress ('x', ctrl, 0), juce::KeyPress ('c'), juce::KeyPress ('v'),
                               juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (editor->keyPressed (other, editor.get()));

    // Only the one Ctrl+C wrote to the clipboard. Neither the paste nor the rejected keys did.
    EXPECT_EQ (desktop.clipboardWrites, 1);
}

TEST_F (EditorActionsTest, PasteOfTextThatIsNoStateChangesNothingAndSaysSo)
{
    const auto before = editor->getStateText();
    const int steps = controller().getHistory().getNumUndoSteps();

    // Text that is no state changes no values, adds no undo step and shows a banner.
    editor->pasteState ("Dear friend, here is my preset!");

    EXPECT_EQ (editor->getStateText(), before);
    EXPECT_EQ (controller().getHistory().getNumUndoSteps(), steps);
    ASSERT_NE (editor->getInfoBanner(), nullptr);
}

// Each paste's banner tells that paste's outcome: a good paste takes down what the paste
// before it said, and a later refusal shows its own words.
TEST_F (EditorActionsTest, ANewPasteReplacesTheBannerOfTheLastOne)
{
    const juce::String refused ("The pasted text is not a WQX Velunor state: nothing was changed.");
    const juce::String nameInUse ("State pasted; no user preset was created: the preset name is in use or not allowed.");

    const struct
    {
        const char* text;
        const char* banner;         // nullptr: none
    } pastes[] {
        { "Dear friend, here is my preset!", refused.toRawUTF8() },
        { "<WQXVelunor range=\"-3\"/>", nullptr },
        { "not a state either", refused.toRawUTF8() },
        { "<WQXVelunor _preset_name=\"Mix\" range=\"-2\"/>", nullptr },
        { "<WQXVelunor _preset_name=\"Mix\" range=\"-1\"/>", nameInUse.toRawUTF8() },
        { "<WQXVelunor range=\"-4\"/>", nullptr },
    };

    for (const auto& p : pastes)
    {
        SCOPED_TRACE (p.text);
        // Trace: the refusal shows a banner, and the good paste after it takes the banner down.
        // The first "Mix" paste creates that preset with no banner. The second "Mix" finds the
        // name in use, applies its values and shows the name-in-use text.
        editor->pasteState (p.text);

        if (p.banner == nullptr)
        {
            EXPECT_EQ (editor->getInfoBanner(), nullptr);
        }
        else
        {
            ASSERT_NE (editor->getInfoBanner(), nullptr);
            EXPECT_EQ (editor->getInfoBanner()->getText(), juce::String (p.banner));
        }
    }

    // The last paste in the table (-4) is the one in effect.
    EXPECT_NEAR (value (ProductParameter::range), -4.0, 1.0e-5);

    // A banner that no paste showed stays up through a paste.
    editor->showInfoBanner (juce::Colours::orange, "Plugin latency changed to 64 samples.", {}, 1000);
    editor->pasteState ("<WQXVelunor range=\"-5\"/>");
    ASSERT_NE (editor->getInfoBanner(), nullptr);
    EXPECT_EQ (editor->getInfoBanner()->getText(), "Plugin latency changed to 64 samples.");
}

TEST_F (EditorActionsTest, PastedShareCodeWithANameBecomesAUserPreset)
{
    // A `_preset_name` attribute makes the paste create a used user preset of that name, with no
    // banner.
    editor->pasteState ("<WQXVelunor _preset_name=\"Bright Mix\" range=\"-3\"/>");
    ASSERT_TRUE (isUsedUserPresetCurrent());
    EXPECT_EQ (controller().getCurrentPresetName(), "Bright Mix");
    EXPECT_NEAR (value (ProductParameter::range), -3.0, 1.0e-5);
    EXPECT_EQ (editor->getInfoBanner(), nullptr);

    // The same name again, or one the naming dialog would refuse: the values only.
    const struct
    {
        const char* name;
    } refused[] { { "Bright Mix" }, { "a<b" }, { "Far too long a name for any preset slot" } };

    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.name);
        // Closed first, so each case's check sees only its own banner.
        editor->closeInfoBanner();
        const int current = controller().getCurrentPresetIndex();
        auto code = juce::XmlElement ("WQXVelunor");
        code.setAttribute ("_preset_name", r.name);
        code.setAttribute ("range", "-1");

        // Built as single-line XML without a header, the same form that Ctrl+C copies.
        editor->pasteState (code.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        // A refused name leaves the current preset index as it was. The values still apply, and a
        // banner explains why.
        EXPECT_EQ (controller().getCurrentPresetIndex(), current);
        EXPECT_NEAR (value (ProductParameter::range), -1.0, 1.0e-5);
        EXPECT_NE (editor->getInfoBanner(), nullptr);
        // Resets range, so the next case's -1 is a real change.
        set (ProductParameter::range, 0.0);
    }
}

TEST_F (EditorActionsTest, SliderDragIsOneHostGestureAndOneUndoStep)
{
    BetterSlider slider ("range");
    const int index = ProductParameter::range;
    // A standalone slider bound to the range parameter. The editor's slider callbacks are driven
    // with it directly.
    slider.setParameter (&controller().getManager().getParameterOrInvalid (index), index);

    ASSERT_NE (processor->getHostParameter (controller().getHostIndexForParameter (index)), nullptr);
    GestureLog gestures (*processor, { index });

    const int steps = controller().getHistory().getNumUndoSteps();
    // Three value changes between one drag start and one drag end.
    editor->sliderDragStarted (&slider);

    for (const double v : { 0.2, 0.3, 0.4 })
    {
        slider.setValue (v, juce::dontSendNotification);
        editor->sliderValueChanged (&slider);
    }

    editor->sliderDragEnded (&slider);

    // Each of the gesture log's two counts for this index is 1 for the whole drag.
    EXPECT_EQ (gestures.of (index).first, 1);
    EXPECT_EQ (gestures.of (index).second, 1);
    EXPECT_FLOAT_EQ (controller().getManager().getParameterOrInvalid (index).getNormalisedValue(), 0.4f);
    // The three changes collapse into a single undo step.
    EXPECT_EQ (controller().getHistory().getNumUndoSteps(), steps + 1);

    // A bound slider maps to the parameter's host index. A component without a parameter gives -1.
    EXPECT_EQ (editor->getControlParameterIndex (slider), controller().getHostIndexForParameter (index));
    juce::Component plain;
    EXPECT_EQ (editor->getControlParameterIndex (plain), -1);
}
