/*
 * Gives a light, bevelled overlay style. drawControlBox paints the shared rounded, gradient-filled
 * box used by buttons, combo boxes and the checkbox variant's tick boxes. Static colour tables
 * seed each instance's colours in its constructor, and alerts, popup menus, labels, text editors,
 * sliders, file browsers and document title bars get matching drawing and layout, calling into
 * JUCE's V4 and V2 looks for file-browser layout and alert creation. LookAndFeelOverlayCheckbox
 * builds its table by removing a set of IDs from the base table and applying
 * getTextFieldColourChanges, and it draws a check-mark glyph inside a control box.
 * LookAndFeelOverlaySymbol draws button texts as icon glyphs.
 */
#include "framework/lookandfeel/LookAndFeelOverlay.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/IconTypeface.h"

#include <cmath>

namespace
{
    // This is the icon-font code point that LookAndFeelOverlayCheckbox::drawTickBox passes to
    // drawIconGlyph.
    constexpr juce::juce_wchar checkMarkGlyph = 0xf00c;

    // Shapes of this look never turn inside out: a negative width or height draws nothing.
    juce::Rectangle<float> box (float x, float y, float width, float height)
    {
        // For example, box (0, 0, -3, 10) gives a rectangle 0 wide and 10 high.
        return { x, y, juce::jmax (0.0f, width), juce::jmax (0.0f, height) };
    }

    // A vertical gradient between two heights of the component, whatever shape it fills.
    juce::ColourGradient vertical (juce::uint32 top, float y1, juce::uint32 bottom, float y2)
    {
        // Both x coordinates are 0 and isRadial is false, so the gradient is linear and changes
        // with y only.
        return { juce::Colour (top), 0.0f, y1, juce::Colour (bottom), 0.0f, y2, false };
    }

    float enabledAlpha (const juce::Component& component)
    {
        // Disabled controls multiply their text alpha by this value, halving it.
        return component.isEnabled() ? 1.0f : 0.5f;
    }
}

LookAndFeelOverlay::LookAndFeelOverlay()
{
    // This call must come first. The file-chooser colours set below read TextEditor and ComboBox
    // colours back through findColour, so they depend on the table having been applied.
    applyColourTable (*this, getColourTable());

    // The file chooser's path and file-name boxes are drawn as this look's light boxes, but the
    // framework colours their text for its dark scheme: dark text here, as in every text field.
    for (const auto id : { juce::FileBrowserComponent::currentPathBoxTextColourId,
                           juce::FileBrowserComponent::filenameBoxTextColourId })
        setColour (id, findColour (juce::TextEditor::textColourId));

    // The backgrounds of the same two boxes follow the text-field background.
    for (const auto id : { juce::FileBrowserComponent::currentPathBoxBackgroundColourId,
                           juce::FileBrowserComponent::filenameBoxBackgroundColourId })
        setColour (id, findColour (juce::TextEditor::backgroundColourId));

    // The path box's arrow follows the combo-box arrow colour.
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, findColour (juce::ComboBox::arrowColourId));
}

LookAndFeelOverlay::~LookAndFeelOverlay() = default;

