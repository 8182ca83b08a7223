/*
 * Tests the toolbar looks by recording what they draw and checking fills, gradients and text runs
 * rather than pixels. paint draws a component through its full paint path into a RecordingContext.
 * bodyLayers reduces the recorded gradient fills to top and bottom colour pairs, so body shades
 * can be compared as one list. Each test sets the look's public scale field before drawing.
 * Several tests reuse one button or look across cases, so state left by one case carries into the
 * next and case order matters.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/IconTypeface.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using testing_support::recordDrawing;

namespace
{
    // Every scale-driven test runs at these three factors, and the truncating casts below depend
    // on them. For example, static_cast<int> (5.5f * scale) gives 5, 6 (from 6.875) and 8 (from
    // 8.25), not exact multiples of 5.5.
    constexpr float scales[] { 1.0f, 1.25f, 1.5f };

    // Draws the component together with its look, so the recording reflects the component's
    // current state, size and colours. The caller owns the returned recording.
    std::unique_ptr<testing_support::RecordingContext> paint (juce::Component& component)
    {
        return recordDrawing (component.getWidth(), component.getHeight(),
                              [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
    }

    // Colour pair of one gradient fill, as ARGB: top is the colour at the gradient's first stop
    // and bottom the colour at its last stop.
    struct Layer
    {
        juce::uint32 top, bottom;
    };

    // Keeps one Layer per gradient fill, in draw order, and skips solid fills. For a toolbar body,
    // indices 0, 1 and 2 are therefore the rim, the edge and the face.
    std::vector<Layer> bodyLayers (const testing_support::RecordingContext& recording)
    {
        std::vector<Layer> layers;

        for (const auto& fill : recording.fills)
            if (fill.isGradient())
                layers.push_back ({ fill.fill.gradient->getColour (0).getARGB(),
                                    fill.fill.gradient->getColour (fill.fill.gradient->getNumColours() - 1).getARGB() });

        return layers;
    }

    // Lets EXPECT_EQ compare vectors of Layer; both stops must match exactly.
    bool operator== (const Layer& a, const Layer& b)
    {
        return a.top == b.top && a.bottom == b.bottom;
    }

    // Lets gtest print mismatched layers as hex ARGB pairs. std::dec restores the stream so that
    // later numbers in the same message print in decimal.
    std::ostream& operator<< (std::ostream& out, const Layer& layer)
    {
        return out << std::hex << layer.top << " -> " << layer.bottom << std::dec;
    }

    // Turns a code point into a one-character String, so a button can be labelled with a single
    // icon glyph.
    juce::String glyph (juce::juce_wchar codePoint)
    {
        return juce::String::charToString (codePoint);
    }
}

// Calls drawButtonBackground directly, so only the body fills are recorded. Worked from the
// factors in the comment: 0x66 is 102, so the rim top is 0.52 × 102 ≈ 53 = 0x35 and the face
// bottom is 0.36 × 102 ≈ 37 = 0x25. A pressed 0xc8 (200) gives an edge top of 0.7 × 200 = 140 =
// 0x8c.
TEST (LookAndFeelToolbarTest, BodyShadesComeFromTheButtonColour)
{
    // Greys whose shades are whole numbers: rim 0.52 → 0.34, edge 1 → 0.70, face 0.64 → 0.36 of
    // the brightness; × 0.7 when pressed; half as bright (the rim half transparent) when disabled.
    const struct
    {
        juce::uint32 colour;
        bool down, enabled;
        std::vector<Layer> layers;
    } cases[] {
        { 0xff666666, false, true,  { { 0xff353535, 0xff232323 }, { 0xff666666, 0xff474747 }, { 0xff414141, 0xff252525 } } },
        { 0xffc8c8c8, false, true,  { { 0xff686868, 0xff444444 }, { 0xffc8c8c8, 0xff8c8c8c }, { 0xff808080, 0xff484848 } } },
        { 0xffc8c8c8, true,  true,  { { 0xff494949, 0xff303030 }, { 0xff8c8c8c, 0xff626262 }, { 0xff5a5a5a, 0xff323232 } } },
        { 0xffc8c8c8, false, false, { { 0x80686868, 0xff222222 }, { 0xff646464, 0xff464646 }, { 0xff404040, 0xff242424 } } },
        { 0xffc8c8c8, true,  false, { { 0x80494949, 0xff181818 }, { 0xff464646, 0xff313131 }, { 0xff2d2d2d, 0xff191919 } } },
    };

    LookAndFeelToolbar look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setSize (60, 24);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << std::hex << c.colour << ", down " << c.down << ", enabled " << c.enabled);
        // The colour and the enabled flag persist on the single button, so every case sets both
        // before drawing.
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (c.colour));
        button.setEnabled (c.enabled);

        const auto recording = recordDrawing (60, 24, [&] (juce::Graphics& g)
        {
            // The bounds argument is empty, yet the expected fills below span the 60 × 24 button.
            // The body is therefore sized from the button, not from that argument.
            look.drawButtonBackground (g, button, {}, false, c.down);
        });

        EXPECT_EQ (bodyLayers (*recording), c.layers);
        // Checked after the layer comparison, so a colour mismatch is still reported. It must come
        // before the indexed loop below, which would read past the end if there were fewer than
        // three fills.
        ASSERT_EQ (recording->fills.size(), 3u);

        // Rim, light upper-left edge and face, each a vertical gradient in button coordinates.
        const juce::Rectangle<float> bounds[] { { 1, 1, 58, 23 }, { 1, 1, 56, 22 }, { 2, 2, 56, 21 } };
        // Gradient start and end y per layer: the rim runs from 1 to 23, while the edge and the
        // face both end at 21, two pixels above the rim's end.
        const float from[] { 1, 1, 2 }, to[] { 23, 21, 21 };

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (recording->fills[i].getBounds(), bounds[i]) << i;
            EXPECT_EQ (recording->fills[i].fill.gradient->point1.y, from[i]) << i;
            EXPECT_EQ (recording->fills[i].fill.gradient->point2.y, to[i]) << i;
        }
    }
}

// Paints the whole button, so both passes are recorded: runs[0] is the dark shadow, drawn first,
// and runs[1] is the label itself.
TEST (LookAndFeelToolbarTest, TextSitsOnADarkShadowAndStaysPutWhenPressed)
{
    LookAndFeelToolbar look;
    juce::TextButton button ("A > B");
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe0e0e0));
    button.setSize (60, 24);

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        // scale is a plain field on the look; the next paint picks up the new value.
        look.scale = scale;
        // Reset on every pass, because the disabled check at the end of the previous scale leaves
        // the button disabled and not in the normal state.
        button.setEnabled (true);
        button.setState (juce::Button::buttonNormal);
        const auto up = paint (button)->getTextRuns();
        button.setState (juce::Button::buttonDown);
        const auto down = paint (button)->getTextRuns();

        ASSERT_EQ (up.size(), 2u);
        ASSERT_EQ (down.size(), 2u);
        EXPECT_EQ (up[0].colour.getARGB(), 0x55000000u);
        EXPECT_EQ (up[1].colour.getARGB(), 0xffe0e0e0u);
        EXPECT_EQ (up[1].getStyle(), "Regular");
        // The font height follows the scale: 14 at 1.0, 17.5 at 1.25 and 21 at 1.5.
        EXPECT_FLOAT_EQ (up[1].font.getHeight(), 14.0f * scale);
        // The shadow sits one pixel right of and below the text at every scale, so this offset is
        // not scaled.
        EXPECT_NEAR (up[0].origin.x - up[1].origin.x, 1.0f, 0.001f);
        EXPECT_NEAR (up[0].origin.y - up[1].origin.y, 1.0f, 0.001f);
        // Pressing must leave the label exactly where it was, unlike glyph buttons, which drop
        // when pressed.
        EXPECT_EQ (down[1].origin, up[1].origin);

        button.setEnabled (false);
        const auto disabled = paint (button)->getTextRuns();
        ASSERT_EQ (disabled.size(), 2u);
        EXPECT_EQ (disabled[0].colour.getARGB(), 0x55000000u);
        // Disabling halves only the text's alpha, from 0xff to 0x80; the shadow keeps its 0x55.
        EXPECT_EQ (disabled[1].colour.getARGB(), 0x80e0e0e0u);
    }
}

// For each look, measures the face gradient's top colour three times: idle, pressed, and toggled
// on while released. Only the plain toolbar look is expected to show the pressed face while on.
TEST (LookAndFeelToolbarTest, OnlyThePlainToggleLooksPressedWhileOn)
{
    LookAndFeelToolbar toolbar;
    LookAndFeelToolbarAB stateA;
    LookAndFeelToolbarBA stateB;
    LookAndFeelToolbarSymbol symbol;

    const struct
    {
        const char* name;
        juce::LookAndFeel& look;
        bool pressedWhenOn;
    } cases[] {
        { "toolbar", toolbar, true },
        { "state A", stateA, false },
        { "state B", stateB, false },
        { "symbol", symbol, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton toggle (glyph (0xf060));
        toggle.setLookAndFeel (&c.look);
        toggle.setSize (40, 24);

        // The face is the third gradient. at() throws if a look draws fewer than three, which
        // fails the case instead of reading out of range.
        const auto faceOf = [&toggle] { return bodyLayers (*paint (toggle)).at (2).top; };
        const auto idle = faceOf();
        // setState sets the drawn state without any mouse input. It is reset to normal before
        // toggling, so the last paint shows only the toggle state.
        toggle.setState (juce::Button::buttonDown);
        const auto pressed = faceOf();
        toggle.setState (juce::Button::buttonNormal);
        toggle.setToggleState (true, juce::dontSendNotification);

        // Guards the comparison below: if pressing left the face unchanged, matching either value
        // would prove nothing.
        EXPECT_NE (idle, pressed);
        EXPECT_EQ (faceOf(), c.pressedWhenOn ? pressed : idle);
    }
}

TEST (LookAndFeelToolbarTest, StateButtonsDrawBothLettersWithTheirOwnBright)
{
    LookAndFeelToolbarAB stateA;
    LookAndFeelToolbarBA stateB;

    for (const float scale : scales)
    {
        // Sideways shift of each letter, truncated to whole pixels: 5 at scale 1.0, 6 at 1.25
        // (from 6.875) and 8 at 1.5 (from 8.25).
        const float t = static_cast<float> (static_cast<int> (5.5f * scale));

        for (const bool enabled : { true, false })
        {
            for (auto* look : std::initializer_list<LookAndFeelToolbar*> { &stateA, &stateB })
            {
                const bool isA = look == &stateA;
                SCOPED_TRACE (testing::Message() << (isA ? "state A" : "state B") << " at " << scale << ", enabled " << enabled);
                look->scale = scale;

                juce::ToggleButton button ("State A");
                button.setLookAndFeel (look);
                button.setSize (50, 24);
                button.setEnabled (enabled);

                const auto runs = paint (button)->getTextRuns();
                ASSERT_EQ (runs.size(), 4u);     // the button's own text is not drawn
                // Draw order is the shadow of A, A, the shadow of B, then B; the spaces of the
                // button text play no part.
                EXPECT_EQ (runs[0].text + runs[1].text + runs[2].text + runs[3].text, "AABB");

                // The selected letter is full white and the other letter half alpha. Disabling
                // halves both again, giving 0x80 and 0x40.
                const juce::uint32 bright = enabled ? 0xffffffff : 0x80ffffff;
                const juce::uint32 dim = enabled ? 0x7fffffff : 0x40ffffff;
                EXPECT_EQ (runs[0].colour.getARGB(), 0x55000000u);
                EXPECT_EQ (runs[1].colour.getARGB(), isA ? bright : dim);
                EXPECT_EQ (runs[2].colour.getARGB(), 0x55000000u);
                EXPECT_EQ (runs[3].colour.getARGB(), isA ? dim : bright);

                // Shadows one pixel below, and one right except under the State B look's A.
                EXPECT_NEAR (runs[0].origin.x - runs[1].origin.x, isA ? 1.0f : 0.0f, 0.001f);
                EXPECT_NEAR (runs[2].origin.x - runs[3].origin.x, 1.0f, 0.001f);
                EXPECT_NEAR (runs[0].origin.y - runs[1].origin.y, 1.0f, 0.001f);

                // Each letter centred in the button's text area, moved t to its side.
                const auto font = EmbeddedFonts::getRegularFont (14.0f * scale);
                // Centring puts each letter's origin at the centre minus half its width, so before
                // the shift B starts (width of A − width of B) / 2 to the right of A. The two
                // shifts then add t on each side; at scale 1 the gap is 10 plus that half
                // difference.
                const float halfDifference = (font.getStringWidthFloat ("A") - font.getStringWidthFloat ("B")) * 0.5f;
                EXPECT_NEAR (runs[3].origin.x - runs[1].origin.x, 2.0f * t + halfDifference, 0.01f);
                EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 14.0f * scale);
            }
        }
    }
}

// Each code point has its own glyph height in the icon typeface: 10, 12.4 or 13, scaled linearly.
// For example, U+F0D7 at scale 1.5 is 12.4 × 1.5 = 18.6.
TEST (LookAndFeelToolbarTest, SymbolGlyphSizeDependsOnTheCodePoint)
{
    LookAndFeelToolbarSymbol look;

    const struct
    {
        juce::juce_wchar codePoint;
        float height;
    } cases[] {
        { 0xf060, 10.0f }, { 0xf061, 10.0f }, { 0xf062, 10.0f }, { 0xf063, 10.0f }, { 0xf0d8, 10.0f },
        { 0xf0d7, 12.4f }, { 0xf27e, 13.0f }, { 0xf004, 10.0f }, { 0xf128, 12.4f }, { 0xf013, 12.4f }, { 0xf108, 12.4f },
    };

    for (const float scale : scales)
    {
        look.scale = scale;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << scale << ", U+" << juce::String::toHexString (static_cast<int> (c.codePoint)));
            juce::ToggleButton toggle (glyph (c.codePoint));
            toggle.setLookAndFeel (&look);
            toggle.setSize (30, 24);

            const auto runs = paint (toggle)->getTextRuns();
            ASSERT_EQ (runs.size(), 2u);
            // The glyph must be drawn in the icon typeface, not in the regular text font.
            EXPECT_EQ (runs[1].getFamily(), getIconTypeface()->getName());
            EXPECT_FLOAT_EQ (runs[1].font.getHeight(), c.height * scale);
            // This shadow is darker (0x99) than the one under toolbar text (0x55), and the glyph
            // is opaque white.
            EXPECT_EQ (runs[0].colour.getARGB(), 0x99000000u);
            EXPECT_EQ (runs[1].colour.getARGB(), 0xffffffffu);
        }
    }
}

TEST (LookAndFeelToolbarTest, SymbolPushGlyphShowsItsStateByAlphaAndMovesWhenPressed)
{
    LookAndFeelToolbarSymbol look;
    juce::TextButton button (glyph (0xf108));
    button.setLookAndFeel (&look);
    // Neither colour is opaque, and the cases show the look replacing their alpha. The off text is
    // drawn at 0x59 when idle and 0xe6 when highlighted, not at its own 0x20, and the 0x80 on
    // colour becomes opaque.
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0x80ffa500));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0x20ffffff));
    button.setSize (32, 28);

    const struct
    {
        bool on, highlighted, down, enabled;
        juce::uint32 colour;
        bool shadow;
    } cases[] {
        { false, false, false, true,  0x59ffffff, true },
        { false, true,  false, true,  0xe6ffffff, false },
        { false, true,  false, false, 0xe6ffffff, true },
        { false, true,  true,  true,  0xffffa500, false },
        { true,  false, false, true,  0xffffa500, false },
    };

    for (const float scale : scales)
    {
        look.scale = scale;
        // Expected drop when pressed, truncated: 1 at scales 1.0 and 1.25 (from 1.875), and 2 at
        // 1.5 (from 2.25).
        const int inset = static_cast<int> (1.5f * scale);
        // Set by the idle case, which is first in the table. It must run before the pressed case
        // for the comparison below to hold.
        float idleBaseline = 0.0f;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << scale << ", on " << c.on << ", highlighted " << c.highlighted
                                             << ", down " << c.down << ", enabled " << c.enabled);
            // The toggle state and the enabled flag persist on the shared button, so every case
            // sets both.
            button.setToggleState (c.on, juce::dontSendNotification);
            button.setEnabled (c.enabled);

            const auto recording = recordDrawing (32, 28, [&] (juce::Graphics& g)
            {
                // Calls drawButtonText directly, so only text runs are recorded. Highlight and
                // down come from the arguments, not from the button's state.
                look.drawButtonText (g, button, c.highlighted, c.down);
            });

            const auto runs = recording->getTextRuns();
            // A shadow is drawn when idle, and also when disabled even while highlighted. The
            // glyph is the last run either way.
            ASSERT_EQ (runs.size(), c.shadow ? 2u : 1u);
            const auto& glyphRun = runs.back();
            EXPECT_EQ (glyphRun.colour.getARGB(), c.colour);
            // Capped at 14: 18 × scale is already 18 at scale 1, so every tested scale yields 14.
            EXPECT_FLOAT_EQ (glyphRun.font.getHeight(), juce::jmin (14.0f, 18.0f * scale));

            if (c.shadow)
            {
                EXPECT_EQ (runs[0].colour.getARGB(), 0x26000000u);
                EXPECT_NEAR (runs[0].origin.x - glyphRun.origin.x, 1.0f, 0.001f);
                EXPECT_NEAR (runs[0].origin.y - glyphRun.origin.y, 1.0f, 0.001f);
            }

            // Only the first case matches, so idleBaseline is set once per scale, before the down
            // case reads it.
            if (! c.on && ! c.highlighted && ! c.down)
            {
                idleBaseline = glyphRun.origin.y;
            }
            else if (c.down)
            {
                EXPECT_NEAR (glyphRun.origin.y - idleBaseline, static_cast<float> (inset), 0.001f);
            }
        }
    }
}

// The width depends only on the height, at every scale: 20 high gives 28 and 30 high gives 32.
// Position and height are kept.
TEST (LookAndFeelToolbarTest, ToggleWidthIsNotScaled)
{
    for (const float scale : scales)
    {
        LookAndFeelToolbar look;
        look.scale = scale;
        juce::ToggleButton toggle;

        for (const auto& [height, width] : { std::pair<int, int> { 20, 28 }, { 30, 32 } })
        {
            // setBounds restores the width to 100 before each call, so the look must shrink it
            // each time rather than leave it.
            toggle.setBounds (3, 4, 100, height);
            look.changeToggleButtonWidthToFitText (toggle);
            EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (3, 4, width, height)) << scale;
        }
    }
}

TEST (LookAndFeelToolbarTest, TooltipsStandBesideTheMouseEvenAtTheScreensEdge)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        LookAndFeelToolbar look;
        look.scale = scale;

        // The text laid out in Regular 13 s with balanced lines at most 360 s wide.
        const juce::String tip ("Copy A to B");
        juce::AttributedString text;
        text.append (tip, EmbeddedFonts::getRegularFont (13.0f * scale));
        juce::TextLayout layout;
        // With a 1000-pixel limit the short tip stays on one line, giving the natural size the
        // look is expected to match.
        layout.createLayoutWithBalancedLineLengths (text, 1000.0f);

        // Worked at scale 1.25: offset int(13.125) = 13, horizontal padding int(20.625) = 20 and
        // vertical padding int(10.625) = 10. The tip therefore starts at (413, 313).
        const int offset = static_cast<int> (10.5f * scale);
        const juce::Rectangle<int> expected (400 + offset, 300 + offset,
                                             static_cast<int> (layout.getWidth()) + static_cast<int> (16.5f * scale),
                                             static_cast<int> (layout.getHeight()) + static_cast<int> (8.5f * scale));
        EXPECT_EQ (look.getTooltipBounds (tip, { 400, 300 }, screen), expected);

        // Near the right and bottom edges, and with a parent area that does not hold the mouse,
        // the tip stays beside the mouse: moved inside, it would cover the pointer.
        for (const auto& [mouse, parent] : { std::pair { juce::Point<int> (1915, 1075), screen },
                                             std::pair { juce::Point<int> (400, 300), juce::Rectangle<int> (0, 0, 300, 200) } })
        {
            const auto placed = look.getTooltipBounds (tip, mouse, parent);
            // The tip moves by exactly the mouse's displacement, with no clamping into the parent,
            // so near the screen corner it extends past the screen.
            EXPECT_EQ (placed, expected + (mouse - juce::Point<int> (400, 300))) << mouse.toString();
            EXPECT_FALSE (placed.contains (mouse));
        }

        // A long text wraps within its maximum width.
        const auto longTip = juce::String::repeatedString ("Linear: Control movement proportional to mouse movement. ", 6);
        const auto wrapped = look.getTooltipBounds (longTip, { 10, 10 }, screen);
        // At scale 1.5 the bound is 540 + 24 = 564 pixels: the maximum line width plus the
        // horizontal padding.
        EXPECT_LE (wrapped.getWidth(), static_cast<int> (360.5f * scale) + static_cast<int> (16.5f * scale));
        // More than three lines of 13 s, so the long text wrapped several times instead of
        // widening.
        EXPECT_GT (wrapped.getHeight(), 3 * static_cast<int> (13.0f * scale));

        // White, framed, with the text in Regular 13 s.
        const auto recording = recordDrawing (expected.getWidth(), expected.getHeight(), [&] (juce::Graphics& g)
        {
            look.drawTooltip (g, tip, expected.getWidth(), expected.getHeight());
        });

        // The first fill is the white background and the last is the 0x4c black frame drawn over
        // it.
        EXPECT_EQ (recording->fills.front().getColour().getARGB(), 0xffffffffu);
        EXPECT_EQ (recording->fills.back().getColour().getARGB(), 0x4c000000u);
        const auto runs = recording->getTextRuns();
        ASSERT_FALSE (runs.empty());
        EXPECT_EQ (runs[0].colour.getARGB(), 0xff000000u);
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 13.0f * scale);
    }
}

TEST (LookAndFeelToolbarTest, LabelsHaveADarkPassUnderTheText)
{
    LookAndFeelToolbar look;
    // At scale 1.25 the label font is 14 × 1.25 = 17.5.
    look.scale = 1.25f;
    juce::Label label ({}, "Preset");
    label.setLookAndFeel (&look);
    label.setSize (100, 24);

    const struct
    {
        bool enabled;
        juce::uint32 shadow, text;
    } cases[] { { true, 0x55000000, 0xffffffff }, { false, 0x2a000000, 0x80ffffff } };

    for (const auto& c : cases)
    {
        label.setEnabled (c.enabled);
        const auto runs = paint (label)->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        // Unlike button text, the shadow run shares the text's origin. Disabling halves both
        // alphas: the shadow from 0x55 to 0x2a and the text from 0xff to 0x80.
        EXPECT_EQ (runs[0].colour.getARGB(), c.shadow);
        EXPECT_EQ (runs[1].colour.getARGB(), c.text);
        EXPECT_EQ (runs[0].origin, runs[1].origin);
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 17.5f);
    }
}

TEST (LookAndFeelToolbarTest, ComboBoxesHandTheirPopupBackgroundToTheLook)
{
    LookAndFeelToolbar look;
    look.scale = 1.5f;

    // Two boxes carry their own popup colour and the third carries none, which shows how the look
    // behaves with both kinds.
    juce::ComboBox presets, shapes, plain;

    for (auto* box : { &presets, &shapes, &plain })
    {
        box->setLookAndFeel (&look);
        box->setSize (160, 24);
    }

    presets.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff102030));
    shapes.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff405060));

    const auto draw = [&look] (juce::ComboBox& box)
    {
        return recordDrawing (160, 24, [&] (juce::Graphics& g)
        {
            // The arguments give the box size, a down flag and a button area at x 120. The
            // expected fills still show an unpressed body over the full width and no arrow.
            look.drawComboBox (g, 160, 24, true, 120, 0, 40, 24, box);
        });
    };

    // Before any draw, the look's popup background is its own default.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff323232u);

    // The body over the whole box, never pressed, and no arrow.
    const auto recording = draw (presets);
    EXPECT_EQ (recording->fills.size(), 3u);
    EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (1, 1, 158, 23));
    EXPECT_EQ (bodyLayers (*recording).at (1).top, 0xff666666u);
    // Drawing copies the box's popup colour into the look. This side effect outlasts the call, so
    // popups opened later use the last box drawn.
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff102030u);

    draw (shapes);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff405060u);

    // A box of no colour of its own hands on the look's current one.
    draw (plain);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff405060u);

    juce::Label label;
    // At scale 1.5 the text label is inset to x 12 with width 136 of the 160-pixel box, one pixel
    // in from top and bottom. Its font is 14 × 1.5 = 21.
    look.positionComboBoxText (presets, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (12, 1, 136, 22));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 21.0f);
}

TEST (LookAndFeelToolbarTest, TextEditorsAreRoundedFieldsInTheirOwnColour)
{
    LookAndFeelToolbar look;
    look.scale = 1.5f;
    juce::TextEditor editor;
    editor.setLookAndFeel (&look);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff203040));
    editor.setSize (100, 24);

    const auto recording = recordDrawing (100, 24, [&] (juce::Graphics& g)
    {
        // Background first, so fills[0] is the editor's own colour over its full bounds.
        look.fillTextEditorBackground (g, 100, 24, editor);
        look.drawTextEditorOutline (g, 100, 24, editor);
    });

    ASSERT_FALSE (recording->fills.empty());
    EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0xff203040u);
    EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (0, 0, 100, 24));
    // The corner is cut by the unscaled radius 2.
    EXPECT_FALSE (recording->fills[0].path.contains (0.3f, 0.3f));
    EXPECT_TRUE (recording->fills[0].path.contains (2.0f, 0.3f));
    // Unfocused: the framework's one-pixel frame and inner shadow.
    EXPECT_GT (recording->fills.size(), 2u);
}
