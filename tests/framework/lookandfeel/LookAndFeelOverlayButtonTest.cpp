/*
 * Checks how LookAndFeelOverlayButton and LookAndFeelBigLabel paint text buttons, toggle buttons
 * and labels. Each component is painted into a recording context, and the test reads back the
 * fills and text runs. Each text is expected as two runs: run 0 is an opaque white copy and run 1
 * is the text itself. The tests compare their colours, font style, height and the offset between
 * them. Font heights are checked as a base size times the look's scale field.
 */
#include "framework/lookandfeel/LookAndFeelOverlayButton.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using testing_support::recordDrawing;

namespace
{
    // Paints the whole component, children included, at its own size and returns only the recorded
    // text runs, in drawing order.
    std::vector<testing_support::TextRun> paintText (juce::Component& component)
    {
        return recordDrawing (component.getWidth(), component.getHeight(),
                              [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); })
            ->getTextRuns();
    }
}

TEST (LookAndFeelOverlayButtonTest, ButtonTextKeepsItsColoursInEveryState)
{
    LookAndFeelOverlayButton look;
    // At scale 1.25 the expected Bold height is 14 × 1.25 = 17.5.
    look.scale = 1.25f;
    juce::TextButton button ("Export");
    button.setLookAndFeel (&look);
    button.setSize (90, 20);

    // The same colours and offsets are expected in the normal, hover and pressed states, so the
    // button state must not change the text.
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        const auto recording = recordDrawing (90, 20, [&button] (juce::Graphics& g) { button.paintEntireComponent (g, false); });

        // No body, only the text: white, then dark one pixel higher, in Bold 14 s.
        EXPECT_TRUE (recording->fills.empty());
        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_EQ (runs[1].colour.getARGB(), 0xff111111u);
        EXPECT_EQ (runs[1].getStyle(), "Bold");
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 17.5f);
        // Run 0 sits one pixel below run 1 (its origin.y is larger by 1), so the white copy shows
        // under the dark text.
        EXPECT_NEAR (runs[0].origin.y - runs[1].origin.y, 1.0f, 0.001f);
    }

    // The text keeps 30 % of the height, at most 4 pixels, from top and bottom.
    EXPECT_EQ (buttonTextIndent (20), 4);
    // At height 10, 30 % gives 3, which is under the 4-pixel cap; at height 20 it would be 6, so
    // the cap gives 4.
    EXPECT_EQ (buttonTextIndent (10), 3);
}

TEST (LookAndFeelOverlayButtonTest, ToggleTextDarkensWhenOnOrUnderTheMouse)
{
    LookAndFeelOverlayButton look;
    juce::ToggleButton toggle ("Linear");
    toggle.setLookAndFeel (&look);
    toggle.setSize (120, 24);

    // Each case pairs a toggle state and a button state with the colour expected for run 1;
    // unticked and idle is the only grey case.
    const struct
    {
        bool on;
        juce::Button::ButtonState state;
        juce::uint32 colour;
    } cases[] {
        { false, juce::Button::buttonNormal, 0xff999999 },
        { false, juce::Button::buttonOver, 0xff000000 },
        { true, juce::Button::buttonNormal, 0xff000000 },
        { true, juce::Button::buttonOver, 0xff000000 },
    };

    for (const auto& c : cases)
    {
        toggle.setToggleState (c.on, juce::dontSendNotification);
        toggle.setState (c.state);

        const auto runs = paintText (toggle);
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_EQ (runs[1].colour.getARGB(), c.colour) << c.on << " " << c.state;
        // The look's scale is never set here, so 16 is the height at the scale the look is
        // constructed with.
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.0f);
        EXPECT_FLOAT_EQ (runs[1].origin.x, 0.0f);     // no tick box
    }
}

TEST (LookAndFeelOverlayButtonTest, LabelsAreEngravedAndMovedByTheirBorder)
{
    LookAndFeelOverlayButton look;
    // Scale 1.5 gives a Bold height of 16 × 1.5 = 24.
    look.scale = 1.5f;

    juce::Label plain ({}, "Mouse");
    juce::Label bordered ({}, "Mouse");

    for (auto* label : { &plain, &bordered })
    {
        label->setLookAndFeel (&look);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff3060a0));
        label->setSize (200, 40);
    }

    plain.setBorderSize ({});
    // BorderSize takes top, left, bottom, right, so this border is 1 above and below and 5 at each
    // side.
    bordered.setBorderSize ({ 1, 5, 1, 5 });     // the framework's default

    const auto plainRuns = paintText (plain);
    const auto borderedRuns = paintText (bordered);
    ASSERT_EQ (plainRuns.size(), 2u);
    ASSERT_EQ (borderedRuns.size(), 2u);

    EXPECT_EQ (plainRuns[0].colour.getARGB(), 0xffffffffu);
    EXPECT_EQ (plainRuns[1].colour.getARGB(), 0xff3060a0u);
    EXPECT_EQ (plainRuns[1].getStyle(), "Bold");
    EXPECT_FLOAT_EQ (plainRuns[1].font.getHeight(), 24.0f);

    // The text area keeps the label's size: centred text sits 5 right and 1 lower.
    EXPECT_NEAR (borderedRuns[1].origin.x - plainRuns[1].origin.x, 5.0f, 0.001f);
    // Shrinking the area by a symmetric border would leave centred text where it was, so these
    // exact 5 and 1 offsets show that the area is shifted by the top-left insets.
    EXPECT_NEAR (borderedRuns[1].origin.y - plainRuns[1].origin.y, 1.0f, 0.001f);

    // Disabled: the text at half alpha over a full-strength white engraving.
    plain.setEnabled (false);
    const auto disabledRuns = paintText (plain);
    ASSERT_EQ (disabledRuns.size(), 2u);
    EXPECT_EQ (disabledRuns[0].colour.getARGB(), 0xffffffffu);
    // 0x80 is half of the full 0xff alpha; the white run 0 keeps full alpha.
    EXPECT_EQ (disabledRuns[1].colour.getARGB(), 0x803060a0u);
}

TEST (LookAndFeelOverlayButtonTest, BigLabelIsLargeBoldAndAlwaysDark)
{
    LookAndFeelBigLabel look;
    juce::Label label ({}, "Presets");
    label.setLookAndFeel (&look);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0x20000000));
    label.setSize (200, 40);
    // The text colour is set to red and the label is disabled, yet run 1 must stay opaque
    // 0xff111111 at every scale, so this look ignores both.
    label.setEnabled (false);

    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        look.scale = scale;
        const auto recording = recordDrawing (200, 40, [&label] (juce::Graphics& g) { label.paintEntireComponent (g, false); });

        // The only fill is the background, drawn in the colour as given, alpha 0x20 included.
        ASSERT_EQ (recording->fills.size(), 1u);
        EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0x20000000u);

        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
        EXPECT_EQ (runs[1].colour.getARGB(), 0xff111111u);
        EXPECT_EQ (runs[1].getStyle(), "Bold");
        // Gives heights of 24, 30 and 36 for the three scales.
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 24.0f * scale);
    }
}