const ColourTable& LookAndFeelOverlay::getColourTable()
{
    // A function-local static, built once on the first call and shared by every instance and by
    // the checkbox variant's derived table. Each key is the JUCE colour ID named in its comment.
    static const ColourTable table {
        { 0x1000100, 0xff111111 },      // TextButton::buttonColourId
        { 0x1000101, 0xff111111 },      // TextButton::buttonOnColourId
        { 0x1000103, 0xff111111 },      // TextButton::textColourOnId
        { 0x1000102, 0xff111111 },      // TextButton::textColourOffId
        { 0x1006501, 0xff000000 },      // ToggleButton::textColourId
        { 0x1000200, 0xfff2f2f2 },      // TextEditor::backgroundColourId
        { 0x1000201, 0xff222222 },      // TextEditor::textColourId
        { 0x1000202, 0x20000000 },      // TextEditor::highlightColourId
        { 0x1000203, 0xff000000 },      // TextEditor::highlightedTextColourId
        { 0x1000205, 0x00000000 },      // TextEditor::outlineColourId
        { 0x1000206, 0x00000000 },      // TextEditor::focusedOutlineColourId
        { 0x1000207, 0x30000000 },      // TextEditor::shadowColourId
        { 0x1000204, 0xff000000 },      // CaretComponent::caretColourId
        { 0x1000280, 0x00000000 },      // Label::backgroundColourId
        { 0x1000281, 0xff000000 },      // Label::textColourId
        { 0x1000282, 0x00000000 },      // Label::outlineColourId
        { 0x1000300, 0x00000000 },      // ScrollBar::backgroundColourId
        { 0x1000400, 0xaa222222 },      // ScrollBar::thumbColourId
        { 0x1000501, 0x4c000000 },      // TreeView::linesColourId
        { 0x1000500, 0x00000000 },      // TreeView::backgroundColourId
        { 0x1000502, 0x80ff0000 },      // TreeView::dragAndDropIndicatorColourId
        { 0x1000700, 0xff383838 },      // PopupMenu::backgroundColourId
        { 0x1000600, 0xffffffff },      // PopupMenu::textColourId
        { 0x1000601, 0x66ffffff },      // PopupMenu::headerTextColourId
        { 0x1000800, 0xffffffff },      // PopupMenu::highlightedTextColourId
        { 0x1000900, 0x99222222 },      // PopupMenu::highlightedBackgroundColourId
        { 0x1000d00, 0xffbbbbff },      // ComboBox::buttonColourId
        { 0x1000c00, 0x00000000 },      // ComboBox::outlineColourId
        { 0x1000a00, 0xffffffff },      // ComboBox::textColourId
        { 0x1000b00, 0xff000000 },      // ComboBox::backgroundColourId
        { 0x1000e00, 0x99000000 },      // ComboBox::arrowColourId
        { 0x100e401, 0xffffffff },      // TextPropertyComponent::backgroundColourId
        { 0x100e402, 0xff000000 },      // TextPropertyComponent::textColourId
        { 0x100e403, 0x00000000 },      // TextPropertyComponent::outlineColourId
        { 0x1002800, 0xffffffff },      // ListBox::backgroundColourId
        { 0x1002810, 0x00000000 },      // ListBox::outlineColourId
        { 0x1002820, 0xff000000 },      // ListBox::textColourId
        { 0x1001200, 0x00000000 },      // Slider::backgroundColourId
        { 0x1001300, 0x00000000 },      // Slider::thumbColourId
        { 0x1001310, 0x00ffffff },      // Slider::trackColourId
        { 0x1001311, 0x7f0000ff },      // Slider::rotarySliderFillColourId
        { 0x1001312, 0x00000000 },      // Slider::rotarySliderOutlineColourId
        { 0x1001400, 0xff000000 },      // Slider::textBoxTextColourId
        { 0x1001500, 0xffffffff },      // Slider::textBoxBackgroundColourId
        { 0x1001600, 0x00000000 },      // Slider::textBoxHighlightColourId
        { 0x1001700, 0x00000000 },      // Slider::textBoxOutlineColourId
        { 0x1005700, 0xff777777 },      // ResizableWindow::backgroundColourId
        { 0x1001800, 0xffededed },      // AlertWindow::backgroundColourId
        { 0x1001810, 0xff111111 },      // AlertWindow::textColourId
        { 0x1001820, 0xffffffff },      // AlertWindow::outlineColourId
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
        { 0x1000540, 0x20000000 },      // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1000541, 0xff000000 },      // DirectoryContentsDisplayComponent::textColourId
        { 0x1000284, 0xff000000 },      // Label::textWhenEditingColourId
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
        { 0x1004502, 0x20000000 },      //   highlight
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

const ColourTable& LookAndFeelOverlay::getTextFieldColourChanges()
{
    // These overrides are applied on top of the base table by
    // LookAndFeelOverlayCheckbox::getColourTable. Every ID listed here already appears in
    // getColourTable.
    static const ColourTable changes {
        { 0x1000100, 0xffffffff },      // TextButton::buttonColourId
        { 0x1000101, 0xffffffff },      // TextButton::buttonOnColourId
        { 0x1000200, 0xffe3e3e3 },      // TextEditor::backgroundColourId
        { 0x1000201, 0xff111111 },      // TextEditor::textColourId
        { 0x1000203, 0xff111111 },      // TextEditor::highlightedTextColourId
        { 0x1000207, 0x50000000 },      // TextEditor::shadowColourId
        { 0x1000204, 0xff111111 },      // CaretComponent::caretColourId
        { 0x1000281, 0xff111111 },      // Label::textColourId
        { 0x1001300, 0xffffffff },      // Slider::thumbColourId
        { 0x1001310, 0x7fffffff },      // Slider::trackColourId
        { 0x1001312, 0x66000000 },      // Slider::rotarySliderOutlineColourId
        { 0x1001600, 0x20000000 },      // Slider::textBoxHighlightColourId
        { 0x1001810, 0xff000000 },      // AlertWindow::textColourId
        { 0x1001820, 0xff666666 },      // AlertWindow::outlineColourId
    };

    return changes;
}

ColourTable LookAndFeelOverlay::withoutUnshownClasses (ColourTable table)
{
    // Removes the lasso, MIDI keyboard, code editor, colour selector and key-mapping editor
    // entries, as labelled in getColourTable. The parameter is taken by value, so a const
    // reference passed in is copied and the static table it came from stays unchanged.
    return withoutColours (std::move (table), { 0x1000440, 0x1000441,
                                                0x1005000, 0x1005001, 0x1005002, 0x1005003,
                                                0x1005004, 0x1005005, 0x1005006, 0x1005007,
                                                0x1004500, 0x1004502, 0x1004503, 0x1004504, 0x1004505,
                                                0x1007000, 0x1007001,
                                                0x100ad00, 0x100ad01 });
}

//==============================================================================
juce::Typeface::Ptr LookAndFeelOverlay::getTypefaceForFont (const juce::Font&)
{
    // Fonts that JUCE resolves through this hook get the embedded regular typeface, whatever the
    // font's name or style.
    return EmbeddedFonts::getRegularTypeface();
}

std::unique_ptr<juce::DropShadower> LookAndFeelOverlay::createDropShadowerForComponent (juce::Component&)
{
    // The shadow is black, with a scaled radius and a zero offset.
    return std::make_unique<juce::DropShadower> (juce::DropShadow (juce::Colour (0xff000000), scaledInt (scale, 1.5f), {}));
}

juce::Font LookAndFeelOverlay::getBaseFont()
{
    // At scale 1 this font is 14 pixels high, and popup-menu item heights are derived from it.
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelOverlay::drawControlBox (juce::Graphics& g, float x, float y, float width, float height,
                                         bool highlighted, bool down, bool)
{
    const float s = scale;
    // A pressed box uses the full height. An idle box is one pixel shorter, which leaves room for
    // the offset rim below it, so pressing makes the box seem to sink.
    const float body = down ? height : height - 1.0f;

    // The layers are drawn from the outside in: a translucent dark edge, the optional rim, a white
    // one-pixel ring, and then the gradient face two pixels in.
    g.setColour (juce::Colour (0x33000000));
    g.fillRoundedRectangle (box (x, y, width, body), 3.0f * s);

    // A soft lower-right rim, gone while pressed.
    if (! down)
        g.fillRoundedRectangle (box (x + 0.5f, y + 0.5f, width, body), 4.0f * s);

    g.setColour (juce::Colour (0xffffffff));
    g.fillRoundedRectangle (box (x + 1.0f, y + 1.0f, width - 2.0f, body - 2.0f), 3.0f * s);

    // The gradient end is measured from the full height and from y = 0 of the component, not from
    // body or y. Boxes drawn at an offset therefore still share the component's gradient.
    const float y2 = height - 4.0f;

    // A pressed box gets the darkest gradient, a highlighted box the lightest, and an idle box one
    // in between.
    if (down)
        g.setGradientFill (vertical (0xffe7e7e7, 2.0f, 0xffd9d9d9, y2));
    else if (highlighted)
        g.setGradientFill (vertical (0xfff9f9f9, 2.0f, 0xffebebeb, y2));
    else
        g.setGradientFill (vertical (0xffeaeaea, 2.0f, 0xffdddddd, y2));

    g.fillRoundedRectangle (box (x + 2.0f, y + 2.0f, width - 4.0f, body - 4.0f), 3.0f * s);
}

//==============================================================================
void LookAndFeelOverlay::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    // The button's own background colour is ignored. The enabled flag is passed along, but the
    // box's shape and shading depend only on highlighted and down.
    drawControlBox (g, 0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                    highlighted, down, button.isEnabled());
}

void LookAndFeelOverlay::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // buttonTextIndent gives a vertical inset, which is taken off both the top and the bottom.
    const int indent = buttonTextIndent (h);
    // The text of a pressed button moves down one pixel, together with its box.
    const int d = down ? 1 : 0;
    const auto text = button.getButtonText();

    g.setFont (getBaseFont());

    // The white pass shows one pixel below the text.
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (text, 1, indent + d - 1, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);

    // A disabled button's text alpha is halved, while the white pass stays opaque.
    g.setColour (getButtonTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    g.drawFittedText (text, 1, indent + d - 2, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelOverlay::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    const float s = scale;
    // The tick box is a square 15 scale units wide, placed two pixels below the top.
    const float tick = 15.0f * s;

    // Always in the highlighted colours: the box does not react to the mouse.
    drawTickBox (g, button, 0.0f, 2.0f, tick, tick, button.getToggleState(), button.isEnabled(), true, down);

    const int w = button.getWidth();
    const int h = button.getHeight();
    // m is the tick box's width plus a small scaled gap. The text starts a further scaled gap to
    // the right of that.
    const int m = scaledInt (s, 15.0f) + scaledInt (s, 3.5f);
    const int textX = m + scaledInt (s, 4.5f);
    const auto text = button.getButtonText();

    g.setFont (getBaseFont());

    // Here the white pass shows one pixel above the text.
    g.setColour (juce::Colour (0xffffffff));
    // The text is left-aligned, vertically centred, and may wrap onto up to ten lines.
    g.drawFittedText (text, textX, 0, w - m, h, juce::Justification::centredLeft, 10, 0.0f);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (text, textX, 1, w - m, h, juce::Justification::centredLeft, 10, 0.0f);
}

void LookAndFeelOverlay::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const int h = button.getHeight();
    // The text is measured with a font 0.6 times the button height, capped at 13. A 20-pixel
    // button gets 12, and a 30-pixel button gets 13.
    const auto font = EmbeddedFonts::getRegularFont (juce::jmin (13.0f, 0.6f * static_cast<float> (h)));
    const auto textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (button.getButtonText())));

    // The new width is the text width, plus room for the tick box (the height capped at 24, then
    // scaled), plus a scaled gap. The height stays as it is.
    button.setSize (textWidth + scaledInt (scale, static_cast<float> (juce::jmin (24, h)) + 0.5f) + scaledInt (scale, 8.5f), h);
}

