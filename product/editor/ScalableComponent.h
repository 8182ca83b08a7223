#pragma once

#include "framework/lookandfeel/ScalableLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A component drawn at the UI scale (1.0, 1.25 or 1.5): every size it draws is defined at
// scale 1 and multiplied by scale when it paints. The owner writes scale, then lays out and
// repaints, as with the looks.
class ScalableComponent  : public juce::Component
{
public:
    ScalableComponent() = default;

    // A pixel size N at this scale, trunc(scale × (N + 0.5)); callers pass N + 0.5.
    int px (float sizeWithHalf) const noexcept     { return scaledInt (scale, sizeWithHalf); }

    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableComponent)
};
