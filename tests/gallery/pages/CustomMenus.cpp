/*
 * Draws popup-menu items and a small whole menu with the custom look's own painting calls rather
 * than a live menu. Each row of a flag table becomes one painter that fills the menu background
 * and draws one item at a height measured from the look. A second painter stacks five entries on
 * the look's menu background, with the second entry highlighted.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelCustom.h"

namespace
{
    void build (gallery::Sheet& sheet)
    {
        LookAndFeelCustom look;
        look.scale = sheet.getScale();

        const int width = sheet.px (190);
        const int separatorHeight = sheet.px (10);
        int ignored = 0, itemHeight = 0;
        // Only the height is used: every non-separator cell shares this height, measured for a
        // sample text, while separators take the fixed separatorHeight.
        look.getIdealPopupMenuItemSize ("Item", false, 0, ignored, itemHeight);

        const juce::Colour orange (0xffffa040);

        // Each row is one combination of drawPopupMenuItem's flags; the caption only labels the
        // cell, and every item draws the same text, "Factory preset".
        const struct
        {
            const char* caption;
            bool separator, active, highlighted, ticked, subMenu;
            const char* shortcut;
            const juce::Colour* colour;
        } items[] {
            { "normal", false, true, false, false, false, "", nullptr },
            { "highlighted", false, true, true, false, false, "", nullptr },
            { "ticked", false, true, false, true, false, "", nullptr },
            { "ticked, highlighted", false, true, true, true, false, "", nullptr },
            { "disabled", false, false, false, false, false, "", nullptr },
            { "submenu", false, true, false, false, true, "", nullptr },
            { "shortcut", false, true, false, false, false, "Ctrl+Z", nullptr },
            { "own colour, highlighted", false, true, true, false, false, "", &orange },
            { "separator", true, true, false, false, false, "", nullptr },
        };

        sheet.row ("Popup menu items");

        for (const auto& item : items)
        {
            const int height = item.separator ? separatorHeight : itemHeight;
            // The painter captures look, width, height and the row by reference, so it is valid
            // only while build's locals are alive.
            sheet.add (item.caption, width, height, [&] (juce::Graphics& g)
            {
                g.fillAll (look.findColour (juce::PopupMenu::backgroundColourId));
                look.drawPopupMenuItem (g, { 0, 0, width, height }, item.separator, item.active, item.highlighted,
                                        item.ticked, item.subMenu, "Factory preset", item.shortcut, nullptr, item.colour);
            });
        }

        sheet.row ("Popup menu");
        // Four items and one separator: with an item height of 22 this gives 4 × 22 + 10 = 98.
        const int menuHeight = 4 * itemHeight + separatorHeight;
        sheet.add ("background and items", width, menuHeight, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuBackground (g, width, menuHeight);
            int y = 0;

            for (const auto* text : { "Undo", "Redo", "", "Copy A to B", "Copy B to A" })
            {
                // An empty string marks the separator.
                const bool separator = *text == 0;
                const int height = separator ? separatorHeight : itemHeight;
                // y equals itemHeight only at the second entry, so "Redo" is the one drawn
                // highlighted.
                look.drawPopupMenuItem (g, { 0, y, width, height }, separator, true, y == itemHeight, false, false,
                                        text, {}, nullptr, nullptr);
                y += height;
            }
        });
    }

    const gallery::PageRegistration page ("custom-menus", build);
}