void LookAndFeelOverlay::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                      bool ticked, bool, bool highlighted, bool down)
{
    const float s = scale;
    // The outer ellipse is one scale unit larger on each side than the requested w by h, and
    // starts one scale unit lower.
    const float outerW = w + 2.0f * s;
    const float outerH = h + 2.0f * s;
    const float top = y + s;

    // Two translucent ellipses, offset toward the lower right, overlap to form a soft shadow
    // around the white disc.
    g.setColour (juce::Colour (0x22000000));
    g.fillEllipse (box (x + 1.5f, top + 2.0f, outerW - 2.0f, outerH - 2.0f));
    g.fillEllipse (box (x + 2.5f, top + 3.0f, outerW - 4.0f, outerH - 4.0f));

    g.setColour (juce::Colour (0xffffffff));
    g.fillEllipse (box (x + 2.0f, top + 2.0f, outerW - 4.0f, outerH - 4.0f));

    // Only a highlighted box that is not pressed is lighter: pressed and idle look the same.
    if (highlighted && ! down)
        g.setGradientFill (vertical (0xfff9f9f9, 2.0f, 0xffebebeb, h - 4.0f));
    else
        g.setGradientFill (vertical (0xffe7e7e7, 2.0f, 0xffd9d9d9, h - 4.0f));

    // The face is inset 3.5 pixels, which leaves a white ring 1.5 pixels wide around it.
    g.fillEllipse (box (x + 3.5f, top + 3.5f, outerW - 7.0f, outerH - 7.0f));

    if (ticked)
    {
        // The dot is inset in scale units, while the rings are inset in pixels. At scale 1 with w
        // = 15, the outer size is 17 and the dot is 5 wide.
        const auto dot = box (x + 6.0f * s, top + 6.0f * s, outerW - 12.0f * s, outerH - 12.0f * s);

        g.setColour (juce::Colour (0x22000000));
        // The dot's shadow is the same ellipse shifted one pixel right and down.
        g.fillEllipse (dot.translated (1.0f, 1.0f));

        g.setColour (juce::Colour (0xff000000));
        g.fillEllipse (dot);
    }
}

