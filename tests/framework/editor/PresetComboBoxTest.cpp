/*
 * Checks the preset combo box in three ways: which menu rows it builds and which are enabled for
 * given state flags, how setScale moves the label and scales the menu look, and that a right click
 * opens the menu only while the box and its parent are enabled. A probe subclass exposes the menu
 * look so its scale can be read. Menus are compared as flattened text rows, and the right-click
 * test needs a real desktop window.
 */
#include "framework/editor/PresetComboBox.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // Exists only to make the protected menu look readable.
    class ProbeBox : public PresetComboBox
    {
    public:
        using PresetComboBox::menuLook;
    };

    // The menu's rows as "id text", with " (off)" for a disabled item and "-" for a separator.
    std::vector<std::string> rowsOf (const juce::PopupMenu& menu)
    {
        std::vector<std::string> rows;

        // Walks the menu's top-level items in order and turns each into one row.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                rows.push_back ("-");
            else
                rows.push_back (std::to_string (item.itemID) + " " + item.text.toStdString() + (item.isEnabled ? "" : " (off)"));
        }

        return rows;
    }
}

// The flags are set directly on the box. Without user slots the menu has only the reset item,
// enabled only when the preset is modified. With slots, overwrite and delete need a user preset
// selected and revert needs the default overridden. Save, copy, paste and share stay enabled. The
// item IDs are not in row order: 8 and 9 come before 5 to 7.
TEST (PresetComboBoxTest, PresetMenuRowsFollowThePresetState)
{
    const struct
    {
        const char* state;
        bool modified, usedUserPreset, userSlots, defaultOverridden;
        std::vector<std::string> rows;
    } cases[] {
        { "bank without user slots", false, false, false, false, { "1 Reset to Original State (off)" } },
        { "bank without user slots, modified", true, false, false, false, { "1 Reset to Original State" } },
        { "factory preset current", false, false, true, false,
          { "1 Reset to Original State (off)", "-",
            "2 Save As New Global User Preset...", "3 Overwrite/Rename Selected User Preset... (off)",
            "4 Delete Selected User Preset (off)", "-",
            "8 Save As Default State", "9 Revert Default State To Factory Setting (off)", "-",
            "5 Copy State (Ctrl+C)", "6 Paste State (Ctrl+V)", "7 Share State..." } },
        { "stored user preset current, modified, default overwritten", true, true, true, true,
          { "1 Reset to Original State", "-",
            "2 Save As New Global User Preset...", "3 Overwrite/Rename Selected User Preset...",
            "4 Delete Selected User Preset", "-",
            "8 Save As Default State", "9 Revert Default State To Factory Setting", "-",
            "5 Copy State (Ctrl+C)", "6 Paste State (Ctrl+V)", "7 Share State..." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        PresetComboBox box;
        box.presetModified = c.modified;
        box.usedUserPresetSelected = c.usedUserPreset;
        box.hasUserSlots = c.userSlots;
        box.defaultPresetOverridden = c.defaultOverridden;

        EXPECT_EQ (rowsOf (box.buildPresetMenu()), c.rows);
    }
}

// The label's x follows the toolbar look's scale: 8 at 1.0 and 12 at 1.5. The menu look takes the
// box's scale on a new scale or a new layout, but not on a repeated setScale.
TEST (PresetComboBoxTest, NewScaleRelaysTheTextAndScalesTheMenuTheSameScaleDoesNothing)
{
    LookAndFeelToolbar toolbarLook;
    ProbeBox box;
    box.setLookAndFeel (&toolbarLook);
    box.setSize (214, 22);
    EXPECT_EQ (box.fixedWidth, -1);
    EXPECT_EQ (box.menuLook.scale, 1.0f);

    auto* label = box.getChildComponent (0);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getX(), 8);

    // The editor gives its looks the scale first, then the box.
    toolbarLook.scale = 1.5f;
    box.setScale (1.5f);
    EXPECT_EQ (label->getX(), 12);
    EXPECT_EQ (box.menuLook.scale, 1.5f);

    // A sentinel: calling setScale again with the unchanged 1.5 must leave it at 7.
    box.menuLook.scale = 7.0f;
    box.setScale (1.5f);
    EXPECT_EQ (box.menuLook.scale, 7.0f);

    // A new layout hands the menu the box's scale again.
    box.setSize (200, 33);
    EXPECT_EQ (box.menuLook.scale, 1.5f);

    box.setLookAndFeel (nullptr);
}

// Skipped without a display. Dismissing the menu reports EditorMenuItems::dismissed, disabling the
// box or the editor keeps the menu closed, and a box destroyed while its menu is open receives no
// callback.
TEST (PresetComboBoxTest, RightClickOpensThePresetMenuOnlyWhileEnabled)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    testing_support::allowWindowsWithoutWindowManager();

    juce::Component editor;
    editor.setBounds (100, 100, 400, 60);
    editor.addToDesktop (0);
    editor.setVisible (true);

    // Held in a unique_ptr so it can be destroyed while its menu is still showing.
    auto box = std::make_unique<PresetComboBox>();
    box->addItem ("Default", 1);
    box->setBounds (10, 10, 214, 22);
    editor.addAndMakeVisible (*box);

    std::vector<int> chosen;
    box->onMenuItemChosen = [&chosen] (int id) { chosen.push_back (id); };

    const auto rightClick = [&box]
    {
        testing_support::MouseGesture click (*box, { 20.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    };

    // Dismissed, the menu reports item 0.
    rightClick();
    // dismissAllActiveMenus returns whether any menu was open, which also proves the right click
    // opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (testing_support::deliverPostedMessages());
    EXPECT_EQ (chosen, std::vector<int> { EditorMenuItems::dismissed });

    // Disabling either the box itself or its parent editor must stop the menu from opening.
    for (auto* disabled : std::initializer_list<juce::Component*> { box.get(), &editor })
    {
        disabled->setEnabled (false);
        rightClick();
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        disabled->setEnabled (true);
    }

    // A menu that outlives its box reports nothing.
    chosen.clear();
    rightClick();
    // Destroys the box while the menu is up, so the dismissal below must not reach it.
    box.reset();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (testing_support::deliverPostedMessages());
    EXPECT_TRUE (chosen.empty());

    editor.removeFromDesktop();
}
