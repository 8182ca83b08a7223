#pragma once

#include "framework/lookandfeel/RotaryVUSlider.h"

// The band knob of the product editor: the look's knob with the level ring over it and,
// optionally, a short white marker at a fixed position (where the default lies). The value box
// is drawn over the knob.
class RotaryVUSlider2 : public RotaryVUSlider
{
public:
    RotaryVUSlider2() = default;

    // The ring lies in the square of the component's width at its top-left corner. Only the
    // sectors between the old and the new ends are repainted.
    void updateMeterArcs() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;

    // The marker at a knob position: a sector of 0.096 radians (wider on small knobs, so that it
    // stays visible) in the knob's square inset by 9 × scale, filled in translucent white. A knob
    // with no room inside the inset gets no marker.
    static void drawValueArcWide (juce::Graphics& g, int width, int height, float position, float scale);

    // The ring's inner edge as a proportion of its radius: 6 % less per whole thickness unit.
    static float ringInnerProportion (float thickness, float scale) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryVUSlider2)
};
