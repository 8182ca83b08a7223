#pragma once

#include "framework/editor/EditorMenuItems.h"
#include "framework/lookandfeel/LookAndFeelContextMenu.h"

#include <functional>

// The toolbar's preset selector: a combo box of the bank's presets that the editor fills and keeps
// current. A right click opens the preset menu (reset, save, overwrite or rename, delete, default
// state, copy, paste, share), whose items the editor performs: the box holds no preset logic.
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox();
    ~PresetComboBox() override;

    // Lays the text out again and scales the menu's fonts; the same scale does nothing.
    virtual void setScale (float newScale);
    float getScale() const noexcept     { return scale; }

    // The preset menu for the current flags, with its look.
    juce::PopupMenu buildPresetMenu();

    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void showPopup() override;
    void resized() override;

    // Set by the editor on every frame: which items of the menu are enabled or shown.
    bool presetModified = false;            // "Reset to Original State"
    bool usedUserPresetSelected = false;    // the current preset is a stored user preset: overwrite and delete
    bool hasUserSlots = false;              // the items after the reset
    bool defaultPresetOverridden = false;   // "Revert Default State To Factory Setting"

    // Width in pixels the editor's layout uses instead of its default; -1 when unset.
    int fixedWidth = -1;

    // Called with the chosen item id when the menu closes (EditorMenuItems::dismissed when
    // nothing was chosen), never after the box is gone. The editor performs the item.
    std::function<void (int itemId)> onMenuItemChosen;

protected:
    LookAndFeelContextMenu menuLook;
    float scale = 1.0f;

private:
    void showPresetMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
