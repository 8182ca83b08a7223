#include "framework/lookandfeel/RotaryVUSlider2.h"

#include <cmath>

namespace
{
    juce::Path makeSector (juce::Rectangle<float> square, float fromRadians, float toRadians, float innerProportion)
    {
        juce::Path sector;
        sector.addPieSegment (square, fromRadians, toRadians, innerProportion);
        return sector;
    }
}

float RotaryVUSlider2::ringInnerProportion (float thickness, float scale) noexcept
{
    const int n = static_cast<int> (thickness * scale + 0.5f);
    return 1.0f - 0.06f * static_cast<float> (n);
}

void RotaryVUSlider2::updateMeterArcs()
{
    const auto width = static_cast<float> (getWidth());
    const juce::Rectangle<float> square (0.0f, 0.0f, width, width);
    const float inner = ringInnerProportion (ringThickness, scale);
    // The range only ever holds finite ends (setMeterRange); the repaint areas below are
    // converted to whole pixels, which a non-finite bound would make undefined.
    jassert (std::isfinite (meterLow) && std::isfinite (meterHigh));

    const float lowAngle = positionToAngle (meterLow);
    const float highAngle = positionToAngle (meterHigh);

    ringPath = makeSector (square, lowAngle, highAngle, inner);

    // The ring moves every frame: repaint only the sectors its ends swept since the last rebuild.
    const std::pair<float, float*> ends[] { { meterLow, &drawnLow }, { meterHigh, &drawnHigh } };

    for (const auto& [position, drawn] : ends)
    {
        const float angle = positionToAngle (position);
        const float drawnAngle = positionToAngle (*drawn);

        if (angle != drawnAngle)
            repaint (makeSector (square, angle, drawnAngle, inner).getBounds().getSmallestIntegerContainer());

        *drawn = position;
    }
}

void RotaryVUSlider2::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    if (meterLow != meterHigh)
    {
        g.setColour (ringColour);
        g.fillPath (ringPath);
    }

    if (markerVisible)
        drawValueArcWide (g, getWidth(), getHeight(), markerPosition, scale);
}

void RotaryVUSlider2::resized()
{
    juce::Slider::resized();
    updateMeterArcs();
    repaint();
}

void RotaryVUSlider2::drawValueArcWide (juce::Graphics& g, int width, int height, float position, float scale)
{
    const int side = juce::jmin (width, height);
    const int left = width > height ? static_cast<int> ((static_cast<float> (width) + 0.5f - static_cast<float> (height)) * 0.5f) : 0;
    const float inset = 9.0f * scale;
    const float diameter = juce::jmax (0.0f, static_cast<float> (side) - 2.0f * inset);

    // The marker's width is found from its radius; a knob no larger than the inset has none.
    if (diameter <= 0.0f)
        return;

    // A marker needs a place on the knob.
    if (! std::isfinite (position))
        return;

    const juce::Rectangle<float> square (static_cast<float> (left) + inset, inset, diameter, diameter);
    const float angle = positionToAngle (position);

    // Small knobs get a wider marker, so that it stays at least 1.2 pixels wide.
    const float probeWidth = makeSector (square, -0.0144f, 0.0144f, 0.95f).getBounds().getWidth();
    float halfWidth = 0.048f;

    if (probeWidth <= 0.0f)
        return;

    if (probeWidth < 1.2f)
        halfWidth = 1.2f / probeWidth * 0.048f;

    g.setColour (juce::Colour (0xaaffffff));
    g.fillPath (makeSector (square, angle - halfWidth, angle + halfWidth, 0.95f));
}
