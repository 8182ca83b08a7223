#include "framework/lookandfeel/LookAndFeelContextMenu.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

LookAndFeelContextMenu::LookAndFeelContextMenu()
{
    applyColourTable (*this, getColourTable());
}

LookAndFeelContextMenu::~LookAndFeelContextMenu() = default;

const ColourTable& LookAndFeelContextMenu::getColourTable()
{
    // Only the popup-menu colours show: the look draws nothing else.
    static const ColourTable table {
        { 0x1000100, 0xffffffff },      // TextButton::buttonColourId
        { 0x1000101, 0xffffffff },      // TextButton::buttonOnColourId
        { 0x1000103, 0xffffffff },      // TextButton::textColourOnId
        { 0x1000102, 0xffffffff },      // TextButton::textColourOffId
        { 0x1006501, 0xffffffff },      // ToggleButton::textColourId
        { 0x1000200, 0xffe0e0e0 },      // TextEditor::backgroundColourId
        { 0x1000201, 0xff000000 },      // TextEditor::textColourId
        { 0x1000202, 0xffaaaaaa },      // TextEditor::highlightColourId
        { 0x1000203, 0xff000000 },      // TextEditor::highlightedTextColourId
        { 0x1000205, 0x00000000 },      // TextEditor::outlineColourId
        { 0x1000206, 0x00000000 },      // TextEditor::focusedOutlineColourId
        { 0x1000207, 0x38000000 },      // TextEditor::shadowColourId
        { 0x1000204, 0xff000000 },      // CaretComponent::caretColourId
        { 0x1000280, 0x00000000 },      // Label::backgroundColourId
        { 0x1000281, 0xffffffff },      // Label::textColourId
        { 0x1000282, 0x00000000 },      // Label::outlineColourId
        { 0x1000284, 0xff000000 },      // Label::textWhenEditingColourId
        { 0x1000300, 0x00000000 },      // ScrollBar::backgroundColourId
        { 0x1000400, 0xffffffff },      // ScrollBar::thumbColourId
        { 0x1000501, 0x4c000000 },      // TreeView::linesColourId
        { 0x1000500, 0x00000000 },      // TreeView::backgroundColourId
        { 0x1000502, 0x80ff0000 },      // TreeView::dragAndDropIndicatorColourId
        { 0x1000700, 0xffffffff },      // PopupMenu::backgroundColourId
        { 0x1000600, 0xff000000 },      // PopupMenu::textColourId
        { 0x1000601, 0xff000000 },      // PopupMenu::headerTextColourId
        { 0x1000800, 0xff000000 },      // PopupMenu::highlightedTextColourId
        { 0x1000900, 0xffe0e0e0 },      // PopupMenu::highlightedBackgroundColourId
        { 0x1000d00, 0xffbbbbff },      // ComboBox::buttonColourId
        { 0x1000c00, 0xb2808080 },      // ComboBox::outlineColourId
        { 0x1000a00, 0xffffffff },      // ComboBox::textColourId
        { 0x1000b00, 0xff000000 },      // ComboBox::backgroundColourId
        { 0x1000e00, 0x99000000 },      // ComboBox::arrowColourId
        { 0x100e401, 0xffffffff },      // TextPropertyComponent::backgroundColourId
        { 0x100e402, 0xff000000 },      // TextPropertyComponent::textColourId
        { 0x100e403, 0xb2808080 },      // TextPropertyComponent::outlineColourId
        { 0x1002800, 0xffffffff },      // ListBox::backgroundColourId
        { 0x1002810, 0xb2808080 },      // ListBox::outlineColourId
        { 0x1002820, 0xff000000 },      // ListBox::textColourId
        { 0x1001200, 0x00000000 },      // Slider::backgroundColourId
        { 0x1001300, 0xffffffff },      // Slider::thumbColourId
        { 0x1001310, 0x7fffffff },      // Slider::trackColourId
        { 0x1001311, 0x7f0000ff },      // Slider::rotarySliderFillColourId
        { 0x1001312, 0x66000000 },      // Slider::rotarySliderOutlineColourId
        { 0x1001400, 0xff000000 },      // Slider::textBoxTextColourId
        { 0x1001500, 0xffffffff },      // Slider::textBoxBackgroundColourId
        { 0x1001600, 0xffaaaaaa },      // Slider::textBoxHighlightColourId
        { 0x1001700, 0xb2808080 },      // Slider::textBoxOutlineColourId
        { 0x1005700, 0xff777777 },      // ResizableWindow::backgroundColourId
        { 0x1001800, 0xffededed },      // AlertWindow::backgroundColourId
        { 0x1001810, 0xff000000 },      // AlertWindow::textColourId
        { 0x1001820, 0xff666666 },      // AlertWindow::outlineColourId
        { 0x1001900, 0xffeeeeee },      // ProgressBar::backgroundColourId
        { 0x1001a00, 0xffaaaaee },      // ProgressBar::foregroundColourId
        { 0x1001b00, 0xffffffff },      // TooltipWindow::backgroundColourId
        { 0x1001c00, 0xff000000 },      // TooltipWindow::textColourId
        { 0x1001c10, 0x4c000000 },      // TooltipWindow::outlineColourId
        { 0x1005800, 0x00000000 },      // TabbedComponent::backgroundColourId
        { 0x1005801, 0xff777777 },      // TabbedComponent::outlineColourId
        { 0x1005812, 0x80000000 },      // TabbedButtonBar::tabOutlineColourId
        { 0x1005814, 0x90000000 },      // TabbedButtonBar::frontOutlineColourId
        { 0x1003200, 0xfff6f8f9 },      // Toolbar::backgroundColourId
        { 0x1003210, 0x4c000000 },      // Toolbar::separatorColourId
        { 0x1003220, 0x4c0000ff },      // Toolbar::buttonMouseOverBackgroundColourId
        { 0x1003230, 0x800000ff },      // Toolbar::buttonMouseDownBackgroundColourId
        { 0x1003240, 0xff000000 },      // Toolbar::labelTextColourId
        { 0x1003250, 0xffff0000 },      // Toolbar::editingModeOutlineColourId
        { 0x1004010, 0xff000000 },      // DrawableButton::textColourId
        { 0x1004013, 0xff000000 },      // DrawableButton::textColourOnId
        { 0x1004011, 0x00000000 },      // DrawableButton::backgroundColourId
        { 0x1004012, 0xaabbbbff },      // DrawableButton::backgroundOnColourId
        { 0x1001f00, 0xcc1111ee },      // HyperlinkButton::textColourId
        { 0x1005400, 0x66000000 },      // GroupComponent::outlineColourId
        { 0x1005410, 0xff000000 },      // GroupComponent::textColourId
        { 0x1000af0, 0xeeeeeebb },      // BubbleComponent::backgroundColourId
        { 0x1000af1, 0x77000000 },      // BubbleComponent::outlineColourId
        { 0x1000540, 0xffaaaaaa },      // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1000541, 0xff000000 },      // DirectoryContentsDisplayComponent::textColourId
        { 0x1000440, 0x66dddddd },      // LassoComponent::lassoFillColourId
        { 0x1000441, 0x99111111 },      // LassoComponent::lassoOutlineColourId
        { 0x1005000, 0xffffffff },      // MIDI keyboard: white note
        { 0x1005001, 0xff000000 },      //   black note
        { 0x1005002, 0x66000000 },      //   key separator line
        { 0x1005003, 0x80ffff00 },      //   mouse-over key overlay
        { 0x1005004, 0xffb6b600 },      //   key-down overlay
        { 0x1005005, 0xff000000 },      //   text label
        { 0x1005006, 0xffd3d3d3 },      //   up-down button background
        { 0x1005007, 0xff000000 },      //   up-down button arrow
        { 0x1004500, 0xffffffff },      // code editor: background
        { 0x1004502, 0xffaaaaaa },      //   highlight
        { 0x1004503, 0xff000000 },      //   default text
        { 0x1004504, 0x44999999 },      //   line-number background
        { 0x1004505, 0x44000000 },      //   line-number text
        { 0x1007000, 0xffe5e5e5 },      // colour selector: background
        { 0x1007001, 0xffffffff },      //   label text
        { 0x100ad00, 0x00000000 },      // key-mapping editor: background
        { 0x100ad01, 0xff000000 },      //   text
        { 0x1004100, 0xffffffff },      // FileSearchPathListComponent::backgroundColourId
        { 0x1000850, 0xff000000 },      // FileChooserDialogBox::titleTextColourId
    };

    return table;
}

void LookAndFeelContextMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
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
        const int width = juce::jmax (0, area.getWidth() - 8);
        const int h = juce::jmax (0, area.getHeight());
        const int m = juce::jmin (h, h / 2 - 1);
        const int dark = juce::jmin (h - m, 1);
        const int light = juce::jmin (h - m - dark, 1);

        g.setColour (juce::Colour (0x20000000));
        g.fillRect (x, area.getY() + m, width, dark);
        g.setColour (juce::Colour (0x10ffffff));
        g.fillRect (x, area.getY() + m + dark, width, light);
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    // The opacity holds for everything below, which sets no other colour.
    g.setColour (colour);

    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    const auto maxFontHeight = static_cast<float> (area.getHeight()) / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (5 * r.getHeight()) / 4))
                           .reduced (scaledInt (scale, 5.5f))
                           .toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (r.removeFromRight (juce::jmin (r.getWidth(), static_cast<int> (arrowHeight))).getX());
        const auto centreY = static_cast<float> (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (x, centreY - arrowHeight * 0.5f, x + arrowHeight * 0.6f, centreY, x, centreY + arrowHeight * 0.5f);
        g.fillPath (arrow);
    }

    r.removeFromRight (juce::jmin (r.getWidth(), 3));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    g.setFont (EmbeddedFonts::getBoldFont (14.0f * scale));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + scaledInt (scale, 4.5f), area.getY(),
                      area.getWidth() - scaledInt (scale, 8.5f),
                      static_cast<int> (0.8f * static_cast<float> (area.getHeight())),
                      juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeelContextMenu::getPopupMenuFont()
{
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    if (standardMenuItemHeight >= 1 && font.getHeight() > static_cast<float> (standardMenuItemHeight) / 1.3f)
        font.setHeight (static_cast<float> (standardMenuItemHeight) / 1.3f);

    // Roomier than the framework's items: 1.5 rather than 1.3 times the font height.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 2 * idealHeight;
}
