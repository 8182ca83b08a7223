#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings page's picture of a computer mouse that tells which mouse button drags a control
// continuously and which one steps it: "Continuous" beside the left button and "Stepped" beside
// the right one while the button is on, the other way round while it is off. Clicking it swaps
// the two.
class MouseToggleButton  : public juce::ToggleButton
{
public:
    MouseToggleButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Path mouseShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseToggleButton)
};
