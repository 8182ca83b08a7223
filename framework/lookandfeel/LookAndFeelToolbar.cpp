/*
 * Dark-grey toolbar look, plus three variants: AB and BA draw a two-letter state toggle, and
 * Symbol draws icon-font glyphs. The constructor applies a table built from the overlay look's
 * colours with 27 ids changed. Buttons, toggles and combo boxes share drawButtonBody, which stacks
 * three gradient-filled rounded rectangles. Texts go through drawShadowedButtonText, or draw a
 * dark pass first. Sizes follow the look's scale. drawComboBox writes the look's
 * PopupMenu::backgroundColourId on every paint, and drawPopupMenuBackground reads it back, so a
 * menu takes the colour of the box last painted.
 */
#include "framework/lookandfeel/LookAndFeelToolbar.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/IconTypeface.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/PopupMenuPainting.h"

namespace
{
    float enabledAlpha (const juce::Component& component)
    {
        // Disabled components draw their texts and glyphs at half opacity.
        return component.isEnabled() ? 1.0f : 0.5f;
    }

    juce::ColourGradient vertical (juce::Colour top, float y1, juce::Colour bottom, float y2)
    {
        // Both points sit at x 0, so only y sets the colour. The gradient is linear, not radial.
        return { top, 0.0f, y1, bottom, 0.0f, y2, false };
    }
}

LookAndFeelToolbar::LookAndFeelToolbar()
{
    applyColourTable (*this, getColourTable());
}

LookAndFeelToolbar::~LookAndFeelToolbar() = default;

const ColourTable& LookAndFeelToolbar::getColourTable()
{
    // The table is built once on the first call and shared by every instance and variant. The
    // changes give white texts on mid-grey 0xff666666 bodies.
    static const ColourTable table = withChangedColours (LookAndFeelOverlay::getColourTable(), {
        { 0x1000100, 0xff666666 },      // TextButton::buttonColourId
        { 0x1000101, 0xffffffff },      // TextButton::buttonOnColourId
        { 0x1000103, 0xffffffff },      // TextButton::textColourOnId
        { 0x1000102, 0xffffffff },      // TextButton::textColourOffId
        { 0x1006501, 0xffffffff },      // ToggleButton::textColourId
        { 0x1000200, 0xffffffff },      // TextEditor::backgroundColourId
        { 0x1000201, 0xff000000 },      // TextEditor::textColourId
        { 0x1000202, 0xff000000 },      // TextEditor::highlightColourId
        { 0x1000203, 0xffffffff },      // TextEditor::highlightedTextColourId
        { 0x1000206, 0xff666666 },      // TextEditor::focusedOutlineColourId
        { 0x1000207, 0x38000000 },      // TextEditor::shadowColourId
        { 0x1000281, 0xffffffff },      // Label::textColourId
        { 0x1000400, 0xffffffff },      // ScrollBar::thumbColourId
        { 0x1000700, 0xff323232 },      // PopupMenu::backgroundColourId
        { 0x1000c00, 0x99808080 },      // ComboBox::outlineColourId
        { 0x100e403, 0x99808080 },      // TextPropertyComponent::outlineColourId
        { 0x1002810, 0x99808080 },      // ListBox::outlineColourId
        { 0x1001300, 0xff666666 },      // Slider::thumbColourId
        { 0x1001310, 0x7fffffff },      // Slider::trackColourId
        { 0x1001312, 0x66000000 },      // Slider::rotarySliderOutlineColourId
        { 0x1001600, 0xff000000 },      // Slider::textBoxHighlightColourId
        { 0x1001700, 0x99808080 },      // Slider::textBoxOutlineColourId
        { 0x1001810, 0xff000000 },      // AlertWindow::textColourId
        { 0x1001820, 0xff666666 },      // AlertWindow::outlineColourId
        { 0x1003210, 0x20000000 },      // Toolbar::separatorColourId
        { 0x1000540, 0xff000000 },      // DirectoryContentsDisplayComponent::highlightColourId
        { 0x1004502, 0xff000000 },      // code editor: highlight
    });

    return table;
}

juce::Typeface::Ptr LookAndFeelToolbar::getTypefaceForFont (const juce::Font&)
{
    // Every font request, of any style, maps to the Regular typeface.
    return EmbeddedFonts::getRegularTypeface();
}

