#pragma once

#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"

// The product's own glyph button: a translucent, strongly rounded body with a brighter rim that
// moves down while pressed, and a slightly larger glyph than the symbol look's.
class LookAndFeelVelunor : public LookAndFeelCustomSymbol
{
public:
    LookAndFeelVelunor() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
