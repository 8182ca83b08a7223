/*
 * Registers the "combo-looks" page, which shows four look-and-feel classes on buttons, labels,
 * combo boxes and sliders. Each look takes the sheet's scale and each component is sized with px,
 * so the main program's run at each scale draws the page at that scale. add captures a cell at
 * once, so a component can be changed and added again for the next cell.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelComboButton.h"
#include "framework/lookandfeel/LookAndFeelNakedButton.h"

namespace
{
    void build (gallery::Sheet& sheet)
    {
        // The looks are declared before the components that use them, so they are destroyed after
        // those components.
        LookAndFeelNakedButton naked;
        LookAndFeelComboButton combo;
        LookAndFeelColourComboButton colourCombo;
        LookAndFeelStyleComboButton styleCombo;

        // Each look gets the sheet's scale so that its drawing matches the px sizes of the
        // components.
        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &naked, &combo, &colourCombo, &styleCombo })
            look->scale = sheet.getScale();

        sheet.row ("Borderless look: button, label, combo box, bar slider");
        juce::TextButton nakedButton ("Reset all bands");
        nakedButton.setLookAndFeel (&naked);
        nakedButton.setSize (sheet.px (120), sheet.px (24));
        sheet.addButtonStates (nakedButton);

        juce::Label nakedLabel ({}, "Band 2");
        nakedLabel.setLookAndFeel (&naked);
        nakedLabel.setSize (sheet.px (90), sheet.px (26));
        sheet.add ("label", nakedLabel);
        // The same label is drawn again after disabling it; add has already captured the enabled
        // image.
        nakedLabel.setEnabled (false);
        sheet.add ("label, disabled", nakedLabel);

        juce::ComboBox nakedCombo;
        nakedCombo.setLookAndFeel (&naked);
        nakedCombo.addItemList ({ "Eco", "Precise", "Insane" }, 1);
        // Item IDs start at 1, so ID 2 selects "Precise".
        nakedCombo.setSelectedId (2, juce::dontSendNotification);
        nakedCombo.setSize (sheet.px (110), sheet.px (26));
        sheet.add ("combo box", nakedCombo);

        juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
        bar.setLookAndFeel (&naked);
        bar.setRange (0.0, 1.0);
        bar.setNumDecimalPlacesToDisplay (2);
        bar.setValue (0.35, juce::dontSendNotification);
        bar.setSize (sheet.px (90), sheet.px (22));
        sheet.add ("bar slider", bar);

        sheet.row ("Combo-style button: short text, long text (its end kept)");

        // The long text shows how the look cuts text that does not fit while keeping its end.
        for (const auto* text : { "Linear", "Sidechain spectrum, 100 Hz" })
        {
            juce::TextButton button (text);
            button.setLookAndFeel (&combo);
            button.setSize (sheet.px (150), sheet.px (30));
            sheet.add (text, button);
        }

        juce::TextButton disabledCombo ("Linear");
        disabledCombo.setLookAndFeel (&combo);
        disabledCombo.setSize (sheet.px (150), sheet.px (30));
        disabledCombo.setEnabled (false);
        sheet.add ("disabled", disabledCombo);

        sheet.row ("Colour combo button: three colour maps and a solid colour");

        // Three codes have zero alpha and one is opaque; each goes in as the button's
        // textColourOnId, and the caption shows the code as eight hex digits.
        for (const juce::uint32 code : { 0x00ffffffu, 0x00ff0000u, 0x000000ffu, 0xff99ccffu })
        {
            juce::TextButton button;
            button.setLookAndFeel (&colourCombo);
            button.setColour (juce::TextButton::textColourOnId, juce::Colour (code));
            button.setSize (sheet.px (100), sheet.px (30));
            sheet.add (juce::String::toHexString (static_cast<int> (code)).paddedLeft ('0', 8), button);
        }

        sheet.row ("Style combo: flat swatch button, then previews of styles 0 to 5");

        juce::TextButton flat;
        flat.setLookAndFeel (&styleCombo);
        flat.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffcc99));
        flat.setSize (sheet.px (100), sheet.px (30));
        sheet.add ("button", flat);

        for (int style = 0; style <= 5; ++style)
        {
            juce::ComboBox box;
            box.setLookAndFeel (&styleCombo);
            box.addItemList ({ "1", "2", "3", "4", "5" }, 1);
            box.setSelectedId (style, juce::dontSendNotification);
            // Style 4 gets the zero-alpha code, and every other style the opaque one.
            box.setColour (juce::TextButton::textColourOnId, juce::Colour (style == 4 ? 0x00ffffffu : 0xff99ccffu));
            box.setSize (sheet.px (100), sheet.px (32));
            sheet.add ("style " + juce::String (style), box);

            // Only style 2 gets an extra disabled cell.
            if (style == 2)
            {
                box.setEnabled (false);
                sheet.add ("style 2, disabled", box);
            }
        }
    }

    const gallery::PageRegistration page ("combo-looks", build);
}
