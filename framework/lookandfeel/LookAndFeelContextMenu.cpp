/*
 * Draws the context-menu look. The constructor applies a table derived from the overlay's, with
 * white backgrounds and black menu text. The overrides fill the menu background, draw items,
 * separators and section headers, and report item sizes. Items are laid out through the shared
 * menu-painting helpers: beginMenuItem returns the area to work in, the icon column is taken from
 * its left and a sub-menu arrow from its right, then the text and shortcut are drawn. All sizes
 * come from the 14 × scale Regular font, which is shrunk when the standard item height is too
 * small for it.
 */
#include "framework/lookandfeel/LookAndFeelContextMenu.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/PopupMenuPainting.h"

LookAndFeelContextMenu::LookAndFeelContextMenu()
{
    applyColourTable (*this, getColourTable());
}

LookAndFeelContextMenu::~LookAndFeelContextMenu() = default;

const ColourTable& LookAndFeelContextMenu::getColourTable()
{
    // White with black text; only the popup-menu colours show, the look draws nothing else.
    static const ColourTable table = withChangedColours (LookAndFeelOverlay::getColourTable(), {
        { 0x1000100, 0xffffffff },      // TextButton::buttonColourId
        { 0x1000101, 0xffffffff },      // TextButton::buttonOnColourId
        { 0x1000103, 0xffffffff },      // TextButton::textColourOnId
        { 0x1000102, 0xffffffff },      // TextButton::textColourOffId
        { 0x1006501, 0xffffffff },      // ToggleButton::textColourId
        { 0x1000200, 0xffe0e0e0 },      // TextEditor::backgroundColourId
        { 0x1000201, 0xff000000 },      // TextEditor::textColourId
        { 0x1000202, 0xffaaaaaa },      // TextEditor::highlightColourId
        { 0x1000207, 0x38000000 },      // TextEditor::shadowColourId
        { 0x1000281, 0xffffffff },      // Label::textColourId
        { 0x1000400, 0xffffffff },      // ScrollBar::thumbColourId
        { 0x1000700, 0xffffffff },      // PopupMenu::backgroundColourId
        { 0x1000600, 0xff000000 },      // PopupMenu::textColourId
        { 0x1000601, 0xff000000 },      // PopupMenu::headerTextColourId
        { 0x1000800, 0xff000000 },      // PopupMenu::highlightedTextColourId
        { 0x1000900, 0xffe0e0e0 },      // PopupMenu::highlightedBackgroundColourId
        { 0x1000c00, 0xb2808080 },      // ComboBox::outlineColourId
        { 0x100e403, 0xb2808080 },      // TextPropertyComponent::outlineColourId
        { 0x1002810, 0xb2808080 },      // ListBox::outlineColourId
        { 0x1001300, 0xffffffff },      // Slider::thumbColourId
        { 0x1001310, 0x7fffffff },      // Slider::trackColourId
        { 0x1001312, 0x66000000 },      // Slider::rotarySliderOutlineColourId
        { 0x1001600, 0xffaaaaaa },      // Slider::textBoxHighlightColourId
        { 0x1001700, 0xb2808080 },      // Slider::textBoxOutlineColourId
        { 0x1001810, 0xff000000 },      // AlertWindow::textColourId
        { 0x1001820, 0xff666666 },      // AlertWindow::outlineColourId
        { 0x1000540, 0xffaaaaaa },      // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1004502, 0xffaaaaaa },      // code editor: highlight
    });

    return table;
}

void LookAndFeelContextMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Uses the look's own colour, so a colour set on the menu component does not change this fill.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelContextMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                bool hasSubMenu, const juce::String& text,
                                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A faint dark line over a fainter light one, just above the slot's middle.
        const int x = area.getX() + 4;
        // The line is 4 px in from each side, and its width is clamped at zero for a slot under 8
        // px wide.
        const int width = juce::jmax (0, area.getWidth() - 8);
        const int h = juce::jmax (0, area.getHeight());
        // m is one pixel above the slot's middle, and each row is at most one pixel tall. For
        // example, h = 10 gives m = 4, a dark row at 4 and a light row at 5.
        const int m = juce::jmin (h, h / 2 - 1);
        const int dark = juce::jmin (h - m, 1);
        const int light = juce::jmin (h - m - dark, 1);

        g.setColour (juce::Colour (0x20000000));
        g.fillRect (x, area.getY() + m, width, dark);
        g.setColour (juce::Colour (0x10ffffff));
        g.fillRect (x, area.getY() + m + dark, width, light);
        return;
    }

    // The returned rectangle is the area from which the icon, arrow and text are cut in turn.
    auto r = beginMenuItem (g, *this, area, isActive, isHighlighted, textColour);

    auto font = getPopupMenuFont();
    // The font is capped at the slot height divided by 1.3. For example, a 16-px slot allows about
    // 12.3 px, so the 14-px font at scale 1 is shrunk.
    const auto maxFontHeight = static_cast<float> (area.getHeight()) / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    const auto iconArea = takeMenuIconArea (r, scaledInt (scale, 5.5f));
    drawMenuItemIconOrTick (g, *this, icon, isTicked, iconArea);

    // The arrow size comes from a fresh, uncapped menu font, not the shrunk one.
    if (hasSubMenu)
        drawSubMenuArrow (g, r, 0.6f * getPopupMenuFont().getAscent());

    // Leaves a 3-px gap on the right, clamped so a narrow area is emptied rather than made
    // negative.
    r.removeFromRight (juce::jmin (r.getWidth(), 3));
    // One line, left-justified, in whatever width the icon and arrow left.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut uses the capped font and the same remaining area.
    if (shortcutKeyText.isNotEmpty())
        drawMenuShortcut (g, font, shortcutKeyText, r);
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    // A bold face at the same size as the item font.
    g.setFont (EmbeddedFonts::getBoldFont (14.0f * scale));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Indented 4.5 × scale and bottom-aligned within the top 80 % of the slot, so the name sits
    // slightly above the slot's bottom. For example, a 20-px slot draws into its top 16 px.
    g.drawFittedText (sectionName, area.getX() + scaledInt (scale, 4.5f), area.getY(),
                      area.getWidth() - scaledInt (scale, 8.5f),
                      static_cast<int> (0.8f * static_cast<float> (area.getHeight())),
                      juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeelContextMenu::getPopupMenuFont()
{
    // Every item size, height cap and arrow size is measured with this font.
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // A separator is a fixed 50 wide and half the standard height, or 10 when no positive height
    // is given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // The same 1.3 cap as drawPopupMenuItem, so the reported size matches the font that is drawn.
    // The cap is skipped when no standard height is given.
    if (standardMenuItemHeight >= 1 && font.getHeight() > static_cast<float> (standardMenuItemHeight) / 1.3f)
        font.setHeight (static_cast<float> (standardMenuItemHeight) / 1.3f);

    // Roomier than the framework's items: 1.5 rather than 1.3 times the font height.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    // The text width is rounded up, then one item height is added on each side. For example, text
    // 60.2 px wide with a height of 21 (14 × 1.5) gives 61 + 42 = 103.
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 2 * idealHeight;
}
