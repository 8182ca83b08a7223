/*
 * DynamicHelpTip's layout and painting are tested on their own: the fixture gives the tip a
 * reference component standing for a 400 x 300 editor on the screen. show() sets scale and text,
 * asks updateBounds for the bubble in editor coordinates, and places the tip window on the screen
 * around it with a margin, as the overlay does. The cases check bubble width and text layout per
 * scale, placement on each side, the automatic side, keeping the bubble on the displays through
 * constrainToDisplays and the screen shift, and the recorded drawing of shadows, body, title and
 * pointer.
 */
#include "framework/editor/DynamicHelpTip.h"
#include "FakeDesktopServices.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::FakeDesktopServices;
using testing_support::recordDrawing;
using Box = juce::Rectangle<int>;

namespace
{
    // A tip whose reference component stands for an editor of 400 x 300 at a place on the screen,
    // as the help overlay places it.
    class DynamicHelpTipTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The editor sits at (500, 300) on the screen; tests move it to push the bubble
            // against the screen's edges.
            editor.setBounds (500, 300, 400, 300);
            tip.setReferenceComponent (&editor);
            // 300 is the widest bubble at scale 1; the width cases show it grows with the scale,
            // to 375 at 1.25 and 450 at 1.5.
            tip.setMaxWidth (300);
        }

        Box show (int side, Box target, float scale = 1.0f, const juce::String& description = "One line.")
        {
            tip.setScale (scale);
            tip.setHelpText (side, target, "Title", description);
            // The returned bubble is in the editor's coordinates, which the placement tests
            // compare against.
            const auto bubble = tip.updateBounds();
            // The margin is truncated: 14 at scale 1, 18 at 1.25 (from 18.125) and 21 at 1.5 (from
            // 21.75).
            tip.setBounds (editor.localAreaToGlobal (bubble.expanded (static_cast<int> (14.5f * scale))));
            return bubble;
        }

        int textHeight() const      { return tip.getTextEditor().getHeight(); }

        FakeDesktopServices desktop;
        juce::Component editor;
        DynamicHelpTip tip;
    };

    // The apex of the tip's pointer: the outline's point on the tip's edge.
    std::vector<juce::Point<float>> pointsOnEdge (const juce::Path& path, float width, float height)
    {
        std::vector<juce::Point<float>> points;

        // Only the end points of lines and subpath starts are checked, for lying on the window's
        // edge lines x 0, y 0, x width or y height; the pointer tests expect exactly one such
        // point per outline.
        for (juce::Path::Iterator it (path); it.next();)
        {
            const juce::Point<float> p (it.x1, it.y1);

            if (it.elementType == juce::Path::Iterator::lineTo || it.elementType == juce::Path::Iterator::startNewSubPath)
                if (p.x == 0.0f || p.y == 0.0f || p.x == width || p.y == height)
                    points.push_back (p);
        }

        return points;
    }
}