//==============================================================================
void LookAndFeelOverlay::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // The background is a fixed grey, drawn whatever TextEditor::backgroundColourId holds.
    g.setColour (juce::Colour (0xffe0e0e0));
    g.fillRect (0, 0, width, height);
}

void LookAndFeelOverlay::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor gets neither a frame nor a bevel.
    if (! editor.isEnabled())
        return;

    // A read-only field shows the unfocused frame even while it has the focus.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
    else
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId).withMultipliedAlpha (0.75f));

    g.drawRect (0, 0, width, height, 1);

    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
    // The bevel is one pixel taller than the editor, which pushes its lower edge past the editor's
    // bottom.
    drawBevel (g, 0, 0, width, height + 1, 2, shadow, shadow);
}

//==============================================================================
juce::AlertWindow* LookAndFeelOverlay::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    // The framework's plain alert (without the fourth-generation look's enlarged bounds) with its
    // buttons, return values and keys; not opaque, so the rounded panel shows.
    auto* alert = LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                     numButtons, associatedComponent);
    alert->setOpaque (false);

    // The framework's alert holds a label of its message for screen readers only. This look
    // frames every label that shows its text, so that one is kept out of sight (still read out).
    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setAlpha (0.0f);

    return alert;
}

void LookAndFeelOverlay::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                       juce::TextLayout& textLayout)
{
    // The layers are a shadow, a white ring, the light panel, the title band with its shadow
    // lines, and then the message.
    const float s = scale;
    const auto w = static_cast<float> (alert.getWidth());
    const auto h = static_cast<float> (alert.getHeight());

    g.setColour (juce::Colour (0x22000000));
    // The shadow sits one pixel left of and at the same top as the white layer. It is slightly
    // wider and has a larger corner radius.
    g.fillRoundedRectangle (1.0f, 2.0f, w - 2.0f, h - 2.0f, 6.0f * s);

    g.setColour (juce::Colour (0xffffffff));
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 5.0f * s);

    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 4.0f * s);

    // The title band; its lower part is squared off by the panel colour.
    g.setGradientFill (vertical (0xffeeeeee, static_cast<float> (scaledInt (s, 6.5f) + 2),
                                 0xffd1d1d1, static_cast<float> (scaledInt (s, 32.5f) + 2)));
    // The band is a scaled 40 units tall, and its gradient runs from 6 to 32 scale units, offset
    // by 2 pixels.
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, static_cast<float> (scaledInt (s, 40.5f)), 4.0f * s);

    g.setColour (juce::Colour (0xffeeeeee));
    // The fill starts just below the end of the gradient and is 40 scale units tall, so the
    // message area lies on the panel colour.
    g.fillRect (3.5f, 33.0f * s + 2.0f, w - 6.0f, 40.0f * s);

    // A shadow under the band, one line longer at the larger scales.
    const float shadowTop = 32.0f * s + 2.5f;
    static constexpr juce::uint32 shadowAtOne[] { 0x99000000, 0x55000000, 0x22000000, 0x11000000 };
    static constexpr juce::uint32 shadowScaled[] { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 };
    // The comparison is exact: only a scale of exactly 1 uses the four-line ramp, and any other
    // scale, larger or smaller, gets five lines.
    const bool atOne = s == 1.0f;
    const auto* shadow = atOne ? shadowAtOne : shadowScaled;
    const int shadowLines = atOne ? 4 : 5;

    // Each line lies one pixel below the previous one, darkest first. At scale 1 the lines sit at
    // y = 34.5, 35.5, 36.5 and 37.5.
    for (int i = 0; i < shadowLines; ++i)
    {
        const float lineY = shadowTop + static_cast<float> (i);
        g.setColour (juce::Colour (shadow[i]));
        g.drawLine (3.0f, lineY, w - 3.5f, lineY, 1.0f);
    }

    g.setColour (juce::Colour (0xffffffff));
    // The highlight is drawn after the first shadow line and at the same y, so it covers that
    // line. It also reaches half a pixel further on each side.
    g.drawLine (2.5f, shadowTop, w - 2.5f, shadowTop, 1.0f);

    g.setColour (juce::Colour (0xff000000));
    // The message is drawn lower than the given text area by a scaled amount.
    textLayout.draw (g, textArea.withY (textArea.getY() + scaledInt (s, 0.5f)).toFloat());
}

