#pragma once

#include "framework/lookandfeel/LookAndFeelCustom.h"

// Text buttons drawn as combo boxes. The colour and style variants show, instead of text, the
// colour carried by the button's textColourOnId: a solid colour or, for three fully transparent
// codes, a colour map (see makeColourCodeFill).
class LookAndFeelComboButton : public LookAndFeelCustom
{
public:
    LookAndFeelComboButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // One line; a text too wide for the field keeps its last six characters whole and shows
    // the beginning, shortened with an ellipsis, in front of them.
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The fill for a colour code across [left, right]: 0x00ffffff is red-yellow-turquoise-blue,
    // 0x00ff0000 red-orange-yellow, 0x000000ff green-turquoise-violet; any other code is its own
    // solid colour.
    static juce::FillType makeColourCodeFill (juce::Colour code, float left, float right);
};

// A combo-style button whose face is a rounded swatch of its colour code.
class LookAndFeelColourComboButton : public LookAndFeelComboButton
{
public:
    LookAndFeelColourComboButton() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// A combo-style button with a flat swatch, and a combo box that previews drawing style 1 to 4
// (a line, two translucent fills, a vertical fade; the selected item id) in its colour code.
class LookAndFeelStyleComboButton : public LookAndFeelColourComboButton
{
public:
    LookAndFeelStyleComboButton() = default;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};
