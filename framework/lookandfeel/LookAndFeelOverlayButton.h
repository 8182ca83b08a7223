#pragma once

#include "framework/lookandfeel/LookColours.h"
#include "framework/lookandfeel/ScalableLookAndFeel.h"

// Bare bold texts of the overlays: push buttons without a body, toggle buttons whose text
// darkens when on or under the mouse, labels with a white engraving one pixel below.
class LookAndFeelOverlayButton : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlayButton();
    ~LookAndFeelOverlayButton() override;

    // The 98 colours every instance applies: the context-menu look's with 18 changed.
    static const ColourTable& getColourTable();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlayButton)
};

// Large bold dark labels (overlay titles). Sets no colours of its own.
class LookAndFeelBigLabel : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelBigLabel();
    ~LookAndFeelBigLabel() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBigLabel)
};
