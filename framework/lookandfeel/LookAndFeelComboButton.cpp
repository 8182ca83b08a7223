/*
 * Draws text buttons and combo boxes as combo fields. The base button fills the combo background,
 * draws the arrow, dims both when the button is disabled, and lays out a single line of text. When
 * that text does not fit, only its head is shortened. The colour variant replaces the text with a
 * rounded swatch filled by makeColourCodeFill, and the style variant with a flatter swatch. The
 * style combo box paints the selected style's shape as an alpha mask and lets that same fill show
 * through it. The helpers in the anonymous namespace are shared by all three.
 */
#include "framework/lookandfeel/LookAndFeelComboButton.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/Palette.h"

namespace
{
    // The number of trailing characters of an over-long text that are kept whole.
    constexpr int tailLength = 6;

    juce::GlyphArrangement layOutLine (const juce::Font& font, const juce::String& text,
                                       juce::Rectangle<int> area, juce::Justification justification)
    {
        juce::GlyphArrangement glyphs;
        // Allows at most one line with a minimum horizontal scale of 1.0, so the glyphs are never
        // squeezed. Text that does not fit is cut short with an ellipsis instead.
        glyphs.addFittedText (font, text, static_cast<float> (area.getX()), static_cast<float> (area.getY()),
                              static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()),
                              justification, 1, 1.0f);
        return glyphs;
    }

    float widthOf (const juce::GlyphArrangement& glyphs)
    {
        // Measures glyphs from index 0 with a count of -1, meaning all of them. The true flag
        // includes whitespace in the box.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    juce::Rectangle<float> swatchArea (float scale, float left, int width, int height)
    {
        // Insets 8 × scale at top and bottom and makes the swatch 22 × scale narrower than the
        // button. Sizes are clamped, so a tiny button gives an empty rectangle rather than a
        // negative one. For example, width 100, height 30 and left 6 at scale 1 give (6, 8, 78,
        // 14).
        return { left * scale, 8.0f * scale,
                 juce::jmax (static_cast<float> (width) - 22.0f * scale, 0.0f),
                 juce::jmax (static_cast<float> (height) - 16.0f * scale, 0.0f) };
    }
}

//==============================================================================
juce::FillType LookAndFeelComboButton::makeColourCodeFill (juce::Colour code, float left, float right)
{
    // One colour stop: a position from 0 to 1 along the gradient and its ARGB value.
    struct Stop
    {
        double position;
        juce::uint32 argb;
    };

    // Builds a horizontal gradient across [left, right]. The first and last stops become the
    // gradient's two ends, so their positions are never read; only the inner stops are added at
    // their positions.
    auto gradient = [left, right] (std::initializer_list<Stop> stops)
    {
        juce::ColourGradient map (juce::Colour (stops.begin()->argb), left, 0.0f,
                                  juce::Colour ((stops.end() - 1)->argb), right, 0.0f, false);

        // Requires at least two stops. Every list below has three or four.
        for (auto stop = stops.begin() + 1; stop != stops.end() - 1; ++stop)
            map.addColour (stop->position, juce::Colour (stop->argb));

        return juce::FillType (map);
    };

    // Matches the full ARGB value, so the three maps are recognised only with alpha zero. For
    // example, 0x00ff0000 gives a map, but opaque 0xffff0000 falls through to the solid default.
    switch (code.getARGB())
    {
        case 0x00ffffff: return gradient ({ { 0.0, 0xffff0000 }, { 0.33, 0xffffff00 }, { 0.66, 0xff40e0d0 }, { 1.0, 0xff0000ff } });
        case 0x00ff0000: return gradient ({ { 0.0, 0xffff0000 }, { 0.5, 0xffffa500 }, { 1.0, 0xffffff00 } });
        case 0x000000ff: return gradient ({ { 0.0, 0xff008000 }, { 0.7, 0xff40e0d0 }, { 1.0, 0xff8a2be2 } });
        default:         return juce::FillType (code);
    }
}

void LookAndFeelComboButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool, bool)
{
    // Takes 0.3 and the disabled flag, and lives until the function returns. Both the background
    // and the arrow below are therefore drawn while it is in scope.
    const ScopedOpacityLayer dimmed (g, 0.3f, ! button.isEnabled());
    fillComboBoxBackground (g, button, button.getWidth(), button.getHeight());
    drawComboArrow (g, button, button.getWidth(), button.getHeight());
}

void LookAndFeelComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const float s = scale;
    const auto font = EmbeddedFonts::getSemiBoldFont (16.0f * s);
    // The text starts 7.5 × scale in and leaves 23.5 × scale free on the right, where
    // drawComboArrow puts its triangle. The negative top lifts the text slightly.
    const juce::Rectangle<int> area (scaledInt (s, 7.5f), scaledInt (s, -1.5f),
                                     button.getWidth() - scaledInt (s, 23.5f), button.getHeight());
    const auto text = button.getButtonText();

    g.setColour (button.findColour (juce::ComboBox::textColourId));

    // Measured against the text area itself, so any text it cannot hold keeps its end visible.
    const auto whole = layOutLine (font, text, area.withWidth (scaledInt (s, 1000.5f)), juce::Justification::centredLeft);

    // The line is first laid out in a far wider area, so nothing is cut, and its natural width
    // decides the branch. If it fits, the text is laid out again in the real area and drawn once.
    if (widthOf (whole) <= static_cast<float> (area.getWidth()))
    {
        layOutLine (font, text, area, juce::Justification::centredLeft).draw (g);
        return;
    }

    // Everything except the last tailLength characters. For six or fewer characters this is 0, and
    // the tail is the whole text. For example, "Output channel 12" (17 characters) splits into
    // "Output chan" and "nel 12".
    const int headLength = juce::jmax (0, text.length() - tailLength);
    // The tail is trimmed and right-justified, so it ends flush with the area's right edge. Being
    // one line, it is cut short itself if even the tail is too wide.
    const auto tail = layOutLine (font, text.substring (headLength).trim(), area, juce::Justification::centredRight);
    tail.draw (g);

    // The head gets only the width the tail's glyphs leave. addFittedText therefore shortens the
    // head with an ellipsis so that it ends just where the tail begins.
    const auto headArea = area.withWidth (area.getWidth() - static_cast<int> (widthOf (tail)));
    layOutLine (font, text.substring (0, headLength), headArea, juce::Justification::centredLeft).draw (g);
}

