/*
 * Checks the shared set of embedded faces: each listed face loads with the expected family and
 * style and has glyph outlines, the font getters build fonts on the set's own typefaces with a
 * clamped height, and a font made before the set is deleted keeps drawing the same. The set is a
 * single lazily made instance: getInstance makes it, deleteInstance or the process-wide clean-up
 * frees it, and the next getInstance makes it again.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/processor/ProcessWideCleanup.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

namespace
{
    // Renders a fixed string in black, centred in a transparent 200 by 60 image, and counts the
    // inked pixels; equal counts for the same font show it still draws as it did.
    int inkOf (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText ("Freq 1 kHz", image.getBounds(), juce::Justification::centred, false);
        return testing_support::countInkedPixels (image);
    }
}

TEST (EmbeddedFontsTest, EveryFaceLoadsWithItsFamilyAndStyle)
{
    // Family and style names as fc-query reports them for the embedded files.
    const struct
    {
        EmbeddedFonts::Face face;
        const char* style;
    } faces[] {
        { EmbeddedFonts::light, "Light" },
        { EmbeddedFonts::lightItalic, "Light Italic" },
        { EmbeddedFonts::regular, "Regular" },
        { EmbeddedFonts::italic, "Italic" },
        { EmbeddedFonts::semiBold, "Semibold" },
        { EmbeddedFonts::semiBoldItalic, "Semibold Italic" },
        { EmbeddedFonts::bold, "Bold" },
        { EmbeddedFonts::boldItalic, "Bold Italic" },
    };

    auto* fonts = EmbeddedFonts::getInstance();
    ASSERT_NE (fonts, nullptr);
    // A second call returns the same pointer, so the set is made once and shared.
    EXPECT_EQ (EmbeddedFonts::getInstance(), fonts);

    for (const auto& f : faces)
    {
        const auto typeface = fonts->getTypeface (f.face);
        ASSERT_NE (typeface, nullptr) << f.style;
        EXPECT_EQ (typeface->getName(), "Open Sans") << f.style;
        EXPECT_EQ (typeface->getStyle(), f.style);

        juce::Path outline;
        // A face with the right names but no glyph data would pass the checks above; a non-empty
        // outline for 'R' shows glyphs are there.
        typeface->getOutlineForGlyph ('R', outline);
        EXPECT_FALSE (outline.isEmpty()) << f.style;
    }
}

TEST (EmbeddedFontsTest, FontGettersUseTheirFaceAndClampTheHeight)
{
    const struct
    {
        juce::Font (*getFont) (float);
        juce::Typeface::Ptr (*getTypeface)();
        EmbeddedFonts::Face face;
        float height;
        float expectedHeight;
    } cases[] {
        { &EmbeddedFonts::getRegularFont, &EmbeddedFonts::getRegularTypeface, EmbeddedFonts::regular, 14.0f * 1.25f, 17.5f },
        { &EmbeddedFonts::getSemiBoldFont, &EmbeddedFonts::getSemiBoldTypeface, EmbeddedFonts::semiBold, 0.0f, 0.1f },
        { &EmbeddedFonts::getBoldFont, &EmbeddedFonts::getBoldTypeface, EmbeddedFonts::bold, 20000.0f, 10000.0f },
    };

    // Each getter must agree with getTypeface on its face. Heights are clamped to 0.1 through
    // 10000: 0 becomes 0.1, 20000 becomes 10000, and 14 × 1.25 = 17.5 passes unchanged.
    for (const auto& c : cases)
    {
        const auto expected = EmbeddedFonts::getInstance()->getTypeface (c.face);
        const auto font = c.getFont (c.height);

        EXPECT_EQ (font.getTypefacePtr(), expected);
        EXPECT_EQ (c.getTypeface(), expected);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
    }
}

TEST (EmbeddedFontsTest, DeletedSetIsMadeAgainAndEarlierFontsStillDraw)
{
    const auto heldFont = EmbeddedFonts::getSemiBoldFont (16.0f);
    const int inkBefore = inkOf (heldFont);
    ASSERT_GT (inkBefore, 50);

    // heldFont keeps its typeface after the set is gone, so its ink count must not change.
    EmbeddedFonts::deleteInstance();
    EXPECT_EQ (EmbeddedFonts::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (inkOf (heldFont), inkBefore);

    // The set registered its own clean-up when it was made: the last instance's clean-up
    // frees it.
    ASSERT_NE (EmbeddedFonts::getInstance(), nullptr);
    // runAll frees the set getInstance just made; getInstanceWithoutCreating then reports null
    // without making a new one.
    ProcessWideCleanup::runAll();
    EXPECT_EQ (EmbeddedFonts::getInstanceWithoutCreating(), nullptr);

    auto* remade = EmbeddedFonts::getInstance();
    ASSERT_NE (remade, nullptr);
    EXPECT_EQ (remade->getTypeface (EmbeddedFonts::semiBold)->getStyle(), "Semibold");
    EXPECT_EQ (inkOf (EmbeddedFonts::getSemiBoldFont (16.0f)), inkBefore);

    EmbeddedFonts::deleteInstance();
    EmbeddedFonts::deleteInstance(); // nothing left to delete
}
