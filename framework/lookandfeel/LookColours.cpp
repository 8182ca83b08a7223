/*
 * Builds and applies colour tables. A derived table is a copy edited by identifier, and applying a
 * table sets each of its rows on a look.
 */
#include "framework/lookandfeel/LookColours.h"

#include <algorithm>

void applyColourTable (juce::LookAndFeel& look, const ColourTable& table)
{
    for (const auto& entry : table)
        look.setColour (entry.id, juce::Colour (entry.argb));
}

ColourTable withChangedColours (ColourTable table, const ColourTable& changes)
{
    for (const auto& change : changes)
    {
        // Only the first row with the identifier changes. An unknown identifier asserts in debug
        // builds and is skipped otherwise.
        auto row = std::find_if (table.begin(), table.end(), [&change] (const ColourEntry& e) { return e.id == change.id; });
        jassert (row != table.end());

        if (row != table.end())
            row->argb = change.argb;
    }

    return table;
}

ColourTable withoutColours (ColourTable table, std::initializer_list<int> ids)
{
    // Erase-remove drops every row whose identifier is listed and keeps the remaining rows in
    // their order.
    table.erase (std::remove_if (table.begin(), table.end(), [&ids] (const ColourEntry& e)
                                 { return std::find (ids.begin(), ids.end(), e.id) != ids.end(); }),
                 table.end());
    return table;
}

juce::uint8 alphaFromFloat (float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    // Values inside (0, 1) are truncated. For example, 0.7 × 255.996 is 179.2, which gives 0xb3.
    return static_cast<juce::uint8> (alpha * 255.996f);
}
