/*
 * Checks how the custom look paints knobs by recording the drawing and probing pixels or recorded
 * fills: which parts of the ring are value arc, bare track or pointer in each arc mode, where the
 * value arc starts in the custom look compared with the knob look, the exact colours and gradients
 * of a default knob, the caption's font and baseline at each scale, and that a knob too narrow for
 * its margin draws nothing.
 */
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "support/PixelProbe.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::recordDrawing;

namespace
{
    // Radians per degree, to turn the probe angles into radians for pointAtAngle.
    constexpr float degrees = 0.017453292f;

    // Opaque primaries, so each probe tells track, arc and pointer apart.
    constexpr juce::uint32 trackColour = 0xff0000ff;
    constexpr juce::uint32 arcColour = 0xffff0000;
    constexpr juce::uint32 pointerColour = 0xff00ff00;

    // Sorts a probed pixel: alpha under 0xc0, as on empty or anti-aliased pixels, gives '-'; one
    // of red, green or blue above 0xc0 with the other two below 0x60 gives 'a', 'p' or 't';
    // anything else gives '?'.
    char classify (juce::Colour c)
    {
        if (c.getAlpha() < 0xc0)
            return '-';

        const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();

        if (r > 0xc0 && g < 0x60 && b < 0x60) return 'a';
        if (g > 0xc0 && r < 0x60 && b < 0x60) return 'p';
        if (b > 0xc0 && r < 0x60 && g < 0x60) return 't';
        return '?';
    }
}

TEST (KnobPainterTest, ValueArcFollowsTheArcModeAtEachAngle)
{
    // 'a' value arc, 't' bare track, 'p' pointer. A 400-pixel knob at scale 1: margin 4, so
    // the track ring is about 3.4 pixels wide just inside radius 196, and the pointer reaches
    // 0.82° to each side of the value.
    const struct
    {
        // Passed as drawKnob's last argument: 0, 1 and 2 run the arc from the minimum, from the
        // maximum and from the top, and any other value draws none.
        int mode;
        double value;
        std::vector<std::pair<float, char>> probes;     // angle in degrees, what lies there
    } cases[] {
        { 0, 0.75, { { -135.0f, 'a' }, { 0.0f, 'a' }, { 65.0f, 'a' }, { 70.0f, 'p' }, { 75.0f, 't' }, { 135.0f, 't' } } },
        { 0, 0.0, { { -135.0f, 't' }, { -139.5f, 'p' }, { 0.0f, 't' } } },
        { 1, 0.25, { { -135.0f, 't' }, { -75.0f, 't' }, { -70.0f, 'p' }, { -65.0f, 'a' }, { 135.0f, 'a' } } },
        { 1, 1.0, { { 135.0f, 't' }, { 139.5f, 'p' }, { 0.0f, 't' } } },
        { 2, 0.75, { { -10.0f, 't' }, { 5.0f, 'a' }, { 65.0f, 'a' }, { 70.0f, 'p' }, { 75.0f, 't' } } },
        { 2, 0.25, { { 10.0f, 't' }, { -5.0f, 'a' }, { -65.0f, 'a' }, { -70.0f, 'p' }, { -75.0f, 't' } } },
        // The pointer covers the top: no arc at all.
        { 2, 0.5, { { -30.0f, 't' }, { 0.0f, 'p' }, { 30.0f, 't' } } },
        // Any other mode draws no arc.
        { 3, 0.75, { { 0.0f, 't' }, { 70.0f, 'p' } } },
    };

    LookAndFeelCustom look;

    // The probes place value v at -140 + 280v degrees: 0.75 gives 70° and 0.25 gives -70°, where
    // the pointer lies; value 0 gives -140°, so -139.5° shows the pointer while -135° is bare
    // track.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " value " << c.value);

        // A fresh slider for each case, so no value or colour carries over from the case before.
        juce::Slider slider;
        slider.setRange (0.0, 1.0);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setColour (juce::Slider::trackColourId, juce::Colour (trackColour));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (arcColour));
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (pointerColour));

        const auto recording = recordDrawing (400, 400, [&] (juce::Graphics& g)
        {
            look.drawKnob (g, 0, 0, 400, 400, slider, c.mode);
        });

        for (const auto& [angle, expected] : c.probes)
        {
            // Probes at radius 194.3 from the centre of the 400-pixel knob, inside the track ring
            // just within radius 196.
            const auto point = testing_support::pointAtAngle ({ 200.0f, 200.0f }, 194.3f, angle * degrees);
            EXPECT_EQ (classify (testing_support::pixelAt (recording->getImage(), point)), expected) << angle << "°";
        }
    }
}

