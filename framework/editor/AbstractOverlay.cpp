/*
 * Implements the overlay base's scale handling and its two embossed text painters. Each painter
 * draws the text twice: first a translucent white pass one pixel lower, then the wanted colour on
 * top. The mouse, paint, layout and button hooks are empty defaults that subclasses override.
 */
#include "framework/editor/AbstractOverlay.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

AbstractOverlay::AbstractOverlay()
{
    // The overlay's painting is cached as an image, so its contents are only drawn again after a
    // repaint or resize.
    setBufferedToImage (true);
}

AbstractOverlay::~AbstractOverlay() = default;

void AbstractOverlay::setScale (float newScale)
{
    // Exact float comparison: setting the current scale again skips the relayout and repaint.
    if (newScale == scale)
        return;

    scale = newScale;
    resized();
    repaint();
}

void AbstractOverlay::drawTextBox (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
                                   bool bold, juce::Justification justification, bool useColour, juce::Colour colour,
                                   float fontHeight)
{
    g.setFont (bold ? EmbeddedFonts::getBoldFont (fontHeight) : EmbeddedFonts::getRegularFont (fontHeight));

    g.setColour (juce::Colour (0x7fffffffu));
    g.drawText (text, x, y + 1, width, height, justification, true);

    g.setColour (useColour ? colour : juce::Colour (0x55000000u));
    g.drawText (text, x, y, width, height, justification, true);
}

void AbstractOverlay::drawText (juce::Graphics& g, const juce::String& text, int x, int baselineY, int maximumLineWidth,
                                juce::Colour colour)
{
    // The font grows with the overlay's scale, e.g. a scale of 1.5 gives a height of 21.
    g.setFont (EmbeddedFonts::getRegularFont (14.0f * scale));

    g.setColour (juce::Colour (0x99ffffffu));
    g.drawMultiLineText (text, x, baselineY + 1, maximumLineWidth, juce::Justification::left, 0.0f);

    g.setColour (colour);
    g.drawMultiLineText (text, x, baselineY, maximumLineWidth, juce::Justification::left, 0.0f);
}

// Empty on purpose: subclasses that want presses override it.
void AbstractOverlay::mouseDown (const juce::MouseEvent&) {}
void AbstractOverlay::paint (juce::Graphics&) {}
void AbstractOverlay::resized() {}
void AbstractOverlay::buttonClicked (juce::Button*) {}
