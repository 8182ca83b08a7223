#pragma once

#include "framework/lookandfeel/RotaryVUSlider.h"

// The band knob of the product editor: a level-ring knob with its own ring drawing.
class RotaryVUSlider2 : public RotaryVUSlider
{
public:
    RotaryVUSlider2() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider2)
};
