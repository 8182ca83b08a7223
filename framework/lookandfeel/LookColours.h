#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One (colour identifier, ARGB) pair of a look's colour table. Identifiers are written as
// numbers, so a table can set colours of framework classes this library does not link.
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

using ColourTable = std::vector<ColourEntry>;

// Sets every pair on the look in table order, so a later pair for the same identifier wins.
void applyColourTable (juce::LookAndFeel& look, const ColourTable& table);

// A look's table given as another's with some values changed: the rows and their order stay,
// every changed identifier must be one of the table's.
ColourTable withChangedColours (ColourTable table, const ColourTable& changes);

// The table without the rows of these identifiers.
ColourTable withoutColours (ColourTable table, std::initializer_list<int> ids);

// The alpha byte the looks' colours were defined with for a float alpha: a × 255.996 truncated.
// The framework's withAlpha (float) now rounds a × 255 to nearest, which differs for some values
// (0.7 gives 0xb3 here, 0xb2 there; 0.5 gives 0x7f here, 0x80 there).
juce::uint8 alphaFromFloat (float alpha) noexcept;

inline juce::Colour withAlphaFromFloat (juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha (alphaFromFloat (alpha));
}

// A text button's text colour for its toggle state: the on colour while on, else the off colour.
inline juce::Colour getButtonTextColour (juce::Button& button)
{
    return button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId);
}
