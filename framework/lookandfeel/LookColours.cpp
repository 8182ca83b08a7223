#include "framework/lookandfeel/LookColours.h"

void applyColourTable (juce::LookAndFeel& look, const ColourTable& table)
{
    for (const auto& entry : table)
        look.setColour (entry.id, juce::Colour (entry.argb));
}

juce::uint8 alphaFromFloat (float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (alpha * 255.996f);
}
