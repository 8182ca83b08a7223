#pragma once

#include "framework/lookandfeel/BetterSlider.h"

// A parameter knob with a level ring drawn over it; the base of the band knobs.
class RotaryVUSlider : public BetterSlider
{
public:
    RotaryVUSlider();
    ~RotaryVUSlider() override;

    // Stores the ring's thickness factor and repaints the knob, also when the factor is
    // unchanged; the ring takes the new thickness when it is next rebuilt.
    void setRingThickness (float factor);
    float getRingThickness() const noexcept         { return ringThickness; }

protected:
    float ringThickness = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider)
};
