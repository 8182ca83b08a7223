/*
 * Checks LookAndFeelOverlay and its variants LookAndFeelOverlayCheckbox and
 * LookAndFeelOverlaySymbol. It draws buttons, tick boxes, labels, alert boxes and title bars into
 * a recording context, then compares the recorded fills, gradients and text runs with exact
 * geometry and colours at scales 1, 1.25 and 1.5. Some tests call the look's draw methods directly
 * with chosen flags; others paint a real component, so the look's own choice of state and colour
 * is included. Alert-window tests need a display, and they make the look the default only while an
 * alert exists. The helpers find buttons by their text, collect gradient fills and read the first
 * and last gradient stops.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/IconTypeface.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "support/DesktopWindows.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

using testing_support::recordDrawing;

// Alert windows put themselves on the desktop as they are made.
#define SKIP_WITHOUT_DISPLAY()                                              \
    if (! testing_support::hasDisplay())                                    \
        GTEST_SKIP() << "alert windows need a display";                     \
    testing_support::allowWindowsWithoutWindowManager()

namespace
{
    // The three scales that each scale-dependent expectation is checked at.
    constexpr float scales[] { 1.0f, 1.25f, 1.5f };

    // Searches only the direct children and returns the first TextButton whose text matches; it
    // throws when none does, so a missing button ends the test with an error instead of a null
    // dereference.
    juce::TextButton& buttonOf (juce::AlertWindow& alert, const juce::String& text)
    {
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return *button;

        throw std::runtime_error ("no button " + text.toStdString());
    }

    // Paints the whole component, children included, at its own size; the returned recording owns
    // the fills and runs.
    std::unique_ptr<testing_support::RecordingContext> paint (juce::Component& component)
    {
        return recordDrawing (component.getWidth(), component.getHeight(),
                              [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
    }

    // Returns pointers into recording.fills in drawing order, so they stay valid only while that
    // recording lives.
    std::vector<const testing_support::RecordedFill*> gradientFills (const testing_support::RecordingContext& recording)
    {
        std::vector<const testing_support::RecordedFill*> found;

        for (const auto& fill : recording.fills)
            if (fill.isGradient())
                found.push_back (&fill);

        return found;
    }

    // Reads the first and last colour stops, which are the top and bottom of the face; the fill
    // must be a gradient.
    std::pair<juce::uint32, juce::uint32> gradientColours (const testing_support::RecordedFill& fill)
    {
        const auto& gradient = *fill.fill.gradient;
        return { gradient.getColour (0).getARGB(), gradient.getColour (gradient.getNumColours() - 1).getARGB() };
    }
}

TEST (LookAndFeelOverlayTest, ControlBoxShowsItsStateInTheGradientAndRim)
{
    LookAndFeelOverlay look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setSize (80, 24);

    const struct
    {
        juce::Button::ButtonState state;
        bool enabled;
        std::vector<juce::Rectangle<float>> bounds;     // rim, soft rim (when up), white edge, face
        // top and bottom are the first and last colours of the face gradient.
        juce::uint32 top, bottom;
    } cases[] {
        { juce::Button::buttonNormal, true, { { 0, 0, 80, 23 }, { 0.5f, 0.5f, 80, 23 }, { 1, 1, 78, 21 }, { 2, 2, 76, 19 } }, 0xffeaeaea, 0xffdddddd },
        { juce::Button::buttonOver, true, { { 0, 0, 80, 23 }, { 0.5f, 0.5f, 80, 23 }, { 1, 1, 78, 21 }, { 2, 2, 76, 19 } }, 0xfff9f9f9, 0xffebebeb },
        { juce::Button::buttonDown, true, { { 0, 0, 80, 24 }, { 1, 1, 78, 22 }, { 2, 2, 76, 20 } }, 0xffe7e7e7, 0xffd9d9d9 },
        // Disabled controls look the same.
        { juce::Button::buttonNormal, false, { { 0, 0, 80, 23 }, { 0.5f, 0.5f, 80, 23 }, { 1, 1, 78, 21 }, { 2, 2, 76, 19 } }, 0xffeaeaea, 0xffdddddd },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "state " << c.state << ", enabled " << c.enabled);
        button.setEnabled (c.enabled);
        button.setState (c.state);

        const auto recording = recordDrawing (80, 24, [&] (juce::Graphics& g)
        {
            // The hover and down flags come from the case rather than from the button, so the look
            // draws exactly the state under test.
            look.drawButtonBackground (g, button, {}, c.state == juce::Button::buttonOver, c.state == juce::Button::buttonDown);
        });

        // Up states draw four fills and the pressed state three: pressing drops the soft rim and
        // lets the rim and face use the full 24-pixel height.
        ASSERT_EQ (recording->fills.size(), c.bounds.size());

        for (size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_EQ (recording->fills[i].getBounds(), c.bounds[i]) << i;

        const auto& face = recording->fills.back();
        ASSERT_TRUE (face.isGradient());
        EXPECT_EQ (gradientColours (face), std::make_pair (c.top, c.bottom));
        // From y 2 to 4 above the bottom, in the button's coordinates.
        EXPECT_EQ (face.fill.gradient->point1.y, 2.0f);
        // For the 24-pixel height this is 24 − 4 = 20.
        EXPECT_EQ (face.fill.gradient->point2.y, 20.0f);
        // The first fill, the rim, is black at alpha 0x33 in every case.
        EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0x33000000u);
    }
}

TEST (LookAndFeelOverlayTest, ZeroSizedBoxesDrawNothingInsideOut)
{
    LookAndFeelOverlay look;
    LookAndFeelOverlayCheckbox checkbox;
    juce::ToggleButton button;

    for (const float scale : scales)
    {
        look.scale = checkbox.scale = scale;

        const auto recording = recordDrawing (40, 40, [&] (juce::Graphics& g)
        {
            // Width and height are zero here and negative in the checkbox call below, to make sure
            // no call produces a shape with both sides over one pixel.
            look.drawTickBox (g, button, 5.0f, 5.0f, 0.0f, 0.0f, true, true, false, false);
            look.drawControlBox (g, 5.0f, 5.0f, 1.0f, 1.0f, false, false, true);
            checkbox.drawTickBox (g, button, 5.0f, 5.0f, -3.0f, -3.0f, true, true, false, false);
        });

        // A shape with a negative size would be recorded with a positive one, turned over.
        for (const auto& fill : recording->fills)
            EXPECT_TRUE (fill.getBounds().getWidth() <= 1.0f || fill.getBounds().getHeight() <= 1.0f)
                << scale << ": " << fill.getBounds().toString();
    }
}

TEST (LookAndFeelOverlayTest, ButtonTextsAreEmbossed)
{
    LookAndFeelOverlay look;
    juce::TextButton button ("Save");
    button.setLookAndFeel (&look);
    button.setSize (80, 24);
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff2040a0));

    // An unticked enabled button uses the dark default colour, a ticked one uses textColourOnId,
    // and a disabled one keeps the dark colour at alpha 0x80.
    const struct
    {
        float scale;
        bool on, enabled;
        juce::uint32 colour;
    } cases[] {
        { 1.0f,  false, true,  0xff111111 },
        { 1.25f, true,  true,  0xff2040a0 },
        { 1.5f,  false, false, 0x80111111 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scale << ", on " << c.on << ", enabled " << c.enabled);
        look.scale = c.scale;
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto runs = paint (button)->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_EQ (runs[1].colour.getARGB(), c.colour);
        EXPECT_EQ (runs[1].getStyle(), "Regular");
        // Gives 14, 17.5 and 21 for the three scales.
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 14.0f * c.scale);

        // The white copy shows one pixel below the text.
        EXPECT_NEAR (runs[0].origin.y - runs[1].origin.y, 1.0f, 0.001f);
        EXPECT_FLOAT_EQ (runs[0].origin.x, runs[1].origin.x);
    }

    // Pressed, both passes move one pixel down.
    look.scale = 1.0f;
    button.setEnabled (true);
    button.setToggleState (false, juce::dontSendNotification);
    const auto up = paint (button)->getTextRuns();
    button.setState (juce::Button::buttonDown);
    // Only the drawn state changes; the toggle state and enabled flag stay as reset above, so
    // pressing is the only difference.
    const auto down = paint (button)->getTextRuns();

    ASSERT_EQ (up.size(), 2u);
    ASSERT_EQ (down.size(), 2u);
    EXPECT_FLOAT_EQ (down[0].origin.y, up[0].origin.y + 1.0f);
    EXPECT_FLOAT_EQ (down[1].origin.y, up[1].origin.y + 1.0f);
}

TEST (LookAndFeelOverlayTest, ToggleButtonsHaveARoundTickBoxAndTextBesideIt)
{
    LookAndFeelOverlay look;
    juce::ToggleButton toggle ("Velocity");
    toggle.setLookAndFeel (&look);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xff203040));

    const struct
    {
        float scale;
        float textX;
    } cases[] { { 1.0f, 22.0f }, { 1.25f, 27.0f }, { 1.5f, 33.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        look.scale = c.scale;
        toggle.setSize (150, 24);
        toggle.setToggleState (true, juce::dontSendNotification);
        // The toggle is ticked and disabled, which should still draw the dot and leave the text
        // colour undimmed.
        toggle.setEnabled (false);

        const auto recording = paint (toggle);
        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_FLOAT_EQ (runs[0].origin.x, c.textX);
        // Here the white copy shows one pixel above the text, which stays undimmed when disabled.
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_NEAR (runs[1].origin.y - runs[0].origin.y, 1.0f, 0.001f);
        EXPECT_EQ (runs[1].colour.getARGB(), 0xff203040u);

        // The box: (0, 2) 15 s wide grown by s all round, always in its highlighted colours;
        // the dot 6 s in from the grown box, over its shadow.
        const float s = c.scale;
        // The box grows by s on each side, so at scale 1 it is 17 wide, its face sits at (3.5,
        // 6.5) with size 10, and the dot at (6, 9) with size 5.
        const float outer = 15.0f * s + 2.0f * s;
        const auto gradients = gradientFills (*recording);
        ASSERT_EQ (gradients.size(), 1u);
        EXPECT_EQ (gradientColours (*gradients[0]), std::make_pair (0xfff9f9f9u, 0xffebebebu));
        EXPECT_EQ (gradients[0]->getBounds(), juce::Rectangle<float> (3.5f, 2.0f + s + 3.5f, outer - 7.0f, outer - 7.0f));

        // The dot is the last fill and its shadow the one before it, offset by one pixel each way.
        const auto& dot = recording->fills[recording->fills.size() - 1];
        const auto& dotShadow = recording->fills[recording->fills.size() - 2];
        EXPECT_EQ (dot.getColour().getARGB(), 0xff000000u);
        EXPECT_EQ (dot.getBounds(), juce::Rectangle<float> (6.0f * s, 2.0f + s + 6.0f * s, outer - 12.0f * s, outer - 12.0f * s));
        EXPECT_EQ (dotShadow.getColour().getARGB(), 0x22000000u);
        EXPECT_EQ (dotShadow.getBounds(), dot.getBounds().translated (1.0f, 1.0f));
    }

    // Pressed and released boxes look the same; only a highlighted one is lighter.
    const auto faceOf = [&look, &toggle] (bool highlighted, bool down)
    {
        const auto recording = recordDrawing (40, 40, [&] (juce::Graphics& g)
        {
            // The box is unticked, so only the box is drawn; at(0) throws if no gradient was
            // recorded.
            look.drawTickBox (g, toggle, 0.0f, 2.0f, 15.0f, 15.0f, false, true, highlighted, down);
        });
        return gradientColours (*gradientFills (*recording).at (0));
    };

    EXPECT_EQ (faceOf (false, true), faceOf (false, false));
    // Pressed and highlighted together give the same face as neither flag.
    EXPECT_EQ (faceOf (true, true), faceOf (false, false));
    // Drawn directly with no flags, the face runs from e7e7e7 to d9d9d9, darker than the f9f9f9 to
    // ebebeb seen when the component was painted above.
    EXPECT_EQ (faceOf (false, false), std::make_pair (0xffe7e7e7u, 0xffd9d9d9u));
}

TEST (LookAndFeelOverlayTest, ToggleWidthFitsTheTextPlusTheScaledBox)
{
    // Empty-text widths scale with the look: 28 × 1.25 = 35 and 28 × 1.5 = 42 at height 20; at
    // height 30 the width is 32, and 32 × 1.5 = 48.
    const struct
    {
        float scale;
        int height, width;  // for an empty text
    } cases[] {
        { 1.0f, 20, 28 }, { 1.25f, 20, 35 }, { 1.5f, 20, 42 },
        { 1.0f, 30, 32 }, { 1.5f, 30, 48 },      // the box counts at most 24 pixels
    };

    for (const auto& c : cases)
    {
        LookAndFeelOverlay look;
        look.scale = c.scale;
        juce::ToggleButton toggle;
        // The position and height must survive the resize; only the width may change.
        toggle.setBounds (7, 9, 100, c.height);

        look.changeToggleButtonWidthToFitText (toggle);
        EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (7, 9, c.width, c.height)) << c.scale;

        toggle.setButtonText ("Insane");
        look.changeToggleButtonWidthToFitText (toggle);
        const auto font = EmbeddedFonts::getRegularFont (juce::jmin (13.0f, 0.6f * static_cast<float> (c.height)));
        // The text adds the rounded-up width of "Insane" in the regular font at min(13, 0.6 ×
        // height), which is 12 for height 20 and 13 for height 30.
        EXPECT_EQ (toggle.getWidth(), c.width + static_cast<int> (std::ceil (font.getStringWidthFloat ("Insane"))));
    }
}

TEST (LookAndFeelOverlayTest, CheckBoxTickIsAControlBoxWithACheckGlyph)
{
    LookAndFeelOverlayCheckbox look;
    juce::ToggleButton toggle ("Always highest quality");
    toggle.setLookAndFeel (&look);
    toggle.setToggleState (true, juce::dontSendNotification);

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        look.scale = scale;
        toggle.setSize (400, 24);

        const auto recording = paint (toggle);

        // The control box, 3 pixels lower than the tick box would be, in its highlighted colours.
        const auto gradients = gradientFills (*recording);
        ASSERT_EQ (gradients.size(), 1u);
        EXPECT_EQ (gradientColours (*gradients[0]), std::make_pair (0xfff9f9f9u, 0xffebebebu));
        // The first fill, the control box's rim, starts at y 5, while the round tick box starts at
        // y 2.
        EXPECT_FLOAT_EQ (recording->fills[0].getBounds().getY(), 5.0f);

        const auto runs = recording->getTextRuns();
        // Two runs for the glyph, its shadow then the glyph, followed by two runs for the label,
        // the last holding its text.
        ASSERT_EQ (runs.size(), 4u);
        EXPECT_EQ (runs[0].text, juce::String::charToString (0xf00c));
        EXPECT_EQ (runs[0].colour.getARGB(), 0x22000000u);
        EXPECT_EQ (runs[1].text, runs[0].text);
        EXPECT_EQ (runs[1].colour.getARGB(), 0xff000000u);
        EXPECT_EQ (runs[1].getFamily(), getIconTypeface()->getName());
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 13.0f * scale);
        // The shadow sits one pixel right of and one pixel below the glyph.
        EXPECT_NEAR (runs[0].origin.x - runs[1].origin.x, 1.0f, 0.001f);
        EXPECT_NEAR (runs[0].origin.y - runs[1].origin.y, 1.0f, 0.001f);
        // The recorded run holds the label's words without their spaces.
        EXPECT_EQ (runs[3].text, "Alwayshighestquality");
    }
}

TEST (LookAndFeelOverlayTest, GlyphButtonsDrawArrowsSmaller)
{
    LookAndFeelOverlaySymbol look;

    // On a toggle the first five glyphs are drawn at 10 s and the other three at 11 s.
    const struct
    {
        juce::juce_wchar glyph;
        float toggleHeight;
    } cases[] {
        { 0xf060, 10.0f }, { 0xf061, 10.0f }, { 0xf062, 10.0f }, { 0xf063, 10.0f }, { 0xf0d8, 10.0f },
        { 0xf0d7, 11.0f }, { 0xf0ac, 11.0f }, { 0xf128, 11.0f },
    };

    for (const float scale : scales)
    {
        look.scale = scale;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << scale << ", U+" << juce::String::toHexString (static_cast<int> (c.glyph)));
            juce::ToggleButton toggle (juce::String::charToString (c.glyph));
            toggle.setLookAndFeel (&look);
            toggle.setSize (30, 30);

            const auto toggleRuns = paint (toggle)->getTextRuns();
            // A toggle draws its glyph once, with no white copy, in 0xff111111 whatever the glyph.
            ASSERT_EQ (toggleRuns.size(), 1u);
            EXPECT_FLOAT_EQ (toggleRuns[0].font.getHeight(), c.toggleHeight * scale);
            EXPECT_EQ (toggleRuns[0].colour.getARGB(), 0xff111111u);

            // A push button always uses 11 s, over a white copy one pixel lower.
            juce::TextButton button (juce::String::charToString (c.glyph));
            button.setLookAndFeel (&look);
            button.setSize (30, 30);
            button.setEnabled (false);

            const auto buttonRuns = paint (button)->getTextRuns();
            ASSERT_EQ (buttonRuns.size(), 2u);
            EXPECT_FLOAT_EQ (buttonRuns[1].font.getHeight(), 11.0f * scale);
            EXPECT_EQ (buttonRuns[0].colour.getARGB(), 0xffffffffu);
            // The button is disabled, so the glyph is drawn at alpha 0x80 while the white copy
            // stays opaque.
            EXPECT_EQ (buttonRuns[1].colour.getARGB(), 0x80111111u);
            EXPECT_NEAR (buttonRuns[0].origin.y - buttonRuns[1].origin.y, 1.0f, 0.001f);
        }
    }
}

TEST (LookAndFeelOverlayTest, AlertBoxTitleBandAndItsShadowLines)
{
    // Returns from the test when there is no display; otherwise it lets windows open without a
    // window manager.
    SKIP_WITHOUT_DISPLAY();

    // shadow lists the one-pixel lines under the title band from the top down: four at scale 1 and
    // five at the larger scales. bandTop and bandBottom are the start and end y of the band
    // gradient.
    const struct
    {
        float scale;
        std::vector<juce::uint32> shadow;
        float bandTop, bandBottom;
    } cases[] {
        { 1.0f,  { 0x99000000, 0x55000000, 0x22000000, 0x11000000 }, 8.0f, 34.0f },
        { 1.25f, { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 }, 10.0f, 42.0f },
        { 1.5f,  { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 }, 11.0f, 50.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelOverlay look;
        look.scale = c.scale;

        juce::AlertWindow alert ("Delete", "Delete the preset?", juce::MessageBoxIconType::NoIcon);
        alert.setSize (300, 160);
        juce::TextLayout layout;

        const auto recording = recordDrawing (300, 160, [&] (juce::Graphics& g)
        {
            // The alert only supplies state; drawAlertBox gets an explicit area of (10, 10, 280,
            // 100) and an empty text layout.
            look.drawAlertBox (g, alert, { 10, 10, 280, 100 }, layout);
        });

        const auto gradients = gradientFills (*recording);
        ASSERT_EQ (gradients.size(), 1u);
        EXPECT_EQ (gradientColours (*gradients[0]), std::make_pair (0xffeeeeeeu, 0xffd1d1d1u));
        EXPECT_EQ (gradients[0]->fill.gradient->point1.y, c.bandTop);
        EXPECT_EQ (gradients[0]->fill.gradient->point2.y, c.bandBottom);

        // One-pixel lines from x 3 to 3.5 before the right edge, then the white one over the first.
        const float top = 32.0f * c.scale + 2.5f;
        // At scale 1, top is 34.5, so the lines sit at y 34, 35, 36 and 37, spanning x 3 to 296.5.
        std::vector<juce::uint32> lines;

        // A fill counts only if it sits exactly at the next expected y, so the lines must be drawn
        // from the top down; fills elsewhere are ignored.
        for (const auto& fill : recording->fills)
            if (fill.getBounds() == juce::Rectangle<float> (3.0f, top - 0.5f + static_cast<float> (lines.size()), 293.5f, 1.0f))
                lines.push_back (fill.getColour().getARGB());

        EXPECT_EQ (lines, c.shadow);

        const auto& white = recording->fills.back();
        EXPECT_EQ (white.getColour().getARGB(), 0xffffffffu);
        // The white line, drawn last, spans x 2.5 to 297.5 over the first shadow line.
        EXPECT_EQ (white.getBounds(), juce::Rectangle<float> (2.5f, top - 0.5f, 295.0f, 1.0f));
    }
}

TEST (LookAndFeelOverlayTest, AlertWindowsGetTheirButtonsKeysAndScaledHeights)
{
    SKIP_WITHOUT_DISPLAY();

    const struct
    {
        float scale;
        int buttonHeight;
    } cases[] { { 1.0f, 22 }, { 1.25f, 28 }, { 1.5f, 33 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelOverlay look;
        look.scale = c.scale;

        EXPECT_EQ (look.getAlertWindowButtonHeight(), c.buttonHeight);
        // Zero means that no window style flag is requested.
        EXPECT_EQ (look.getAlertBoxWindowFlags(), 0);
        EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 14.0f * c.scale);
        EXPECT_FLOAT_EQ (look.getAlertWindowFont().getHeight(), 14.0f * c.scale);

        // The editor makes this look the default one, so alert windows lay out with it.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        // Asks for three buttons with a warning icon; the buttons' height, command IDs and
        // shortcuts are checked below.
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ("Local data", "Delete all local data?",
                                                                          "Delete", "Don't", "Cancel",
                                                                          juce::MessageBoxIconType::WarningIcon, 3, nullptr));
        EXPECT_FALSE (alert->isOpaque());
        ASSERT_EQ (alert->getNumButtons(), 3);

        // Nothing of the alert is drawn in opaque black: no frame of a hidden label shows.
        const auto shown = paint (*alert);

        // Gradient fills are exempt; every plain fill must be something other than opaque black.
        for (const auto& fill : shown->fills)
            EXPECT_TRUE (fill.isGradient() || fill.getColour().getARGB() != 0xff000000u) << fill.getBounds().toString();

        // Three buttons: 1, 2 and 0 (Escape). Equal letters: the second button has none.
        const struct
        {
            const char* text;
            int value;
            juce::KeyPress key;
            bool hasKey;
        } buttons[] {
            { "Delete", 1, juce::KeyPress ('d'), true },
            { "Don't", 2, juce::KeyPress ('d'), false },
            { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), true },
        };

        // Each command ID is the button's return value; hasKey says whether its key is registered,
        // and "Don't" gets no 'd' because "Delete" already has it.
        for (const auto& b : buttons)
        {
            auto& button = buttonOf (*alert, b.text);
            EXPECT_EQ (button.getHeight(), c.buttonHeight) << b.text;
            EXPECT_EQ (button.getCommandID(), b.value) << b.text;
            EXPECT_EQ (button.isRegisteredForShortcut (b.key), b.hasKey) << b.text;
        }

        // The alert is destroyed while the look is still the default and alive, then the default
        // is cleared before the look goes out of scope at the end of the iteration.
        alert.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // One button: 0 on Return and Escape. Two: 1 on Return and its letter, 0 on Escape and its
    // letter. Any other count: none.
    LookAndFeelOverlay look;
    // Only "OK" and "Cancel" are named, with the third text empty; count decides which buttons are
    // added.
    const auto made = [&look] (int count)
    {
        return std::unique_ptr<juce::AlertWindow> (look.createAlertWindow ("Share", "Copied", "OK", "Cancel", {},
                                                                           juce::MessageBoxIconType::NoIcon, count, nullptr));
    };

    auto alert = made (1);
    ASSERT_EQ (alert->getNumButtons(), 1);
    EXPECT_EQ (buttonOf (*alert, "OK").getCommandID(), 0);
    EXPECT_TRUE (buttonOf (*alert, "OK").isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (buttonOf (*alert, "OK").isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    alert = made (2);
    ASSERT_EQ (alert->getNumButtons(), 2);
    EXPECT_EQ (buttonOf (*alert, "OK").getCommandID(), 1);
    EXPECT_TRUE (buttonOf (*alert, "OK").isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (buttonOf (*alert, "OK").isRegisteredForShortcut (juce::KeyPress ('o')));
    EXPECT_EQ (buttonOf (*alert, "Cancel").getCommandID(), 0);
    EXPECT_TRUE (buttonOf (*alert, "Cancel").isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (buttonOf (*alert, "Cancel").isRegisteredForShortcut (juce::KeyPress ('c')));

    // Each temporary window is destroyed at the end of its statement.
    EXPECT_EQ (made (0)->getNumButtons(), 0);
    EXPECT_EQ (made (4)->getNumButtons(), 0);
}

TEST (LookAndFeelOverlayTest, DialogTitleBarAndCloseButton)
{
    LookAndFeelOverlay look;
    // Minimise and maximise produce no button, so only close can appear in the title bar.
    EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (juce::DocumentWindow::maximiseButton)), nullptr);

    // Title heights follow trunc(30.5 s): 30, 38 and 45 for the three scales.
    const struct
    {
        float scale;
        int titleHeight;
        juce::Rectangle<int> close;
        float textX;
    } cases[] {
        // Title bar at (1, 1), 298 wide, trunc(30.5 s) high.
        { 1.0f,  30, { 263, 11, 27, 11 }, 16.0f },
        { 1.25f, 38, { 253, 14, 34, 14 }, 19.0f },
        { 1.5f,  45, { 244, 17, 40, 17 }, 21.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        look.scale = c.scale;

        std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
        ASSERT_NE (dynamic_cast<juce::ShapeButton*> (close.get()), nullptr);
        EXPECT_EQ (close->getName(), "close");

        juce::DocumentWindow window ("Settings", juce::Colour (0xffeeeeee), 0, false);
        look.positionDocumentWindowButtons (window, 1, 1, 298, c.titleHeight, nullptr, nullptr, close.get(), false);
        EXPECT_EQ (close->getBounds(), c.close);
        // Positioning again with every button null must not fail.
        look.positionDocumentWindowButtons (window, 1, 1, 298, c.titleHeight, nullptr, nullptr, nullptr, false);

        const auto recording = recordDrawing (298, c.titleHeight, [&] (juce::Graphics& g)
        {
            // Draws in a 298 × titleHeight area, with the title space starting at x 6 and 250
            // wide, no icon and the text on the left.
            look.drawDocumentWindowTitleBar (window, g, 298, c.titleHeight, 6, 250, nullptr, true);
        });

        const auto gradients = gradientFills (*recording);
        ASSERT_EQ (gradients.size(), 1u);
        EXPECT_EQ (gradientColours (*gradients[0]), std::make_pair (0xffffffffu, 0xffd1d1d1u));
        EXPECT_EQ (gradients[0]->fill.gradient->point1.y, static_cast<float> (static_cast<int> (6.5f * c.scale)));
        // At scale 1 the gradient runs from y 6 to 32, and at scale 1.5 from y 9 to 48.
        EXPECT_EQ (gradients[0]->fill.gradient->point2.y, static_cast<float> (static_cast<int> (32.5f * c.scale)));

        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[1].text, "Settings");
        EXPECT_EQ (runs[1].getStyle(), "Bold");
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.0f * c.scale);
        EXPECT_EQ (runs[1].colour.getARGB(), 0xff111111u);
        EXPECT_FLOAT_EQ (runs[1].origin.x, c.textX);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_NEAR (runs[0].origin.y - runs[1].origin.y, 1.0f, 0.001f);
    }
}

TEST (LookAndFeelOverlayTest, SliderTextBoxAndComboTextAreUnscaledOrBoxRelative)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        LookAndFeelOverlay look;
        look.scale = scale;

        juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
        bar.setLookAndFeel (&look);
        bar.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff204060));

        // The box is 50 × 20 with a 14-pixel font at every scale.
        std::unique_ptr<juce::Label> box (look.createSliderTextBox (bar));
        EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 0, 50, 20));
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        // On a linear bar the label itself is transparent, and the editor gets the colour at alpha
        // 0.7: 0.7 × 255 = 178.5, stored as 179, which is 0xb3.
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        // The float alpha 0.7 as the looks define it.
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xb3204060u);

        // A rotary slider's box keeps the given background on the label and uses it opaque in the
        // editor, so alpha 0x40 becomes 0xff there.
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        knob.setLookAndFeel (&look);
        knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x40204060));
        box.reset (look.createSliderTextBox (knob));
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), 0x40204060u);
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff204060u);

        juce::ComboBox combo;
        combo.setSize (120, 30);
        juce::Label label;
        look.positionComboBoxText (combo, label);
        // trunc(2.5 s) is 2 at scale 1 and 3 at 1.25 and 1.5; it is taken off the width and
        // height, while the label starts at (1, 1).
        const int less = static_cast<int> (2.5f * scale);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 120 - less, 30 - less));
        // The font is 15 at every scale.
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
    }
}

TEST (LookAndFeelOverlayTest, LabelsAreFramedInBlackWhileShowingTheirText)
{
    LookAndFeelOverlay look;
    look.scale = 1.25f;
    juce::Label label ({}, "Sensitivity");
    label.setLookAndFeel (&look);
    label.setSize (120, 40);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xffd0d0d0));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff304050));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff0000ff));
    label.setEnabled (false);

    // The frame is the last fill drawn.
    const auto frameOf = [] (const testing_support::RecordingContext& recording)
    {
        return recording.fills.back().getColour().getARGB();
    };

    auto recording = paint (label);
    EXPECT_EQ (recording->fills.front().getColour().getARGB(), 0xffd0d0d0u);
    // While the label is not being edited, the frame is opaque black even though outlineColourId
    // is blue.
    EXPECT_EQ (frameOf (*recording), 0xff000000u);

    const auto runs = recording->getTextRuns();
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].colour.getARGB(), 0x80304050u);
    // Half alpha when disabled, at a height of 14 × 1.25 = 17.5.
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 17.5f);

    // Being edited: no text, the frame in the outline colour (in the background's when disabled).
    label.setEnabled (true);
    label.setEditable (true);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    // drawLabel is called directly, so the editor child is not painted into the recording.
    recording = recordDrawing (120, 40, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    EXPECT_TRUE (recording->getTextRuns().empty());
    EXPECT_EQ (frameOf (*recording), 0xff0000ffu);

    label.setEnabled (false);
    recording = recordDrawing (120, 40, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    EXPECT_EQ (frameOf (*recording), 0xffd0d0d0u);
}

TEST (LookAndFeelOverlayTest, EveryFontIsRegularAndWindowsCastAThinShadow)
{
    LookAndFeelOverlay look;
    // A request for bold Arial still resolves to the embedded regular typeface.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font ("Arial", 20.0f, juce::Font::bold)), EmbeddedFonts::getRegularTypeface());
    // The component is a temporary that lives until the end of the statement; only a non-null
    // shadower is checked.
    EXPECT_NE (look.createDropShadowerForComponent (*std::make_unique<juce::Component>()), nullptr);
}
