/*
 * Checks shared overlay behaviour: scale changes on the abstract base, the window overlay's scaled
 * layout numbers, its painted panel and top-edge shading, closing on presses outside the panel,
 * catching presses over components behind it, and the text painters' shadow pass, wrapping and
 * truncation. A probe subclass opens up the protected looks and layout fields and counts resized()
 * calls, so each test can compare them with a table of expected values per scale. Drawing is
 * captured with recordDrawing and read back as fills, text runs or glyphs. Change messages arrive
 * asynchronously, so tests flush the message queue before counting them.
 */
#include "framework/editor/WindowOverlay.h"
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "support/MessageLoop.h"
#include "support/RecordingContext.h"
#include "support/RepaintCounter.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::recordDrawing;

namespace
{
    // A window overlay with its layout and looks in view, counting its layouts.
    class ProbeOverlay : public WindowOverlay
    {
    public:
        ProbeOverlay() : WindowOverlay ("PROBE") {}

        // Counts each layout and then runs the base layout, so tests can tell whether a setScale
        // call laid the overlay out again.
        void resized() override
        {
            ++layouts;
            WindowOverlay::resized();
        }

        using AbstractOverlay::bigLabelLook;
        using AbstractOverlay::buttonLook;
        using AbstractOverlay::overlayLook;
        using AbstractOverlay::symbolLook;
        using WindowOverlay::borderWidth;
        using WindowOverlay::contentWidth;
        using WindowOverlay::contentX;
        using WindowOverlay::contentY;
        using WindowOverlay::margin;
        using WindowOverlay::paintOrigin;
        using WindowOverlay::windowArea;
        using WindowOverlay::windowHeight;
        using WindowOverlay::windowWidth;

        // Layouts since construction or since a test last reset it to zero.
        int layouts = 0;
    };

    // Counts change messages, which the overlay uses to ask to be closed. They are posted, so the
    // count is read only after deliverPostedMessages.
    struct ChangeCounter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++changes; }
        int changes = 0;
    };
}

// Calls the base-class setScale explicitly, bypassing WindowOverlay's version. Only a changed
// scale lays out and repaints the whole component: 1.0 matches the starting scale and does
// nothing, 1.25 gives one layout and one whole repaint, and repeating 1.25 adds nothing.
TEST (AbstractOverlayTest, NewScaleLaysOutAndRepaintsTheSameScaleDoesNothing)
{
    ProbeOverlay overlay;
    overlay.setSize (100, 50);
    overlay.setVisible (true);
    // Installed after setSize and setVisible, and the layout count is reset, so nothing from setup
    // is counted.
    auto& repaints = testing_support::RepaintCounter::install (overlay);
    overlay.layouts = 0;

    overlay.AbstractOverlay::setScale (1.0f);
    EXPECT_EQ (overlay.layouts, 0);
    EXPECT_EQ (repaints.getTotalRepaints(), 0);

    overlay.AbstractOverlay::setScale (1.25f);
    EXPECT_EQ (overlay.getScale(), 1.25f);
    EXPECT_EQ (overlay.layouts, 1);
    EXPECT_EQ (repaints.getWholeRepaints(), 1);

    overlay.AbstractOverlay::setScale (1.25f);
    EXPECT_EQ (overlay.layouts, 1);
    EXPECT_EQ (repaints.getWholeRepaints(), 1);
}

// WindowOverlay's setScale writes the scale into the button and symbol looks even when the scale
// has not changed, and leaves the other two looks alone. The 7.0 sentinel shows which looks were
// written.
TEST (WindowOverlayTest, SetScaleAlwaysScalesTheButtonAndSymbolLooksOnly)
{
    ProbeOverlay overlay;

    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &overlay.overlayLook, &overlay.buttonLook,
                                                                          &overlay.bigLabelLook, &overlay.symbolLook })
        look->scale = 7.0f;

    // The scale the overlay already has still reaches the two looks.
    overlay.setScale (1.0f);
    // No layout, because 1.0 is unchanged, yet both looks were still set back from 7 to 1.
    EXPECT_EQ (overlay.layouts, 0);
    EXPECT_EQ (overlay.buttonLook.scale, 1.0f);
    EXPECT_EQ (overlay.symbolLook.scale, 1.0f);

    overlay.setScale (1.5f);
    EXPECT_EQ (overlay.layouts, 1);
    EXPECT_EQ (overlay.buttonLook.scale, 1.5f);
    EXPECT_EQ (overlay.symbolLook.scale, 1.5f);

    // Left to the subclasses.
    EXPECT_EQ (overlay.overlayLook.scale, 7.0f);
    EXPECT_EQ (overlay.bigLabelLook.scale, 7.0f);
}

