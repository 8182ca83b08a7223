#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace testing_support
{
    // One row of a built menu as the user sees it; a sub-menu's rows follow its own row, one
    // level deeper.
    struct MenuRow
    {
        int id = 0;
        juce::String text;
        bool ticked = false, enabled = true, header = false, separator = false;
        int depth = 0;
    };

    inline void collectMenuRows (const juce::PopupMenu& menu, std::vector<MenuRow>& rows, int depth = 0)
    {
        juce::PopupMenu::MenuItemIterator it (menu);

        while (it.next())
        {
            const auto& item = it.getItem();
            rows.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled, item.isSectionHeader,
                              item.isSeparator, depth });

            if (item.subMenu != nullptr)
                collectMenuRows (*item.subMenu, rows, depth + 1);
        }
    }

    inline std::vector<MenuRow> menuRows (const juce::PopupMenu& menu)
    {
        std::vector<MenuRow> rows;
        collectMenuRows (menu, rows);
        return rows;
    }
}