juce::Font LookAndFeelToolbar::getBaseFont()
{
    // The size is unscaled; getScaledBaseFont applies the scale.
    return EmbeddedFonts::getRegularFont (14.0f);
}

juce::Font LookAndFeelToolbar::getScaledBaseFont()
{
    auto font = getBaseFont();
    // A scale of 1.5 turns the 14-point base into 21.
    return font.withHeight (font.getHeight() * scale);
}

//==============================================================================
void LookAndFeelToolbar::drawButtonBody (juce::Graphics& g, float x, float y, float width, float height,
                                         bool pressed, bool enabled, juce::Colour base)
{
    // Rim, edge and face shades, top and bottom of each.
    juce::Colour shades[] { base.withMultipliedBrightness (0.52f), base.withMultipliedBrightness (0.34f),
                            base,                                  base.withMultipliedBrightness (0.70f),
                            base.withMultipliedBrightness (0.64f), base.withMultipliedBrightness (0.36f) };

    // Pressing darkens all six shades to 70%. For example, the 0xff666666 base has brightness 0.4,
    // and its face top becomes 0.28.
    if (pressed)
        for (auto& shade : shades)
            shade = shade.withMultipliedBrightness (0.7f);

    if (! enabled)
    {
        shades[0] = shades[0].withMultipliedAlpha (0.5f);

        // The loop starts at 1. A disabled rim is only faded, while the five inner shades drop to
        // half brightness.
        for (int i = 1; i < 6; ++i)
            shades[i] = shades[i].withMultipliedBrightness (0.5f);
    }

    // The corner radius grows with the scale, while the insets below stay at whole pixels.
    const float corner = 3.0f * scale;

    // The three layers are painted back to front, and each later, smaller fill covers the one
    // before it. This rim layer is the tallest, so its dark bottom edge shows below the others.
    g.setGradientFill (vertical (shades[0], 1.0f, shades[1], height - 1.0f));
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, width - 2.0f, height - 1.0f, corner);

    g.setGradientFill (vertical (shades[2], 1.0f, shades[3], height - 3.0f));
    // This edge layer is 2 pixels narrower and 1 pixel shorter than the rim, leaving the rim
    // visible to the right and below.
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, width - 4.0f, height - 2.0f, corner);

    g.setGradientFill (vertical (shades[4], 2.0f, shades[5], height - 3.0f));
    // This face layer is inset 2 pixels at the top-left. It uses the last two shades, so the first
    // edge layer shows as a lighter rim above and to the left.
    g.fillRoundedRectangle (x + 2.0f, y + 2.0f, width - 4.0f, height - 3.0f, corner);
}

void LookAndFeelToolbar::drawShadowedButtonText (juce::Graphics& g, juce::Button& button, const juce::Font& font,
                                                 juce::Colour shadow)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int indent = buttonTextIndent (h);
    const auto text = button.getButtonText();

    g.setFont (font);
    g.setColour (shadow);
    // The shadow sits 1 pixel right of and 1 pixel below the text. The shadow colour is not dimmed
    // when the button is disabled.
    g.drawFittedText (text, 2, indent + 1, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);

    // The colour comes from getButtonTextColour, with its alpha halved when the button is
    // disabled.
    g.setColour (getButtonTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    g.drawFittedText (text, 1, indent, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelToolbar::drawStateLetters (juce::Graphics& g, juce::Button& button, bool down, bool stateA)
{
    // Only the held state presses the body. The toggle state is not read here.
    drawButtonBody (g, 0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                    down, button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));

    const int w = button.getWidth();
    const int h = button.getHeight();
    const int indent = buttonTextIndent (h);
    // Each letter is shifted t scaled pixels to the left or right of the centre of the full-width
    // text box.
    const int t = scaledInt (scale, 5.5f);
    const float alpha = enabledAlpha (button);

    const juce::Colour shadow (0x55000000);
    const auto bright = juce::Colour (0xffffffff).withMultipliedAlpha (alpha);
    // The dim letter is white at alpha 127 when enabled, and about half that when disabled. The
    // bright letter is opaque white times the enabled alpha.
    const auto dim = juce::Colour (0xffffffff).withAlpha (static_cast<juce::uint8> (juce::roundToInt (127.0f * alpha)));

    const auto letter = [&] (const char* text, juce::Colour colour, int x, int y)
    {
        g.setColour (colour);
        // Every letter uses the same centred box as a full button text, so only the x offset
        // separates A from B.
        g.drawFittedText (text, x, y, w - 2, h - 2 * indent, juce::Justification::centred, 2, 0.0f);
    };

    g.setFont (getScaledBaseFont());

    // In the State B look the A's shadow lies straight below it.
    letter ("A", shadow, stateA ? 2 - t : 1 - t, indent + 1);
    // With stateA the A is bright and the B dim; without it the brightness is reversed. Each
    // shadow lies 1 pixel below its letter.
    letter ("A", stateA ? bright : dim, 1 - t, indent);
    letter ("B", shadow, 2 + t, indent + 1);
    letter ("B", stateA ? dim : bright, 1 + t, indent);
}

//==============================================================================
void LookAndFeelToolbar::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool, bool down)
{
    // The colour passed in and the highlight flag are ignored. The body always uses the button's
    // TextButton::buttonColourId.
    drawButtonBody (g, 0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                    down, button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
}

void LookAndFeelToolbar::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text stays put while the button is pressed.
    drawShadowedButtonText (g, button, getScaledBaseFont(), juce::Colour (0x55000000));
}