int LookAndFeelOverlay::getAlertBoxWindowFlags()
{
    // No taskbar entry and no shadow of the system's: the panel draws its own.
    return 0;
}

int LookAndFeelOverlay::getAlertWindowButtonHeight()
{
    // Alert buttons are a scaled 22 units high.
    return scaledInt (scale, 22.5f);
}

juce::Font LookAndFeelOverlay::getAlertWindowMessageFont()
{
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

juce::Font LookAndFeelOverlay::getAlertWindowFont()
{
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

//==============================================================================
void LookAndFeelOverlay::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The whole menu is filled with the table colour; the width and height are not needed.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font LookAndFeelOverlay::getPopupMenuFont()
{
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelOverlay::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    // A separator gets a fixed scaled width and half the standard item height. When no standard
    // height is given, it gets 10.
    if (isSeparator)
    {
        idealWidth = scaledInt (scale, 50.5f);
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // Without a standard height, an item is 1.3 times the font height: a 14-pixel font gives 18.
    if (standardMenuItemHeight < 1)
    {
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }
    else
    {
        // With a standard height, the font shrinks until it is at most that height divided by 1.3.
        // An item height of 13 limits the font to 10.
        const auto maxHeight = static_cast<float> (standardMenuItemHeight) / 1.3f;

        if (font.getHeight() > maxHeight)
            font.setHeight (maxHeight);

        idealHeight = standardMenuItemHeight;
    }

    // The ideal width is the text width, rounded up, plus one item height of padding on each side.
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelOverlay::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                       int buttonX, int buttonY, int, int, juce::ComboBox& box)
{
    // From the arrow button's left edge at the box's full size: whatever lies beyond the
    // component is clipped away. No arrow.
    drawControlBox (g, static_cast<float> (buttonX), static_cast<float> (buttonY),
                    static_cast<float> (width), static_cast<float> (height), false, isButtonDown, box.isEnabled());
}

// The font height is 0.85 of the box height, capped at 15: a 16-pixel box gets 13.6.
juce::Font LookAndFeelOverlay::getComboBoxFont (juce::ComboBox& box)
{
    // Not scaled: the box's height already is.
    return EmbeddedFonts::getRegularFont (juce::jmin (15.0f, 0.85f * static_cast<float> (box.getHeight())));
}

void LookAndFeelOverlay::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label sits one pixel in from the top-left and is smaller than the box by a scaled
    // margin.
    label.setBounds (1, 1, box.getWidth() - scaledInt (scale, 2.5f), box.getHeight() - scaledInt (scale, 2.5f));
    // The font is set again here, so the label follows the box whenever its height changes.
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void LookAndFeelOverlay::drawFramedLabel (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                          juce::Colour textColour, float minimumHorizontalScale, bool fillBackground)
{
    const int w = label.getWidth();
    const int h = label.getHeight();
    // A label showing its text always gets a black frame. An enabled label being edited gets its
    // outline colour. A disabled label being edited keeps the background colour, or black if the
    // background is not filled.
    auto frame = juce::Colour (0xff000000);

    if (fillBackground)
    {
        frame = label.findColour (juce::Label::backgroundColourId);
        g.setColour (frame);
        g.fillRect (0, 0, w, h);
    }

    if (! label.isBeingEdited())
    {
        g.setColour (textColour);
        g.setFont (font);
        // The maximum line count is the number of font heights that fit in the label, and at least
        // 1. A 40-pixel label with a 14-pixel font allows 2.
        g.drawFittedText (label.getText(), 0, 0, w, h, label.getJustificationType(),
                          juce::jmax (1, static_cast<int> (static_cast<float> (h) / font.getHeight())),
                          minimumHorizontalScale);
        frame = juce::Colour (0xff000000);
    }
    else if (label.isEnabled())
    {
        frame = label.findColour (juce::Label::outlineColourId);
    }

    g.setColour (frame);
    g.drawRect (0, 0, w, h, 1);
}

void LookAndFeelOverlay::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Never squeezed horizontally.
    drawFramedLabel (g, label, getLabelFont (label),
                     label.findColour (juce::Label::textColourId).withMultipliedAlpha (enabledAlpha (label)),
                     1.0f, true);
}

juce::Font LookAndFeelOverlay::getLabelFont (juce::Label&)
{
    // This regular font at a scaled 14 is also what layoutFileBrowserComponent uses to measure the
    // file-name label.
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

//==============================================================================
void LookAndFeelOverlay::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* fileList,
                                                     juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                     juce::TextEditor* nameBox, juce::Button* goUpButton)
{
    // JUCE's V4 layout runs first, and the code below only adjusts its result.
    juce::LookAndFeel_V4::layoutFileBrowserComponent (browser, fileList, preview, pathBox, nameBox, goUpButton);

    if (nameBox == nullptr)
        return;

    // The framework leaves a fixed 40 pixels left of the file-name box for its label ("file:" or
    // "folder:"), which this look's label font outgrows at the larger scales: the box gives up
    // room until the label's text fits whole. The label follows the box by itself. This look
    // draws a label's text from its very edge, over its frame, so the label's text is centred,
    // which keeps the label's border free on both sides.
    for (auto* child : browser.getChildren())
    {
        // Only a label attached to the name box is changed.
        auto* label = dynamic_cast<juce::Label*> (child);

        if (label == nullptr || label->getAttachedComponent() != nameBox)
            continue;

        label->setJustificationType (juce::Justification::centred);

        // The needed width is the label text measured in this look's label font and rounded up,
        // plus the label's left and right borders.
        const int needed = static_cast<int> (std::ceil (getLabelFont (*label).getStringWidthFloat (label->getText())))
                         + label->getBorderSize().getLeftAndRight();
        // The box's left edge must lie at least `needed` pixels to the right of the path box's
        // left edge, or of x = 0 when there is no path box. It never moves left of where the
        // framework put it. For example, a path box at x = 4 with needed = 52 gives 56, so a name
        // box starting at 44 moves to 56.
        const int left = juce::jmax (nameBox->getX(), pathBox != nullptr ? pathBox->getX() + needed : needed);

        // The left edge is capped at the box's right edge, so a very wide label shrinks the box to
        // zero width instead of turning it inside out.
        if (left > nameBox->getX())
            nameBox->setBounds (nameBox->getBounds().withLeft (juce::jmin (left, nameBox->getRight())));
    }
}

//==============================================================================
void LookAndFeelOverlay::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Only a frame and an inner shadow: the value shows in the text box alone.
    g.setColour (slider.findColour (juce::TextEditor::focusedOutlineColourId));
    // The frame is two pixels wide and uses the colour the slider holds under
    // TextEditor::focusedOutlineColourId.
    g.drawRect (0, 0, width, height, 2);

    const auto shadow = slider.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);
    // The bevel is two pixels taller than the slider, which pushes its lower edge past the bottom.
    drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
}

