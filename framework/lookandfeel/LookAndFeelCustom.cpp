/*
 * The base custom look. Its constructor applies a fixed, shared colour table. Once the embedded
 * Regular typeface exists, it is given for every font. No component gets a drop shadower. The look
 * overrides drawing for buttons, toggles, popup menus and menu bars, combo boxes, labels, linear
 * and rotary sliders, slider text boxes and layout, and tab text. Sizes multiply the look's scale
 * member, and scaledInt turns scaled lengths into whole pixels. The combo fill and arrow, the
 * glass button body and the knob are separate helpers that subclasses, such as the combo-button
 * looks, reuse.
 */
#include "framework/lookandfeel/LookAndFeelCustom.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/IconTypeface.h"
#include "framework/lookandfeel/Palette.h"
#include "framework/lookandfeel/PopupMenuPainting.h"

namespace
{
    // Code points in the icon font, drawn through getIconFont for the toggle's tick and radio dot.
    constexpr juce::juce_wchar checkMarkGlyph = 0xf00c;
    constexpr juce::juce_wchar filledCircleGlyph = 0xf111;

    // Converts the knob's degree angles into the radians that the path calls take.
    constexpr float degreesToRadians = 0.017453292f;
    constexpr float sweepEnd = 2.4434609f;   // 140°: the knob sweeps -140° .. +140°

    juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float amount)
    {
        // Insets every side by amount and clamps the size at zero. For example, a 40 × 40 box
        // shrunk by 5 gives (x + 5, y + 5, 30, 30).
        return { r.getX() + amount, r.getY() + amount,
                 juce::jmax (0.0f, r.getWidth() - 2.0f * amount),
                 juce::jmax (0.0f, r.getHeight() - 2.0f * amount) };
    }

    void fillPieSegment (juce::Graphics& g, juce::Rectangle<float> box, float fromRadians, float toRadians,
                         float innerProportion)
    {
        juce::Path segment;
        // Angles are in radians, measured clockwise from twelve o'clock. The inner proportion
        // sizes the hole relative to the box: 0 gives a solid wedge, and values near 1 give a thin
        // arc.
        segment.addPieSegment (box, fromRadians, toRadians, innerProportion);
        g.fillPath (segment);
    }

    // A radial glow that is clear out to `clearUntil` of the radius and reaches `outerAlpha` at the
    // box's corners.
    juce::ColourGradient makeGlow (juce::Rectangle<float> box, juce::Colour colour, double clearUntil, float outerAlpha)
    {
        // The gradient's radius runs from the centre to the corner. On a square box the edge
        // midpoints therefore sit at about 0.71 of it, so a clear stop at 0.545 leaves most of the
        // inner area clear.
        juce::ColourGradient glow (colour.withMultipliedAlpha (0.0f), box.getCentre(),
                                   colour.withMultipliedAlpha (outerAlpha), box.getBottomRight(), true);
        glow.addColour (clearUntil, colour.withMultipliedAlpha (0.0f));
        return glow;
    }
}

LookAndFeelCustom::LookAndFeelCustom()
{
    applyColourTable (*this, getColourTable());
}

LookAndFeelCustom::~LookAndFeelCustom() = default;

