/*
 * Tests the other look variants by recording their drawing and checking fills, glyphs and text
 * runs: glyph buttons, symbol toggles and labels, colour and style combo previews, and the naked
 * look. paintButton sets a button's state and paints the whole component, so a test can compare
 * one button across states without mouse input. Sizes, colours and scale are set per case, on
 * fresh buttons or looks, except where a test reuses one to compare states.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelComboButton.h"
#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"
#include "framework/lookandfeel/LookAndFeelNakedButton.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"
#include "framework/lookandfeel/Palette.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using testing_support::recordDrawing;

namespace
{
    // A single glyph used as button text; the looks are expected to draw it in an icon font family
    // rather than as plain text.
    const juce::String dottedCircle = juce::String::charToString (0xf192);

    // The state stays set on the button after the call, so later paints of the same button see it
    // too.
    std::unique_ptr<testing_support::RecordingContext> paintButton (juce::Button& button, juce::Button::ButtonState state)
    {
        button.setState (state);
        return recordDrawing (button.getWidth(), button.getHeight(),
                              [&button] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
    }
}

//==============================================================================
TEST (LookAndFeelVariantsTest, GlyphButtonsSizeTheirGlyphByHeightAndScale)
{
    LookAndFeelCustomSymbol symbol;
    LookAndFeelVelunor velunor;

    const struct
    {
        juce::ScalableLookAndFeel& look;
        int height;
        float scale;
        float glyphHeight;
    } cases[] {
        { symbol, 30, 1.0f, 12.5f },        // h / 2.4
        { symbol, 60, 1.0f, 17.0f },        // at most 17s
        { symbol, 60, 1.5f, 25.0f },
        { velunor, 30, 1.0f, 15.0f },       // h / 2
        { velunor, 40, 1.0f, 18.0f },       // at most 18s
        { velunor, 40, 1.25f, 20.0f },
    };

    // Worked: the symbol look at 60 high gives 60 / 2.4 = 25, capped to 17 at scale 1. At scale
    // 1.5 the cap rises to 25.5, so 25 stands. Velunor at 40 high gives 40 / 2 = 20, capped to 18;
    // at 1.25 the cap is 22.5, so 20 passes.
    for (const auto& c : cases)
    {
        // The looks are shared across cases, so every case sets the scale before painting.
        c.look.scale = c.scale;
        juce::TextButton button (dottedCircle);
        button.setLookAndFeel (&c.look);
        button.setSize (60, c.height);

        const auto runs = paintButton (button, juce::Button::buttonNormal)->getTextRuns();
        ASSERT_FALSE (runs.empty());
        // The glyph is the last run; any shadow run comes before it.
        EXPECT_EQ (runs.back().getFamily(), "FontAwesome");
        EXPECT_FLOAT_EQ (runs.back().font.getHeight(), c.glyphHeight) << c.height << " " << c.scale;
    }
}

TEST (LookAndFeelVariantsTest, GlyphButtonAlphaAndShadowFollowItsState)
{
    using B = juce::Button;
    // The on colour has half alpha and the off colour is opaque. The expected alphas therefore
    // show the look replacing them: 0x59 for idle off text, 0xe6 when hovered, and full alpha when
    // on or down.
    const juce::uint32 onText = 0x80ffeedd, offText = 0xff102030;

    const struct
    {
        B::ButtonState state;
        bool on;
        bool shadow;
        juce::uint32 text;
    } cases[] {
        { B::buttonNormal, false, true, 0x59102030 },
        { B::buttonOver, false, false, 0xe6102030 },
        { B::buttonNormal, true, false, 0xffffeedd },
        { B::buttonDown, false, false, 0xffffeedd },
    };

    for (const auto& c : cases)
    {
        // A fresh look and button per case, so no toggle or colour state carries between cases.
        LookAndFeelCustomSymbol look;
        juce::TextButton button (dottedCircle);
        button.setLookAndFeel (&look);
        button.setSize (48, 36);
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (onText));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (offText));
        button.setToggleState (c.on, juce::dontSendNotification);

        // Pressing uses the on colour at full alpha even while the toggle is off.
        const auto runs = paintButton (button, c.state)->getTextRuns();
        ASSERT_EQ (runs.size(), c.shadow ? 2u : 1u) << c.state << " " << c.on;
        EXPECT_EQ (runs.back().colour.getARGB(), c.text);

        // A shadow appears only in the idle off case: 0x26 black, one pixel right of and below the
        // glyph.
        if (c.shadow)
        {
            EXPECT_EQ (runs[0].colour.getARGB(), 0x26000000u);
            EXPECT_FLOAT_EQ (runs[0].origin.x - runs[1].origin.x, 1.0f);
            EXPECT_FLOAT_EQ (runs[0].origin.y - runs[1].origin.y, 1.0f);
        }
    }
}

TEST (LookAndFeelVariantsTest, PressedGlyphMovesDownByOneScaledPixel)
{
    // One scaled pixel, as a whole number: 1 at scale 1 and 2 at scale 1.5.
    for (const auto& [scale, drop] : { std::pair<float, float> { 1.0f, 1.0f }, { 1.5f, 2.0f } })
    {
        LookAndFeelVelunor look;
        look.scale = scale;
        juce::TextButton button (dottedCircle);
        button.setLookAndFeel (&look);
        button.setSize (48, 36);

        // Over and down each paint a single run with no shadow, so their origins can be compared
        // directly.
        const auto over = paintButton (button, juce::Button::buttonOver)->getTextRuns();
        const auto down = paintButton (button, juce::Button::buttonDown)->getTextRuns();
        ASSERT_EQ (over.size(), 1u);
        ASSERT_EQ (down.size(), 1u);
        EXPECT_FLOAT_EQ (down[0].origin.y - over[0].origin.y, drop) << scale;
    }
}

TEST (LookAndFeelVariantsTest, SymbolToggleIsAPillWithAGlyph)
{
    LookAndFeelCustomSymbol look;
    juce::ToggleButton toggle (dottedCircle);
    toggle.setLookAndFeel (&look);
    toggle.setSize (40, 24);

    const auto pill = paintButton (toggle, juce::Button::buttonNormal);
    // Three fills: a translucent black outline, a rim inset 1 and a face inset 2 from the 40 × 24
    // bounds.
    ASSERT_EQ (pill->fills.size(), 3u);
    EXPECT_EQ (pill->fills[0].getColour().getARGB(), 0x4c000000u);
    EXPECT_EQ (pill->fills[1].getBounds(), juce::Rectangle<float> (1.0f, 1.0f, 38.0f, 22.0f));
    EXPECT_EQ (pill->fills[2].getBounds(), juce::Rectangle<float> (2.0f, 2.0f, 36.0f, 20.0f));
    EXPECT_EQ (pill->fills[2].getColour().getARGB(), 0xff3d454cu);
    // Glyph height 12 on the 24-pixel toggle.
    EXPECT_FLOAT_EQ (pill->getTextRuns().back().font.getHeight(), 12.0f);

    // With a clear on colour: no outline, and the larger glyph of a bare toggle.
    toggle.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto bare = paintButton (toggle, juce::Button::buttonNormal);
    EXPECT_EQ (bare->fills[0].getColour().getAlpha(), 0);
    EXPECT_FLOAT_EQ (bare->getTextRuns().back().font.getHeight(), 24.0f / 1.6f);
    EXPECT_EQ (bare->getTextRuns().back().colour, look.findColour (juce::TextButton::textColourOnId));

    // Too small for its rim and face: widths 1 and 0, never negative.
    toggle.setSize (3, 10);
    const auto tiny = paintButton (toggle, juce::Button::buttonNormal);
    ASSERT_EQ (tiny->fills.size(), 3u);
    EXPECT_FLOAT_EQ (tiny->fills[1].getBounds().getWidth(), 1.0f);
    EXPECT_FLOAT_EQ (tiny->fills[2].getBounds().getWidth(), 0.0f);
}

TEST (LookAndFeelVariantsTest, DisabledProductButtonUsesTheIdleColourEvenWhenOn)
{
    for (const bool enabled : { true, false })
    {
        LookAndFeelVelunor look;
        juce::TextButton button (dottedCircle);
        button.setLookAndFeel (&look);
        button.setSize (48, 36);
        // On in both cases; only the enabled flag decides which base colour the face gradient
        // starts from.
        button.setToggleState (true, juce::dontSendNotification);
        button.setEnabled (enabled);

        const auto recording = paintButton (button, juce::Button::buttonNormal);
        ASSERT_FALSE (recording->fills.empty());
        const auto& face = recording->fills.front();
        ASSERT_TRUE (face.isGradient());

        const auto base = juce::Colour (enabled ? 0xff99ccff : 0xff3d454c);
        // The face's first stop is the base colour at 0.35 of its alpha. The base is the on colour
        // when enabled and the idle colour when disabled.
        EXPECT_EQ (face.fill.gradient->getColour (0), base.withMultipliedAlpha (0.35f)) << enabled;
        // The strongly rounded body: corner 13 on a 34-pixel body.
        EXPECT_EQ (face.getBounds(), juce::Rectangle<float> (0.9f, 0.9f, 48.0f - 1.8f, 34.0f - 1.8f));
    }
}

TEST (LookAndFeelVariantsTest, SymbolLabelDrawsItsGlyphFromTheBorder)
{
    LookAndFeelCustomSymbol look;
    look.scale = 1.5f;
    juce::Label label ({}, dottedCircle);
    label.setLookAndFeel (&look);
    label.setSize (40, 30);
    label.setBorderSize ({ 1, 5, 1, 5 });
    label.setJustificationType (juce::Justification::centredLeft);

    // getLabelFont reports 14 at scale 1.5, but drawLabel below sizes the glyph from the label,
    // not from this font.
    EXPECT_FLOAT_EQ (look.getLabelFont (label).getHeight(), 14.0f);

    const auto recording = recordDrawing (40, 30, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    const auto runs = recording->getTextRuns();
    ASSERT_EQ (runs.size(), 1u);
    // The drawn glyph is 24 high on the 30-pixel label, unrelated to the 14 reported above.
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 30.0f - 6.0f);
    // The glyph starts at x 5, the left border, as centredLeft justification places it; no
    // background fill is drawn.
    EXPECT_FLOAT_EQ (runs[0].origin.x, 5.0f);
    EXPECT_TRUE (recording->fills.empty());
}

//==============================================================================
TEST (LookAndFeelVariantsTest, ColourCodesShowTheirColourMaps)
{
    using Stops = std::vector<std::pair<double, juce::uint32>>;

    const struct
    {
        juce::uint32 code;
        Stops stops;
    } cases[] {
        { 0x00ffffff, { { 0.0, 0xffff0000 }, { 0.33, 0xffffff00 }, { 0.66, 0xff40e0d0 }, { 1.0, 0xff0000ff } } },
        { 0x00ff0000, { { 0.0, 0xffff0000 }, { 0.5, 0xffffa500 }, { 1.0, 0xffffff00 } } },
        { 0x000000ff, { { 0.0, 0xff008000 }, { 0.7, 0xff40e0d0 }, { 1.0, 0xff8a2be2 } } },
        { 0x80123456, {} },
    };

    // One look serves every case; each button's on text colour carries the code the look reads.
    LookAndFeelColourComboButton look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.code).toStdString());
        juce::TextButton button ("ignored");
        button.setLookAndFeel (&look);
        button.setSize (100, 30);
        // The code goes into textColourOnId; the button's own text is never drawn, as the empty
        // glyph list shows.
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (c.code));

        const auto recording = recordDrawing (100, 30, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
        ASSERT_EQ (recording->fills.size(), 1u);
        const auto& swatch = recording->fills[0];
        // The swatch sits in a fixed area of the 100 × 30 button: x 6 to 84 and y 8 to 22.
        EXPECT_EQ (swatch.getBounds(), juce::Rectangle<float> (6.0f, 8.0f, 78.0f, 14.0f));
        EXPECT_TRUE (recording->glyphs.empty());

        // A code with non-zero alpha selects no map and is drawn as a solid swatch of exactly that
        // colour.
        if (c.stops.empty())
        {
            EXPECT_EQ (swatch.getColour().getARGB(), c.code);
            continue;
        }

        ASSERT_TRUE (swatch.isGradient());
        const auto& gradient = *swatch.fill.gradient;
        // A horizontal gradient across the swatch's full width, from x 6 to x 84.
        EXPECT_EQ (gradient.point1, juce::Point<float> (6.0f, 0.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (84.0f, 0.0f));
        ASSERT_EQ (gradient.getNumColours(), static_cast<int> (c.stops.size()));

        for (int i = 0; i < gradient.getNumColours(); ++i)
        {
            EXPECT_NEAR (gradient.getColourPosition (i), c.stops[static_cast<size_t> (i)].first, 1.0e-9);
            EXPECT_EQ (gradient.getColour (i).getARGB(), c.stops[static_cast<size_t> (i)].second);
        }
    }
}

TEST (LookAndFeelVariantsTest, ComboButtonKeepsTheEndOfAText)
{
    LookAndFeelComboButton look;
    // The font the look is expected to use, so text widths can be measured here.
    const auto font = EmbeddedFonts::getSemiBoldFont (16.0f);

    const auto drawText = [&look] (const juce::String& text, int width)
    {
        juce::TextButton button (text);
        button.setSize (width, 30);
        // A fresh button per call, with no look attached, because drawButtonText is called on the
        // look directly.
        return recordDrawing (width, 30, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
    };

    // Fits the text area (7 .. width - 16): drawn whole from the left.
    const auto fitting = drawText ("Short", 120)->getTextRuns();
    ASSERT_EQ (fitting.size(), 1u);
    EXPECT_EQ (fitting[0].text, "Short");
    // The text area starts at x 7; at width 120 it ends at 104.
    EXPECT_FLOAT_EQ (fitting[0].origin.x, 7.0f);

    // Joins the recorded glyphs in draw order, which differs from reading order when the look
    // splits the text.
    const auto drawnGlyphs = [&drawText] (const juce::String& text, int width)
    {
        const auto recording = drawText (text, width);
        juce::String drawn;

        for (const auto& glyph : recording->glyphs)
            drawn += juce::String::charToString (glyph.character);

        return drawn;
    };

    // Too long: the last six characters, trimmed, end at the area's right edge and are drawn
    // first; the beginning follows, ellipsised, in front of them. (Spaces are not drawn.)
    const auto recording = drawText ("Sidechain low cut 100 Hz", 120);
    ASSERT_GT (recording->glyphs.size(), 5u);
    // Glyph 4 is the z of 100Hz, since spaces produce no glyph. Its right edge lands on 104, the
    // end of the text area at width 120.
    EXPECT_NEAR (recording->glyphs[4].origin.x + font.getStringWidthFloat ("z"), 104.0f, 0.5f);

    const auto drawn = drawnGlyphs ("Sidechain low cut 100 Hz", 120);
    EXPECT_TRUE (drawn.startsWith ("100HzSide")) << drawn;
    EXPECT_TRUE (drawn.endsWith ("...")) << drawn;

    // A text wider than the area but narrower than the whole button keeps its end too.
    const juce::String text ("Output 100 Hz");
    // The button is about ten pixels wider than the text, less than the 23 pixels the text area
    // leaves out. The text therefore overflows the area but still fits the button.
    const int width = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 10;
    const auto middle = drawnGlyphs (text, width);
    EXPECT_TRUE (middle.startsWith ("100Hz")) << middle;
    EXPECT_TRUE (middle.endsWith ("...")) << middle;
}

TEST (LookAndFeelVariantsTest, StyleComboPreviewsStylesOneToFourOnly)
{
    LookAndFeelStyleComboButton look;
    // Alpha samples at x 50 and y 10, 20 and 30, kept per style index 0 to 5.
    std::vector<int> middleAlpha, topAlpha, bottomAlpha;

    for (const int style : { 0, 1, 2, 3, 4, 5 })
    {
        juce::ComboBox box;
        box.setLookAndFeel (&look);
        // IDs 1 to 5. Selecting 0 leaves nothing selected, and 5 exists but has no preview.
        box.addItemList ({ "1", "2", "3", "4", "5" }, 1);
        box.setSize (120, 40);
        box.setSelectedId (style, juce::dontSendNotification);
        // An opaque preview colour, so the sampled alpha comes from each style's own strength.
        box.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));

        const auto recording = recordDrawing (120, 40, [&] (juce::Graphics& g)
        {
            look.drawComboBox (g, 120, 40, false, 0, 0, 0, 0, box);
        });

        const bool previews = style >= 1 && style <= 4;
        ASSERT_EQ (recording->fills.size(), previews ? 3u : 2u) << style;
        // The second fill is clipped to the image exactly when a preview is drawn.
        EXPECT_EQ (recording->fills[1].clippedToImage, previews);

        // The swatch spans y 9 .. 31 of the 40-pixel box.
        const auto& image = recording->getImage();
        middleAlpha.push_back (image.getPixelAt (50, 20).getAlpha());
        topAlpha.push_back (image.getPixelAt (50, 10).getAlpha());
        bottomAlpha.push_back (image.getPixelAt (50, 30).getAlpha());
    }

    // Without a preview only the field's own 0x45 background shows.
    EXPECT_EQ (middleAlpha[0], 0x45);
    EXPECT_EQ (middleAlpha[5], 0x45);
    // The line (1) leaves the swatch's top clear; the fills (2, 3) are 0.3 and 0.6 strong; the
    // fade (4) grows towards the bottom.
    EXPECT_EQ (middleAlpha[1], 0xff);
    // The top sample at y 10 lies inside the swatch yet shows only the background, so style 1's
    // line is drawn lower down.
    EXPECT_EQ (topAlpha[1], 0x45);
    EXPECT_GT (middleAlpha[2], middleAlpha[0]);
    EXPECT_GT (middleAlpha[3], middleAlpha[2]);
    EXPECT_GT (bottomAlpha[4], middleAlpha[4]);
    EXPECT_GT (middleAlpha[4], topAlpha[4]);
}

TEST (LookAndFeelVariantsTest, NakedLookDrawsBareTextAndArrow)
{
    LookAndFeelNakedButton look;
    // At scale 1.5 the label font is 15.5 × 1.5 = 23.25 and the slider text box font is 14 × 1.5 =
    // 21.
    look.scale = 1.5f;

    juce::Label label ({}, "Band");
    label.setLookAndFeel (&look);
    label.setSize (80, 24);
    const auto labelDrawing = recordDrawing (80, 24, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    const auto runs = labelDrawing->getTextRuns();
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_TRUE (labelDrawing->fills.empty());
    // The first run is the shadow: half-alpha black drawn 2 pixels right of the text. No
    // background fill is drawn.
    EXPECT_EQ (runs[0].colour, colourBlack.withMultipliedAlpha (0.5f));
    EXPECT_FLOAT_EQ (runs[0].origin.x - runs[1].origin.x, 2.0f);
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 15.5f * 1.5f);

    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (80, 24);
    const auto comboDrawing = recordDrawing (80, 24, [&] (juce::Graphics& g) { look.drawComboBox (g, 80, 24, false, 0, 0, 0, 0, box); });
    ASSERT_EQ (comboDrawing->fills.size(), 1u);   // the arrow alone

    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    // createSliderTextBox returns a new label that the caller owns, hence the unique_ptr here.
    std::unique_ptr<juce::Label> textBox (look.createSliderTextBox (slider));
    // Sized 75 × 30 at scale 1.5, with a fully transparent background.
    EXPECT_EQ (textBox->getBounds(), juce::Rectangle<int> (0, 0, 75, 30));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 14.0f * 1.5f);
    EXPECT_EQ (textBox->findColour (juce::Label::backgroundColourId).getAlpha(), 0);
}