juce::Label* LookAndFeelOverlay::createSliderTextBox (juce::Slider& slider)
{
    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);

    auto* box = new juce::Label();
    // The font is an unscaled 14 pixels, and the box has a fixed 50 by 20 size.
    box->setFont (EmbeddedFonts::getRegularFont (14.0f));
    box->setJustificationType (juce::Justification::centred);

    box->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    box->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : boxBackground);
    // With clear outlines, drawFramedLabel draws an invisible frame while this box is being
    // edited.
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::TextEditor::backgroundColourId, withAlphaFromFloat (boxBackground, bar ? 0.7f : 1.0f));
    box->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);

    box->setSize (50, 20);
    return box;
}

//==============================================================================
void LookAndFeelOverlay::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    const float s = scale;

    // The gradient runs from a scaled 6 to 32 units and fills twice the bar's height. The light
    // fill below then covers everything from 33 units down, matching the band of drawAlertBox.
    g.setGradientFill (vertical (0xffffffff, static_cast<float> (scaledInt (s, 6.5f)),
                                 0xffd1d1d1, static_cast<float> (scaledInt (s, 32.5f))));
    g.fillRect (0, 0, w, 2 * h);

    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0.5f, 33.0f * s + 0.5f, static_cast<float> (w - 2), static_cast<float> (2 * h));

    // The title starts a scaled gap after titleSpaceX. It is drawn twice: a white copy one pixel
    // lower, then the dark text.
    const int textX = titleSpaceX + scaledInt (s, 10.5f);
    g.setFont (EmbeddedFonts::getBoldFont (16.0f * s));

    g.setColour (juce::Colour (0xffffffff));
    g.drawText (window.getName(), textX, 1, w, h, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff111111));
    g.drawText (window.getName(), textX, 0, w, h, juce::Justification::centredLeft, true);
}