void LookAndFeelToolbar::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // A toggle that is on looks pressed.
    drawButtonBody (g, 0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                    down || button.getToggleState(), button.isEnabled(),
                    button.findColour (juce::TextButton::buttonColourId));
    // The toggle text gets the same shadow and disabled dimming as push-button text.
    drawShadowedButtonText (g, button, getScaledBaseFont(), juce::Colour (0x55000000));
}

void LookAndFeelToolbar::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const int h = button.getHeight();
    // The font here ignores the scale: it is min(13, 0.6 × height).
    const auto font = EmbeddedFonts::getRegularFont (juce::jmin (13.0f, 0.6f * static_cast<float> (h)));
    const auto textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (button.getButtonText())));

    // The new width is the text width plus min(24, height) plus 8. For example, a 20-pixel-high
    // button with 50-pixel text becomes 78 wide. The height is kept.
    button.setSize (textWidth + juce::jmin (24, h) + 8, h);
}

// Nothing is drawn, since this look's toggles draw themselves whole in drawToggleButton.
void LookAndFeelToolbar::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float,
                                      bool, bool, bool, bool)
{
}

//==============================================================================
void LookAndFeelToolbar::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner radius is a fixed 2 pixels and does not follow the scale.
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 2.0f);
}

void LookAndFeelToolbar::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // With LookAndFeel_V2 this uses TextEditor::focusedOutlineColourId, 0xff666666 in the table,
    // when focused and the plain outline colour otherwise.
    LookAndFeel_V2::drawTextEditorOutline (g, width, height, editor);
}

//==============================================================================
void LookAndFeelToolbar::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // This reads the look's own colour, which drawComboBox may have just replaced with a box's
    // colour.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // The dark 1-pixel frame is drawn first, so the light top and left lines below sit on top of
    // it.
    g.setColour (juce::Colour (0x33000000));
    g.drawRect (0, 0, width, height, 1);

    // A light top and left edge.
    g.setColour (juce::Colour (0x33ffffff));
    g.drawLine (0.0f, 0.0f, static_cast<float> (width), 0.0f, 1.0f);
    // The left line starts at y 1 so it does not paint over the top line a second time.
    g.drawLine (0.0f, 1.0f, 0.0f, static_cast<float> (height - 1), 1.0f);
}