// Expected rounded values per scale: width 420 × 1.25 = 525, margin 14 × 1.25 = 17.5 → 18, border
// 2 × 1.25 = 2.5 → 3, and 2 × 1.5 = 3.
TEST (WindowOverlayTest, LayoutAtTheThreeScales)
{
    const struct
    {
        float scale;
        int width, height, border, margin;
    } cases[] {
        { 1.0f, 420, 200, 2, 14 },
        { 1.25f, 525, 250, 3, 18 },
        { 1.5f, 630, 300, 3, 21 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        ProbeOverlay overlay;
        overlay.setScale (c.scale);
        overlay.resized();      // as a subclass's setSize would

        EXPECT_EQ (overlay.windowWidth, c.width);
        EXPECT_EQ (overlay.windowHeight, c.height);
        EXPECT_EQ (overlay.borderWidth, c.border);
        EXPECT_EQ (overlay.margin, c.margin);
        // The window area is one border wider than the window and starts at the origin, e.g. 420 +
        // 2 = 422 wide at 100 %.
        EXPECT_EQ (overlay.windowArea, juce::Rectangle<int> (0, 0, c.width + c.border, c.height));
        EXPECT_EQ (overlay.paintOrigin, juce::Point<int>());
        EXPECT_EQ (overlay.contentX, c.margin);
        EXPECT_EQ (overlay.contentY, 0);
        // A margin is left on each side: 420 − 2 × 14 = 392 at 100 %.
        EXPECT_EQ (overlay.contentWidth, c.width - 2 * c.margin);

        // Sizing is the subclass's business.
        EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int>());
    }
}

// Expected fills per scale: the panel, then one 1-pixel line per shade going down from the top,
// then a highlight. There are four shading lines at 100 % and five at the larger scales, and at
// those scales the lines start at x = 1.
TEST (WindowOverlayTest, PanelIsFilledAndShadedAlongItsTopEdge)
{
    const struct
    {
        float scale;
        float left;
        std::vector<juce::uint32> shades;
    } cases[] {
        { 1.0f, 0.0f, { 0x99000000, 0x55000000, 0x22000000, 0x11000000 } },
        { 1.25f, 1.0f, { 0x99000000, 0x50000000, 0x20000000, 0x10000000, 0x09000000 } },
        { 1.5f, 1.0f, { 0x99000000, 0x50000000, 0x20000000, 0x10000000, 0x09000000 } },
    };

    constexpr int w = 300, h = 120;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        ProbeOverlay overlay;
        overlay.setScale (c.scale);
        overlay.setSize (w, h);

        const auto recording = recordDrawing (w, h, [&] (juce::Graphics& g) { overlay.paint (g); });
        const auto& fills = recording->fills;
        // Panel + shading lines + highlight, e.g. 1 + 4 + 1 = 6 at 100 %. Asserting stops the test
        // before the indexing below could run out of range.
        ASSERT_EQ (fills.size(), c.shades.size() + 2);

        // The panel starts ten pixels above the top edge, so no edge of it shows there.
        EXPECT_EQ (fills.front().getColour().getARGB(), 0xffeeeeeeu);
        EXPECT_EQ (fills.front().getBounds(), juce::Rectangle<float> (0.0f, -10.0f, w, h + 10.0f));

        for (size_t i = 0; i < c.shades.size(); ++i)
        {
            SCOPED_TRACE (i);
            const auto& line = fills[i + 1];
            EXPECT_EQ (line.getColour().getARGB(), c.shades[i]);
            // Line i lies at y = i and is one pixel tall. It ends half a pixel short of the right
            // edge: x 0 to 299.5 at 100 %, or x 1 with width 298.5 at the larger scales.
            EXPECT_EQ (line.getBounds(), juce::Rectangle<float> (c.left, static_cast<float> (i), w - 0.5f - c.left, 1.0f));
        }

        // A highlight over the first shading line, across the whole width.
        EXPECT_EQ (fills.back().getColour().getARGB(), 0xeeffffffu);
        EXPECT_EQ (fills.back().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, w, 1.0f));
    }
}

