/*
 * Two looks that draw overlay texts without any control body: LookAndFeelOverlayButton for push
 * buttons, toggle buttons and labels, and LookAndFeelBigLabel for labels only. Only
 * LookAndFeelOverlayButton sets colours, applying its table once in its constructor. Every text is
 * drawn twice: first in white, then on top in the real colour. Font sizes are multiplied by the
 * look's scale. Both looks draw labels through drawEngravedLabel, and each passes its own font and
 * colour.
 */
#include "framework/lookandfeel/LookAndFeelOverlayButton.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelContextMenu.h"

namespace
{
    // The engraved label of both looks: the background, then while the label is not being
    // edited its text on one line, never squeezed, in white and one pixel higher in the text
    // colour. The text area keeps the label's full size, moved by the border's top-left.
    void drawEngravedLabel (juce::Graphics& g, juce::Label& label, const juce::Font& font, juce::Colour textColour)
    {
        g.setColour (label.findColour (juce::Label::backgroundColourId));
        g.fillRect (label.getLocalBounds());

        // While the label is being edited, only the background is painted and the text is left to
        // the editor.
        if (label.isBeingEdited())
            return;

        const auto border = label.getBorderSize();
        // With a border of 2 on all sides, a 100×20 label gives the area (2, 2, 100, 20), which
        // runs 2 pixels past the label's right and bottom edges.
        const juce::Rectangle<int> area (border.getLeft(), border.getTop(), label.getWidth(), label.getHeight());

        g.setFont (font);
        g.setColour (juce::Colour (0xffffffff));
        // The white pass goes first, so the text-colour pass on top covers it except for a white
        // line under the glyphs.
        g.drawFittedText (label.getText(), area.translated (0, 1), label.getJustificationType(), 1, 1.0f);

        g.setColour (textColour);
        g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, 1.0f);
    }
}

LookAndFeelOverlayButton::LookAndFeelOverlayButton()
{
    // The shared table is applied to this instance when it is built, so the colours are in place
    // before any component paints with it.
    applyColourTable (*this, getColourTable());
}

LookAndFeelOverlayButton::~LookAndFeelOverlayButton() = default;

const ColourTable& LookAndFeelOverlayButton::getColourTable()
{
    // The table is a function-local static, built on the first call and returned as the same
    // object afterwards. It therefore depends on the context-menu table being ready at that first
    // call.
    static const ColourTable table = withChangedColours (LookAndFeelContextMenu::getColourTable(), {
        { 0x1006501, 0xff000000 },      // ToggleButton::textColourId
        { 0x1000200, 0xffffffff },      // TextEditor::backgroundColourId
        { 0x1000202, 0xff000000 },      // TextEditor::highlightColourId
        { 0x1000203, 0xffffffff },      // TextEditor::highlightedTextColourId
        { 0x1000206, 0xffffffff },      // TextEditor::focusedOutlineColourId
        { 0x1000281, 0xff000000 },      // Label::textColourId
        { 0x1000700, 0xff383838 },      // PopupMenu::backgroundColourId
        { 0x1000600, 0xffffffff },      // PopupMenu::textColourId
        { 0x1000601, 0x66ffffff },      // PopupMenu::headerTextColourId
        { 0x1000800, 0xffffffff },      // PopupMenu::highlightedTextColourId
        { 0x1000900, 0x99222222 },      // PopupMenu::highlightedBackgroundColourId
        { 0x1000c00, 0x99808080 },      // ComboBox::outlineColourId
        { 0x100e403, 0x99808080 },      // TextPropertyComponent::outlineColourId
        { 0x1002810, 0x99808080 },      // ListBox::outlineColourId
        { 0x1001600, 0xff000000 },      // Slider::textBoxHighlightColourId
        { 0x1001700, 0x99808080 },      // Slider::textBoxOutlineColourId
        { 0x1000540, 0xff000000 },      // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1004502, 0xff000000 },      // code editor: highlight
    });

    return table;
}

void LookAndFeelOverlayButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LookAndFeelOverlayButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // The text box is 1 pixel in from each side and loses the indent at top and bottom. It holds
    // at most two centred lines.
    const int indent = buttonTextIndent (h);
    const auto text = button.getButtonText();

    // The same colours in every state.
    g.setFont (EmbeddedFonts::getBoldFont (14.0f * scale));
    // The highlight and down flags are ignored. A white copy one pixel lower, then the dark text
    // over it, gives the embossed edge.
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (text, 1, indent + 1, w - 2, h - 2 * indent, juce::Justification::centred, 2);
    g.setColour (juce::Colour (0xff111111));
    g.drawFittedText (text, 1, indent, w - 2, h - 2 * indent, juce::Justification::centred, 2);
}

void LookAndFeelOverlayButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto area = button.getLocalBounds();
    const auto text = button.getButtonText();

    // The pressed flag is ignored. The text is centred-left at 16 × scale and may wrap to 10
    // lines.
    g.setFont (EmbeddedFonts::getBoldFont (16.0f * scale));
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (text, area.translated (0, 1), juce::Justification::centredLeft, 10);

    // Grey 0xff999999 appears only when the toggle is off and not under the mouse. Either
    // condition alone gives black.
    const bool dark = button.getToggleState() || highlighted;
    g.setColour (juce::Colour (dark ? 0xff000000 : 0xff999999));
    g.drawFittedText (text, area, juce::Justification::centredLeft, 10);
}

void LookAndFeelOverlayButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto colour = label.findColour (juce::Label::textColourId);

    // A disabled label halves the alpha of its text colour only. The white engraving stays at full
    // strength.
    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    drawEngravedLabel (g, label, EmbeddedFonts::getBoldFont (16.0f * scale), colour);
}

//==============================================================================
LookAndFeelBigLabel::LookAndFeelBigLabel() = default;
LookAndFeelBigLabel::~LookAndFeelBigLabel() = default;

void LookAndFeelBigLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The fixed near-black colour ignores Label::textColourId and the enabled state. The size is
    // 24 × scale.
    drawEngravedLabel (g, label, EmbeddedFonts::getBoldFont (24.0f * scale), juce::Colour (0xff111111));
}
