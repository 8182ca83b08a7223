// The software-drawn rulers and the logo, recorded as they paint.
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "product/editor/Logo.h"
#include "product/editor/Ruler.h"
#include "support/RecordingContext.h"
#include "support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::RecordingContext;

namespace
{
    // One run of text a ruler paints, rebuilt from consecutive recorded glyphs; its height is the
    // font height of the run's first glyph.
    struct Label
    {
        juce::String text;
        juce::Rectangle<float> ink;     // from the first glyph's origin to the last one's
        juce::Colour colour;
        float height;
    };

    // What a component's own paint draws.
    std::unique_ptr<RecordingContext> recordPaint (juce::Component& component)
    {
        // The recording covers the component's local bounds, and paint is called directly, so the
        // component needs no parent or visibility for this to work.
        auto recording = std::make_unique<RecordingContext> (component.getLocalBounds());
        juce::Graphics g (*recording);
        component.paint (g);
        return recording;
    }

    // The labels a ruler paints: glyphs on one baseline that follow each other closely.
    std::vector<Label> paintLabels (juce::Component& ruler)
    {
        const auto recording = recordPaint (ruler);
        std::vector<Label> labels;
        juce::Point<float> previous;

        for (const auto& glyph : recording->glyphs)
        {
            const float h = glyph.font.getHeight();
            // A glyph joins the current label only if it sits on exactly the same baseline, starts
            // less than 1.2 font heights after the previous glyph and has the label's colour; at a
            // 15 px height that means a gap under 18 px. The empty check keeps the
            // zero-initialised previous point from ever being compared.
            const bool continues = ! labels.empty() && glyph.origin.y == previous.y
                                   && glyph.origin.x - previous.x < 1.2f * h && glyph.colour == labels.back().colour;

            if (continues)
            {
                labels.back().text += juce::String::charToString (glyph.character);
                // Uniting with a zero-size rectangle at the origin stretches the span to this
                // glyph's origin, so a label on one baseline has ink of zero height.
                labels.back().ink = labels.back().ink.getUnion ({ glyph.origin, glyph.origin });
            }
            else
            {
                labels.push_back ({ juce::String::charToString (glyph.character), { glyph.origin, glyph.origin },
                                    glyph.colour, h });
            }

            // Updated for every glyph, so gaps are measured glyph to glyph, even where a new label
            // has just started.
            previous = glyph.origin;
        }

        return labels;
    }

    juce::StringArray texts (const std::vector<Label>& labels)
    {
        juce::StringArray result;

        for (const auto& l : labels)
            result.add (l.text);

        return result;
    }
}

TEST (Ruler, FrequencyLabelsRunOneTwoFiveUpToTheTopAndStopBeforeTheRightEdge)
{
    const struct
    {
        float minFrequency, maxFrequency;
        int width;
        const char* labels;
    } cases[] {
        { 4.0f, 26460.0f, 1000, "10 20 50 100 200 500 1k 2k 5k 10k 20k" },
        // 20 kHz lies at the right edge; 10 Hz left of the ruler.
        { 20.0f, 20000.0f, 1000, "20 50 100 200 500 1k 2k 5k 10k" },
        { 4.0f, 198000.0f, 800, "10 20 50 100 200 500 1k 2k 5k 10k 20k 50k 100k" },
        // x(20 kHz) = 997 lies within 15.5 pixels of the right edge.
        { 4.0f, 20500.0f, 1000, "10 20 50 100 200 500 1k 2k 5k 10k" },
    };

    for (const auto& c : cases)
    {
        HorizontalRuler ruler;
        ruler.setBounds (0, 0, c.width, 26);
        ruler.setRange (-130.0f, 10.0f, c.minFrequency, c.maxFrequency);

        const auto labels = paintLabels (ruler);
        // Streaming maxFrequency identifies the failing case, since each case has a different top
        // frequency.
        EXPECT_EQ (texts (labels).joinIntoString (" "), c.labels) << c.maxFrequency;

        for (const auto& l : labels)
        {
            // Frequency labels are opaque grey and, with scale left unset, 15 px high.
            EXPECT_EQ (l.colour, juce::Colour (0xffb0b0b0));
            EXPECT_EQ (l.height, 15.0f);
        }
    }
}