const ColourTable& LookAndFeelCustom::getColourTable()
{
    // The derived values are stored as the recipes beside them gave them with the arithmetic
    // these colours were designed with; the framework's present HSB conversion gives 0xe67a8a99
    // for the text-off colour.
    static const ColourTable table {
        { 0x1000100, 0xff3d454c },                  // TextButton::buttonColourId: accent, saturation × 0.5, brightness × 0.3
        { 0x1000101, colourAccent.getARGB() },      // TextButton::buttonOnColourId
        { 0x1000103, 0xe6ffffff },                  // TextButton::textColourOnId: white, alpha × 0.9
        { 0x1000102, 0xe67a8999 },                  // TextButton::textColourOffId: accent, saturation × 0.5, brightness × 0.6, alpha × 0.9
        { 0x1006501, 0xffffffff },                  // ToggleButton::textColourId
        { 0x1000200, colourDark.getARGB() },        // TextEditor::backgroundColourId
        { 0x1000201, 0xffffffff },                  // TextEditor::textColourId
        { 0x1000202, 0xff606060 },                  // TextEditor::highlightColourId
        { 0x1000203, 0xffffffff },                  // TextEditor::highlightedTextColourId
        { 0x1000205, 0x00000000 },                  // TextEditor::outlineColourId
        { 0x1000206, colourAccentOpposite.getARGB() }, // TextEditor::focusedOutlineColourId
        { 0x1000207, 0x38000000 },                  // TextEditor::shadowColourId
        { 0x1000204, 0xffaaaaaa },                  // CaretComponent::caretColourId
        { 0x1000280, colourDark.getARGB() },        // Label::backgroundColourId
        { 0x1000281, 0xffffffff },                  // Label::textColourId
        { 0x1000282, 0x00000000 },                  // Label::outlineColourId
        { 0x1000284, 0xffffffff },                  // Label::textWhenEditingColourId
        { 0x1000300, 0x00000000 },                  // ScrollBar::backgroundColourId
        { 0x1000400, 0xff656565 },                  // ScrollBar::thumbColourId
        { 0x1000501, 0x4c000000 },                  // TreeView::linesColourId
        { 0x1000500, 0x00000000 },                  // TreeView::backgroundColourId
        { 0x1000502, 0x80ff0000 },                  // TreeView::dragAndDropIndicatorColourId
        { 0x1000700, 0xff36383a },                  // PopupMenu::backgroundColourId
        { 0x1000600, 0xfff0f0f0 },                  // PopupMenu::textColourId
        { 0x1000601, 0xfff0f0f0 },                  // PopupMenu::headerTextColourId
        { 0x1000800, 0xfff0f0f0 },                  // PopupMenu::highlightedTextColourId
        { 0x1000900, 0xff404245 },                  // PopupMenu::highlightedBackgroundColourId
        { 0x1000d00, 0xff3d454c },                  // ComboBox::buttonColourId: as TextButton::buttonColourId
        { 0x1000c00, 0xb2808080 },                  // ComboBox::outlineColourId
        { 0x1000a00, 0xffffffff },                  // ComboBox::textColourId
        { 0x1000b00, 0x45000000 },                  // ComboBox::backgroundColourId
        { 0x1000e00, 0x99ffffff },                  // ComboBox::arrowColourId
        { 0x100e401, 0xffffffff },                  // TextPropertyComponent::backgroundColourId
        { 0x100e402, 0xff000000 },                  // TextPropertyComponent::textColourId
        { 0x100e403, 0xb2808080 },                  // TextPropertyComponent::outlineColourId
        { 0x1002800, 0xffffffff },                  // ListBox::backgroundColourId
        { 0x1002810, 0xb2808080 },                  // ListBox::outlineColourId
        { 0x1002820, 0xff000000 },                  // ListBox::textColourId
        { 0x1001200, 0x00000000 },                  // Slider::backgroundColourId
        { 0x1001300, 0xffffffff },                  // Slider::thumbColourId
        { 0x1001310, 0x80404040 },                  // Slider::trackColourId
        { 0x1001311, 0xff4b8699 },                  // Slider::rotarySliderFillColourId
        { 0x1001312, 0x884b8699 },                  // Slider::rotarySliderOutlineColourId
        { 0x1001400, 0xffffffff },                  // Slider::textBoxTextColourId
        { 0x1001500, colourDark.getARGB() },        // Slider::textBoxBackgroundColourId
        { 0x1001600, 0xff606060 },                  // Slider::textBoxHighlightColourId
        { 0x1001700, 0xb2808080 },                  // Slider::textBoxOutlineColourId
        { 0x1005700, 0xff777777 },                  // ResizableWindow::backgroundColourId
        { 0x1001800, 0xffededed },                  // AlertWindow::backgroundColourId
        { 0x1001810, 0xff000000 },                  // AlertWindow::textColourId
        { 0x1001820, 0xff666666 },                  // AlertWindow::outlineColourId
        { 0x1001900, 0xffeeeeee },                  // ProgressBar::backgroundColourId
        { 0x1001a00, 0xffaaaaee },                  // ProgressBar::foregroundColourId
        { 0x1001b00, 0xffffffff },                  // TooltipWindow::backgroundColourId
        { 0x1001c00, 0xff000000 },                  // TooltipWindow::textColourId
        { 0x1001c10, 0x4c000000 },                  // TooltipWindow::outlineColourId
        { 0x1005800, 0x00000000 },                  // TabbedComponent::backgroundColourId
        { 0x1005801, 0xff777777 },                  // TabbedComponent::outlineColourId
        { 0x1005812, 0x80000000 },                  // TabbedButtonBar::tabOutlineColourId
        { 0x1005814, 0x90000000 },                  // TabbedButtonBar::frontOutlineColourId
        { 0x1003200, 0xfff6f8f9 },                  // Toolbar::backgroundColourId
        { 0x1003210, 0x4c000000 },                  // Toolbar::separatorColourId
        { 0x1003220, 0x4c0000ff },                  // Toolbar::buttonMouseOverBackgroundColourId
        { 0x1003230, 0x800000ff },                  // Toolbar::buttonMouseDownBackgroundColourId
        { 0x1003240, 0xff000000 },                  // Toolbar::labelTextColourId
        { 0x1003250, 0xffff0000 },                  // Toolbar::editingModeOutlineColourId
        { 0x1004010, 0xff000000 },                  // DrawableButton::textColourId
        { 0x1004013, 0xff000000 },                  // DrawableButton::textColourOnId
        { 0x1004011, 0x00000000 },                  // DrawableButton::backgroundColourId
        { 0x1004012, 0xaabbbbff },                  // DrawableButton::backgroundOnColourId
        { 0x1001f00, 0xcc1111ee },                  // HyperlinkButton::textColourId
        { 0x1005400, 0x66000000 },                  // GroupComponent::outlineColourId
        { 0x1005410, 0xff000000 },                  // GroupComponent::textColourId
        { 0x1000af0, 0xeeeeeebb },                  // BubbleComponent::backgroundColourId
        { 0x1000af1, 0x77000000 },                  // BubbleComponent::outlineColourId
        { 0x1000540, 0xff606060 },                  // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1000541, 0xff000000 },                  // DirectoryContentsDisplayComponent::textColourId
        { 0x1000440, 0x66dddddd },                  // LassoComponent::lassoFillColourId
        { 0x1000441, 0x99111111 },                  // LassoComponent::lassoOutlineColourId
        { 0x1005000, 0xffffffff },                  // MIDI keyboard: white note
        { 0x1005001, 0xff000000 },                  //   black note
        { 0x1005002, 0x66000000 },                  //   key separator line
        { 0x1005003, 0x80ffff00 },                  //   mouse-over key overlay
        { 0x1005004, 0xffb6b600 },                  //   key-down overlay
        { 0x1005005, 0xff000000 },                  //   text label
        { 0x1005006, 0xffd3d3d3 },                  //   up/down button background (older numbering)
        { 0x1005007, 0xff000000 },                  //   up/down button arrow (older numbering)
        { 0x1004500, 0xffffffff },                  // code editor: background
        { 0x1004502, 0xff606060 },                  //   highlight
        { 0x1004503, 0xff000000 },                  //   default text
        { 0x1004504, 0x44999999 },                  //   line-number background
        { 0x1004505, 0x44000000 },                  //   line-number text
        { 0x1007000, 0xffe5e5e5 },                  // colour selector: background
        { 0x1007001, 0xffffffff },                  //   label text
        { 0x100ad00, 0x00000000 },                  // key-mapping editor: background
        { 0x100ad01, 0xff000000 },                  //   text
        { 0x1004100, 0xffffffff },                  // FileSearchPathListComponent::backgroundColourId
        { 0x1000850, 0xff000000 },                  // FileChooserDialogBox::titleTextColourId
    };

    return table;
}

