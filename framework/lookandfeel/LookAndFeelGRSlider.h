#pragma once

#include "framework/lookandfeel/LookAndFeelCustom.h"

// The custom look for knobs of signed quantities: the value arc grows from the top centre.
class LookAndFeelGRSlider : public LookAndFeelCustom
{
public:
    LookAndFeelGRSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
};