TEST (Ruler, FrequencyLabelsAreCentredOnTheirLinesAtEachScale)
{
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        HorizontalRuler ruler;
        ruler.scale = scale;
        ruler.setBounds (0, 0, 1000, 40);
        ruler.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);

        // Box x = trunc (trunc (x(f)) - 0.5) - trunc (20.5 s) + trunc (0.5 s), width trunc (40.5 s).
        const float x = ruler.xOfFrequency (1000.0f);
        // At scale 1.25, trunc(20.5 s) = 25, trunc(0.5 s) = 0 and trunc(40.5 s) = 50, so centre =
        // left + 25; at 1.5 these are 30, 0 and 60, and at 1.0 they are 20, 0 and 40.
        const int left = (int) ((float) (int) x - 0.5f) - (int) (20.5f * scale) + (int) (0.5f * scale);
        const float centre = (float) left + (float) (int) (40.5f * scale) / 2.0f;
        const float height = 15.0f * scale;
        // A label's ink starts at its first glyph's origin, so a centred label starts half its
        // SemiBold width left of the centre, checked to within 1 px.
        const float width = EmbeddedFonts::getSemiBoldFont (height).getStringWidthFloat ("1k");
        int found = 0;

        for (const auto& l : paintLabels (ruler))
        {
            if (l.text != "1k")
                continue;

            ++found;
            EXPECT_EQ (l.height, height);
            EXPECT_NEAR (l.ink.getX(), centre - width / 2.0f, 1.0f) << scale;
        }

        // Exactly one 1k label must appear at every scale, so a missing or doubled label fails
        // instead of passing unchecked.
        EXPECT_EQ (found, 1);
    }
}

TEST (Ruler, LevelLabelsStopAboveTheControlPanel)
{
    const struct
    {
        float minLevel, maxLevel;
        int height;
        const char* labels;
    } cases[] {
        // The top level is never labelled; y(-90) = 357 lies below 500 - 150.
        { -130.0f, 10.0f, 500, "0 -10 -20 -30 -40 -50 -60 -70 -80" },
        { -130.0f, 10.0f, 710, "0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -100" },
        // 13 steps from 10 to -120 round up to 14, which reaches -120 itself.
        { -125.0f, 10.0f, 4500, "0 -10 -20 -30 -40 -50 -60 -70 -80 -90 -100 -110 -120" },
    };

    for (const auto& c : cases)
    {
        VerticalRuler ruler;
        ruler.setBounds (0, 0, 52, c.height);
        ruler.setRange (c.minLevel, c.maxLevel, 4.0f, 26460.0f);
        const auto labels = paintLabels (ruler);
        EXPECT_EQ (texts (labels).joinIntoString (" "), c.labels) << c.height;

        // Level labels have alpha 0xf0, unlike the opaque frequency labels.
        for (const auto& l : labels)
            EXPECT_EQ (l.colour, juce::Colour (0xf0b0b0b0));
    }
}

TEST (Ruler, BandLevelLabelsEveryThreeDecibels)
{
    VerticalRuler2 ruler;
    ruler.setBounds (0, 0, 20, 500);
    // The main -130 to 10 range divided by 3.3333333 and raised by 6 gives roughly -33 to 9; in
    // 500 px the labels then run every 3 from 6 down to -18, and the top value 9 is left
    // unlabelled.
    ruler.setRange (-130.0f / 3.3333333f + 6.0f, 10.0f / 3.3333333f + 6.0f, 4.0f, 26460.0f);

    const auto labels = paintLabels (ruler);
    EXPECT_EQ (texts (labels).joinIntoString (" "), "6 3 0 -3 -6 -9 -12 -15 -18");

    for (const auto& l : labels)
        EXPECT_EQ (l.colour, VerticalRuler2::labelColour);
}

