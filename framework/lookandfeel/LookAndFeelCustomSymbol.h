#pragma once

#include "framework/lookandfeel/LookAndFeelCustom.h"

// The custom look for controls whose texts are icon code points: button texts and labels are
// drawn as icon-font glyphs, and toggle buttons as pills with a glyph.
class LookAndFeelCustomSymbol : public LookAndFeelCustom
{
public:
    LookAndFeelCustomSymbol() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

protected:
    // The button's glyphs at the given height, one scale unit lower while pressed, with a faint
    // shadow one pixel right of and below them while the button is idle.
    void drawGlyphButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down,
                              float glyphHeight);
};