//==============================================================================
juce::Typeface::Ptr LookAndFeelCustom::getTypefaceForFont (const juce::Font& font)
{
    // Every font, whatever its style or name, gets the Regular typeface as soon as that typeface
    // is available.
    if (auto regular = EmbeddedFonts::getRegularTypeface())
        return regular;

    // Only while the font set is being made.
    return LookAndFeel_V4::getTypefaceForFont (font);
}

std::unique_ptr<juce::DropShadower> LookAndFeelCustom::createDropShadowerForComponent (juce::Component&)
{
    // Returns no shadower, so windows and menus drawn with this look get no drop shadow.
    return nullptr;
}

//==============================================================================
void LookAndFeelCustom::drawGlassButtonBody (juce::Graphics& g, juce::Button& button, bool highlighted, bool down,
                                             float faceCorner, float rimCorner)
{
    const float s = scale;
    const auto width = static_cast<float> (button.getWidth());
    const bool on = button.getToggleState();

    // The base colour depends on state. A toggled-on button uses the on colour, and a hovered
    // button uses the halfway point between the two. A disabled button always keeps the plain
    // button colour.
    auto c = button.findColour (juce::TextButton::buttonColourId);

    if (button.isEnabled())
    {
        if (on)
            c = button.findColour (juce::TextButton::buttonOnColourId);
        else if (highlighted)
            c = c.interpolatedWith (button.findColour (juce::TextButton::buttonOnColourId), 0.5f);
    }

    // Pressing moves the whole body one scaled pixel down.
    const float offset = down ? s : 0.0f;
    // The body height is the button height less 2 × scale, truncated to whole pixels and clamped
    // at zero. For example, 30 at scale 1.5 gives 27.
    const auto h = static_cast<float> (juce::jmax (0, static_cast<int> (static_cast<float> (button.getHeight()) - 2.0f * s)));

    juce::Path face;
    // The face is inset 0.9 × scale on every side and follows the pressed offset.
    face.addRoundedRectangle (0.9f * s, offset + 0.9f * s, juce::jmax (0.0f, width - 1.8f * s),
                              juce::jmax (0.0f, h - 1.8f * s), faceCorner * s);

    // Only a resting button gets a near-grey underlay (saturation × 0.1, half alpha) beneath the
    // translucent gradient.
    if (! on && ! highlighted)
    {
        g.setColour (c.withMultipliedSaturation (0.1f).withMultipliedAlpha (0.5f));
        g.fillPath (face);
    }

    // A vertical gradient from 35 % to 45 % of the colour's alpha, running from the top to the
    // bottom of the body.
    g.setGradientFill (juce::ColourGradient::vertical (c.withMultipliedAlpha (0.35f), 0.0f,
                                                       c.withMultipliedAlpha (0.45f), h));
    g.fillPath (face);

    juce::Path rim;
    rim.addRoundedRectangle (0.0f, offset, width, h, rimCorner * s);
    rim.addRoundedRectangle (1.2f * s, offset + 1.2f * s, juce::jmax (0.0f, width - 2.4f * s),
                             juce::jmax (0.0f, h - 2.4f * s), faceCorner * s);
    // Even-odd winding turns the overlap of the outer and inset rectangles into a hole, so only
    // the rim ring is filled.
    rim.setUsingNonZeroWinding (false);

    // The rim is brighter than the face: brightness × 1.9 at the top fading to × 1.4 at the
    // bottom, both at 45 % alpha.
    g.setGradientFill (juce::ColourGradient::vertical (c.withMultipliedBrightness (1.9f).withMultipliedAlpha (0.45f), 0.0f,
                                                       c.withMultipliedBrightness (1.4f).withMultipliedAlpha (0.45f), h));
    g.fillPath (rim);
}

void LookAndFeelCustom::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    // Face corners of 3 and rim corners of 4, each multiplied by the scale inside
    // drawGlassButtonBody.
    drawGlassButtonBody (g, button, highlighted, down, 3.0f, 4.0f);
}

