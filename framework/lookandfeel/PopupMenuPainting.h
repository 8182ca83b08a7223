#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Parts of a popup-menu item that several looks draw alike, in the context's current colour
// and opacity.

// Starts drawing an item: fills the highlight inside a one-pixel margin (inactive items show it
// too) and leaves the context in the item's colour (the given text colour, else the menu's; the
// highlighted text colour on a highlight), at opacity 0.3 for an inactive item. Returns the area
// inside the margin.
juce::Rectangle<int> beginMenuItem (juce::Graphics& g, juce::LookAndFeel& look, juce::Rectangle<int> area,
                                    bool isActive, bool isHighlighted, const juce::Colour* textColour);

// Takes the icon column off the left of an item's area, 5/4 of its height wide, and returns it
// less the inset all round.
juce::Rectangle<float> takeMenuIconArea (juce::Rectangle<int>& area, int inset);

// The item's icon, centred and only ever reduced, in the icon area; without an icon, for a
// ticked item, the look's tick scaled to fit the area with its proportions kept.
void drawMenuItemIconOrTick (juce::Graphics& g, juce::LookAndFeel& look, const juce::Drawable* icon, bool ticked,
                             juce::Rectangle<float> iconArea);

// The filled arrow of an item with a sub-menu: arrowHeight high and 0.6 × as wide, pointing
// right, centred vertically in a strip taken off the right of the text area (as wide as the
// arrow's height, at most the area's width).
void drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& textArea, float arrowHeight);

// An item's shortcut text, right-aligned in its text area in a copy of the item's font at 3/4
// of its height and 0.95 of its width, shortened with an ellipsis when too long.
void drawMenuShortcut (juce::Graphics& g, const juce::Font& itemFont, const juce::String& shortcut,
                       juce::Rectangle<int> textArea);
