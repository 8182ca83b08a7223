#include "framework/lookandfeel/RotaryVUSlider.h"

RotaryVUSlider::RotaryVUSlider()
    : BetterSlider (juce::String())
{
    setRange (0.0, 1.0);
}

RotaryVUSlider::~RotaryVUSlider() = default;

void RotaryVUSlider::setRingThickness (float factor)
{
    ringThickness = factor;
    repaint();
}