void LookAndFeelCustom::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const float s = scale;
    const int width = button.getWidth();
    // The text box is 4.5 × scale shorter than the button. Pressed text sits about one scaled
    // pixel lower than resting text, following the body's offset.
    const int textHeight = button.getHeight() - scaledInt (s, 4.5f);
    const int offset = down ? scaledInt (s, 2.5f) : scaledInt (s, 1.5f);
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();
    const auto text = button.getButtonText();

    g.setFont (EmbeddedFonts::getBoldFont (15.0f * s));

    // A shadow is drawn first, one pixel right and down. It is darker while the button is on or
    // pressed, or hovered while enabled.
    const bool strongShadow = on || down || (highlighted && enabled);
    g.setColour (colourBlack.withAlpha (static_cast<juce::uint8> (strongShadow ? 0x4c : 0x26)));
    // Up to two lines, centred, in the same box as the text.
    g.drawFittedText (text, 1, offset + 1, width, textHeight, juce::Justification::centred, 2);

    const auto off = button.findColour (juce::TextButton::textColourOffId);
    auto colour = off;

    // A disabled button keeps the off colour whatever its state. Hover mixes 70 % of the way from
    // the off colour to the on colour.
    if (enabled && on)
        colour = button.findColour (juce::TextButton::textColourOnId);
    else if (enabled && highlighted)
        colour = off.interpolatedWith (button.findColour (juce::TextButton::textColourOnId), 0.7f);

    g.setColour (colour);
    g.drawFittedText (text, 0, offset, width, textHeight, juce::Justification::centred, 2);
}

void LookAndFeelCustom::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    const float s = scale;
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The box is 18 × scale square. top centres it vertically using a scaled 18.5 rounded to whole
    // pixels.
    const float box = 18.0f * s;
    const int top = (height - scaledInt (s, 18.5f)) / 2;
    const int textIndent = scaledInt (s, 24.5f);
    // Any radio-group id marks the button as a radio, which gets a round box and a dot instead of
    // a tick.
    const bool radio = button.getRadioGroupId() > 0;

    auto boxColour = button.findColour (juce::TextButton::buttonColourId);

    if (down)
        boxColour = boxColour.darker (0.2f);

    g.setColour (boxColour.withAlpha (static_cast<juce::uint8> (0x66)));
    // The box is inset one scaled pixel and drawn in the button colour at alpha 0x66, darkened
    // while pressed. A radio's corner of half the height is limited by the path to half the box
    // side, which makes the box a circle.
    g.fillRoundedRectangle (s, static_cast<float> (top) + s, juce::jmax (0.0f, box - 2.0f * s),
                            juce::jmax (0.0f, box - 2.0f * s),
                            radio ? static_cast<float> (height / 2) : 4.0f * s);

    auto textColour = button.findColour (juce::ToggleButton::textColourId);

    // When disabled, the text, the tick and the dot all drop to 30 % of their alpha, since they
    // share this colour.
    if (! button.isEnabled())
        textColour = textColour.withMultipliedAlpha (0.3f);

    g.setColour (textColour);

    if (button.getToggleState())
    {
        // The glyph size comes from the button's height, not the box: 0.28 of it for the dot and
        // 0.42 for the tick. The glyph is centred in the box's square.
        g.setFont (getIconFont (static_cast<float> (height) * (radio ? 0.28f : 0.42f)));
        g.drawFittedText (juce::String::charToString (radio ? filledCircleGlyph : checkMarkGlyph),
                          0, top, static_cast<int> (box), static_cast<int> (box), juce::Justification::centred, 1);
    }

    // The text starts 24.5 × scale in, to the right of the box, on one line, and shares the box's
    // vertical margin.
    if (button.getButtonText().isNotEmpty())
    {
        g.setFont (EmbeddedFonts::getSemiBoldFont (16.0f * s));
        g.drawFittedText (button.getButtonText(), textIndent, top, width - textIndent - 1,
                          height - 2 * top - scaledInt (s, 2.5f), juce::Justification::centredLeft, 1);
    }
}

// Left empty, so nothing is drawn by this method; drawToggleButton paints its own box.
void LookAndFeelCustom::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float,
                                     bool, bool, bool, bool)
{
}

// No outline for any text editor drawn with this look.
void LookAndFeelCustom::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

//==============================================================================
void LookAndFeelCustom::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill is followed by a faint black 1-px frame. Faint white lines then go along the top
    // and the left edge as a highlight.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);

    g.setColour (colourBlack.withAlpha (static_cast<juce::uint8> (0x33)));
    g.drawRect (0, 0, width, height, 1);

    g.setColour (colourWhite.withAlpha (static_cast<juce::uint8> (0x19)));
    g.drawLine (0.0f, 0.0f, static_cast<float> (width), 0.0f);
    g.drawLine (0.0f, 1.0f, 0.0f, static_cast<float> (height - 1));
}

