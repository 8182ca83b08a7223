/*
 * Checks how the context-menu, overlay and toolbar looks size and draw popup-menu items,
 * separators, section headers and backgrounds. Each drawing call is run into a recording context,
 * and the fills and text runs it records are compared with expected bounds, colours and fonts
 * worked out by hand. `makeLook` builds a look of the chosen kind at a given scale, and
 * `recordItem` records one `drawPopupMenuItem` call on a canvas just larger than the item.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using testing_support::recordDrawing;

namespace
{
    // Picks the look `makeLook` builds; its integer value (0, 1, 2 in declaration order) is what
    // the trace messages print.
    enum class Look { contextMenu, overlay, toolbar };

    // Every enumerator has a case, so `made` is set before its scale is written.
    std::unique_ptr<juce::ScalableLookAndFeel> makeLook (Look look, float scale)
    {
        std::unique_ptr<juce::ScalableLookAndFeel> made;

        switch (look)
        {
            case Look::contextMenu: made = std::make_unique<LookAndFeelContextMenu>(); break;
            case Look::overlay:     made = std::make_unique<LookAndFeelOverlay>(); break;
            case Look::toolbar:     made = std::make_unique<LookAndFeelToolbar>(); break;
        }

        // The scale is set after construction, and later size and drawing calls on the returned
        // look see it.
        made->scale = scale;
        return made;
    }

    // The canvas reaches 10 pixels past the area's right and bottom edges. The two null arguments
    // are `drawPopupMenuItem`'s icon and custom text colour, so no icon is drawn and the look
    // picks its own text colour.
    std::unique_ptr<testing_support::RecordingContext> recordItem (juce::LookAndFeel& look, juce::Rectangle<int> area,
                                                                  bool separator, bool active, bool highlighted,
                                                                  bool ticked, bool subMenu, const juce::String& text,
                                                                  const juce::String& shortcut = {})
    {
        return recordDrawing (area.getRight() + 10, area.getBottom() + 10, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu, text, shortcut, nullptr, nullptr);
        });
    }
}

TEST (PopupMenuLooksTest, IdealItemAndSeparatorSizesAtEachScale)
{
    const struct
    {
        Look look;
        float scale;
        bool separator;
        // A standard height of 0 gives no height from the menu, so the look's own rule alone sets
        // the height.
        int standardHeight;
        int width, height;      // for an item with no text
    } cases[] {
        // The context menu: 1.5 × Regular 14 s, shrunk only to fit a given standard height.
        { Look::contextMenu, 1.0f,  false, 0, 42, 21 },
        { Look::contextMenu, 1.25f, false, 0, 52, 26 },
        { Look::contextMenu, 1.5f,  false, 0, 64, 32 },
        { Look::contextMenu, 1.0f,  false, 14, 32, 16 },
        { Look::contextMenu, 1.5f,  true,  0, 50, 10 },
        { Look::contextMenu, 1.0f,  true,  25, 50, 12 },
        // The overlay: 1.3 × the font, or exactly the standard height.
        { Look::overlay, 1.0f,  false, 0, 36, 18 },
        { Look::overlay, 1.25f, false, 0, 46, 23 },
        { Look::overlay, 1.5f,  false, 0, 54, 27 },
        { Look::overlay, 1.5f,  false, 30, 60, 30 },
        { Look::overlay, 1.0f,  true,  0, 50, 10 },
        { Look::overlay, 1.25f, true,  0, 63, 10 },
        { Look::overlay, 1.5f,  true,  24, 75, 12 },
        // The toolbar: the same height whatever the menu asks for; separators are not scaled.
        { Look::toolbar, 1.0f,  false, 0, 42, 21 },
        { Look::toolbar, 1.25f, false, 40, 52, 26 },
        { Look::toolbar, 1.5f,  false, 12, 64, 32 },
        { Look::toolbar, 1.5f,  true,  0, 50, 10 },
        { Look::toolbar, 1.25f, true,  30, 50, 15 },
    };

    for (const auto& c : cases)
    {
        // The look is printed as its enumerator index, so a failing row reads, for example, "1 at
        // 1.25, separator 0, standard 0".
        SCOPED_TRACE (testing::Message() << static_cast<int> (c.look) << " at " << c.scale << ", separator " << c.separator
                                         << ", standard " << c.standardHeight);
        const auto look = makeLook (c.look, c.scale);
        // Starting at -1 makes a call that never writes the outputs fail the checks instead of
        // matching a zero row.
        int width = -1, height = -1;

        // The menus ask through the framework's option-taking calls, which must reach the look.
        look->getIdealPopupMenuItemSizeWithOptions ({}, c.separator, c.standardHeight, width, height, juce::PopupMenu::Options());
        // In every non-separator row the expected width is twice the height, e.g. 21 gives 42. For
        // the overlay the height follows 1.3 × 14 × scale rounded: 18.2 gives 18, 22.75 gives 23,
        // 27.3 gives 27.
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
    }

    // A text widens an item by its width in the menu font.
    LookAndFeelContextMenu menu;
    int width = 0, height = 0;
    menu.getIdealPopupMenuItemSize ("Copy state", false, 0, width, height);
    // The expected width is the text's width in Regular 14, rounded up, plus 42, the width of an
    // empty item at scale 1.
    EXPECT_EQ (width, static_cast<int> (std::ceil (EmbeddedFonts::getRegularFont (14.0f).getStringWidthFloat ("Copy state"))) + 42);
}

// Each separator must be exactly two one-pixel fills, dark then light, in that order.
TEST (PopupMenuLooksTest, SeparatorsAreTwoEngravedRows)
{
    const struct
    {
        Look look;
        float scale;
        juce::Rectangle<int> slot;
        juce::Rectangle<float> dark, light;
        juce::uint32 darkColour, lightColour;
    } cases[] {
        // Just above the middle of the slot, 4 pixels in from each side at every scale.
        { Look::contextMenu, 1.0f,  { 0, 100, 200, 20 }, { 4, 109, 192, 1 }, { 4, 110, 192, 1 }, 0x20000000, 0x10ffffff },
        { Look::contextMenu, 1.5f,  { 10, 0, 200, 11 }, { 14, 4, 192, 1 }, { 14, 5, 192, 1 }, 0x20000000, 0x10ffffff },
        // Inset by 15 s from each side.
        { Look::toolbar, 1.0f,  { 0, 0, 200, 20 }, { 15, 9, 170, 1 }, { 15, 10, 170, 1 }, 0x33000000, 0x22ffffff },
        { Look::toolbar, 1.25f, { 0, 0, 200, 20 }, { 19, 9, 162, 1 }, { 19, 10, 162, 1 }, 0x33000000, 0x22ffffff },
        { Look::toolbar, 1.5f,  { 0, 0, 200, 20 }, { 23, 9, 154, 1 }, { 23, 10, 154, 1 }, 0x33000000, 0x22ffffff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << static_cast<int> (c.look) << " at " << c.scale);
        const auto look = makeLook (c.look, c.scale);
        const auto recording = recordItem (*look, c.slot, true, true, false, false, false, {});

        ASSERT_EQ (recording->fills.size(), 2u);
        EXPECT_EQ (recording->fills[0].getBounds(), c.dark);
        EXPECT_EQ (recording->fills[0].getColour().getARGB(), c.darkColour);
        EXPECT_EQ (recording->fills[1].getBounds(), c.light);
        EXPECT_EQ (recording->fills[1].getColour().getARGB(), c.lightColour);
    }
}

TEST (PopupMenuLooksTest, ContextMenuItemsShowHighlightTickArrowAndDisabledState)
{
    // At scale 1 the item is 21 pixels high, the ideal height found above.
    LookAndFeelContextMenu look;
    const juce::Rectangle<int> area (0, 0, 200, 21);

    // Highlighted: the light grey fill inside a one-pixel margin, black Regular 14 text right of
    // the icon column (the reduced area's first 5/4 × its height).
    {
        const auto recording = recordItem (look, area, false, true, true, false, false, "Paste");
        ASSERT_FALSE (recording->fills.empty());
        // The one-pixel margin reduces the area to (1, 1, 198, 19); the highlight fills exactly
        // that.
        EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (1, 1, 198, 19));
        EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0xffe0e0e0u);

        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 1u);
        EXPECT_EQ (runs[0].text, "Paste");
        EXPECT_EQ (runs[0].colour.getARGB(), 0xff000000u);
        EXPECT_EQ (runs[0].getStyle(), "Regular");
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 14.0f);
        // In integers the icon column is 19 × 5 / 4 = 23 wide, starting at x 1, so the text starts
        // at 1 + 23 = 24.
        EXPECT_FLOAT_EQ (runs[0].origin.x, 24.0f);
    }

    // Ticked with a sub-menu: the tick fits the icon column less 5 pixels all round; a filled
    // triangle 0.6 × the font's ascent wide stands at the right end.
    {
        const auto recording = recordItem (look, area, false, true, false, true, true, "Scale");
        ASSERT_EQ (recording->fills.size(), 2u);

        const auto tick = recording->fills[0].getBounds();
        // The column (1, 1, 23, 19) less 5 all round gives (6, 6, 13, 9). The tick only has to fit
        // inside it and be centred on it.
        const juce::Rectangle<float> column (6, 6, 13, 9);
        // The 0.01 growth absorbs float rounding in the bounds of the tick's path.
        EXPECT_TRUE (column.expanded (0.01f).contains (tick)) << tick.toString();
        EXPECT_NEAR (tick.getCentreX(), column.getCentreX(), 0.01f);
        EXPECT_NEAR (tick.getCentreY(), column.getCentreY(), 0.01f);

        const float arrowHeight = 0.6f * EmbeddedFonts::getRegularFont (14.0f).getAscent();
        const auto arrow = recording->fills[1].getBounds();
        // The arrow's left edge is the reduced area's right edge, 1 + 198 = 199, minus its height
        // truncated to whole pixels.
        EXPECT_FLOAT_EQ (arrow.getX(), static_cast<float> (199 - static_cast<int> (arrowHeight)));
        EXPECT_NEAR (arrow.getWidth(), 0.6f * arrowHeight, 0.001f);
        EXPECT_NEAR (arrow.getHeight(), arrowHeight, 0.001f);
        EXPECT_FLOAT_EQ (arrow.getCentreY(), 10.0f);
    }

    // Disabled: everything at opacity 0.3, the highlight too keeps its fill.
    {
        // Inactive, highlighted and ticked, with a shortcut, so one recording shows the faded
        // text, the unfaded highlight and the faded tick together.
        const auto recording = recordItem (look, area, false, false, true, true, false, "Paste", "Ctrl+V");
        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 2u);

        for (const auto& run : runs)
            EXPECT_EQ (run.colour.getARGB(), 0x4c000000u) << run.text;

        EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0xffe0e0e0u);
        EXPECT_EQ (recording->fills[1].getColour().getARGB(), 0x4c000000u);

        // The shortcut in a narrowed copy of the font at 3/4 height, right-aligned.
        EXPECT_EQ (runs[1].text, "Ctrl+V");
        // 10.5 is 3/4 of the 14-point item font.
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 10.5f);
        EXPECT_FLOAT_EQ (runs[1].font.getHorizontalScale(), 0.95f);
    }
}

TEST (PopupMenuLooksTest, ContextMenuHeaderIsBoldAndIndentedByTheScale)
{
    const struct
    {
        float scale;
        // The left indent is 4 × scale.
        float left;
    } cases[] { { 1.0f, 4.0f }, { 1.25f, 5.0f }, { 1.5f, 6.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        LookAndFeelContextMenu look;
        look.scale = c.scale;

        // The 220 × 60 canvas covers the whole header slot, which runs from 10 to 210 across and
        // from 20 to 50 down.
        const auto recording = recordDrawing (220, 60, [&look] (juce::Graphics& g)
        {
            look.drawPopupMenuSectionHeaderWithOptions (g, { 10, 20, 200, 30 }, "Scale", juce::PopupMenu::Options());
        });

        const auto runs = recording->getTextRuns();
        ASSERT_EQ (runs.size(), 1u);
        EXPECT_EQ (runs[0].getStyle(), "Bold");
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 14.0f * c.scale);
        EXPECT_EQ (runs[0].colour.getARGB(), 0xff000000u);
        // The slot starts at x 10, so the text origin is 10 plus the indent.
        EXPECT_FLOAT_EQ (runs[0].origin.x, 10.0f + c.left);
        // At the bottom of the upper 80 % of the slot.
        EXPECT_NEAR (runs[0].origin.y + runs[0].font.getDescent(), 20.0f + 24.0f, 0.01f);
    }
}

TEST (PopupMenuLooksTest, ToolbarItemsKeepTheHighlightWhenInactiveAndUseTheirOwnFonts)
{
    LookAndFeelToolbar look;
    // At scale 1.5 the 32-pixel item height matches the toolbar's ideal height at that scale.
    look.scale = 1.5f;

    // The item is inactive, highlighted and ticked, to show that the highlight keeps its full
    // colour while the text and tick fade.
    const auto recording = recordItem (look, { 0, 0, 300, 32 }, false, false, true, true, false, "Default", "Ctrl+D");
    ASSERT_EQ (recording->fills.size(), 2u);
    EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (1, 1, 298, 30));
    EXPECT_EQ (recording->fills[0].getColour().getARGB(), 0x99222222u);

    // The tick in the icon column (37 × 30) less 6 pixels all round, faded with the text.
    const juce::Rectangle<float> column (7, 7, 25, 18);
    EXPECT_TRUE (column.expanded (0.01f).contains (recording->fills[1].getBounds()));
    EXPECT_EQ (recording->fills[1].getColour().getARGB(), 0x4cffffffu);

    const auto runs = recording->getTextRuns();
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].text, "Default");
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 21.0f);
    // The text starts right after the column: 1 + 37 = 38.
    EXPECT_FLOAT_EQ (runs[0].origin.x, 38.0f);
    EXPECT_EQ (runs[0].colour.getARGB(), 0x4cffffffu);
    EXPECT_EQ (runs[1].text, "Ctrl+D");
    // The shortcut is 16.5 high, 11 × 1.5 rather than 3/4 of the 21-point item font, and unlike
    // the context menu's it is not narrowed.
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.5f);
    EXPECT_FLOAT_EQ (runs[1].font.getHorizontalScale(), 1.0f);
}

TEST (PopupMenuLooksTest, MenuBackgrounds)
{
    // The context menu and the overlay fill with their colour only.
    for (const auto look : { Look::contextMenu, Look::overlay })
    {
        const auto made = makeLook (look, 1.0f);
        const auto recording = recordDrawing (100, 80, [&made] (juce::Graphics& g)
        {
            made->drawPopupMenuBackgroundWithOptions (g, 100, 80, juce::PopupMenu::Options());
        });

        ASSERT_EQ (recording->fills.size(), 1u);
        EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (0, 0, 100, 80));
        // The fill is compared with the look's own background colour id, so the check holds
        // whatever colour each look sets.
        EXPECT_EQ (recording->fills[0].getColour(), made->findColour (juce::PopupMenu::backgroundColourId));
    }

    // The toolbar's dark menu has a faint dark frame and a light top and left edge.
    LookAndFeelToolbar toolbar;
    const auto recording = recordDrawing (100, 80, [&toolbar] (juce::Graphics& g)
    {
        toolbar.drawPopupMenuBackground (g, 100, 80);
    });

    // At least three fills are required: the background plus the two light edges.
    ASSERT_GE (recording->fills.size(), 3u);
    EXPECT_EQ (recording->fills.front().getColour().getARGB(), 0xff323232u);
    EXPECT_EQ (recording->fills.front().getBounds(), juce::Rectangle<float> (0, 0, 100, 80));

    int frameSides = 0, lightEdges = 0;

    for (const auto& fill : recording->fills)
    {
        // The frame is counted by colour only, because how many fills draw it is not fixed by this
        // test.
        frameSides += fill.getColour().getARGB() == 0x33000000u ? 1 : 0;

        if (fill.getColour().getARGB() == 0x33ffffffu)
        {
            const auto edge = fill.getBounds();
            // Each light edge is a one-pixel line centred on the canvas boundary, so half of it
            // lies outside and its bounds start at -0.5. The left edge runs from y 1 to 79, below
            // the top edge.
            EXPECT_TRUE (edge == juce::Rectangle<float> (0, -0.5f, 100, 1) || edge == juce::Rectangle<float> (-0.5f, 1, 1, 78))
                << edge.toString();
            ++lightEdges;
        }
    }

    EXPECT_GE (frameSides, 1);
    EXPECT_EQ (lightEdges, 2);
}