//==============================================================================
void LookAndFeelColourComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The swatch starts 6 × scale from the left, and its colour code is read from textColourOnId.
    const auto swatch = swatchArea (scale, 6.0f, button.getWidth(), button.getHeight());
    // The gradient spans exactly the swatch's left and right edges, so a colour map shows its
    // whole range inside the swatch.
    g.setFillType (makeColourCodeFill (button.findColour (juce::TextButton::textColourOnId),
                                       swatch.getX(), swatch.getRight()));
    // Corners of 7 × scale, which round the ends strongly.
    g.fillRoundedRectangle (swatch, 7.0f * scale);
}

//==============================================================================
void LookAndFeelStyleComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The code is used directly as a flat colour; makeColourCodeFill is not called here.
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    // Starts 5 × scale from the left, with corners of about 1.5 × scale rounded to whole pixels.
    g.fillRoundedRectangle (swatchArea (scale, 5.0f, button.getWidth(), button.getHeight()),
                            static_cast<float> (scaledInt (scale, 1.5f)));
}

void LookAndFeelStyleComboButton::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The preview replaces the text.
    label.setBounds (scaledInt (scale, 3.5f), 0, 0, 0);
    // The font and justification are still set as the base class sets them, even though the label
    // has no size.
    label.setFont (EmbeddedFonts::getSemiBoldFont (16.0f * scale));
    label.setJustificationType (box.getJustificationType());
}

void LookAndFeelStyleComboButton::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                                juce::ComboBox& box)
{
    const float s = scale;
    // Dims the whole box to 0.3 while disabled, as the combo-style buttons do.
    const ScopedOpacityLayer dimmed (g, 0.3f, ! box.isEnabled());

    fillComboBoxBackground (g, box, width, height);

    // Styles are numbered 1 to 4; any other item shows no preview.
    const int style = box.getSelectedId();

    // Also skips an empty component, so the mask image below is never created with a zero size.
    if (style >= 1 && style <= 4 && width > 0 && height > 0)
    {
        // The preview is 6 × scale in, 9 × scale down, 22 × scale narrower and 18 × scale shorter
        // than the box, with sizes clamped at zero. For example, 120 × 40 at scale 1 gives (6, 9,
        // 98, 22).
        const juce::Rectangle<float> area (6.0f * s, 9.0f * s, juce::jmax (static_cast<float> (width) - 22.0f * s, 0.0f),
                                           juce::jmax (static_cast<float> (height) - 18.0f * s, 0.0f));

        // The style's shape as an alpha mask, through which the colour code is painted.
        juce::Image mask (juce::Image::ARGB, width, height, true);

        {
            // Scoped so this context is destroyed, and its drawing finished, before the image is
            // used as a clip.
            juce::Graphics maskGraphics (mask);

            switch (style)
            {
                // Style 1: an opaque band inset 3 × scale from top and bottom, so the colour code
                // shows at full strength in a thinner bar.
                case 1:
                    maskGraphics.setColour (colourBlack);
                    maskGraphics.fillRoundedRectangle (area.getX(), area.getY() + 3.0f * s, area.getWidth(),
                                                       juce::jmax (0.0f, area.getHeight() - 6.0f * s), s);
                    break;
                // Styles 2 and 3 fill the whole preview at 30 % and 60 % opacity respectively.
                case 2:
                case 3:
                    maskGraphics.setColour (withAlphaFromFloat (colourBlack, style == 2 ? 0.3f : 0.6f));
                    maskGraphics.fillRoundedRectangle (area, s);
                    break;
                // Style 4: transparent at the top, 30 % at 40 % of the height, and opaque at the
                // bottom.
                case 4:
                {
                    juce::ColourGradient fade (colourBlack.withAlpha (static_cast<juce::uint8> (0)), 0.0f, area.getY(),
                                               colourBlack, 0.0f, area.getBottom(), false);
                    fade.addColour (0.4, withAlphaFromFloat (colourBlack, 0.3f));
                    maskGraphics.setGradientFill (fade);
                    maskGraphics.fillRoundedRectangle (area, s);
                    break;
                }
                // Not reached, because the outer test admits only styles 1 to 4.
                default:
                    break;
            }
        }

        // Saved so the mask clip and the colour fill affect only the preview. The arrow, drawn
        // after restoreState, is not clipped.
        g.saveState();
        // The clip follows the mask's alpha, so each pixel of the fill below is drawn at the
        // mask's opacity there.
        g.reduceClipRegion (mask, juce::AffineTransform());
        // Uses the same colour source and the same stretch as the swatch: the gradient spans the
        // preview from left to right.
        g.setFillType (makeColourCodeFill (box.findColour (juce::TextButton::textColourOnId), area.getX(), area.getRight()));
        g.fillRoundedRectangle (area, s);
        g.restoreState();
    }

    // Drawn outside the preview branch, so the arrow also appears when no style is selected.
    drawComboArrow (g, box, width, height);
}
