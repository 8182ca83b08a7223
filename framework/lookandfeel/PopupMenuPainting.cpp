/*
 * Shared steps for painting one popup menu item. beginMenuItem fills the highlight, sets the
 * colour and opacity, and returns the inner area. The icon area is then cut from that area's left
 * and the submenu arrow from its right, through references. The shortcut is drawn right-aligned in
 * whatever remains.
 */
#include "framework/lookandfeel/PopupMenuPainting.h"

juce::Rectangle<int> beginMenuItem (juce::Graphics& g, juce::LookAndFeel& look, juce::Rectangle<int> area,
                                    bool isActive, bool isHighlighted, const juce::Colour* textColour)
{
    // A caller-given colour is used unless the item is highlighted, in which case the look's
    // highlighted text colour replaces it.
    auto colour = textColour != nullptr ? *textColour : look.findColour (juce::PopupMenu::textColourId);
    // Steps one pixel in on every side; the highlight fill and the returned area both use this
    // rectangle.
    const auto inner = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (inner);
        colour = look.findColour (juce::PopupMenu::highlightedTextColourId);
    }

    // The opacity holds for what the item draws next, as long as it sets no other colour.
    g.setColour (colour);

    if (! isActive)
        g.setOpacity (0.3f);

    return inner;
}

juce::Rectangle<float> takeMenuIconArea (juce::Rectangle<int>& area, int inset)
{
    // The width is five quarters of the height in integer steps, but no more than the whole width.
    // A 20 px tall item gives up 25 px, which is then inset on every side.
    return area.removeFromLeft (juce::jmin (area.getWidth(), (5 * area.getHeight()) / 4)).reduced (inset).toFloat();
}

void drawMenuItemIconOrTick (juce::Graphics& g, juce::LookAndFeel& look, const juce::Drawable* icon, bool ticked,
                             juce::Rectangle<float> iconArea)
{
    if (icon != nullptr)
    {
        // An icon keeps its own colours, at full opacity.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (ticked)
    {
        const auto tick = look.getTickShape (1.0f);
        // The tick is scaled to fit the icon area with its proportions kept, and filled in the
        // current colour and opacity.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }
}

void drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& textArea, float arrowHeight)
{
    // The strip is arrowHeight wide, or the whole area if narrower. The triangle points right, is
    // 0.6 of its height wide, and is centred on the area's vertical middle.
    const auto strip = textArea.removeFromRight (juce::jmin (textArea.getWidth(), static_cast<int> (arrowHeight)));
    const auto x = static_cast<float> (strip.getX());
    const auto centreY = static_cast<float> (textArea.getY() + textArea.getHeight() / 2);

    juce::Path arrow;
    arrow.addTriangle (x, centreY - arrowHeight * 0.5f, x + 0.6f * arrowHeight, centreY, x, centreY + arrowHeight * 0.5f);
    g.fillPath (arrow);
}

void drawMenuShortcut (juce::Graphics& g, const juce::Font& itemFont, const juce::String& shortcut,
                       juce::Rectangle<int> textArea)
{
    auto font = itemFont;
    // The shortcut is three quarters of the item font's height and slightly narrowed; text that
    // does not fit ends in an ellipsis.
    font.setHeight (itemFont.getHeight() * 0.75f);
    font.setHorizontalScale (0.95f);
    g.setFont (font);
    g.drawText (shortcut, textArea, juce::Justification::centredRight, true);
}
