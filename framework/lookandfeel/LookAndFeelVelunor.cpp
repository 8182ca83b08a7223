/*
 * Paints the product's glyph button: the body comes from the shared glass painter, and the glyph's
 * size is worked out from the button height.
 */
#include "framework/lookandfeel/LookAndFeelVelunor.h"

void LookAndFeelVelunor::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    drawGlassButtonBody (g, button, highlighted, down, 13.0f, 14.0f);
}

void LookAndFeelVelunor::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto h = static_cast<float> (button.getHeight());
    // The glyph is half the button height, capped at 18 times the look's scale. At scale 1 a 30 px
    // button gets 15, and a 50 px button gets 18.
    drawGlyphButtonText (g, button, highlighted, down, juce::jmin (h * 0.5f, 18.0f * scale));
}
