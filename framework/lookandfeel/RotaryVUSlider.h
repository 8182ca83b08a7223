#pragma once

#include "framework/lookandfeel/BetterSlider.h"

// A parameter knob with a level ring: a coloured ring sector between two knob positions that
// the editor moves every frame. It holds the ring's state; subclasses build and draw the ring.
// Not buffered to an image, because the ring changes every frame.
class RotaryVUSlider : public BetterSlider
{
public:
    RotaryVUSlider();
    ~RotaryVUSlider() override;

    // Limits both ends to 0..1 and orders them; rebuilds the ring only when the range changed.
    // A non-finite end is refused: nothing changes.
    void setMeterRange (float a, float b);
    juce::Range<float> getMeterRange() const noexcept   { return { meterLow, meterHigh }; }

    // Stores the ring's thickness factor and repaints the knob, also when the factor is
    // unchanged; the ring takes the new thickness when it is next rebuilt.
    void setRingThickness (float factor);
    float getRingThickness() const noexcept         { return ringThickness; }

    // Repaints only when the colour changed.
    void setRingColour (juce::Colour colour);
    juce::Colour getRingColour() const noexcept     { return ringColour; }

    // Rebuilds the ring from the meter range and repaints what changed.
    virtual void updateMeterArcs() = 0;

    // The angle of a knob position in radians, clockwise from twelve o'clock: 0 at -140°,
    // 1 at +140°.
    static float positionToAngle (float position) noexcept;

protected:
    float ringThickness = 1.0f;
    juce::Colour ringColour { 0xffff0000 };
    float meterLow = 1.0f;
    float meterHigh = 1.0f;

    // The meter range as of the last rebuild.
    float drawnLow = 0.0f;
    float drawnHigh = 0.0f;

    juce::Path ringPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider)
};
