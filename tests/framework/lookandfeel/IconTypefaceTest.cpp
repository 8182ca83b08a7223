/*
 * Checks the icon typeface: one shared instance with the expected name, a distinct real glyph for
 * each code point the interface draws, and drawIconGlyph placing the glyph centred by its font
 * height in the caller's colour and leaving the icon font on the context.
 */
#include "framework/lookandfeel/IconTypeface.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Every icon the interface draws: check, dot, exclamation, cross, arrows, carets,
    // question, cog, dotted circle, desktop, folder, globe, trash, Facebook, Twitter, heart,
    // arrows up and down, black tie.
    constexpr juce::juce_wchar iconCodePoints[] {
        // Twenty-one code points; order does not matter, since each outline is compared with all
        // those before it.
        0xf00c, 0xf111, 0xf12a, 0xf00d, 0xf060, 0xf061, 0xf0d7, 0xf0d8, 0xf128, 0xf013, 0xf192,
        0xf108, 0xf07c, 0xf0ac, 0xf1f8, 0xf09a, 0xf099, 0xf004, 0xf062, 0xf063, 0xf27e,
    };

    juce::Path outlineOf (juce::juce_wchar codePoint)
    {
        juce::Path outline;
        getIconTypeface()->getOutlineForGlyph (static_cast<int> (codePoint), outline);
        return outline;
    }

    juce::Image drawIcon (juce::juce_wchar codePoint, float height, juce::Rectangle<float> area)
    {
        // White ink on a transparent 200 by 200 image, so any non-transparent pixel belongs to the
        // icon.
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawIconGlyph (g, codePoint, height, area);
        return image;
    }
}

TEST (IconTypefaceTest, IsOneFontAwesomeTypeface)
{
    const auto typeface = getIconTypeface();
    ASSERT_NE (typeface, nullptr);
    // Two calls yield the same typeface object, not two loaded copies.
    EXPECT_EQ (getIconTypeface().get(), typeface.get());
    EXPECT_EQ (typeface->getName(), "FontAwesome");
}

TEST (IconTypefaceTest, EveryIconCodePointHasItsOwnGlyph)
{
    // Neither code point is in the font: both give the missing-glyph shape.
    const auto missing = outlineOf (0xf2ff);
    // A code point the font lacks gives the fallback outline; 'A' matching 0xf2ff confirms that
    // outline is the one each icon must differ from.
    EXPECT_EQ (outlineOf ('A'), missing);

    std::vector<juce::Path> outlines;

    for (auto codePoint : iconCodePoints)
    {
        auto outline = outlineOf (codePoint);
        EXPECT_FALSE (outline.isEmpty()) << std::hex << codePoint;
        EXPECT_FALSE (outline == missing) << std::hex << codePoint;

        // Each outline is compared with every earlier one, so two code points sharing a glyph
        // fail; with 21 points that is 210 comparisons.
        for (const auto& other : outlines)
            EXPECT_FALSE (outline == other) << std::hex << codePoint;

        outlines.push_back (std::move (outline));
    }
}

TEST (IconTypefaceTest, DrawsTheGlyphCentredWhateverTheAreaShape)
{
    const juce::Point<float> centre (100.0f, 100.0f);
    const auto wide = testing_support::inkBounds (drawIcon (0xf111, 40.0f, juce::Rectangle<float> (180.0f, 60.0f).withCentre (centre)));
    const auto tall = testing_support::inkBounds (drawIcon (0xf111, 40.0f, juce::Rectangle<float> (50.0f, 170.0f).withCentre (centre)));

    ASSERT_FALSE (wide.isEmpty());
    // The 180 by 60 and 50 by 170 areas share a centre; equal ink bounds show the glyph's size and
    // place come from the height and centre, not from the area's shape.
    EXPECT_EQ (wide, tall);
    EXPECT_NEAR (wide.toFloat().getCentreX(), centre.x, 1.5f);
    EXPECT_NEAR (wide.toFloat().getCentreY(), centre.y, 4.0f);

    // The height is the font height: the filled circle spans most of it.
    EXPECT_GT (wide.getHeight(), 25);
    EXPECT_LE (wide.getHeight(), 41);

    // The caller's colour is used.
    const auto image = drawIcon (0xf111, 40.0f, juce::Rectangle<float> (180.0f, 60.0f).withCentre (centre));
    // The filled circle's centre pixel is solid white, so the colour set before the call is used.
    EXPECT_EQ (image.getPixelAt (100, 100), juce::Colours::white);
}

TEST (IconTypefaceTest, LeavesTheIconFontSetOnTheContext)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    drawIconGlyph (g, 0xf00c, 18.0f, image.getBounds().toFloat());

    // The icon font stays set afterwards, so a caller drawing text next must set its own font
    // again.
    EXPECT_EQ (g.getCurrentFont().getTypefacePtr(), getIconTypeface());
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 18.0f);
}