juce::Button* LookAndFeelOverlay::createDocumentWindowButton (int buttonType)
{
    // Dialogs can only be closed.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    // All three colours are the same, so the cross does not change on hover or press.
    const juce::Colour cross (0xff050505);
    auto* button = new juce::ShapeButton ("close", cross, cross, cross);

    juce::Path shape;
    // Two strokes 0.1 wide across a unit square form the cross. setShape resizes the button to the
    // shape and keeps its proportions, with no drop shadow.
    shape.addLineSegment ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0.1f);
    shape.addLineSegment ({ 0.75f, 0.25f, 0.25f, 0.75f }, 0.1f);
    button->setShape (shape, true, true, false);

    return button;
}

void LookAndFeelOverlay::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                        int titleBarW, int titleBarH, juce::Button*, juce::Button*,
                                                        juce::Button* closeButton, bool)
{
    if (closeButton == nullptr)
        return;

    // size is 7/8 of the title-bar height and height is bar / 2.6. For a 32-pixel bar these are 28
    // and 12, and the button sits near the right edge, inset by a quarter of size plus a scaled
    // gap.
    const int size = titleBarH - titleBarH / 8;
    const int height = static_cast<int> (static_cast<float> (titleBarH) / 2.6f);

    closeButton->setBounds (titleBarX + titleBarW - size - size / 4 - scaledInt (scale, 3.5f),
                            titleBarY + height - 1, size, height);
}

