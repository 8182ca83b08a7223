/*
 * Draws one fixed popup menu in each of three looks, measured and painted entry by entry with the
 * looks' popup-menu calls. A shared table lists a section header, items in several states,
 * shortcuts, separators and a sub-menu item. addMenu sizes the menu from each entry's ideal size
 * plus the look's border, then paints background, headers and items into one cell. A last menu
 * shows the toolbar look again after it has drawn a combo box.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"

namespace
{
    // kind chooses between section header, separator and ordinary item; headers use only the text,
    // the flags go to drawPopupMenuItem.
    struct Entry
    {
        enum Kind { item, separator, header } kind;
        const char* text;
        bool active, highlighted, ticked, subMenu;
        const char* shortcut;
    };

    // One menu of each kind of entry, laid out as the framework lays out a menu: each entry at
    // its ideal height, inside the menu's border.
    const Entry entries[] {
        { Entry::header, "User interface scale", true, false, false, false, "" },
        { Entry::item, "100 %", true, false, false, false, "" },
        { Entry::item, "125 %", true, true, true, false, "" },
        { Entry::item, "150 %", true, false, false, false, "" },
        { Entry::separator, "", true, false, false, false, "" },
        { Entry::item, "Copy state", true, false, false, false, "Ctrl+C" },
        { Entry::item, "Paste state", false, false, false, false, "Ctrl+V" },
        { Entry::item, "Paste state (highlighted)", false, true, true, false, "" },
        { Entry::separator, "", true, false, false, false, "" },
        { Entry::item, "Share", true, false, false, true, "" },
    };

    void addMenu (gallery::Sheet& sheet, juce::LookAndFeel& look, const juce::String& caption)
    {
        const juce::PopupMenu::Options options;
        // The same default options serve for measuring and for drawing, so the sizes match what is
        // painted.
        const int border = look.getPopupMenuBorderSizeWithOptions (options);
        // Height starts with the top and bottom border and gains each entry's ideal height: border
        // 4 and ten entries of 20 give 208.
        int width = 0, height = 2 * border;
        std::vector<int> heights;

        for (const auto& entry : entries)
        {
            int w = 0, h = 0;
            // Headers are measured as ordinary items; only separators are measured differently.
            look.getIdealPopupMenuItemSizeWithOptions (entry.text, entry.kind == Entry::separator, 0, w, h, options);
            width = juce::jmax (width, w);
            heights.push_back (h);
            height += h;
        }

        // Width is the widest entry plus the border on both sides.
        width += 2 * border;

        // The painter captures heights, width, height and options by reference, so it is valid
        // only while addMenu runs.
        sheet.add (caption, width, height, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuBackgroundWithOptions (g, width, height, options);
            int y = border;

            // heights holds one value per entry in table order, so i indexes both.
            for (size_t i = 0; i < heights.size(); ++i)
            {
                const auto& entry = entries[i];
                const juce::Rectangle<int> area (border, y, width - 2 * border, heights[i]);

                if (entry.kind == Entry::header)
                    look.drawPopupMenuSectionHeaderWithOptions (g, area, entry.text, options);
                else
                    look.drawPopupMenuItem (g, area, entry.kind == Entry::separator, entry.active, entry.highlighted,
                                            entry.ticked, entry.subMenu, entry.text, entry.shortcut, nullptr, nullptr);

                y += heights[i];
            }
        });
    }

    void build (gallery::Sheet& sheet)
    {
        LookAndFeelContextMenu contextMenu;
        LookAndFeelOverlay overlay;
        LookAndFeelToolbar toolbar;

        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &contextMenu, &overlay, &toolbar })
            look->scale = sheet.getScale();

        sheet.row ("Popup menus: header, items (one highlighted and ticked), shortcuts, disabled items, separators, sub-menu");
        addMenu (sheet, contextMenu, "context menu");
        addMenu (sheet, overlay, "overlay");
        addMenu (sheet, toolbar, "toolbar");

        // A combo box of the toolbar look hands its popup background to the look.
        juce::ComboBox shapes;
        shapes.setLookAndFeel (&toolbar);
        shapes.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff20303c));
        shapes.setSize (sheet.px (120), sheet.px (24));
        // Drawing goes to a throwaway 1 by 1 image; only what drawComboBox leaves in the toolbar
        // look matters for the menu that follows.
        juce::Image scratchImage (juce::Image::ARGB, 1, 1, true);
        juce::Graphics scratch (scratchImage);
        toolbar.drawComboBox (scratch, shapes.getWidth(), shapes.getHeight(), false, 0, 0, 0, 0, shapes);
        // The plain toolbar menu was added before the combo box was drawn, so the two toolbar
        // cells differ only by that call.
        addMenu (sheet, toolbar, "toolbar, after a combo box");
    }

    const gallery::PageRegistration page ("menu-looks", build);
}