void LookAndFeelCustom::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent& menuBar)
{
    // Uses the bar component's own popup background colour, so the bar matches the menus unless
    // the bar sets a colour of its own.
    g.fillAll (menuBar.findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelCustom::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                           const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // The line is 5 px in from each side and sits at the rounded middle. For example, a 9-px
        // slot drops 4 px and fills row 4.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f));

        // Drawn in the menu text colour at 30 % alpha.
        g.setColour (withAlphaFromFloat (findColour (juce::PopupMenu::textColourId), 0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A given text colour is kept on the highlight too.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // One pixel in on every side, so a highlight leaves a gap between neighbouring items.
    auto r = area.reduced (1);

    // An inactive item is drawn at half alpha and gets no highlight, even when hovered.
    if (! isActive)
    {
        g.setColour (colour.withMultipliedAlpha (0.5f));
    }
    else
    {
        if (isHighlighted)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
        }

        g.setColour (colour);
    }

    // Side padding is 5 px, or a twentieth of the item width when that is smaller. For example, an
    // 80-px item gets 4.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // r is already one pixel smaller on each side. For example, a 24-px item leaves r 22 high and
    // caps the font at about 16.9, so 16 × scale at scale 1 is kept.
    const auto maxFontHeight = static_cast<float> (r.getHeight()) / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is as wide as the capped font height. It is taken whether or not an icon or
    // a tick is drawn.
    const auto iconColumn = r.removeFromLeft (juce::roundToInt (maxFontHeight));
    const int margin = scaledInt (scale, 2.5f);
    // The icon area's x is fixed at 6. The scaled margin is trimmed from its top, its bottom and
    // the column's width, with results clamped at zero.
    const juce::Rectangle<float> iconArea (6.0f, static_cast<float> (r.getY() + margin),
                                           static_cast<float> (juce::jmax (0, iconColumn.getWidth() - 2 * margin)),
                                           static_cast<float> (juce::jmax (0, r.getHeight() - 2 * margin)));

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // With an icon, a further half font height is taken as a gap before the text. A tick gets
        // no extra gap.
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = LookAndFeel_V4::getTickShape (1.0f);
        // The tick is fitted, keeping its aspect, into the icon area narrowed by a fifth of its
        // width on each side.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the uncapped font, and its strip is cut from the right of r. It
        // points right and is 0.6 of its height wide.
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (r.removeFromRight (static_cast<int> (arrowHeight)).getX());
        const auto centreY = static_cast<float> (r.getCentreY());

        juce::Path arrow;
        arrow.startNewSubPath (x, centreY - arrowHeight * 0.5f);
        arrow.lineTo (x + arrowHeight * 0.6f, centreY);
        arrow.lineTo (x, centreY + arrowHeight * 0.5f);

        // Stroked 2 px wide with mitred corners and flat ends.
        g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A further 3-px gap on the right before the text is fitted on one line.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
        drawMenuShortcut (g, font, shortcutKeyText, r);
}

juce::Font LookAndFeelCustom::getPopupMenuFont()
{
    // The same SemiBold 16 × scale face used for labels, combo text and slider text boxes.
    return EmbeddedFonts::getSemiBoldFont (16.0f * scale);
}

void LookAndFeelCustom::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A separator is about 50 × scale wide and half the standard height, or about 10 × scale
        // when none is given.
        idealWidth = scaledInt (scale, 50.5f);
        idealHeight = standardMenuItemHeight >= 1 ? standardMenuItemHeight / 2 : scaledInt (scale, 10.5f);
        return;
    }

    // Measured in a larger face than the one drawn, which leaves room around the text.
    const auto font = EmbeddedFonts::getBoldFont (17.0f * scale);
    // The height is 1.5 times the measuring font's height, and the width adds one such height on
    // each side. At scale 1 the height is 26 (25.5 rounded), so text 70 px wide gives 122.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelCustom::fillComboBoxBackground (juce::Graphics& g, juce::Component& component, int width, int height)
{
    // Takes any component because the combo-style buttons also use it. The fill leaves 1.5 px
    // clear at top and bottom, with corners of 3 × scale.
    g.setColour (component.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 1.5f, static_cast<float> (juce::jmax (0, width)),
                            juce::jmax (0.0f, static_cast<float> (height) - 3.0f), 3.0f * scale);
}

void LookAndFeelCustom::drawComboArrow (juce::Graphics& g, juce::Component& component, int width, int height)
{
    const float s = scale;
    const auto w = static_cast<float> (width);
    // A downward triangle 6 × scale wide and 5 × scale tall, its right point 6 × scale from the
    // right edge. For example, width 100 and height 30 at scale 1 give points (88, 13), (94, 13)
    // and (91, 18).
    const float top = (static_cast<float> (height) - 4.0f * s) * 0.5f;

    juce::Path arrow;
    arrow.addTriangle (w - 12.0f * s, top, w - 6.0f * s, top, w - 9.0f * s, top + 5.0f * s);

    // Drawn in the combo text colour at half its alpha.
    g.setColour (component.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (0.5f));
    g.fillPath (arrow);
}

void LookAndFeelCustom::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    // A disabled box is drawn at 0.3 opacity through the layer, which covers both the fill and the
    // arrow.
    const ScopedOpacityLayer dimmed (g, 0.3f, ! box.isEnabled());
    fillComboBoxBackground (g, box, width, height);
    drawComboArrow (g, box, width, height);
}

juce::Font LookAndFeelCustom::getComboBoxFont (juce::ComboBox&)
{
    return EmbeddedFonts::getSemiBoldFont (16.0f * scale);
}

void LookAndFeelCustom::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is 3.5 × scale in and leaves 16.5 × scale on the right for the arrow. It is 2.5 ×
    // scale shorter than the box.
    label.setBounds (scaledInt (scale, 3.5f), 0, box.getWidth() - scaledInt (scale, 16.5f),
                     box.getHeight() - scaledInt (scale, 2.5f));
    label.setFont (EmbeddedFonts::getSemiBoldFont (16.0f * scale));
    label.setJustificationType (box.getJustificationType());
}