void LookAndFeelToolbar::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    const float s = scale;

    if (isSeparator)
    {
        // Engraved: a dark row over a light one.
        const int inset = scaledInt (s, 15.5f);
        auto r = area.withTrimmedLeft (inset).withTrimmedRight (inset);
        // The dark row lands just above the middle. For a 10-pixel item, 4 rows are removed, the
        // dark row is row 4 and the light row is row 5.
        r.removeFromTop (area.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x22ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // r shrinks step by step. The helpers take the icon area out of it, then the arrow and the
    // right margin come off, and the text fills what remains.
    auto r = beginMenuItem (g, *this, area, isActive, isHighlighted, textColour);
    const auto iconArea = takeMenuIconArea (r, scaledInt (s, 4.5f));
    drawMenuItemIconOrTick (g, *this, icon, isTicked, iconArea);

    const auto font = getPopupMenuFont();

    // The submenu arrow is sized at 60% of the menu font's ascent.
    if (hasSubMenu)
        drawSubMenuArrow (g, r, 0.6f * font.getAscent());

    // jmin keeps the margin from making r's width negative on a very narrow item.
    r.removeFromRight (juce::jmin (r.getWidth(), scaledInt (s, 3.5f)));
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    // The shortcut shares the text's row, right-aligned in the smaller 11 × scale font and in the
    // colour already set for the item.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (EmbeddedFonts::getRegularFont (11.0f * s));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font LookAndFeelToolbar::getPopupMenuFont()
{
    // Drawing and sizing both use this font, so the measured widths match what is drawn.
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelToolbar::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator is 50 wide and half the standard height, or 10 when the menu passes 0 or
        // less.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // The same height whatever the menu asks for.
    const auto font = getPopupMenuFont();
    // At scale 1 the 14-point font gives a height of 21. The width is then the text width plus 42,
    // which leaves room for the icon column and the arrow.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelToolbar::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // Never drawn pressed, and no arrow.
    drawButtonBody (g, 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), false, box.isEnabled(),
                    box.findColour (juce::TextButton::buttonColourId));

    // The popup menus of this look are drawn in its own colours: the menu a box opens next
    // takes the box's background.
    setColour (juce::PopupMenu::backgroundColourId, box.findColour (juce::PopupMenu::backgroundColourId));
}

// Combo-box text uses the same 14 × scale Regular font as the popup menus.
juce::Font LookAndFeelToolbar::getComboBoxFont (juce::ComboBox&)
{
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelToolbar::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The insets grow with the scale, leaving roughly equal margins at left and right and 1 pixel
    // at top and bottom.
    label.setBounds (scaledInt (scale, 8.5f), 1, box.getWidth() - scaledInt (scale, 16.5f), box.getHeight() - 2);
    // Setting the font here keeps the label matching getComboBoxFont even if the label was given a
    // different font.
    label.setFont (EmbeddedFonts::getRegularFont (14.0f * scale));
}

//==============================================================================
void LookAndFeelToolbar::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth();
    const int h = label.getHeight();

    // The background is filled even while editing, so the editor sits on the label's colour.
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (0, 0, w, h);

    if (label.isBeingEdited())
        return;

    const auto font = getLabelFont (label);
    const float alpha = enabledAlpha (label);
    // This counts the whole font-height rows that fit, with at least one. For example, a 30-pixel
    // label in a 14-pixel font allows 2 lines.
    const int lines = juce::jmax (1, static_cast<int> (static_cast<float> (h) / font.getHeight()));

    g.setFont (font);

    // A dark pass under the text darkens its edges.
    g.setColour (juce::Colour (0xff000000).withAlpha (static_cast<juce::uint8> (juce::roundToInt (85.0f * alpha))));
    g.drawFittedText (label.getText(), 0, 0, w, h, label.getJustificationType(), lines, label.getMinimumHorizontalScale());

    // The label's text colour is drawn last, at half alpha when disabled.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.drawFittedText (label.getText(), 0, 0, w, h, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
}

juce::Font LookAndFeelToolbar::getLabelFont (juce::Label&)
{
    // The label font ignores the label's own font setting and is always Regular at 14 × scale.
    return EmbeddedFonts::getRegularFont (14.0f * scale);
}

//==============================================================================
juce::TextLayout LookAndFeelToolbar::layoutTooltip (const juce::String& text)
{
    juce::AttributedString attributed;
    // getTooltipBounds and drawTooltip both build the layout here, so the measured size and the
    // drawn text agree.
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, EmbeddedFonts::getRegularFont (13.0f * scale), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines wrap by word to at most about 360 scaled pixels, with balanced lengths so the last
    // line is not left short.
    layout.createLayoutWithBalancedLineLengths (attributed, static_cast<float> (scaledInt (scale, 360.5f)));
    return layout;
}

juce::Rectangle<int> LookAndFeelToolbar::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int>)
{
    const float s = scale;
    // The size is the layout plus 16.5 and 8.5 scaled pixels of margin. The parent-area argument
    // is ignored.
    const auto layout = layoutTooltip (tipText);

    // Always beside the mouse, also at a screen edge: a tip moved back inside the screen there
    // would cover the pointer.
    return { screenPos.x + scaledInt (s, 10.5f), screenPos.y + scaledInt (s, 10.5f),
             static_cast<int> (layout.getWidth()) + scaledInt (s, 16.5f),
             static_cast<int> (layout.getHeight()) + scaledInt (s, 8.5f) };
}