TEST (KnobPainterTest, CustomLookArcsFromTheMinimumAndKnobLookFromTheCentre)
{
    LookAndFeelCustom custom;
    LookAndFeelGRSlider knobLook;

    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);

    // The solid fills of a knob are, in order: track, value arc, pointer.
    const auto arcBounds = [&slider] (juce::LookAndFeel_V4& look)
    {
        const auto recording = recordDrawing (200, 200, [&] (juce::Graphics& g)
        {
            look.drawRotarySlider (g, 0, 0, 200, 200, 0.9f, 0.0f, 1.0f, slider);
        });

        std::vector<juce::Rectangle<float>> solid;

        // Gradients are skipped, so of the three solid fills the value arc is the second.
        for (const auto& fill : recording->fills)
            if (! fill.isGradient())
                solid.push_back (fill.getBounds());

        EXPECT_EQ (solid.size(), 3u);
        // Yields an empty rectangle when the count is wrong, so the checks below fail instead of
        // indexing out of range.
        return solid.size() == 3 ? solid[1] : juce::Rectangle<float>();
    };

    // From -140° to -70°: left of the centre, reaching below it. From the top to -70°: the
    // upper left quarter only.
    const auto fromMinimum = arcBounds (custom);
    const auto fromCentre = arcBounds (knobLook);
    // On a 200-pixel knob the centre is near 100: the arc from the minimum reaches past 150, while
    // the arc from the top stays above the centre and ends at its vertical centre line.
    EXPECT_GT (fromMinimum.getBottom(), 150.0f);
    EXPECT_LT (fromCentre.getBottom(), 100.0f);
    EXPECT_LT (fromCentre.getRight(), 101.0f);
    EXPECT_GT (fromCentre.getRight(), 99.0f);
}

TEST (KnobPainterTest, DrawsInTheLooksColours)
{
    LookAndFeelCustom look;
    juce::Slider slider ("Gain");
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.75, juce::dontSendNotification);

    const auto recording = recordDrawing (88, 88, [&] (juce::Graphics& g) { look.drawKnob (g, 0, 0, 88, 88, slider, 0); });

    std::vector<juce::uint32> solid;
    std::vector<const juce::ColourGradient*> gradients;

    for (const auto& fill : recording->fills)
    {
        if (fill.isGradient())
            gradients.push_back (fill.fill.gradient.get());
        else
            solid.push_back (fill.getColour().getARGB());
    }

    // Track, value arc and pointer in order; the arc shares the pointer's colour at alpha 0x88.
    EXPECT_EQ (solid, (std::vector<juce::uint32> { 0x80404040, 0x884b8699, 0xff4b8699 }));

    // Disc, two inner highlights, arc glow, pointer glow, outer highlight.
    ASSERT_EQ (gradients.size(), 6u);
    const auto& disc = *gradients[0];
    EXPECT_EQ (disc.getColour (0).getARGB(), 0x1a80848au);
    EXPECT_EQ (disc.getColour (1).getARGB(), 0x4c80848au);
    // With margin 4 on an 88-pixel knob the disc spans 80 pixels from y 4, so the gradient runs
    // from 4 + 0.65 × 80 = 56 up to 4.
    EXPECT_FLOAT_EQ (disc.point1.y, 4.0f + 0.65f * 80.0f);
    EXPECT_FLOAT_EQ (disc.point2.y, 4.0f);

    const struct
    {
        const juce::ColourGradient* glow;
        double clearUntil;
        juce::uint32 outer;
    } glows[] {
        { gradients[3], 0.545, juce::Colour (0x884b8699).withMultipliedAlpha (0.72f).getARGB() },
        { gradients[4], 0.538, juce::Colour (0xff4b8699).withMultipliedAlpha (0.9f).getARGB() },
    };

    // Each glow is radial, transparent from its centre to its middle stop at clearUntil, and at
    // its last stop reaches the value arc or pointer colour with alpha multiplied by 0.72 or 0.9.
    for (const auto& g : glows)
    {
        EXPECT_TRUE (g.glow->isRadial);
        ASSERT_EQ (g.glow->getNumColours(), 3);
        EXPECT_EQ (g.glow->getColour (0).getAlpha(), 0);
        EXPECT_DOUBLE_EQ (g.glow->getColourPosition (1), g.clearUntil);
        EXPECT_EQ (g.glow->getColour (1).getAlpha(), 0);
        EXPECT_EQ (g.glow->getColour (2).getARGB(), g.outer);
    }

    const auto runs = recording->getTextRuns();
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].text, "Gain");
    // The caption is a single run in opaque white.
    EXPECT_EQ (runs[0].colour.getARGB(), 0xffffffffu);
}

