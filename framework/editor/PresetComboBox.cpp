#include "framework/editor/PresetComboBox.h"

#include "framework/editor/MenuOpening.h"

#include <utility>

PresetComboBox::PresetComboBox()
    : juce::ComboBox (juce::String())
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
}

PresetComboBox::~PresetComboBox() = default;

void PresetComboBox::setScale (float newScale)
{
    if (newScale == scale)
        return;

    scale = newScale;
    juce::ComboBox::resized();
    menuLook.scale = scale;
}

void PresetComboBox::resized()
{
    juce::ComboBox::resized();
    menuLook.scale = scale;
}

juce::PopupMenu PresetComboBox::buildPresetMenu()
{
    using namespace EditorMenuItems;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook);

    menu.addItem (resetToOriginalState, "Reset to Original State", presetModified);

    if (! hasUserSlots)
        return menu;

    menu.addSeparator();
    menu.addItem (saveAsNewUserPreset, "Save As New Global User Preset...");
    // Renaming and saving is meant for a stored user preset only: with a factory preset current
    // it would rename that preset and, for the default state, overwrite it unasked.
    menu.addItem (overwriteUserPreset, "Overwrite/Rename Selected User Preset...", usedUserPresetSelected);
    menu.addItem (deleteUserPreset, "Delete Selected User Preset", usedUserPresetSelected);

    menu.addSeparator();
    menu.addItem (saveAsDefaultState, "Save As Default State");
    menu.addItem (revertDefaultState, "Revert Default State To Factory Setting", defaultPresetOverridden);

    menu.addSeparator();
    menu.addItem (copyState, "Copy State (Ctrl+C)");
    menu.addItem (pasteState, "Paste State (Ctrl+V)");
    menu.addItem (shareState, "Share State...");

    return menu;
}

void PresetComboBox::mouseDown (const juce::MouseEvent& event)
{
    // A left press opens the item list.
    const bool listWasAsked = isPopupActive();
    juce::ComboBox::mouseDown (event);

    if (! listWasAsked && isPopupActive())
        listOnItsWay = true;

    // Enabled here means the editor is enabled as well.
    if (isEnabled() && event.mods.isRightButtonDown())
        showPresetMenu();
}

void PresetComboBox::showPresetMenu()
{
    const juce::Component::SafePointer<PresetComboBox> box (this);

    buildPresetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                     [box] (int itemId)
                                     {
                                         if (box != nullptr && box->onMenuItemChosen != nullptr)
                                             box->onMenuItemChosen (itemId);
                                     });
}

bool PresetComboBox::keyPressed (const juce::KeyPress& key)
{
    if (listOnItsWay)
    {
        keysForTheList.add (key);
        return true;
    }

    // Return asks for the list.
    const bool listWasAsked = isPopupActive();
    const bool used = juce::ComboBox::keyPressed (key);

    if (! listWasAsked && isPopupActive())
        listOnItsWay = true;

    return used;
}

// The item list comes up as the editor's menus do, below the box as before; the keys kept on
// its way follow its first look at the mouse.
void PresetComboBox::showPopup()
{
    MenuOpening::showAfterThePress (*this, [this] { juce::ComboBox::showPopup(); },
                                    [this] { handKeysToTheList(); });
}

void PresetComboBox::handKeysToTheList()
{
    listOnItsWay = false;
    const auto keys = std::exchange (keysForTheList, {});
    const juce::Component::SafePointer<PresetComboBox> box (this);

    // As the window system would: to the list, which is modal now, or to the box if it is not up.
    for (const auto& key : keys)
        if (auto* peer = box != nullptr ? box->getPeer() : nullptr)
            peer->handleKeyPress (key);
}
