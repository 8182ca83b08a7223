/*
 * Paints a filled disc over the whole component, then a white icon glyph as tall as the component
 * on top of it.
 */
#include "framework/editor/MenuMarker.h"

#include "framework/lookandfeel/IconTypeface.h"

MenuMarker::MenuMarker() = default;

void MenuMarker::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff0084f2u));
    g.fillEllipse (area);

    g.setColour (juce::Colours::white);
    drawIconGlyph (g, 0xf12a, area.getHeight(), area);
}