void LookAndFeelToolbar::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The background fills the whole window first, then a 1-pixel outline is drawn around it.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout is centred, so it sits inside the margins.
    layoutTooltip (text).draw (g, juce::Rectangle<int> (width, height).toFloat());
}

//==============================================================================
LookAndFeelToolbarAB::LookAndFeelToolbarAB() = default;
LookAndFeelToolbarAB::~LookAndFeelToolbarAB() = default;

void LookAndFeelToolbarAB::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // The letters follow the class, not the toggle: this variant always draws the State A look.
    // The body looks pressed only while the button is held.
    drawStateLetters (g, button, down, true);
}

LookAndFeelToolbarBA::LookAndFeelToolbarBA() = default;
LookAndFeelToolbarBA::~LookAndFeelToolbarBA() = default;

void LookAndFeelToolbarBA::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // Always the State B look, whatever the toggle state.
    drawStateLetters (g, button, down, false);
}

//==============================================================================
LookAndFeelToolbarSymbol::LookAndFeelToolbarSymbol() = default;
LookAndFeelToolbarSymbol::~LookAndFeelToolbarSymbol() = default;

// Heights are unscaled points, multiplied by the scale at the call site. Arrow glyphs and one
// other glyph get 10, another gets 13, and all others get 12.4.
float LookAndFeelToolbarSymbol::getGlyphHeight (const juce::String& glyph)
{
    if (isArrowGlyph (glyph))
        return 10.0f;

    if (glyph == juce::String::charToString (0xf27e))
        return 13.0f;

    if (glyph == juce::String::charToString (0xf004))
        return 10.0f;

    return 12.4f;
}

void LookAndFeelToolbarSymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // Pressed only while held: the toggle state shows in the glyph's colour.
    drawButtonBody (g, 0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                    down, button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
    // The icon-font text gets a darker 0x99 shadow than the push-button text's 0x55.
    drawShadowedButtonText (g, button, getIconFont (getGlyphHeight (button.getButtonText()) * scale),
                            juce::Colour (0x99000000));
}

void LookAndFeelToolbarSymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const float s = scale;
    const int w = button.getWidth();
    const int h = button.getHeight();
    const bool on = button.getToggleState();
    const int inset = scaledInt (s, 1.5f);
    const int y = (down ? inset : 0) + inset;     // a pressed glyph moves down
    const int areaWidth = w - scaledInt (s, 2.5f);
    const int areaHeight = h - scaledInt (s, 0.5f);
    const auto text = button.getButtonText();

    // The glyph height is half the button height, capped at 18 × scale. For example, a 30-pixel
    // button gives 15 and a 40-pixel button gives 18.
    g.setFont (getIconFont (juce::jmin (0.5f * static_cast<float> (h), 18.0f * s)));

    // The faint shadow appears only while the button is off, not held, and either not under the
    // mouse or disabled. It sits 1 pixel right of and below the glyph.
    if (! on && ! down && (! highlighted || ! button.isEnabled()))
    {
        g.setColour (juce::Colour (0x26000000));
        g.drawFittedText (text, 1 + inset, y + 1, areaWidth, areaHeight, juce::Justification::centred, 2, 0.0f);
    }

    // The alpha is replaced, not multiplied: the glyph's brightness shows its state.
    juce::Colour colour;

    // On or held gives full alpha, hover gives 0xe6 (about 90%), and idle gives 0x59 (about 35%).
    if (on || down)
        colour = button.findColour (juce::TextButton::textColourOnId).withAlpha (static_cast<juce::uint8> (0xff));
    else if (highlighted)
        colour = button.findColour (juce::TextButton::textColourOffId).withAlpha (static_cast<juce::uint8> (0xe6));
    else
        colour = button.findColour (juce::TextButton::textColourOffId).withAlpha (static_cast<juce::uint8> (0x59));

    g.setColour (colour);
    g.drawFittedText (text, inset, y, areaWidth, areaHeight, juce::Justification::centred, 2, 0.0f);
}
