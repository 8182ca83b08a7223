/*
 * Tests LookAndFeelCustom and the looks built on it against a fixed colour table, the palette
 * constants and the embedded regular typeface. It also checks the sizes and positions each drawing
 * method produces at scales 1, 1.25 and 1.5. Most drawing is captured with recordDrawing, so tests
 * read back recorded fills (bounds, colour, gradient, layer opacity) and text runs (text, colour,
 * font, origin) rather than pixels. The combo-box test reads one pixel as well. Each test or case
 * builds a fresh look and sets its scale before attaching it or measuring with it.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelComboButton.h"
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "framework/lookandfeel/LookAndFeelNakedButton.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"
#include "framework/lookandfeel/Palette.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <set>

using testing_support::recordDrawing;

namespace
{
    // These are the scale factors swept by several tests, matching the three rows of the
    // table-driven tests.
    constexpr float scales[] { 1.0f, 1.25f, 1.5f };

    // Returns a pointer into recording.fills, so it is valid only while the recording lives. It
    // returns nullptr when nothing was filled with a gradient. Button tests use it to skip solid
    // shadow or underlay fills and reach the gradient face.
    const testing_support::RecordedFill* firstGradientFill (const testing_support::RecordingContext& recording)
    {
        for (const auto& fill : recording.fills)
            if (fill.isGradient())
                return &fill;

        return nullptr;
    }

    // The state is set before recording because painting reads it. The size comes from the
    // component, so callers must call setSize first.
    std::unique_ptr<testing_support::RecordingContext> paintButton (juce::Button& button, juce::Button::ButtonState state)
    {
        button.setState (state);
        return recordDrawing (button.getWidth(), button.getHeight(),
                              [&button] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
    }
}

//==============================================================================
TEST (LookAndFeelCustomTest, ColourTableSetsNinetyEightDistinctIdsInEveryLookOfTheFamily)
{
    // The size is checked first so that a missing or extra entry fails here rather than as a stray
    // mismatch below.
    const auto& table = LookAndFeelCustom::getColourTable();
    ASSERT_EQ (table.size(), 98u);

    std::set<int> ids;

    // std::set::insert returns false as its second member when the id is already present, which
    // flags a duplicate.
    for (const auto& entry : table)
        EXPECT_TRUE (ids.insert (entry.id).second) << "duplicate id " << juce::String::toHexString (entry.id);

    LookAndFeelCustom custom;

    // A default-constructed custom look must resolve every table id to exactly the ARGB the table
    // lists.
    for (const auto& entry : table)
        EXPECT_EQ (custom.findColour (entry.id).getARGB(), entry.argb) << juce::String::toHexString (entry.id);

    // None of the variants has a table of its own: their colours differ from the custom look's
    // nowhere.
    LookAndFeelCustomSymbol symbol;
    LookAndFeelVelunor velunor;
    LookAndFeelGRSlider knob;
    LookAndFeelNakedButton naked;
    LookAndFeelComboButton combo;
    LookAndFeelColourComboButton colourCombo;
    LookAndFeelStyleComboButton styleCombo;
    // The seven variant looks are compared through the base LookAndFeel interface.
    const juce::LookAndFeel* variants[] { &symbol, &velunor, &knob, &naked, &combo, &colourCombo, &styleCombo };

    for (const auto* variant : variants)
        for (const auto& entry : table)
            EXPECT_EQ (variant->findColour (entry.id), custom.findColour (entry.id)) << juce::String::toHexString (entry.id);

    // Identifiers the table does not name keep the framework's defaults.
    juce::LookAndFeel_V4 framework;
    // None of these ids appear in the table checked above. They are compared against a fresh
    // LookAndFeel_V4 rather than against fixed values.
    const int untouched[] { juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId,
                            juce::Label::backgroundWhenEditingColourId, juce::ComboBox::focusedOutlineColourId,
                            juce::ScrollBar::trackColourId, juce::DocumentWindow::textColourId };

    for (const int id : untouched)
        EXPECT_EQ (custom.findColour (id), framework.findColour (id)) << juce::String::toHexString (id);
}

TEST (LookAndFeelCustomTest, ColoursTakenFromThePaletteHaveTheirStatedValues)
{
    LookAndFeelCustom look;
    const auto colour = [&look] (int id) { return look.findColour (id).getARGB(); };

    // The idle button colour is derived from the accent at half saturation and 0.3 brightness,
    // then pinned to 0xff3d454c. That hard-coded value reappears in the toggle and button tests
    // below.
    const auto idleButton = colourAccent.withMultipliedSaturation (0.5f).withMultipliedBrightness (0.3f);
    EXPECT_EQ (idleButton.getARGB(), 0xff3d454cu);
    EXPECT_EQ (colour (juce::TextButton::buttonColourId), idleButton.getARGB());
    EXPECT_EQ (colour (juce::ComboBox::buttonColourId), idleButton.getARGB());
    EXPECT_EQ (colour (juce::TextButton::buttonOnColourId), colourAccent.getARGB());
    // White at 0.9 alpha gives alpha 0xe6, the value the button-colour test uses for on-state
    // text.
    EXPECT_EQ (colour (juce::TextButton::textColourOnId), colourWhite.withMultipliedAlpha (0.9f).getARGB());
    EXPECT_EQ (colour (juce::TextEditor::focusedOutlineColourId), colourAccentOpposite.getARGB());

    // The designed value; the framework's present HSB conversion would make it 0xe67a8a99.
    EXPECT_EQ (colour (juce::TextButton::textColourOffId), 0xe67a8999u);

    // All three text-box backgrounds share colourDark.
    for (const int id : std::initializer_list<int> { juce::TextEditor::backgroundColourId, juce::Label::backgroundColourId,
                                                     juce::Slider::textBoxBackgroundColourId })
        EXPECT_EQ (colour (id), colourDark.getARGB());
}

TEST (LookAndFeelCustomTest, EveryFontIsTheRegularFaceAndNoWindowCastsAShadow)
{
    LookAndFeelCustom look;
    // A bold Arial request must still map to the regular embedded typeface, so both family and
    // style are ignored.
    juce::Font bold ("Arial", 20.0f, juce::Font::bold);

    EXPECT_EQ (look.getTypefaceForFont (bold), EmbeddedFonts::getRegularTypeface());
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f)), EmbeddedFonts::getRegularTypeface());
    // The temporary component lives until the end of the full expression. A null result means no
    // shadower is created for any window.
    EXPECT_EQ (look.createDropShadowerForComponent (*std::make_unique<juce::Component>()), nullptr);
}

//==============================================================================
TEST (LookAndFeelCustomTest, IntegerSizesFollowTheScalingRuleAtEachScale)
{
    // Each row pins the integer results at one scale. The thumb radius is 8 × scale. The separator
    // size is 50 × 10 scaled, with halves rounding up in the expected values (62.5 → 63, 12.5 →
    // 13). The new text box is 64 × 20 scaled.
    const struct
    {
        float scale;
        int thumbRadius;
        juce::Rectangle<int> textBox;           // a new slider text box
        int separatorWidth, separatorHeight;    // ideal size with no standard item height
        int itemHeight;                         // ideal height of a menu item
        juce::Rectangle<int> comboText;         // a 100 × 30 combo box's label
        int narrowedTextBox;                    // a 200-pixel text box beside a wide slider
        int sliderIndent;                       // a horizontal slider's side margins
    } cases[] {
        { 1.0f,  8, { 0, 0, 64, 20 }, 50, 10, 26, { 3, 0, 84, 28 }, 64,  8 },
        { 1.25f, 10, { 0, 0, 80, 25 }, 63, 13, 32, { 4, 0, 80, 27 }, 80, 10 },
        { 1.5f,  12, { 0, 0, 96, 30 }, 75, 15, 38, { 5, 0, 76, 27 }, 96, 12 },
    };

    // A default-constructed look starts at scale 1.
    EXPECT_EQ (LookAndFeelCustom().scale, 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelCustom look;
        look.scale = c.scale;

        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
        slider.setLookAndFeel (&look);
        // A 200-pixel box is requested here, but the layout narrows it to 64 × scale (64, 80, 96),
        // the same width createSliderTextBox uses.
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 200, 20);
        slider.setSize (400, 40);

        EXPECT_EQ (look.getSliderThumbRadius (slider), c.thumbRadius);

        std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        EXPECT_EQ (box->getBounds(), c.textBox);

        int width = 0, height = 0;
        // Empty text with isSeparator true and no standard item height gives the separator's own
        // ideal size.
        look.getIdealPopupMenuItemSize ({}, true, 0, width, height);
        EXPECT_EQ (width, c.separatorWidth);
        EXPECT_EQ (height, c.separatorHeight);

        // width is reused as an output, and only the height of a normal item is checked.
        look.getIdealPopupMenuItemSize ("Item", false, 0, width, height);
        EXPECT_EQ (height, c.itemHeight);

        juce::ComboBox combo;
        combo.setSize (100, 30);
        // The label is not attached to the combo box. positionComboBoxText derives its bounds only
        // from the 100 × 30 combo.
        juce::Label comboLabel;
        look.positionComboBoxText (combo, comboLabel);
        EXPECT_EQ (comboLabel.getBounds(), c.comboText);

        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds.getWidth(), c.narrowedTextBox);
        // The slider area starts after the text box plus a side margin of 8 × scale. At 1.25 that
        // is 80 + 10 = 90.
        EXPECT_EQ (layout.sliderBounds.getX(), c.narrowedTextBox + c.sliderIndent);
    }
}

TEST (LookAndFeelCustomTest, SliderLayoutPlacesTheTextBoxAndTheSliderArea)
{
    using S = juce::Slider;

    // Traced from the rows: a left box of 50 in a 200 × 30 slider sits at y (30 − 20) / 2 = 5, and
    // the slider area runs from x 50 + 8 = 58 with width 200 − 50 − 8 − 8 = 134. At scale 1.5 a
    // box above leaves the area starting at y 20 + 12 = 32 with height 200 − 20 − 12 − 12 = 156.
    const struct
    {
        S::SliderStyle style;
        S::TextEntryBoxPosition position;
        int width, height, boxWidth, boxHeight;
        float scale;
        // Row five: a 60-pixel slider caps its 50-pixel box at 30, leaving 30, so the area is x 38
        // with width 30 − 16 = 14. In the last row 10 − 16 would be negative, so the width is
        // expected to be 0.
        juce::Rectangle<int> textBox, sliderArea;
    } cases[] {
        // A box below a knob overlaps it, 59 % of the way down, under the caption.
        { S::RotaryHorizontalVerticalDrag, S::TextBoxBelow, 100, 100, 40, 20, 1.0f, { 30, 47, 40, 20 }, { 0, 0, 100, 100 } },
        { S::LinearHorizontal, S::TextBoxLeft, 200, 30, 50, 20, 1.0f, { 0, 5, 50, 20 }, { 58, 0, 134, 30 } },
        { S::LinearHorizontal, S::TextBoxRight, 200, 30, 50, 20, 1.0f, { 150, 5, 50, 20 }, { 8, 0, 134, 30 } },
        { S::LinearVertical, S::TextBoxAbove, 40, 200, 40, 20, 1.5f, { 0, 0, 40, 20 }, { 0, 32, 40, 156 } },
        // A side box never leaves the slider less than 30 pixels.
        { S::LinearHorizontal, S::TextBoxLeft, 60, 30, 50, 20, 1.0f, { 0, 5, 30, 20 }, { 38, 0, 14, 30 } },
        { S::LinearBar, S::TextBoxRight, 100, 20, 40, 20, 1.0f, { 0, 0, 100, 20 }, { 1, 1, 98, 18 } },
        // Too narrow for its margins: the area shrinks to nothing rather than below.
        { S::LinearHorizontal, S::NoTextBox, 10, 10, 0, 0, 1.0f, {}, { 8, 0, 0, 10 } },
    };

    for (const auto& c : cases)
    {
        LookAndFeelCustom look;
        look.scale = c.scale;

        S slider (c.style, c.position);
        slider.setLookAndFeel (&look);
        slider.setTextBoxStyle (c.position, false, c.boxWidth, c.boxHeight);
        slider.setSize (c.width, c.height);

        // The layout is asked of the look directly, and only after setSize, because it is computed
        // from the slider's current bounds and text-box settings.
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << c.style << " " << c.position;
        EXPECT_EQ (layout.sliderBounds, c.sliderArea) << c.style << " " << c.position;
    }
}

TEST (LookAndFeelCustomTest, BarSlidersAreLeftToTheirTextBox)
{
    LookAndFeelCustom look;

    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical, juce::Slider::LinearHorizontal })
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        // The slider is never sized or attached. drawLinearSlider gets the bounds, the value 50 in
        // the range 0 to 100, and the style explicitly.
        const auto recording = recordDrawing (100, 30, [&] (juce::Graphics& g)
        {
            look.drawLinearSlider (g, 0, 0, 100, 30, 50.0f, 0.0f, 100.0f, style, slider);
        });

        // A boolean comparison: both bar styles must record fills, and the plain horizontal style
        // must record none.
        EXPECT_EQ (recording->fills.empty(), style != juce::Slider::LinearHorizontal) << style;
    }
}

TEST (LookAndFeelCustomTest, SliderTextBoxTakesItsColoursFromTheSlider)
{
    LookAndFeelCustom look;

    for (const auto style : { juce::Slider::LinearBar, juce::Slider::RotaryVerticalDrag })
    {
        juce::Slider slider (style, juce::Slider::TextBoxBelow);
        slider.setLookAndFeel (&look);
        // These three colours are set on the slider only. The text box must copy them from it.
        slider.setColour (juce::Label::textColourId, juce::Colour (0xff102030));
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff405060));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff708090));

        std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        // Only the bar style changes the backgrounds: the label background becomes fully
        // transparent, and the editor background keeps its RGB at alpha 0xb3.
        const bool bar = style == juce::Slider::LinearBar;

        EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xff102030u);
        EXPECT_EQ (box->findColour (juce::Label::textWhenEditingColourId).getARGB(), 0xff102030u);
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0xff405060u);
        EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId).getARGB(), 0xff405060u);
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), bar ? 0u : 0xff708090u);
        // 0.7 of full alpha, truncated as the looks define it.
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getARGB(), bar ? 0xb3708090u : 0xff708090u);
        // The editing background and highlighted text come from the palette, not from the slider.
        EXPECT_EQ (box->findColour (juce::Label::backgroundWhenEditingColourId), colourDark);
        EXPECT_EQ (box->findColour (juce::TextEditor::highlightedTextColourId), colourWhite);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    }
}

//==============================================================================
TEST (LookAndFeelCustomTest, ToggleBoxAndLabelSitByTheScale)
{
    // The box is inset by 1 × scale and sized 16 × scale. The text starts at 24 × scale. The row
    // comments give each box's vertical centring.
    const struct
    {
        float scale;
        juce::Rectangle<float> box;
        float textX;
    } cases[] {
        { 1.0f, { 1.0f, 7.0f, 16.0f, 16.0f }, 24.0f },      // top (30 - 18) / 2 = 6
        { 1.25f, { 1.25f, 4.25f, 20.0f, 20.0f }, 30.0f },   // top (30 - 23) / 2 = 3
        { 1.5f, { 1.5f, 2.5f, 24.0f, 24.0f }, 36.0f },      // top (30 - 27) / 2 = 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelCustom look;
        look.scale = c.scale;

        juce::ToggleButton toggle ("Solo");
        toggle.setLookAndFeel (&look);
        toggle.setSize (120, 30);
        // The toggle is on, so the check mark is drawn as the first text run.
        toggle.setToggleState (true, juce::dontSendNotification);

        const auto recording = paintButton (toggle, juce::Button::buttonNormal);
        ASSERT_FALSE (recording->fills.empty());
        EXPECT_EQ (recording->fills.front().getBounds(), c.box);
        // The box fill is the idle button RGB with alpha 0x66 at every scale.
        EXPECT_EQ (recording->fills.front().getColour().getARGB(), 0x663d454cu);

        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);   // the check mark, then the text
        EXPECT_EQ (runs[0].getFamily(), "FontAwesome");
        // The mark is a single FontAwesome code point. Its height is 0.42 of the 30-pixel button
        // height and does not scale.
        EXPECT_EQ (runs[0].text, juce::String::charToString (0xf00c));
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 0.42f * 30.0f);
        EXPECT_EQ (runs[1].text, "Solo");
        EXPECT_EQ (runs[1].getStyle(), "Semibold");
        // The caption is Semibold at 16 × scale, unlike the Bold used on text buttons.
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.0f * c.scale);
        EXPECT_FLOAT_EQ (runs[1].origin.x, c.textX);
    }
}

TEST (LookAndFeelCustomTest, RadioTogglesShowADotInAPillAndPressedBoxesDarken)
{
    LookAndFeelCustom look;
    juce::ToggleButton radio;
    radio.setLookAndFeel (&look);
    // Any non-zero radio group id makes the toggle draw as a radio button.
    radio.setRadioGroupId (7);
    radio.setSize (100, 30);
    radio.setToggleState (true, juce::dontSendNotification);

    const auto recording = paintButton (radio, juce::Button::buttonDown);
    // darker (0.2): each channel divided by 1.2, truncated (0x3d, 0x45, 0x4c become 50, 57,
    // 63); alpha replaced by 0x66.
    EXPECT_EQ (recording->fills.front().getColour().getARGB(), 0x6632393fu);

    const auto runs = recording->getTextRuns();
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].text, juce::String::charToString (0xf111));
    // The dot is smaller than the tick: 0.28 × 30 = 8.4.
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 0.28f * 30.0f);
}

TEST (LookAndFeelCustomTest, PressedButtonMovesDownWithAStrongerShadow)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        LookAndFeelCustom look;
        look.scale = scale;

        juce::TextButton button ("Bypass");
        button.setLookAndFeel (&look);
        button.setSize (120, 40);

        // The same button is recorded twice. paintButton sets each state before drawing, so the
        // first recording does not leak into the second.
        const auto idle = paintButton (button, juce::Button::buttonNormal);
        const auto pressed = paintButton (button, juce::Button::buttonDown);

        const auto* idleFace = firstGradientFill (*idle);
        const auto* pressedFace = firstGradientFill (*pressed);
        ASSERT_NE (idleFace, nullptr);
        ASSERT_NE (pressedFace, nullptr);
        // The idle face starts 0.9 × scale down, and pressing moves it exactly one scale unit
        // lower.
        EXPECT_FLOAT_EQ (idleFace->getBounds().getY(), 0.9f * scale);
        EXPECT_FLOAT_EQ (pressedFace->getBounds().getY() - idleFace->getBounds().getY(), scale);

        const auto idleRuns = idle->getTextRuns();
        const auto pressedRuns = pressed->getTextRuns();
        ASSERT_EQ (idleRuns.size(), 2u);    // shadow, then text
        ASSERT_EQ (pressedRuns.size(), 2u);
        EXPECT_EQ (idleRuns[0].colour.getARGB(), 0x26000000u);
        // The shadow run comes first. Its alpha rises from 0x26 when idle to 0x4c when pressed.
        EXPECT_EQ (pressedRuns[0].colour.getARGB(), 0x4c000000u);
        EXPECT_FLOAT_EQ (idleRuns[0].origin.x - idleRuns[1].origin.x, 1.0f);
        EXPECT_FLOAT_EQ (idleRuns[0].origin.y - idleRuns[1].origin.y, 1.0f);
        // The text drops by int(2.5 × scale) − int(1.5 × scale): 2 − 1 = 1 at 1.0, 3 − 1 = 2 at
        // 1.25, and 3 − 2 = 1 at 1.5.
        EXPECT_FLOAT_EQ (pressedRuns[1].origin.y - idleRuns[1].origin.y,
                         static_cast<float> (static_cast<int> (2.5f * scale) - static_cast<int> (1.5f * scale)));
        EXPECT_EQ (idleRuns[1].getStyle(), "Bold");
        EXPECT_FLOAT_EQ (idleRuns[1].font.getHeight(), 15.0f * scale);
    }
}

TEST (LookAndFeelCustomTest, ButtonColoursFollowItsState)
{
    using B = juce::Button;

    // Each row gives the base face colour and the text colour. desaturatedFill marks the idle
    // case, whose first fill is a solid underlay rather than the gradient face.
    const struct
    {
        B::ButtonState state;
        bool on, enabled;
        bool desaturatedFill;
        juce::uint32 face;          // base colour of the body
        juce::uint32 text;
    } cases[] {
        // Idle: the extra desaturated fill, the idle colours.
        { B::buttonNormal, false, true, true, 0xff3d454c, 0xe67a8999 },
        // Hovered: half way to the on colour, text 0.7 of the way to the on text.
        { B::buttonOver, false, true, false, juce::Colour (0xff3d454c).interpolatedWith (juce::Colour (0xff99ccff), 0.5f).getARGB(),
          juce::Colour (0xe67a8999).interpolatedWith (juce::Colour (0xe6ffffff), 0.7f).getARGB() },
        { B::buttonNormal, true, true, false, 0xff99ccff, 0xe6ffffff },
        // Disabled: the idle colours even when on.
        { B::buttonNormal, true, false, false, 0xff3d454c, 0xe67a8999 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.state << " on " << c.on << " enabled " << c.enabled);
        LookAndFeelCustom look;
        juce::TextButton button ("A");
        button.setLookAndFeel (&look);
        button.setSize (60, 30);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto recording = paintButton (button, c.state);
        const auto base = juce::Colour (c.face);
        const auto& first = recording->fills.front();

        // Exactly the idle case starts with a solid fill. Every other state starts with the
        // gradient.
        EXPECT_EQ (! first.isGradient(), c.desaturatedFill);

        if (c.desaturatedFill)
        {
            // The underlay is the face at 0.1 saturation and half alpha.
            EXPECT_EQ (first.getColour(), base.withMultipliedSaturation (0.1f).withMultipliedAlpha (0.5f));
        }

        const auto* face = firstGradientFill (*recording);
        ASSERT_NE (face, nullptr);
        // The face gradient runs from the base colour at 0.35 alpha to the same colour at 0.45
        // alpha.
        EXPECT_EQ (face->fill.gradient->getColour (0), base.withMultipliedAlpha (0.35f));
        EXPECT_EQ (face->fill.gradient->getColour (1), base.withMultipliedAlpha (0.45f));

        // The last run is read because a shadow run precedes the caption.
        EXPECT_EQ (recording->getTextRuns().back().colour.getARGB(), c.text);
    }
}

//==============================================================================
TEST (LookAndFeelCustomTest, LabelsFillOnlyWhenEditableAndFadeWhenDisabled)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        LookAndFeelCustom look;
        look.scale = scale;

        juce::Label label ({}, "Gain");
        label.setLookAndFeel (&look);
        label.setSize (100, 30);

        // A label that cannot be edited draws no fill at all.
        const auto plain = recordDrawing (100, 30, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
        EXPECT_TRUE (plain->fills.empty());

        // With editOnSingleClick false and editOnDoubleClick true, the label counts as editable.
        label.setEditable (false, true);
        label.setEnabled (false);
        const auto editable = recordDrawing (100, 30, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
        ASSERT_EQ (editable->fills.size(), 1u);
        // The fill is inset 1.5 × scale at top and bottom. At 1.25 that gives y 1.875 and height
        // 26.25.
        EXPECT_EQ (editable->fills[0].getBounds(), juce::Rectangle<float> (0.0f, 1.5f * scale, 100.0f, 30.0f - 3.0f * scale));
        EXPECT_EQ (editable->fills[0].getColour(), colourDark);

        const auto runs = editable->getTextRuns();
        ASSERT_EQ (runs.size(), 1u);
        EXPECT_EQ (runs[0].text, "Gain");
        EXPECT_EQ (runs[0].colour, colourWhite.withMultipliedAlpha (0.3f));
        // The text x is int(4.5 × scale): 4, 5 and 6 for the three scales.
        EXPECT_FLOAT_EQ (runs[0].origin.x, static_cast<float> (static_cast<int> (4.5f * scale)));
        EXPECT_EQ (runs[0].getStyle(), "Semibold");
    }
}

TEST (LookAndFeelCustomTest, DisabledComboBoxIsDimmedAndKeepsItsArrow)
{
    LookAndFeelCustom look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (100, 30);

    // The same combo box is drawn enabled, then disabled. Only opacity should differ between the
    // two.
    for (const bool enabled : { true, false })
    {
        box.setEnabled (enabled);
        const auto recording = recordDrawing (100, 30, [&] (juce::Graphics& g)
        {
            look.drawComboBox (g, 100, 30, false, 0, 0, 0, 0, box);
        });

        ASSERT_EQ (recording->fills.size(), 2u);
        EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (0.0f, 1.5f, 100.0f, 27.0f));
        // The body is inset 1.5 at top and bottom, so its height is 30 − 3 = 27.
        EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0x45000000u);
        // A downward arrow 6 wide and 5 high, 6 pixels in from the right.
        EXPECT_EQ (recording->fills[1].getBounds(), juce::Rectangle<float> (88.0f, 13.0f, 6.0f, 5.0f));
        EXPECT_EQ (recording->fills[1].getColour(), colourWhite.withMultipliedAlpha (0.5f));

        for (const auto& fill : recording->fills)
            EXPECT_FLOAT_EQ (fill.layerOpacity, enabled ? 1.0f : 0.3f);

        // Dimmed in pixels too, not only in the record.
        const auto arrowPixel = recording->getImage().getPixelAt (91, 14);
        // (91, 14) lies inside the arrow. Disabled alpha is about 0.3 × 0xa2 ≈ 0x30, within a
        // tolerance of 8.
        EXPECT_NEAR (arrowPixel.getAlpha(), enabled ? 0xa2 : 0x30, 8);
    }
}

//==============================================================================
TEST (LookAndFeelCustomTest, PopupItemsKeepTheirTextColourOnTheHighlight)
{
    LookAndFeelCustom look;
    const juce::Colour given (0xffff8000);

    // A given text colour wins even on the highlight. Without one, the text is 0xfff0f0f0, at half
    // alpha when inactive. The fourth row is highlighted but inactive and must draw no highlight.
    const struct
    {
        bool active, highlighted;
        const juce::Colour* textColour;
        bool highlightFill;
        juce::Colour expected;
    } cases[] {
        { true, true, &given, true, given },
        { true, false, &given, false, given },
        { true, true, nullptr, true, juce::Colour (0xfff0f0f0) },
        { false, true, nullptr, false, juce::Colour (0xfff0f0f0).withMultipliedAlpha (0.5f) },
    };

    for (const auto& c : cases)
    {
        // Recorded only; no pixels are needed.
        testing_support::RecordingContext recording (juce::Rectangle<int> (200, 24));

        {
            juce::Graphics g (recording);
            look.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, c.active, c.highlighted, false, false,
                                    "Item", {}, nullptr, c.textColour);
        }

        EXPECT_EQ (! recording.fills.empty(), c.highlightFill);

        if (c.highlightFill)
        {
            // The highlight is inset one pixel on every side: 200 − 2 = 198 and 24 − 2 = 22.
            EXPECT_EQ (recording.fills[0].getBounds(), juce::Rectangle<float> (1.0f, 1.0f, 198.0f, 22.0f));
            EXPECT_EQ (recording.fills[0].getColour().getARGB(), 0xff404245u);
        }

        const auto runs = recording.getTextRuns();
        ASSERT_EQ (runs.size(), 1u);
        EXPECT_EQ (runs[0].colour, c.expected);
    }
}

TEST (LookAndFeelCustomTest, PopupSeparatorTickAndSubmenuArrow)
{
    LookAndFeelCustom look;

    const auto separator = recordDrawing (200, 20, [&] (juce::Graphics& g)
    {
        // Only isSeparator is true, so the item draws a line and no text.
        look.drawPopupMenuItem (g, { 0, 0, 200, 20 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    ASSERT_EQ (separator->fills.size(), 1u);
    // The line runs from x 5 to 195 and is one pixel high at the vertical middle (10) of the
    // 20-pixel item.
    EXPECT_EQ (separator->fills[0].getBounds(), juce::Rectangle<float> (5.0f, 10.0f, 190.0f, 1.0f));
    EXPECT_EQ (separator->fills[0].getColour().getARGB(), 0x4cf0f0f0u);

    // A ticked item with a submenu: the tick in the icon column from x = 6, the arrow at the
    // right end.
    const auto ticked = recordDrawing (200, 26, [&] (juce::Graphics& g)
    {
        // Active, not highlighted, ticked and with a submenu: no highlight fill, so only the tick
        // and the arrow are recorded.
        look.drawPopupMenuItem (g, { 0, 0, 200, 26 }, false, true, false, true, true, "Item", {}, nullptr, nullptr);
    });
    // The tick is recorded before the arrow. Only their ranges are checked, not exact bounds.
    ASSERT_EQ (ticked->fills.size(), 2u);
    const auto tick = ticked->fills[0].getBounds();
    const auto arrow = ticked->fills[1].getBounds();
    EXPECT_GE (tick.getX(), 6.0f);
    EXPECT_LE (tick.getRight(), 6.0f + 18.0f);
    EXPECT_GT (arrow.getX(), 180.0f);
    EXPECT_LT (arrow.getRight(), 196.0f);
}