TEST (Ruler, ReadoutTextsAndTheirVisibility)
{
    HorizontalRuler horizontal;
    VerticalRuler vertical;

    // With no read-out set, both rulers return empty text.
    EXPECT_EQ (horizontal.getLabelText (true), "");
    EXPECT_EQ (vertical.getLabelText (true), "");

    const struct
    {
        float value;
        const char* withUnit;
        const char* withoutUnit;
    } frequencies[] {
        { 440.0f, "440.0 Hz", "440.0 " },
        { 999.94f, "999.9 Hz", "999.9 " },
        { 12500.0f, "12.50 kHz", "12.50 k" },
        { 1000.0f, "1.00 kHz", "1.00 k" },
    };

    for (const auto& f : frequencies)
    {
        // Below 1000 the value shows one decimal in Hz, and from 1000 up two decimals in kHz;
        // 999.94 rounds to 999.9 and stays in Hz. Without the unit, the Hz form keeps a trailing
        // space and the kHz form keeps its k.
        horizontal.setReadout (f.value, true);
        EXPECT_EQ (horizontal.getLabelText (true), f.withUnit);
        EXPECT_EQ (horizontal.getLabelText (false), f.withoutUnit);
    }

    // Levels keep one decimal, so -12.34 becomes -12.3, with or without the dB suffix.
    vertical.setReadout (-12.34f, true);
    EXPECT_EQ (vertical.getLabelText (true), "-12.3 dB");
    EXPECT_EQ (vertical.getLabelText (false), "-12.3");
}

TEST (Ruler, ReadoutBubblePointsUpOrLeftAndGreysAboveNyquist)
{
    HorizontalRuler ruler;
    ruler.setBounds (0, 0, 1000, 26);
    ruler.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);
    ruler.setNyquist (22050.0f);

    // Each read-out paint must produce exactly two fills, both in the bubble colour; the second is
    // the pointer or arrow whose bounds are checked.
    const auto pointerOf = [&] (float value)
    {
        ruler.setReadout (value, true);
        const auto fills = recordPaint (ruler)->fills;
        EXPECT_EQ (fills.size(), 2u);

        for (const auto& f : fills)
            EXPECT_EQ (f.getColour(), Ruler::bubbleColour);

        return fills.back().getBounds();
    };

    // Off the scale: the bubble stays 34 pixels in, an arrow points left.
    const auto left = pointerOf (4.0f);
    // At 4 Hz, the bottom of the range, the bubble is held 34 px in and its arrow starts 25 px
    // left of that, at x = 9, 5 wide and 10 tall.
    EXPECT_NEAR (left.getX(), 34.0f - 25.0f, 0.01f);
    EXPECT_NEAR (left.getWidth(), 5.0f, 0.01f);
    EXPECT_NEAR (left.getHeight(), 10.0f, 0.01f);

    // On it: a pointer up towards the plot, at the value's x.
    const auto up = pointerOf (5.0f);
    // The pointer is centred on the value's x but never left of 34 px; it touches the top edge and
    // is 10 px wide.
    EXPECT_NEAR (up.getCentreX(), std::max (ruler.xOfFrequency (5.0f), 34.0f), 0.01f);
    EXPECT_NEAR (up.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (up.getWidth(), 10.0f, 0.01f);

    const auto textColourAt = [&] (float value)
    {
        ruler.setReadout (value, true);
        // The read-out text is the last glyph painted, so its colour is the read-out's.
        return recordPaint (ruler)->glyphs.back().colour;
    };

    // 20 kHz lies below the 22050 Hz Nyquist set above and is drawn white; 24 kHz lies beyond it.
    EXPECT_EQ (textColourAt (20000.0f), juce::Colours::white);
    EXPECT_EQ (textColourAt (24000.0f), HorizontalRuler::beyondNyquistColour);
}

TEST (Ruler, LevelReadoutHidesOverTheControlPanel)
{
    VerticalRuler ruler;
    ruler.setBounds (0, 0, 52, 500);
    ruler.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);

    // At height 500 the 140 dB span gives about 3.57 px per dB, so -40 lands near y = 179 and
    // draws bubble and pointer. -100 lands near y = 393, inside the bottom 150 px, and draws
    // nothing.
    ruler.setReadout (-40.0f, true);
    EXPECT_EQ (recordPaint (ruler)->fills.size(), 2u);

    ruler.setReadout (-100.0f, true);
    EXPECT_EQ (recordPaint (ruler)->fills.size(), 0u);
}

TEST (Ruler, RepaintsOnlyOnChange)
{
    juce::Component parent;
    HorizontalRuler ruler;
    parent.setBounds (0, 0, 400, 30);
    parent.addAndMakeVisible (ruler);
    ruler.setBounds (0, 0, 400, 26);
    auto& counter = testing_support::RepaintCounter::install (ruler);

    ruler.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);
    // The first range change repaints once; repeating the same range adds nothing.
    EXPECT_EQ (counter.getTotalRepaints(), 1);
    ruler.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);
    EXPECT_EQ (counter.getTotalRepaints(), 1);

    // A hidden read-out moving does not repaint; showing and hiding it does.
    ruler.setReadout (100.0f, false);
    EXPECT_EQ (counter.getTotalRepaints(), 1);
    ruler.setReadout (100.0f, true);
    ruler.setReadout (100.0f, false);
    // Showing and then hiding the read-out each repaint, giving 1 + 2 = 3.
    EXPECT_EQ (counter.getTotalRepaints(), 3);

    ruler.setNyquist (22050.0f);
    ruler.setNyquist (22050.0f);
    // Only the first of two identical Nyquist settings repaints.
    EXPECT_EQ (counter.getTotalRepaints(), 4);
}

