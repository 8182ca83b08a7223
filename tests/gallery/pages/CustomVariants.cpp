#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"

namespace
{
    const juce::String dottedCircle = juce::String::charToString (0xf192);
    const juce::String desktop = juce::String::charToString (0xf108);

    void build (gallery::Sheet& sheet)
    {
        LookAndFeelCustomSymbol symbol;
        LookAndFeelVelunor velunor;
        LookAndFeelGRSlider knobLook;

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
        bare.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        bare.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        bare.setSize (sheet.px (30), sheet.px (30));
        sheet.addButtonStates (bare);

        sheet.row ("Symbol look: glyph label");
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

        for (const double value : { 0.0, 0.3, 0.5, 0.7, 1.0 })
        {
            juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
            knob.setName ("Range");
            knob.setLookAndFeel (&knobLook);
            knob.setRange (0.0, 1.0);
            knob.setNumDecimalPlacesToDisplay (2);
            knob.setValue (value, juce::dontSendNotification);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, sheet.px (60), sheet.px (20));
            knob.setSize (sheet.px (88), sheet.px (88));
            sheet.add (juce::String (value, 2), knob);
        }
    }

    const gallery::PageRegistration page ("custom-variants", build);
}
