#pragma once

#include "product/editor/ScalableComponent.h"

// The maker's mark with the product and maker names, in the lower left corner of the analyser
// display; buffered to an image and transparent to the mouse.
class Logo  : public ScalableComponent
{
public:
    Logo();

    void paint (juce::Graphics& g) override;

    static const juce::Colour markColour;
    static const juce::Colour makerColour;
    static const juce::Colour shadowColour;
};