//==============================================================================
LookAndFeelOverlayCheckbox::LookAndFeelOverlayCheckbox()
{
    // Applies the checkbox variant's derived table to this instance.
    applyColourTable (*this, getColourTable());
}

LookAndFeelOverlayCheckbox::~LookAndFeelOverlayCheckbox() = default;

const ColourTable& LookAndFeelOverlayCheckbox::getColourTable()
{
    // Built once: the base table with the listed entries removed, then the text-field changes
    // applied on top.
    static const ColourTable table = withChangedColours (withoutUnshownClasses (LookAndFeelOverlay::getColourTable()),
                                                         getTextFieldColourChanges());
    return table;
}

void LookAndFeelOverlayCheckbox::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                              float w, float h, bool ticked, bool, bool highlighted, bool down)
{
    // The tick box is a full control box moved three pixels down, and it receives the component's
    // enabled flag.
    drawControlBox (g, x, y + 3.0f, w, h, highlighted, down, component.isEnabled());

    if (! ticked)
        return;

    const float s = scale;
    // The glyph area reaches 10 scale units past the box on every side, then moves one pixel right
    // and two pixels up. At scale 1, a 15-pixel square box at (0, 0) gives an area at (-9, -9)
    // that is 35 by 35.
    const auto glyphArea = box (x - 10.0f * s + 1.0f, y + 3.0f - 10.0f * s - 2.0f, w + 20.0f * s, h + 20.0f * s);

    // A faint copy one pixel right of and below the black tick.
    g.setColour (juce::Colour (0x22000000));
    drawIconGlyph (g, checkMarkGlyph, 13.0f * s, glyphArea.translated (1.0f, 1.0f));

    g.setColour (juce::Colour (0xff000000));
    drawIconGlyph (g, checkMarkGlyph, 13.0f * s, glyphArea);
}

//==============================================================================
LookAndFeelOverlaySymbol::LookAndFeelOverlaySymbol() = default;
LookAndFeelOverlaySymbol::~LookAndFeelOverlaySymbol() = default;

void LookAndFeelOverlaySymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int indent = buttonTextIndent (h);
    const auto text = button.getButtonText();

    // Texts that isArrowGlyph accepts get a 10-unit font, and all other texts get 11.
    g.setFont (getIconFont ((isArrowGlyph (text) ? 10.0f : 11.0f) * scale));
    // The glyph is drawn in one pass without a white copy, and the pressed state is not used.
    g.setColour (getButtonTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    g.drawFittedText (text, 1, indent, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelOverlaySymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int indent = buttonTextIndent (h);
    // A pressed button's glyphs move down one pixel.
    const int d = down ? 1 : 0;
    const auto text = button.getButtonText();

    g.setFont (getIconFont (11.0f * scale));

    // The white copy is drawn at the indent and the coloured glyph one pixel above it. Both sit
    // one pixel lower than the text of LookAndFeelOverlay::drawButtonText.
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (text, 1, indent + d, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);

    g.setColour (getButtonTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    g.drawFittedText (text, 1, indent + d - 1, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);
}
