#include "framework/editor/PresetComboBox.h"

#include "framework/editor/MenuOpening.h"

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
    // A left press asks for the item list.
    const bool listWasAsked = isPopupActive();
    juce::ComboBox::mouseDown (event);

    if (! listWasAsked && isPopupActive())
        MenuOpening::keepKeysForTheMenu (*this);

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
    // Return asks for the item list.
    const bool listWasAsked = isPopupActive();
    const bool used = juce::ComboBox::keyPressed (key);

    if (! listWasAsked && isPopupActive())
        MenuOpening::keepKeysForTheMenu (*this);

    return used;
}

// The item list comes up as the editor's menus do, below the box as before. It is asked for from
// a message ComboBox posts at the press (or Return), so the keys pressed meanwhile are kept from
// there: they would reach the box, which steps through the presets on the arrows and drops Return
// as the list is on its way.
void PresetComboBox::showPopup()
{
    MenuOpening::showAfterThePress (*this, [this] { juce::ComboBox::showPopup(); });
}