TEST_F (DynamicHelpTipTest, BubbleWidthFollowsTheWidestBubbleAndItsHeightTheText)
{
    const struct
    {
        float scale;
        int textWidth, bubbleWidth, heightBesideText;
        juce::Point<int> textPosition;
        float fontHeight;
    } cases[] {
        { 1.0f, 282, 300, 47, { 23, 52 }, 15.0f },
        { 1.25f, 353, 375, 58, { 29, 66 }, 19.0f },
        { 1.5f, 423, 450, 72, { 35, 78 }, 23.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto bubble = show (DynamicHelpTip::below, { 150, 120, 40, 20 }, c.scale);
        const auto& text = tip.getTextEditor();

        EXPECT_EQ (text.getWidth(), c.textWidth);
        // The text box is two pixels taller than the text it holds.
        EXPECT_EQ (text.getHeight(), text.getTextHeight() + 2);
        EXPECT_EQ (text.getPosition(), c.textPosition);
        EXPECT_FLOAT_EQ (text.getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (bubble.getWidth(), c.bubbleWidth);
        // At scale 1 the bubble is 47 pixels taller than its text box, 58 at 1.25 and 72 at 1.5.
        EXPECT_EQ (bubble.getHeight(), c.heightBesideText + text.getHeight());

        // Only the height follows the text.
        const int oneLine = text.getHeight();
        const auto longer = show (DynamicHelpTip::below, { 150, 120, 40, 20 }, c.scale,
                                  "A description long enough to wrap onto a few lines of the bubble, which keeps its "
                                  "width whatever it holds.\nAnd a second paragraph.");
        EXPECT_EQ (longer.getWidth(), c.bubbleWidth);
        // Wrapping plus the second paragraph must give at least three lines' worth, less a little
        // slack.
        EXPECT_GE (tip.getTextEditor().getHeight(), 3 * oneLine - 8);
    }

    // Never narrower than 180 at scale 1.
    tip.setMaxWidth (100);
    // A maximum of 100 still yields 180: this is the floor.
    EXPECT_EQ (show (DynamicHelpTip::below, { 150, 120, 40, 20 }).getWidth(), 180);
}

TEST_F (DynamicHelpTipTest, PlacementOnEachSide)
{
    const Box target { 150, 120, 40, 20 };
    const auto bubble = show (DynamicHelpTip::below, target);
    const int h = bubble.getHeight();

    // Target centre (170, 130) and bubble width 300 at scale 1, traced: below starts at x 170 -
    // 150 = 20 and y 140 + 14 = 154; left at x 150 - 14 - 300 = -164; above at y 120 - 13 - h =
    // 107 - h; right at x 190 + 14 = 204; underMiddle at y 130 + 14 = 144, the target's centre
    // plus the gap; side 7 falls back to the origin.
    const struct
    {
        int side;
        juce::Point<int> position;
    } cases[] {
        { DynamicHelpTip::below, { 20, 154 } },
        { DynamicHelpTip::left, { -164, 130 - h / 2 } },
        { DynamicHelpTip::above, { 20, 107 - h } },
        { DynamicHelpTip::right, { 204, 130 - h / 2 } },
        { DynamicHelpTip::underMiddle, { 20, 144 } },
        { 7, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto placed = show (c.side, target);
        EXPECT_EQ (placed.getPosition(), c.position) << c.side;
        EXPECT_EQ (placed.getHeight(), h);
        // None of these cases yields a screen shift.
        EXPECT_EQ (tip.getScreenShift(), juce::Point<int>());
    }

    // At 150 % the gap is 21.
    EXPECT_EQ (show (DynamicHelpTip::right, target, 1.5f).getX(), 211);
}

// The boundaries fall on the target's top-left corner, not its centre: x 71 goes left and 72 does
// not, x 329 goes right and 328 does not, y 149 goes above and 150 below.
TEST_F (DynamicHelpTipTest, AutomaticSideIsBesideNearTheWindowsEdgesElseTowardsTheNearerOfTopAndBottom)
{
    // 18 and 82 per cent of 400 are 72 and 328; half the height is 150.
    const struct
    {
        Box target;
        int side;
    } cases[] {
        { { 71, 20, 20, 20 }, DynamicHelpTip::left },
        { { 72, 20, 20, 20 }, DynamicHelpTip::above },
        { { 328, 200, 20, 20 }, DynamicHelpTip::below },
        { { 329, 200, 20, 20 }, DynamicHelpTip::right },
        { { 200, 149, 20, 20 }, DynamicHelpTip::above },
        { { 200, 150, 20, 20 }, DynamicHelpTip::below },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target.toString());
        // The whole bubble rectangles must match, not just the side.
        EXPECT_EQ (show (DynamicHelpTip::automatic, c.target), show (c.side, c.target));
    }
}

TEST_F (DynamicHelpTipTest, AutomaticSideMeasuresTheWindowInTheTargetsCoordinates)
{
    // The editor sits 40 pixels down inside a 500-pixel window placed low on the screen: a
    // control at y 250 of the editor is in the window's lower half.
    juce::Component window;
    window.setBounds (100, 450, 600, 500);
    editor.setBounds (50, 40, 400, 300);
    window.addChildComponent (editor);

    const Box target { 200, 250, 20, 20 };
    EXPECT_EQ (show (DynamicHelpTip::automatic, target), show (DynamicHelpTip::below, target));
    // The editor is detached before the local window is destroyed, since the fixture's editor
    // outlives it.
    window.removeChildComponent (&editor);
}

TEST_F (DynamicHelpTipTest, KeptOnTheScreen)
{
    const Box screen { 0, 0, 1920, 1080 };
    // One 1920 x 1080 display holds the user area the tip is kept within.
    desktop.userAreas = { screen };

    const struct
    {
        const char* what;
        juce::Point<int> editorPosition;
        int side;
        Box target;
        juce::Point<int> expected;      // the bubble's position in the editor; y relative to h where marked
        bool yBesideTarget;
        juce::Point<int> shift;
    } cases[] {
        { "left of a target at the screen's left edge: moves to its right", { 0, 400 }, DynamicHelpTip::left,
          { 10, 100, 40, 20 }, { 64, 0 }, true, { 0, 0 } },
        { "right of a target at the screen's right edge: moves to its left", { 1520, 400 }, DynamicHelpTip::right,
          { 360, 100, 40, 20 }, { 46, 0 }, true, { 0, 0 } },
        { "below a target at the left edge: slides right onto the screen", { 0, 400 }, DynamicHelpTip::below,
          { 5, 100, 40, 20 }, { 0, 134 }, false, { 125, 0 } },
    };

    // Traced: left of x 10 would start at 10 - 14 - 300 = -304 on the screen, so the bubble goes
    // right, to 50 + 14 = 64; right of x 400 with the editor at 1520 would end at 1520 + 414 + 300
    // = 2234, past 1920, so it goes left to 360 - 14 - 300 = 46; below a target centred at x 25
    // starts at -125 and slides right by 125 to x 0, a shift of (125, 0).
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor.setTopLeftPosition (c.editorPosition);
        const auto bubble = show (c.side, c.target);
        // Beside its target the bubble is centred on the target's y, so that case's y depends on
        // the height.
        const int y = c.yBesideTarget ? c.target.getCentreY() - bubble.getHeight() / 2 : c.expected.y;

        EXPECT_EQ (bubble.getPosition(), juce::Point<int> (c.expected.x, y));
        EXPECT_EQ (tip.getScreenShift(), c.shift);
        EXPECT_TRUE (screen.contains (editor.localAreaToGlobal (bubble)));
    }

    // Below a target at the screen's bottom edge: it goes above the target.
    editor.setTopLeftPosition (500, 900);
    const Box low { 150, 120, 40, 20 };
    const auto bubble = show (DynamicHelpTip::below, low);
    EXPECT_EQ (bubble.getPosition(), juce::Point<int> (20, 107 - bubble.getHeight()));
    EXPECT_LT (tip.getScreenShift().y, 0);

    // Nowhere fits: centred on its target.
    desktop.userAreas = { Box (0, 0, 200, 100) };
    editor.setTopLeftPosition (0, 0);
    const Box small { 50, 40, 20, 20 };
    const auto centred = show (DynamicHelpTip::below, small);
    EXPECT_EQ (centred.getCentre(), small.getCentre());

    // Spanning two displays whose user areas together hold it: left as it is.
    desktop.userAreas = { Box (0, 0, 1000, 1080), Box (1000, 0, 1000, 1080) };
    // The bubble's screen span from x 820 to 1120 crosses the line at 1000 between the two areas,
    // yet is left as it is.
    editor.setTopLeftPosition (800, 400);
    EXPECT_EQ (show (DynamicHelpTip::below, low).getPosition(), juce::Point<int> (20, 154));
    EXPECT_EQ (tip.getScreenShift(), juce::Point<int>());
}

TEST (ConstrainToDisplaysTest, ShiftIntoTheDisplayOverlappedLastBottomAndRightWinning)
{
    const juce::Array<Box> displays { Box (0, 0, 1920, 1080), Box (1920, 0, 1280, 1024) };

    // Traced: an area from x -50 moves right by 50; one ending at y 1200 moves up by 120 to end at
    // 1080; one spanning x 1800 to 2100 overlaps both displays and is pushed into the second, its
    // left edge to 1920; in the same display the bottom at 1100 moves up by 76 to 1024; one ending
    // at x 3400 moves left by 200 to 3200.
    const struct
    {
        Box area;
        juce::Point<int> shift;
    } cases[] {
        { { 100, 100, 300, 200 }, { 0, 0 } },
        { { -50, 100, 300, 200 }, { 50, 0 } },
        { { 100, -30, 300, 200 }, { 0, 30 } },
        { { 100, 1000, 300, 200 }, { 0, -120 } },
        { { 1800, 100, 300, 200 }, { 120, 0 } },        // the second display overlaps it last
        { { 1800, 1000, 300, 100 }, { 120, -76 } },
        { { 3100, 100, 300, 200 }, { -200, 0 } },
        { { -10, -10, 3000, 2000 }, { 1920 + 10, 1024 - 1990 } },   // the second display's left edge
        { { 5000, 5000, 10, 10 }, { 0, 0 } },           // overlaps nothing
        { { 100, 100, 0, 50 }, { 0, 0 } },              // no size
    };

    // For the huge area the left edge gives +10 and then the bottom gives 1024 - 1990, which
    // replaces the top's +10: bottom beats top and right beats left.
    for (const auto& c : cases)
        EXPECT_EQ (constrainToDisplays (c.area, displays), c.shift) << c.area.toString();

    // With one display the right edge wins over the left: 1920 - 2990 rather than +10, and the
    // bottom gives 1080 - 1990.
    EXPECT_EQ (constrainToDisplays ({ -10, -10, 3000, 2000 }, { Box (0, 0, 1920, 1080) }),
               juce::Point<int> (1920 - 2990, 1080 - 1990));
}

TEST_F (DynamicHelpTipTest, PaintsShadowsThenTheWhiteBodyAndTheTitle)
{
    const struct
    {
        float scale;
        float a, b, c;
        float radius;
        float titleHeight;
        float titleX;
    } cases[] {
        { 1.0f, -1.0f, 1.0f, 2.0f, 4.0f, 16.0f, 24.0f },
        { 1.25f, -1.0f, 1.0f, 3.0f, 5.0f, 20.0f, 30.0f },
        { 1.5f, -1.0f, 2.0f, 3.0f, 6.0f, 24.0f, 36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);

        // A target larger than the tip: no pointer, the body alone.
        show (DynamicHelpTip::underMiddle, { -2000, -2000, 5000, 5000 }, c.scale);
        const int w = tip.getWidth();
        const int h = tip.getHeight();
        const auto recording = recordDrawing (w, h, [this] (juce::Graphics& g) { tip.paint (g); });

        // Six shadow fills come first and the white body is the seventh and last.
        ASSERT_EQ (recording->fills.size(), 7u);
        const auto& body = recording->fills.back();
        EXPECT_EQ (body.getColour(), juce::Colours::white);
        // At every scale in the table the body is the window less 14 on each side.
        EXPECT_EQ (body.getBounds(), juce::Rectangle<float> (14.0f, 14.0f, static_cast<float> (w - 28), static_cast<float> (h - 28)));

        const juce::Point<float> offsets[] { { 0, c.a }, { c.a, 0 }, { c.b, 0 }, { 0, c.b }, { c.b, c.b }, { c.c, c.c } };

        for (size_t i = 0; i < 6; ++i)
        {
            const auto& shadow = recording->fills[i];
            // The first three shadows share one colour and the last three another.
            EXPECT_EQ (shadow.getColour(), juce::Colour (i < 3 ? 0x30000000u : 0x15000000u)) << i;
            EXPECT_EQ (shadow.getBounds().getPosition() - body.getBounds().getPosition(), offsets[i]) << i;
        }

        // The corners are rounded by 4, 5 and 6: the body's path does not reach its corner.
        EXPECT_FALSE (body.path.contains (14.5f, 14.5f));
        EXPECT_TRUE (body.path.contains (14.5f, 14.5f + c.radius));

        const auto runs = recording->getTextRuns();
        ASSERT_FALSE (runs.empty());
        EXPECT_EQ (runs[0].text, "Title");
        EXPECT_EQ (runs[0].colour, juce::Colour (0xff000000u));
        EXPECT_EQ (runs[0].getStyle(), "Bold");
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), c.titleHeight);
        // The title's origin is allowed 1.5 pixels of leeway.
        EXPECT_NEAR (runs[0].origin.x, c.titleX, 1.5f);
    }
}