//==============================================================================
void LookAndFeelCustom::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const float s = scale;
    const int width = label.getWidth();
    const int height = label.getHeight();
    // A disabled label's text is drawn at 30 % of its alpha.
    const float alpha = label.isEnabled() ? 1.0f : 0.3f;
    int textHeight = height;

    // Only an editable label gets the rounded background, and its text area then loses one pixel
    // of height.
    if (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick())
    {
        g.setColour (label.findColour (juce::Label::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 1.5f * s, static_cast<float> (juce::jmax (0, width)),
                                juce::jmax (0.0f, static_cast<float> (height) - 3.0f * s), 3.0f * s);
        textHeight = height - 1;
    }

    // The label's own font is not used: every label of this look is SemiBold.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (EmbeddedFonts::getSemiBoldFont (16.0f * s));
    // Side padding of 4.5 × scale and one line. Text may be squeezed to 0.8 of its width before it
    // is cut short.
    g.drawFittedText (label.getText(), scaledInt (s, 4.5f), 0, width - scaledInt (s, 8.5f), textHeight,
                      label.getJustificationType(), 1, 0.8f);
}

juce::Font LookAndFeelCustom::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
void LookAndFeelCustom::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A bar slider is covered by its own text box.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return;

    // Layered in order: the slider background, then the track, then the thumb on top.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // Called directly, so a subclass's overrides of these two do not change this slider.
    LookAndFeel_V3::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
    // The older thumb is drawn over the newer track and takes the same position arguments.
    LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                           style, slider);
}

int LookAndFeelCustom::getSliderThumbRadius (juce::Slider&)
{
    // The same 8.5 × scale that getSliderLayout uses to indent linear tracks.
    return scaledInt (scale, 8.5f);
}

void LookAndFeelCustom::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float, float, float, juce::Slider& slider)
{
    // The passed position and angles are not used. drawKnob reads the value from the slider and
    // always draws the arc from the minimum.
    drawKnob (g, x, y, width, height, slider, arcFromMinimum);
}

juce::Label* LookAndFeelCustom::createSliderTextBox (juce::Slider& slider)
{
    // Only the horizontal bar counts here, so a vertical bar gets the opaque box background.
    const bool linearBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto labelText = slider.findColour (juce::Label::textColourId);
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto boxOutline = slider.findColour (juce::Slider::textBoxOutlineColourId);

    // Returned as a raw pointer; the slider takes ownership of its text box.
    auto* box = new juce::Label();
    box->setFont (EmbeddedFonts::getSemiBoldFont (16.0f * scale));
    box->setJustificationType (juce::Justification::centred);

    box->setColour (juce::Label::textColourId, labelText);
    box->setColour (juce::Label::textWhenEditingColourId, labelText);
    box->setColour (juce::Label::backgroundWhenEditingColourId, colourDark);
    // Over a bar, the box is transparent so the bar shows through. While editing, the editor uses
    // the box colour at 70 %.
    box->setColour (juce::Label::backgroundColourId, linearBar ? juce::Colours::transparentBlack : boxBackground);
    box->setColour (juce::Label::outlineColourId, boxOutline);
    box->setColour (juce::TextEditor::outlineColourId, boxOutline);
    box->setColour (juce::TextEditor::textColourId, colourWhite);
    box->setColour (juce::TextEditor::highlightedTextColourId, colourWhite);
    box->setColour (juce::TextEditor::backgroundColourId, withAlphaFromFloat (boxBackground, linearBar ? 0.7f : 1.0f));

    // A default size only; getSliderLayout sets the box's real bounds.
    box->setSize (scaledInt (scale, 64.5f), scaledInt (scale, 20.5f));
    return box;
}

juce::Slider::SliderLayout LookAndFeelCustom::getSliderLayout (juce::Slider& slider)
{
    using Slider = juce::Slider;

    const int width = slider.getWidth();
    const int height = slider.getHeight();
    const auto position = slider.getTextBoxPosition();
    const auto style = slider.getSliderStyle();
    const bool sideways = position == Slider::TextBoxLeft || position == Slider::TextBoxRight;
    const bool bar = style == Slider::LinearBar || style == Slider::LinearBarVertical;

    // The requested width, limited to the slider width (less 30 when the box sits beside the
    // slider), floored at 0 and capped at about 64 × scale. For example, a request of 80 in a
    // 200-wide slider at scale 1 gives the cap.
    const int boxWidth = juce::jmin (juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), sideways ? width - 30 : width)),
                                     scaledInt (scale, 64.5f));
    // The requested height, limited to the slider height (less 15 when the box is above or below),
    // floored at 0.
    const int boxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), sideways ? height : height - 15));

    Slider::SliderLayout layout;

    if (position != Slider::NoTextBox)
    {
        if (bar)
        {
            // A bar's text box covers the whole slider, so the value reads over the bar.
            layout.textBoxBounds = { 0, 0, width, height };
        }
        else
        {
            // 59 % of the way down: a box below a knob sits under the knob's caption.
            const int top = static_cast<int> (static_cast<float> (height - boxHeight) * 0.59f);

            // Boxes on the left, on the right and below share top, which is 59 % of the spare
            // height. For example, a 20-px box in 100 px gives 47. A box above sits at 0.
            switch (position)
            {
                case Slider::TextBoxLeft:  layout.textBoxBounds = { 0, top, boxWidth, boxHeight }; break;
                case Slider::TextBoxRight: layout.textBoxBounds = { width - boxWidth, top, boxWidth, boxHeight }; break;
                case Slider::TextBoxAbove: layout.textBoxBounds = { (width - boxWidth) / 2, 0, boxWidth, boxHeight }; break;
                // Centred horizontally and placed at top, so this box lies inside the slider area.
                case Slider::TextBoxBelow: layout.textBoxBounds = { (width - boxWidth) / 2, top, boxWidth, boxHeight }; break;
                case Slider::NoTextBox:
                default: break;
            }
        }
    }

    // Starts as the whole component; the strip for a side or top box is removed from it next.
    layout.sliderBounds = { 0, 0, width, height };

    if (bar)
    {
        // A bar draws inside a 1-px border on every side.
        layout.sliderBounds = { 1, 1, width - 2, height - 2 };
    }
    else
    {
        // A box below overlaps the slider area instead of taking a strip of it.
        if (position == Slider::TextBoxLeft)
            layout.sliderBounds.removeFromLeft (boxWidth);
        else if (position == Slider::TextBoxRight)
            layout.sliderBounds.removeFromRight (boxWidth);
        else if (position == Slider::TextBoxAbove)
            layout.sliderBounds.removeFromTop (boxHeight);

        // Linear tracks are indented 8.5 × scale along their length only. Rotary, bar and button
        // styles keep the full area.
        const int indent = scaledInt (scale, 8.5f);

        if (style == Slider::LinearHorizontal || style == Slider::TwoValueHorizontal || style == Slider::ThreeValueHorizontal)
            layout.sliderBounds = layout.sliderBounds.reduced (indent, 0);
        else if (style == Slider::LinearVertical || style == Slider::TwoValueVertical || style == Slider::ThreeValueVertical)
            layout.sliderBounds = layout.sliderBounds.reduced (0, indent);
    }

    // Removing strips and indents can leave a negative size, so the size is floored at zero except
    // for rotary and button styles.
    if (! slider.isRotary() && style != Slider::IncDecButtons)
        layout.sliderBounds.setSize (juce::jmax (0, layout.sliderBounds.getWidth()),
                                     juce::jmax (0, layout.sliderBounds.getHeight()));

    return layout;
}

