/*
 * Loads the icon font from embedded data once, and builds icon fonts, single-glyph drawing and an
 * arrow-glyph test on it.
 */
#include "framework/lookandfeel/IconTypeface.h"

#include "resources/Resources.h"

juce::Typeface::Ptr getIconTypeface()
{
    // Initialised once, thread-safely, on the first call, and kept until static destruction.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::fontAwesome_otf, static_cast<size_t> (BinaryData::fontAwesome_otfSize));
    return typeface;
}

juce::Font getIconFont (float height)
{
    juce::Font font (getIconTypeface());
    font.setHeight (height);
    return font;
}

void drawIconGlyph (juce::Graphics& g, juce::juce_wchar codePoint, float height, juce::Rectangle<float> area)
{
    g.setFont (getIconFont (height));
    g.drawText (juce::String::charToString (codePoint), area, juce::Justification::centred, false);
}

bool isArrowGlyph (const juce::String& text)
{
    // Only a single-character text can be an arrow, so empty or longer texts give false.
    if (text.length() != 1)
        return false;

    const auto c = text[0];
    return (c >= 0xf060 && c <= 0xf063) || c == 0xf0d8;
}
