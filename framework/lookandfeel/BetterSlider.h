#pragma once

#include "framework/lookandfeel/ParamManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The slider behind every parameter knob and fader, working in the bound parameter's
// normalised units.
class BetterSlider : public juce::Slider,
                     public ParamManagerComponent
{
public:
    explicit BetterSlider (const juce::String& name);
    ~BetterSlider() override;

    // Sets the value after passing it through the slider's snapping rule (snapValue, as for a
    // value not being dragged). This slider does not replace the stock snapValue yet, so for
    // now the value passes through unchanged.
    void setSnappedValue (double newValue, juce::NotificationType notification);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
