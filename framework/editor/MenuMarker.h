#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The badge beside a menu entry or tab that has news: a blue disc with a white exclamation mark.
class MenuMarker  : public juce::Component
{
public:
    MenuMarker();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuMarker)
};