//==============================================================================
void LookAndFeelCustom::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    // The text runs along the tab. For a vertical bar that is the area's height, so length and
    // depth are swapped.
    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();

    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    // Made here rather than asked of getTabButtonFont.
    juce::Font font (depth * 0.6f);
    // Underlined only while the tab button itself has focus; false excludes focus held by a child.
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform transform;

    // Left tabs turn the text a quarter turn anticlockwise about the area's bottom-left, and right
    // tabs clockwise about its top-right. Either way the text then runs along the tab. Top and
    // bottom tabs only move to the area's corner.
    switch (button.getTabbedButtonBar().getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    juce::Colour colour;

    // The colour is chosen in order: the front text colour for the front tab, then the tab text
    // colour. Each is used when set on the button or on this look; otherwise the colour
    // contrasting with the tab background is used.
    if (button.isFrontTab() && (button.isColourSpecified (juce::TabbedButtonBar::frontTextColourId)
                                || isColourSpecified (juce::TabbedButtonBar::frontTextColourId)))
        colour = findColour (juce::TabbedButtonBar::frontTextColourId);
    else if (button.isColourSpecified (juce::TabbedButtonBar::tabTextColourId)
             || isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
        colour = findColour (juce::TabbedButtonBar::tabTextColourId);
    else
        colour = button.getTabBackgroundColour().contrasting();

    // Full alpha while hovered or pressed, 0.8 at rest, and 0.3 when disabled.
    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (font);
    g.addTransform (transform);
    // One line is allowed per 12 px of depth, with at least one. For example, a depth of 30 allows
    // 2.
    g.drawFittedText (button.getButtonText().trim(), 0, 0, static_cast<int> (length), static_cast<int> (depth),
                      juce::Justification::centred, juce::jmax (1, static_cast<int> (depth) / 12));
}

//==============================================================================
void LookAndFeelCustom::drawRingHighlight (juce::Graphics& g, juce::Rectangle<float> rect, float thickness, float extent)
{
    // Returns for an empty or inverted rect, whose width would also divide below.
    if (rect.getWidth() <= 0.0f)
        return;

    juce::Path ring;
    // A full circle with a hole, leaving a ring thickness wide. For example, width 80 and
    // thickness 3 give an inner proportion of 0.925.
    ring.addPieSegment (rect, 0.0f, 6.2831855f, 1.0f - 2.0f * thickness / rect.getWidth());

    // In the context's coordinates: the fade starts at the top of the drawing area.
    const float centreX = rect.getWidth() * 0.5f;
    // Fades from faint white to fainter white between y 0 and extent × the ring's width.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x28ffffff), centreX, 0.0f,
                                             juce::Colour (0x05ffffff), centreX, rect.getWidth() * extent, false));
    g.fillPath (ring);
}