TEST_F (DynamicHelpTipTest, PointerFacesTheTargetAndBendsBackByTheScreenShift)
{
    desktop.userAreas = { Box (0, 0, 1920, 1080) };

    const struct
    {
        const char* what;
        juce::Point<int> editorPosition;
        int side;
        Box target;
    } cases[] {
        { "above the bubble", { 500, 300 }, DynamicHelpTip::below, { 150, 120, 40, 20 } },
        { "below the bubble", { 500, 300 }, DynamicHelpTip::above, { 150, 120, 40, 20 } },
        { "left of the bubble", { 500, 300 }, DynamicHelpTip::right, { 150, 120, 40, 20 } },
        { "right of the bubble", { 500, 300 }, DynamicHelpTip::left, { 150, 120, 40, 20 } },
        { "above a bubble slid right by 125", { 0, 400 }, DynamicHelpTip::below, { 5, 100, 40, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor.setTopLeftPosition (c.editorPosition);
        show (c.side, c.target);

        // Pixel sizes as floats, to compare with the path's coordinates exactly.
        const auto w = static_cast<float> (tip.getWidth());
        const auto h = static_cast<float> (tip.getHeight());
        const auto recording = recordDrawing (tip.getWidth(), tip.getHeight(), [this] (juce::Graphics& g) { tip.paint (g); });
        const auto apexes = pointsOnEdge (recording->fills.back().path, w, h);
        ASSERT_EQ (apexes.size(), 1u);

        // The apex points at the target's centre, on the screen.
        const auto targetCentre = editor.localAreaToGlobal (c.target).getCentre().toFloat();
        const auto apexOnScreen = apexes[0] + tip.getScreenPosition().toFloat();
        const auto shift = tip.getScreenShift().toFloat();

        if (c.side == DynamicHelpTip::below || c.side == DynamicHelpTip::above)
        {
            // A bubble slid right by the shift keeps its apex over the target by moving it back
            // left: with a shift of 125 the apex sits 125 left of the window's middle.
            EXPECT_EQ (apexes[0].x, w / 2.0f - shift.x);
            EXPECT_EQ (apexes[0].y, c.side == DynamicHelpTip::below ? 0.0f : h);
            EXPECT_NEAR (apexOnScreen.x, targetCentre.x, 1.0f);
        }
        else
        {
            // Beside the target the apex lies on the window's edge nearest the target, x 0 for
            // right and w for left.
            EXPECT_EQ (apexes[0].x, c.side == DynamicHelpTip::right ? 0.0f : w);
            EXPECT_NEAR (apexOnScreen.y, targetCentre.y, 1.0f);
        }
    }

    // The last case's shift is still in place after the loop.
    EXPECT_EQ (tip.getScreenShift(), juce::Point<int> (125, 0));
}
