/*
 * Draws text buttons, toggle buttons and labels of the custom look in the icon typeface, so that
 * their texts render as glyphs. drawButtonText only works out a glyph height from the button's
 * height and passes it to drawGlyphButtonText, which shades the glyphs by toggle, press and hover
 * state. drawToggleButton paints a three-layer rounded pill with a glyph and a contrasting shadow,
 * and drawLabel sizes its icon font to the label's height. Most offsets follow the inherited scale
 * factor.
 */
#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"

#include "framework/lookandfeel/IconTypeface.h"
#include "framework/lookandfeel/Palette.h"

void LookAndFeelCustomSymbol::drawGlyphButtonText (juce::Graphics& g, juce::TextButton& button,
                                                   bool highlighted, bool down, float glyphHeight)
{
    const float s = scale;
    const bool on = button.getToggleState();
    // While the button is pressed, the whole text area moves down by a scaled amount, which makes
    // it look sunken. Idle, hovered and toggled-on buttons keep the area at the top.
    const int pressedOffset = down ? scaledInt (s, 1.5f) : 0;
    // The area is inset by scaled margins on the left and top, and shrinks by a scaled amount in
    // both width and height.
    const juce::Rectangle<int> area (scaledInt (s, 2.5f), pressedOffset + scaledInt (s, 1.5f),
                                     button.getWidth() - scaledInt (s, 4.5f), button.getHeight() - scaledInt (s, 4.5f));
    const auto text = button.getButtonText();

    g.setFont (getIconFont (glyphHeight));

    // The shadow pass runs only for a plain idle button: not toggled on, not pressed, and not
    // hovered while enabled. Because the hover test also requires isEnabled, a disabled button
    // keeps its shadow even while the mouse is over it.
    if (! on && ! down && ! (highlighted && button.isEnabled()))
    {
        g.setColour (colourBlack.withAlpha (static_cast<juce::uint8> (0x26)));
        g.drawFittedText (text, area.translated (1, 1), juce::Justification::centred, 2, 0.0f);
    }

    // Toggled-on or pressed glyphs use the on colour at full alpha. Otherwise the off colour is
    // used, with a higher alpha while hovered than at rest. withAlpha replaces the colour's own
    // alpha instead of multiplying it.
    if (on || down)
        g.setColour (button.findColour (juce::TextButton::textColourOnId).withAlpha (static_cast<juce::uint8> (0xff)));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId)
                         .withAlpha (static_cast<juce::uint8> (highlighted ? 0xe6 : 0x59)));

    // The text may take up to two lines. A minimum horizontal scale of 0 leaves JUCE to apply its
    // default squeeze limit.
    g.drawFittedText (text, area, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelCustomSymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto h = static_cast<float> (button.getHeight());
    // The glyph height is the button height divided by 2.4, capped at 17 scale units. At scale 1,
    // a 24-pixel button gets 10, and a 60-pixel button would get 25 but is capped at 17.
    drawGlyphButtonText (g, button, highlighted, down, juce::jmin (h / 2.4f, 17.0f * scale));
}

void LookAndFeelCustomSymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    const bool enabled = button.isEnabled();
    const bool ticked = button.getToggleState();

    auto on = button.findColour (juce::TextButton::buttonOnColourId);
    auto off = button.findColour (juce::TextButton::buttonColourId);
    // A toggle whose on colour is clear is drawn as a bare, larger glyph.
    const bool bareGlyph = on.isTransparent();

    // Both candidate colours are adjusted before the face is chosen, so either toggle state shows
    // the interaction. A press takes precedence over a highlight.
    if (down)
    {
        on = on.darker (0.2f);
        off = off.darker (0.2f);
    }
    else if (highlighted)
    {
        on = on.brighter (0.2f);
        off = off.brighter (0.2f);
    }

    // Fading for a disabled button is applied on top of any press or hover adjustment.
    if (! enabled)
    {
        on = on.withMultipliedAlpha (0.2f);
        off = off.withMultipliedAlpha (0.2f);
    }

    // Integer division sets the corner: a 25-pixel-high button gets a corner of 12, which gives
    // the pill its nearly round ends.
    const auto corner = static_cast<float> (height / 2);
    const auto face = ticked ? on : off;

    // The outer rim is a dark edge. For a bare glyph it is fully transparent, so only the face
    // layers show.
    g.setColour (withAlphaFromFloat (colourBlack, bareGlyph ? 0.0f : 0.3f));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), corner);

    // The face is painted twice: first a slightly brighter ring one pixel in, then the face itself
    // two pixels in. jmax stops very small buttons from getting negative sizes.
    g.setColour (face.brighter (0.1f));
    g.fillRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (width - 2, 0)),
                            static_cast<float> (juce::jmax (height - 2, 0)), corner);

    g.setColour (face);
    g.fillRoundedRectangle (2.0f, 2.0f, static_cast<float> (juce::jmax (width - 4, 0)),
                            static_cast<float> (juce::jmax (height - 4, 0)), corner);

    // A bare glyph is drawn larger than a glyph inside a pill. For a 32-pixel button that is 20
    // pixels (height / 1.6) against 16 (height * 0.5).
    g.setFont (getIconFont (bareGlyph ? static_cast<float> (height) / 1.6f : static_cast<float> (height) * 0.5f));

    const auto text = button.getButtonText();
    const auto textColour = button.findColour (ticked ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // The shadow takes the colour that contrasts with the text, at an alpha set by its brightness.
    // Dark text gets a light shadow at half alpha, and light text gets a dark shadow at a fifth.
    auto shadow = textColour.contrasting (1.0f);
    shadow = shadow.withMultipliedAlpha (shadow.getPerceivedBrightness() > 0.5f ? 0.5f : 0.2f);

    if (! enabled)
        shadow = shadow.withMultipliedAlpha (0.2f);

    g.setColour (shadow);
    // The shadow is drawn one pixel below the text. Both passes are inset by one pixel on each
    // side.
    g.drawFittedText (text, 1, 1, width - 2, height, juce::Justification::centred, 2, 0.0f);

    g.setColour (textColour.withMultipliedAlpha (enabled ? 1.0f : 0.3f));
    g.drawFittedText (text, 1, 0, width - 2, height, juce::Justification::centred, 2, 0.0f);
}

juce::Font LookAndFeelCustomSymbol::getLabelFont (juce::Label&)
{
    // Labels of this look are measured in the icon typeface at its default height. drawLabel sets
    // its own height when drawing.
    return juce::Font (getIconTypeface());
}

void LookAndFeelCustomSymbol::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const float s = scale;
    const int width = label.getWidth();
    const int height = label.getHeight();
    // Only the left border is read, and it is applied to both sides.
    const int border = label.getBorderSize().getLeft();
    auto colour = label.findColour (juce::Label::textColourId);

    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.3f);

    // The font height follows the label: a 24-pixel label at scale 1 gets 20-pixel glyphs.
    g.setFont (getIconFont (static_cast<float> (height) - 4.0f * s));
    g.setColour (colour);
    // The bottom is trimmed by a scaled margin. Passing true ends over-long text with an ellipsis
    // instead of squeezing it.
    g.drawText (label.getText(), juce::Rectangle<int> (border, 0, width - 2 * border, height - scaledInt (s, 2.5f)),
                label.getJustificationType(), true);
}