TEST (KnobPainterTest, CaptionBaselineSitsAboveTheCentreByTheScale)
{
    // A 200-pixel knob's centre is at 100 at every scale. The offset is scaled twice.
    const struct
    {
        float scale;
        int offset;             // one-line name
        int offsetWithBreak;    // a name with a line break, still drawn on one line
    } cases[] {
        { 1.0f, -6, -30 },
        { 1.25f, -10, -48 },
        { 1.5f, -15, -69 },
    };

    // The baseline is 100 plus the offset: at scale 1.25 a one-line name sits 10 above the centre
    // and a name with a break 48 above; the font height is 17 × scale, 21.25 at 1.25.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelCustom look;
        look.scale = c.scale;

        for (const auto& [name, offset] : { std::pair<juce::String, int> { "Freq", c.offset }, { "Freq\nI", c.offsetWithBreak } })
        {
            juce::Slider slider (name);
            slider.setRange (0.0, 1.0);
            const auto recording = recordDrawing (200, 200, [&] (juce::Graphics& g)
            {
                look.drawKnob (g, 0, 0, 200, 200, slider, 0);
            });

            const auto runs = recording->getTextRuns();
            ASSERT_EQ (runs.size(), 1u) << name;
            // The line break is dropped from the drawn text, which stays one run.
            EXPECT_EQ (runs[0].text, name.removeCharacters ("\n"));
            EXPECT_EQ (runs[0].getStyle(), "Bold");
            EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 17.0f * c.scale);
            EXPECT_FLOAT_EQ (runs[0].origin.y, 100.0f + static_cast<float> (offset)) << name;

            // Centred on the knob.
            const auto width = runs[0].font.getStringWidthFloat (name);
            // The run starts half the name's width left of 100, so it is centred horizontally.
            EXPECT_NEAR (runs[0].origin.x, 100.0f - width / 2.0f, 0.01f);
        }
    }
}

TEST (KnobPainterTest, DrawsNothingWithoutRoomInsideItsMargin)
{
    const struct
    {
        float scale;
        int width;
        bool draws;
    } cases[] {
        { 1.0f, 0, false }, { 1.0f, 8, false }, { 1.0f, 9, true },
        { 1.5f, 12, false }, { 1.5f, 13, true },
    };

    for (const auto& c : cases)
    {
        LookAndFeelCustom look;
        look.scale = c.scale;
        juce::Slider slider ("Q");
        slider.setRange (0.0, 1.0);

        // The cases fit a margin of 4 pixels per side times the scale: at scale 1 a width of 8
        // leaves 0 and 9 leaves 1; at 1.5 the margin is 6, so 12 leaves 0 and 13 leaves 1.
        const auto recording = recordDrawing (20, 20, [&] (juce::Graphics& g) { look.drawKnob (g, 0, 0, c.width, 20, slider, 2); });
        EXPECT_EQ (! recording->fills.empty(), c.draws) << c.scale << " " << c.width;

        for (const auto& fill : recording->fills)
        {
            // Whatever is drawn must have finite bounds, so a knob with one pixel of room gives no
            // NaN or infinite geometry.
            const auto bounds = fill.getBounds();
            EXPECT_TRUE (std::isfinite (bounds.getX()) && std::isfinite (bounds.getWidth()));
        }
    }
}
