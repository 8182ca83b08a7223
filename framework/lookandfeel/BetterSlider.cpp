#include "framework/lookandfeel/BetterSlider.h"

BetterSlider::BetterSlider (const juce::String& name)
    : juce::Slider (name)
{
}

BetterSlider::~BetterSlider() = default;

void BetterSlider::setSnappedValue (double newValue, juce::NotificationType notification)
{
    setValue (snapValue (newValue, juce::Slider::notDragging), notification);
}
