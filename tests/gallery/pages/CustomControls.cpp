/*
 * Builds the gallery page of the custom look's basic controls: text buttons, toggles, a radio
 * toggle, a label and a combo box, each in its own row of the sheet. One look is set to the
 * sheet's scale and assigned to every control. Each control is sized through sheet.px and then
 * handed to the sheet, either in its button states or under one caption per state.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelCustom.h"

namespace
{
    void build (gallery::Sheet& sheet)
    {
        // Declared first so that, since locals are destroyed in reverse order, the look outlives
        // every control that points to it.
        LookAndFeelCustom look;
        look.scale = sheet.getScale();

        sheet.row ("Text button");
        juce::TextButton button ("Bypass");
        button.setLookAndFeel (&look);
        button.setSize (sheet.px (90), sheet.px (32));
        sheet.addButtonStates (button);

        sheet.row ("Text button, two lines");
        // The row caption expects this text on two lines: the button is 70 by 44 base units
        // against 90 by 32 for the one above.
        juce::TextButton twoLines ("Equal loudness");
        twoLines.setLookAndFeel (&look);
        twoLines.setSize (sheet.px (70), sheet.px (44));
        sheet.addButtonStates (twoLines);

        sheet.row ("Toggle button");
        juce::ToggleButton toggle ("Sidechain");
        toggle.setLookAndFeel (&look);
        toggle.setSize (sheet.px (120), sheet.px (30));
        sheet.addButtonStates (toggle);

        sheet.row ("Toggle button in a radio group");
        juce::ToggleButton radio ("Stereo");
        radio.setLookAndFeel (&look);
        // Any non-zero id puts the toggle in a radio group, but with no other member there is no
        // other button for it to clear.
        radio.setRadioGroupId (1);
        radio.setSize (sheet.px (120), sheet.px (30));
        sheet.addButtonStates (radio);

        sheet.row ("Label");
        juce::Label label ({}, "Band 1");
        label.setLookAndFeel (&look);
        label.setSize (sheet.px (110), sheet.px (28));
        // The same label is added four times, each add before the next change, so the states build
        // on one another: centring stays set for the editable cell, and the disabled cell keeps
        // the new text.
        sheet.add ("plain", label);
        label.setJustificationType (juce::Justification::centred);
        sheet.add ("centred", label);
        label.setEditable (false, true);
        label.setText ("-12.0 dB", juce::dontSendNotification);
        sheet.add ("editable", label);
        label.setEnabled (false);
        sheet.add ("editable, disabled", label);

        sheet.row ("Combo box");
        juce::ComboBox combo;
        combo.setLookAndFeel (&look);
        // Item ids start at 1, so id 3 selects "High Shelf".
        combo.addItemList ({ "Bell", "Low Shelf", "High Shelf", "Flat Top Bell" }, 1);
        combo.setSelectedId (3, juce::dontSendNotification);
        combo.setSize (sheet.px (130), sheet.px (30));
        sheet.add ("normal", combo);
        combo.setEnabled (false);
        sheet.add ("disabled", combo);
    }

    const gallery::PageRegistration page ("custom-controls", build);
}
