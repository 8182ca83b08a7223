#pragma once

#include <juce_graphics/juce_graphics.h>

// The icon font (FontAwesome): every icon of the interface is one glyph of it, identified by
// its code point in the private-use range U+F000..U+F2FF.

// The process-wide icon typeface, made on the first call and kept until the module unloads.
juce::Typeface::Ptr getIconTypeface();

// A font on the icon typeface at a height in pixels (the caller's scale included).
juce::Font getIconFont (float height);

// Draws one icon at a font height, centred in the area, in the context's current colour; the
// context's font is left set to the icon font. Scaling is the caller's business.
void drawIconGlyph (juce::Graphics& g, juce::juce_wchar codePoint, float height, juce::Rectangle<float> area);

// Whether a text is one of the arrow glyphs (left, right, up, down and the up caret), which the
// glyph buttons draw smaller than other glyphs.
bool isArrowGlyph (const juce::String& text);
