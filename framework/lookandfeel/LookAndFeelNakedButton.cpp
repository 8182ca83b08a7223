/*
 * Reduces the custom look to text alone. Button bodies are skipped, and button texts are
 * right-aligned in an unscaled regular font. A combo box shows only its arrow, labels are drawn
 * bold over a dark offset copy, and slider value boxes become left-aligned labels. Disabled combo
 * boxes and labels are dimmed to 0.3.
 */
#include "framework/lookandfeel/LookAndFeelNakedButton.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/Palette.h"

// The body is left empty so that buttons get no background; only drawButtonText paints anything.
void LookAndFeelNakedButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LookAndFeelNakedButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The vertical margin is 30% of the height, rounded, with at most 4. A 10-pixel button gets 3,
    // and any button 13 pixels or taller gets 4.
    const int margin = juce::jmin (juce::roundToInt (static_cast<float> (height) * 0.3f), 4);

    // Unscaled, as the looks of small annotation buttons are.
    g.setFont (EmbeddedFonts::getRegularFont (14.0f));
    // The on colour is used whatever the toggle state.
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    // The text is right-justified inside a one-pixel side inset, on up to two lines.
    g.drawFittedText (button.getButtonText(), 1, margin, width - 2, height - 2 * margin,
                      juce::Justification::right, 2, 0.0f);
}

void LookAndFeelNakedButton::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                           juce::ComboBox& box)
{
    // The layer object is created before drawComboArrow and lives until the function returns. Its
    // arguments tie a 0.3 opacity to the box being disabled.
    const ScopedOpacityLayer dimmed (g, 0.3f, ! box.isEnabled());
    drawComboArrow (g, box, width, height);
}

void LookAndFeelNakedButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const float s = scale;
    const int width = label.getWidth();
    const int height = label.getHeight();
    // For a disabled label, the alpha of both the shadow and the text is scaled by 0.3.
    const float alpha = label.isEnabled() ? 1.0f : 0.3f;
    const auto justification = label.getJustificationType();

    g.setFont (EmbeddedFonts::getBoldFont (15.5f * s));

    g.setColour (colourBlack.withMultipliedAlpha (0.5f * alpha));
    // The dark copy is offset right and down by a scaled amount. It uses a single line and a
    // horizontal scale of 1, so the text is never squeezed.
    g.drawFittedText (label.getText(), scaledInt (s, 1.5f), scaledInt (s, 1.5f), width, height, justification, 1, 1.0f);

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.drawFittedText (label.getText(), 0, 0, width, height, justification, 1, 1.0f);
}

juce::Label* LookAndFeelNakedButton::createSliderTextBox (juce::Slider& slider)
{
    const bool linearBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto boxOutline = slider.findColour (juce::Slider::textBoxOutlineColourId);

    // The label is returned as a raw pointer. Under JUCE's createSliderTextBox contract, the
    // slider takes ownership of it.
    auto* box = new juce::Label();
    box->setFont (EmbeddedFonts::getRegularFont (14.0f * scale));
    box->setJustificationType (juce::Justification::left);

    box->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    // A LinearBar slider shows its value over the bar. For that style the label background is
    // clear and the editor background is set to 0.7 through withAlphaFromFloat. Other styles use
    // the slider's text-box background.
    box->setColour (juce::Label::backgroundColourId, linearBar ? juce::Colours::transparentBlack : boxBackground);
    box->setColour (juce::Label::outlineColourId, boxOutline);
    box->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::TextEditor::backgroundColourId, withAlphaFromFloat (boxBackground, linearBar ? 0.7f : 1.0f));
    box->setColour (juce::TextEditor::outlineColourId, boxOutline);

    // The box starts at a scaled default size.
    box->setSize (scaledInt (scale, 50.5f), scaledInt (scale, 20.5f));
    return box;
}
