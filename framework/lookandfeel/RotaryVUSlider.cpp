#include "framework/lookandfeel/RotaryVUSlider.h"

#include <cmath>

RotaryVUSlider::RotaryVUSlider()
    : BetterSlider (juce::String())
{
    setRange (0.0, 1.0);
    setBufferedToImage (false);
}

RotaryVUSlider::~RotaryVUSlider() = default;

float RotaryVUSlider::positionToAngle (float position) noexcept
{
    const double degrees = static_cast<double> (position) * 280.0 - 140.0;
    return static_cast<float> (degrees * juce::MathConstants<double>::pi / 180.0);
}

void RotaryVUSlider::setMeterRange (float a, float b)
{
    // The limits below pass NaN through, and a ring cannot be built from an infinite end: such
    // a level keeps the ring where it was.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return;

    a = juce::jlimit (0.0f, 1.0f, a);
    b = juce::jlimit (0.0f, 1.0f, b);

    const auto low = juce::jmin (a, b);
    const auto high = juce::jmax (a, b);

    if (low == meterLow && high == meterHigh)
        return;

    meterLow = low;
    meterHigh = high;
    updateMeterArcs();
}

void RotaryVUSlider::setRingThickness (float factor)
{
    ringThickness = factor;
    repaint();
}

void RotaryVUSlider::setRingColour (juce::Colour colour)
{
    if (colour != ringColour)
    {
        ringColour = colour;
        repaint();
    }
}