void LookAndFeelCustom::drawKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, int arcMode)
{
    const float s = scale;
    const int margin = scaledInt (s, 4.5f);

    // Every size below is proportional to the width and to the reduced width: a knob with no
    // room inside its margin has nothing to draw.
    if (width <= 2 * margin)
        return;

    // Only the height needs clamping; the test above guarantees a positive width.
    const int knobWidth = width - 2 * margin;
    const int knobHeight = juce::jmax (0, height - 2 * margin);
    const juce::Rectangle<float> knob (static_cast<float> (x + margin), static_cast<float> (y + margin),
                                       static_cast<float> (knobWidth), static_cast<float> (knobHeight));
    const auto w = knob.getWidth();

    // sizeFactor grows as the knob shrinks: 1 at 100 px wide and scale 1, and 2 at 50 px.
    // Multiplying it by the width keeps the insets below close to a fixed pixel size.
    const float sizeFactor = (100.0f / static_cast<float> (width)) * s;
    const float f = 0.64f * sizeFactor;
    // Hole proportions for the track and glow rings. At sizeFactor 1 the track is 7 % of the
    // radius thick and the glow ring 5 %.
    const float trackInner = 1.0f - 0.07f * sizeFactor;
    const float glowInner = 1.0f - 0.05f * sizeFactor;

    // Fill draws the pointer, outline the value arc, track the full sweep, and thumb the caption.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto outline = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const auto caption = slider.findColour (juce::Slider::thumbColourId);

    // Disc, lit from the top.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x1a80848a), knob.getX(), knob.getY() + 0.65f * knob.getHeight(),
                                             juce::Colour (0x4c80848a), knob.getX(), knob.getY(), false));
    // The disc is inset 0.08 × f × w. Its gradient brightens from 65 % of the height up to the top
    // edge.
    g.fillEllipse (shrunk (knob, 0.08f * f * w));

    // Two faint rings just inside the disc's edge, 3 and 1 px thick, fading out at different
    // depths.
    drawRingHighlight (g, shrunk (knob, 0.085f * f * w), 3.0f, 0.65f);
    drawRingHighlight (g, shrunk (knob, 0.11f * f * w), 1.0f, 0.95f);

    g.setColour (track);
    // The full track from −140° to +140° around the top.
    fillPieSegment (g, knob, -sweepEnd, sweepEnd, trackInner);

    // The pointer keeps the same arc length at every size: about 2.8 × s pixels each side.
    const auto value = static_cast<float> (slider.getValue());
    // Maps a value in 0..1 to degrees, so 0 gives −140°, 0.5 gives 0° (straight up) and 1 gives
    // +140°.
    const float theta = value * 280.0f - 140.0f;
    // The half-width in degrees shrinks as the knob grows. For example, w = 80 at scale 1 gives
    // 4°, which is about 2.8 px at a 40-px radius.
    const float halfWidth = 4.0f * 80.0f * s / w;
    // Both ends are clamped to the sweep, so at either extreme the pointer is cut to half its
    // width.
    const float pointerStart = juce::jmax (-140.0f, theta - halfWidth) * degreesToRadians;
    const float pointerEnd = juce::jmin (140.0f, theta + halfWidth) * degreesToRadians;

    float arcStart = 0.0f;
    float arcEnd = 0.0f;

    // Sets the value arc. For the minimum mode it runs from the minimum to the pointer's start,
    // and for the maximum mode from the maximum to the pointer's end. For the centre mode it runs
    // from the top to the pointer's nearer edge.
    switch (arcMode)
    {
        case arcFromMinimum:
            arcStart = -sweepEnd;
            arcEnd = pointerStart;
            break;
        case arcFromMaximum:
            arcStart = sweepEnd;
            arcEnd = pointerEnd;
            break;
        case arcFromCentre:
            // No arc while the pointer covers the top.
            if (! (pointerStart < 0.0f && pointerEnd > 0.0f))
                arcEnd = pointerEnd < 0.0f ? pointerEnd : pointerStart;
            break;
        default:
            break;
    }

    // Equal ends mean no arc. For example, with arcFromCentre and the pointer over the top, both
    // ends stay 0.
    const bool hasArc = arcStart != arcEnd;

    if (hasArc)
    {
        g.setColour (outline);
        fillPieSegment (g, knob, arcStart, arcEnd, trackInner);
    }

    // The glow inset is truncated to whole pixels before the box is shrunk.
    const auto glowInset = static_cast<float> (static_cast<int> (0.1f * f * w));
    const auto glowBox = shrunk (knob, glowInset);

    if (hasArc)
    {
        // The arc's glow on the thinner glow ring stays clear near the middle and strengthens
        // toward the corners.
        g.setGradientFill (makeGlow (glowBox, outline, 0.545, 0.72f));
        fillPieSegment (g, glowBox, arcStart, arcEnd, glowInner);
    }

    g.setColour (fill);
    // Drawn after the arc, so the pointer covers the arc's end.
    fillPieSegment (g, knob, pointerStart, pointerEnd, trackInner);

    g.setGradientFill (makeGlow (glowBox, fill, 0.538, 0.9f));
    fillPieSegment (g, glowBox, pointerStart, pointerEnd, glowInner);

    // A thin highlight ring over everything, at the knob's outer edge.
    drawRingHighlight (g, knob, 0.8f * s, 0.65f);

    // The caption sits just above the centre, over the value box laid out below it. Its offset
    // is already scaled and is scaled once more, as the knobs were designed.
    const auto name = slider.getName();
    // A name containing a carriage return or a line feed is raised a further 24.5 × scale.
    int offset = scaledInt (s, -7.5f);

    if (name.containsAnyOf ("\r\n"))
        offset += scaledInt (s, -24.5f);

    g.setColour (caption);
    g.setFont (EmbeddedFonts::getBoldFont (17.0f * s));
    // The text is centred horizontally on the knob. The baseline is the knob's centre plus the
    // offset multiplied by the scale once more.
    g.drawSingleLineText (name, x + margin + knobWidth / 2,
                          y + margin + knobHeight / 2 + static_cast<int> ((static_cast<float> (offset) + 0.5f) * s),
                          juce::Justification::horizontallyCentred);
}