TEST (Logo, MarkFitsItsBoxAndNamesStandOnTheirBaselines)
{
    // cx = trunc(78.5 s), d = H - trunc(40.5 s); the mark's box starts at (cx - trunc(40.5 s),
    // d - trunc(75.5 s)) and is trunc(80.5 s) × trunc(49.5 s).
    const struct
    {
        // At scale 1.25, cx = 98 and d = 185 - 50 = 135, so the box starts at (98 - 50, 135 - 94)
        // = (48, 41) and measures 100 × 61.
        float scale;
        int height;
        juce::Rectangle<float> box;
        float nameBaseline, makerBaseline;
    } cases[] {
        { 1.0f, 148, { 38.0f, 33.0f, 80.0f, 49.0f }, 130.0f, 103.0f },
        { 1.25f, 185, { 48.0f, 41.0f, 100.0f, 61.0f }, 163.0f, 129.0f },
        { 1.5f, 222, { 57.0f, 49.0f, 120.0f, 74.0f }, 195.0f, 154.0f },
    };

    for (const auto& c : cases)
    {
        Logo logo;
        logo.scale = c.scale;
        // The width is trunc(150.5 s): 150, 188 and 225 px for the three scales.
        logo.setBounds (0, 0, (int) (150.5f * c.scale), c.height);

        const auto recording = recordPaint (logo);
        ASSERT_FALSE (recording->fills.empty());
        // The mark is the first fill painted.
        const auto mark = recording->fills.front();
        EXPECT_EQ (mark.getColour(), Logo::markColour);

        // Scaled proportionally: it fills the box in one direction and is centred in the other.
        const auto b = mark.getBounds();
        // Either the width or the height matches the box to within half a pixel, and both centres
        // match.
        EXPECT_TRUE (std::abs (b.getWidth() - c.box.getWidth()) < 0.5f || std::abs (b.getHeight() - c.box.getHeight()) < 0.5f) << c.scale;
        EXPECT_NEAR (b.getCentreX(), c.box.getCentreX(), 0.5f);
        EXPECT_NEAR (b.getCentreY(), c.box.getCentreY(), 0.5f);

        const auto runs = recording->getTextRuns();
        // Four runs in paint order: each shadow comes before its text and sits one pixel lower.
        // The name is drawn in markColour and the maker in makerColour.
        ASSERT_EQ (runs.size(), 4u);

        const struct
        {
            const char* text;
            juce::Colour colour;
            float baseline;
            float height;
        } expected[] {
            { "VELUNOR", Logo::shadowColour, c.nameBaseline + 1.0f, 40.47f * c.scale },
            { "VELUNOR", Logo::markColour, c.nameBaseline, 40.47f * c.scale },
            { "QUORVANE", Logo::shadowColour, c.makerBaseline + 1.0f, 16.9f * c.scale },
            { "QUORVANE", Logo::makerColour, c.makerBaseline, 16.9f * c.scale },
        };

        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].text, expected[i].text);
            EXPECT_EQ (runs[i].colour, expected[i].colour);
            EXPECT_EQ (runs[i].origin.y, expected[i].baseline) << c.scale;
            EXPECT_FLOAT_EQ (runs[i].font.getHeight(), expected[i].height);
        }

        // Centred on cx (the shadow one pixel right).
        const float cx = (float) (int) (78.5f * c.scale);
        const float nameWidth = runs[1].font.getStringWidthFloat ("VELUNOR");
        // The name's origin plus half its measured width lies within 1 px of cx, and the shadow's
        // origin is exactly one pixel to its right.
        EXPECT_NEAR (runs[1].origin.x + nameWidth / 2.0f, cx, 1.0f);
        EXPECT_NEAR (runs[0].origin.x, runs[1].origin.x + 1.0f, 0.01f);
    }
}
