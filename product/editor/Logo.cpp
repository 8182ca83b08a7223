/*
 * Paints the mark and two lines of text, all placed around a centre column cx and a baseline d
 * measured up from the component's bottom edge. The mark is drawn first, then the two lines, each
 * text line after its own shadow. Every offset and font size follows the scale, so the layout
 * grows with the editor.
 */
#include "product/editor/Logo.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/MakersMark.h"

const juce::Colour Logo::markColour (0xe0f0f0f0);
const juce::Colour Logo::makerColour (0xe0606060);
const juce::Colour Logo::shadowColour (0x50000000);

namespace
{
    // One line centred on x with its baseline at y: a shadow one pixel right and down, then the text.
    void drawCentredLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, int x, int y,
                          juce::Colour colour)
    {
        g.setFont (font);

        // The shadow is drawn first, so the text in its own colour lands over it.
        for (const auto& [colourToUse, offset] : { std::pair { Logo::shadowColour, 1 }, std::pair { colour, 0 } })
        {
            g.setColour (colourToUse);
            g.drawSingleLineText (text, x + offset, y + offset, juce::Justification::horizontallyCentred);
        }
    }
}

Logo::Logo()
{
    // The rendered result is kept in an image, so repaints around the logo reuse it instead of
    // running paint again.
    setBufferedToImage (true);
    // Neither the logo nor its children take clicks, so they reach the plot underneath.
    setInterceptsMouseClicks (false, false);
}

void Logo::paint (juce::Graphics& g)
{
    const float s = scale;
    const int cx = px (78.5f);
    const int d = getHeight() - px (40.5f);

    // The box starts about half its width left of cx, so the mark, scaled to fit with its
    // proportions kept, sits centred over the text.
    const juce::Rectangle<float> box ((float) (cx - px (40.5f)), (float) (d - px (75.5f)), (float) px (80.5f), (float) px (49.5f));
    const auto& mark = getMakersMark();

    g.setColour (markColour);
    g.fillPath (mark, mark.getTransformToScaleToFit (box, true));

    // The larger line sits below the baseline d, and the smaller line sits above it.
    drawCentredLine (g, "VELUNOR", EmbeddedFonts::getRegularFont (40.47f * s), cx, d + px (22.5f), markColour);
    drawCentredLine (g, "QUORVANE", EmbeddedFonts::getSemiBoldFont (16.9f * s), cx, d - px (5.5f), makerColour);
}
