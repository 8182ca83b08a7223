/*
 * Shows three look variants: a symbol look on glyph buttons, toggles and a label, a second look on
 * one glyph button, and a knob look on a row of knobs. All three looks are scaled through their
 * common base before any control uses them, and every control is sized through sheet.px.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"

namespace
{
    // Each string holds one code point and serves as the text of the glyph controls below.
    const juce::String dottedCircle = juce::String::charToString (0xf192);
    const juce::String desktop = juce::String::charToString (0xf108);

    void build (gallery::Sheet& sheet)
    {
        LookAndFeelCustomSymbol symbol;
        LookAndFeelVelunor velunor;
        LookAndFeelGRSlider knobLook;

        // The pointer type requires each look to convert to juce::ScalableLookAndFeel, so one loop
        // sets every scale through the base.
        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &symbol, &velunor, &knobLook })
            look->scale = sheet.getScale();

        sheet.row ("Symbol look: glyph button");
        juce::TextButton glyphButton (desktop);
        glyphButton.setLookAndFeel (&symbol);
        glyphButton.setSize (sheet.px (40), sheet.px (34));
        sheet.addButtonStates (glyphButton);

        sheet.row ("Symbol look: pill toggle");
        juce::ToggleButton pill (dottedCircle);
        pill.setLookAndFeel (&symbol);
        pill.setSize (sheet.px (44), sheet.px (24));
        sheet.addButtonStates (pill);

        sheet.row ("Symbol look: bare glyph toggle (clear on colour)");
        juce::ToggleButton bare (dottedCircle);
        bare.setLookAndFeel (&symbol);
        // With both the on and the off colour transparent, the button fill drops out and only the
        // glyph is left to see.
        bare.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        bare.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        bare.setSize (sheet.px (30), sheet.px (30));
        sheet.addButtonStates (bare);

        sheet.row ("Symbol look: glyph label");
        // Two code points side by side in one label.
        juce::Label label ({}, desktop + dottedCircle);
        label.setLookAndFeel (&symbol);
        label.setSize (sheet.px (80), sheet.px (30));
        sheet.add ("normal", label);
        label.setEnabled (false);
        sheet.add ("disabled", label);

        sheet.row ("Product look: glyph button");
        juce::TextButton bandOn (dottedCircle);
        bandOn.setLookAndFeel (&velunor);
        bandOn.setSize (sheet.px (36), sheet.px (36));
        sheet.addButtonStates (bandOn);

        sheet.row ("Knob look: arc from the centre");
        // The values are symmetric about 0.5, which suits the arc from the centre named in the row
        // caption.
        sheet.addKnobs (knobLook, "Range", { 0.0, 0.3, 0.5, 0.7, 1.0 });
    }

    const gallery::PageRegistration page ("custom-variants", build);
}
