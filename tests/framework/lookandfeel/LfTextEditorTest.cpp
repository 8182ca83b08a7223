/*
 * Checks the two text-field looks and the overlay look by attaching each to a real TextEditor or
 * Label and inspecting the result. Editors are rendered to an image and read pixel by pixel.
 * Labels are drawn into a recording, so fills and text runs can be read back in order. The second
 * test also sweeps the looks' scale member, assigning it on both shared looks before the labels of
 * that round are built.
 */
#include "framework/lookandfeel/LfTextEditor.h"
#include "support/PixelProbe.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using testing_support::pixelAt;
using testing_support::recordDrawing;

TEST (LfTextEditorTest, FieldsHaveAFixedFillAndNoFrame)
{
    LfTextEditor textEditorLook;
    LfBubbleTextEditor bubbleLook;
    LookAndFeelOverlay overlayLook;

    // Each case names the look by reference, so the table binds the three looks declared above,
    // and those must outlive the loop.
    const struct
    {
        const char* name;
        juce::LookAndFeel& look;
        juce::uint32 fill;
        bool framed;
    } cases[] {
        // Not the table's background colour (0xffe3e3e3 for the text field).
        { "text field", textEditorLook, 0xffeeeeee, false },
        { "bubble", bubbleLook, 0xffffffff, false },
        { "overlay", overlayLook, 0xffe0e0e0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextEditor editor;
        editor.setLookAndFeel (&c.look);
        editor.setSize (120, 30);

        // Only the centre and top-edge pixels of the 120 × 30 render are read.
        const auto image = testing_support::renderComponent (editor);
        // The point (60, 15) is the middle of the editor, away from every edge, so it shows the
        // plain fill colour.
        EXPECT_EQ (pixelAt (image, { 60, 15 }).getARGB(), c.fill);

        // The overlay's inner shadow darkens the edge; the text-field looks leave it alone.
        const auto edge = pixelAt (image, { 60, 0 });
        // This compares two booleans, so an unframed look must leave the top row exactly equal to
        // the fill. The edge colour is printed in hex when the check fails.
        EXPECT_EQ (edge.getARGB() != c.fill, c.framed) << juce::String::toHexString (static_cast<int> (edge.getARGB()));
    }
}

TEST (LfTextEditorTest, LabelsUseRegularFifteenAndAFrame)
{
    LfTextEditor textEditorLook;
    LfBubbleTextEditor bubbleLook;

    // The label is given text colour 0xff204060 below. The text-field look draws it at full alpha
    // when enabled and at alpha 0x80 when disabled. The bubble look ignores it.
    const struct
    {
        const char* name;
        juce::LookAndFeel& look;
        bool enabled;
        juce::uint32 text;
        bool background;
    } cases[] {
        { "text field", textEditorLook, true, 0xff204060, true },
        { "text field, disabled", textEditorLook, false, 0x80204060, true },
        // Always opaque black, and no background.
        { "bubble", bubbleLook, true, 0xff000000, false },
        { "bubble, disabled", bubbleLook, false, 0xff000000, false },
    };

    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        // Both looks get the same scale in each round, so every case in the inner loop runs at one
        // scale.
        textEditorLook.scale = bubbleLook.scale = scale;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << scale);
            juce::Label label ({}, "Preset name");
            label.setLookAndFeel (&c.look);
            label.setColour (juce::Label::textColourId, juce::Colour (0xff204060));
            label.setColour (juce::Label::backgroundColourId, juce::Colour (0xffc0c0c0));
            label.setSize (160, 30);
            label.setEnabled (c.enabled);

            // The font height is linear in scale: 15, 18.75 and 22.5 for the three rounds.
            EXPECT_FLOAT_EQ (c.look.getLabelFont (label).getHeight(), 15.0f * scale);

            const auto recording = recordDrawing (160, 30, [&label] (juce::Graphics& g) { label.paintEntireComponent (g, false); });
            const auto runs = recording->getTextRuns();
            // The label must produce exactly one run, its own text, before runs[0] is read.
            ASSERT_EQ (runs.size(), 1u);
            EXPECT_EQ (runs[0].colour.getARGB(), c.text);
            EXPECT_EQ (runs[0].getStyle(), "Regular");
            EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 15.0f * scale);

            ASSERT_FALSE (recording->fills.empty());
            // A boolean comparison again: the first fill must be the label's background colour
            // exactly when the look paints a background, and must differ from it for the bubble.
            EXPECT_EQ (recording->fills.front().getColour().getARGB() == 0xffc0c0c0u, c.background);
            // A label showing its text is framed in black.
            EXPECT_EQ (recording->fills.back().getColour().getARGB(), 0xff000000u);
        }
    }
}