// Presses inside the bounds, with both edges counted as inside, leave the overlay open. One pixel
// beyond any side sends exactly one close request.
TEST (WindowOverlayTest, PressOutsideThePanelAsksToBeClosed)
{
    ProbeOverlay overlay;
    overlay.setSize (300, 100);
    overlay.resized();
    ChangeCounter listener;
    overlay.addChangeListener (&listener);

    const struct
    {
        juce::Point<float> position;
        bool closes;
    } cases[] {
        { { 150, 50 }, false },
        { { 0, 0 }, false },
        { { 300, 100 }, false },      // the right and bottom edges count as inside
        { { 300, 0 }, false },
        { { 301, 50 }, true },
        { { -1, 50 }, true },
        { { 150, 101 }, true },
        { { 150, -1 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        listener.changes = 0;
        overlay.mouseDown (testing_support::makeMouseEvent (overlay, c.position));
        // The close request is posted, so it is counted only after the queue is flushed. A failed
        // flush aborts the case.
        ASSERT_TRUE (testing_support::deliverPostedMessages());
        EXPECT_EQ (listener.changes, c.closes ? 1 : 0);
    }

    // Removed before the listener, declared after the overlay, is destroyed, so the overlay never
    // keeps a pointer to a dead listener.
    overlay.removeChangeListener (&listener);
}

// A bare AbstractOverlay sits above a full-size child. Hit testing inside the overlay's 200×60
// strip finds the overlay, and below the strip it finds the child.
TEST (AbstractOverlayTest, PressesNeverReachComponentsBehindIt)
{
    struct Behind : public juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override  { ++presses; }
        int presses = 0;
    };

    juce::Component editor;
    editor.setVisible (true);
    Behind behind;
    AbstractOverlay overlay;    // paints nothing
    editor.setSize (200, 200);
    editor.addAndMakeVisible (behind);
    // Added after the child, so it lies in front and getComponentAt finds it first.
    editor.addAndMakeVisible (overlay);
    behind.setBounds (editor.getLocalBounds());
    overlay.setBounds (0, 0, 200, 60);

    // Where the overlay lies, it takes the press even though it is transparent; elsewhere the
    // component behind does.
    EXPECT_EQ (editor.getComponentAt (100, 30), &overlay);
    EXPECT_EQ (editor.getComponentAt (100, 100), &behind);
}

// Runs at scales 1 and 1.5. drawText draws a white pass one pixel lower before the coloured pass,
// wraps at the given width with one font height per line, and uses the regular font at 14 × scale.
// drawTextBox uses its given height unscaled, in bold, and cuts text that is too long with an
// ellipsis.
TEST (AbstractOverlayTest, TextPaintersDrawAWhitePassOnePixelLowerThenTheColour)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        ProbeOverlay overlay;
        overlay.setScale (scale);

        // Wrapped text grows with the scale.
        const auto wrapped = recordDrawing (300, 200, [&] (juce::Graphics& g)
        {
            overlay.drawText (g, "Enter a name for the new preset", 10, 40, 1000, juce::Colour (0xff112233));
        })->getTextRuns();

        // Returns the first run with the given ARGB colour, or null, as a pointer into the
        // recording so that positions can be compared.
        const auto firstIn = [&wrapped] (juce::uint32 argb) -> const testing_support::TextRun*
        {
            const auto run = std::find_if (wrapped.begin(), wrapped.end(), [argb] (const auto& r) { return r.colour.getARGB() == argb; });
            return run != wrapped.end() ? &*run : nullptr;
        };

        const auto* shadow = firstIn (0x99ffffffu);
        const auto* text = firstIn (0xff112233u);
        ASSERT_NE (shadow, nullptr);
        ASSERT_NE (text, nullptr);
        // The pointer differences are indices, so the shadow pass must be recorded before the
        // coloured one.
        EXPECT_LT (shadow - wrapped.data(), text - wrapped.data());
        EXPECT_EQ (shadow->origin, juce::Point<float> (10.0f, 41.0f));
        EXPECT_EQ (text->origin, juce::Point<float> (10.0f, 40.0f));
        // 14 at scale 1 and 21 at scale 1.5.
        EXPECT_FLOAT_EQ (text->font.getHeight(), 14.0f * scale);
        EXPECT_EQ (text->getStyle(), "Regular");

        // Narrow: one word per line, each a font height lower (no leading).
        const auto lines = recordDrawing (300, 200, [&] (juce::Graphics& g)
        {
            const auto font = EmbeddedFonts::getRegularFont (14.0f * scale);
            // The width of the wider word plus 2 pixels, so each word fits on a line alone but
            // both together do not.
            const auto oneWord = juce::jmax (font.getStringWidthFloat ("Enter"), font.getStringWidthFloat ("name"));
            overlay.drawText (g, "Enter name", 10, 40, juce::roundToInt (oneWord) + 2, juce::Colour (0xff112233));
        })->getTextRuns();

        std::vector<float> baselines;

        for (const auto& run : lines)
            if (run.colour.getARGB() == 0xff112233u)
                baselines.push_back (run.origin.y);

        ASSERT_EQ (baselines.size(), 2u);
        EXPECT_EQ (baselines[0], 40.0f);
        // 54 at scale 1 and 40 + 21 = 61 at 1.5.
        EXPECT_FLOAT_EQ (baselines[1], 40.0f + 14.0f * scale);

        // A boxed text keeps the height it is given, whatever the overlay's scale.
        for (const bool useColour : { true, false })
        {
            const auto boxed = recordDrawing (300, 200, [&] (juce::Graphics& g)
            {
                overlay.drawTextBox (g, "Delete", 20, 30, 120, 24, true, juce::Justification::centredLeft, useColour,
                                     juce::Colour (0xff445566), 12.0f);
            })->getTextRuns();

            // Exactly two runs: the offset pass, then the text in the given colour, or the fixed
            // colour that is expected when useColour is false.
            ASSERT_EQ (boxed.size(), 2u);
            EXPECT_EQ (boxed[0].colour.getARGB(), 0x7fffffffu);
            EXPECT_EQ (boxed[1].colour.getARGB(), useColour ? 0xff445566u : 0x55000000u);
            // The first run lies one pixel below the second, the same offset drawText uses.
            EXPECT_EQ (boxed[0].origin, boxed[1].origin + juce::Point<float> (0.0f, 1.0f));
            EXPECT_EQ (boxed[1].origin.x, 20.0f);
            // 12 at both scales, unlike drawText's scaled 14.
            EXPECT_FLOAT_EQ (boxed[1].font.getHeight(), 12.0f);
            EXPECT_EQ (boxed[1].getStyle(), "Bold");
        }

        // Too long for its box: cut short with an ellipsis inside the box.
        const auto cut = recordDrawing (300, 200, [&] (juce::Graphics& g)
        {
            overlay.drawTextBox (g, "A very long preset name that cannot fit", 20, 30, 80, 24, false,
                                 juce::Justification::centredLeft, true, juce::Colour (0xff000000), 12.0f);
        });

        const auto& glyphs = cut->glyphs;
        ASSERT_FALSE (glyphs.empty());
        const auto& last = glyphs.back();
        EXPECT_TRUE (last.character == '.' || last.character == 0x2026);
        // The last glyph is a dot or the ellipsis character, and its right edge stays within 20 +
        // 80 = 100, with half a pixel of slack.
        EXPECT_LE (last.origin.x + last.font.getStringWidthFloat (juce::String::charToString (last.character)), 100.5f);
    }
}
