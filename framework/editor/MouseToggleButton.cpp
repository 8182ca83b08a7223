/*
 * Paints the toggle as two engraved words on either side of a mouse silhouette, which is loaded
 * once from embedded path data. Only the toggle state decides which word sits on the left; the
 * highlight and down flags go unused.
 */
#include "framework/editor/MouseToggleButton.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "resources/Resources.h"

MouseToggleButton::MouseToggleButton()
{
    setRepaintsOnMouseActivity (true);
    mouseShape.loadPathFromData (BinaryData::mouseOutline_path, static_cast<size_t> (BinaryData::mouseOutline_pathSize));
}

void MouseToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    // For a 200 x 60 button, the baseline is 20 and the font height 15. The left word ends at x 60
    // and the right word starts at x 140.
    const int baseline = h / 3;
    const int leftEnd = static_cast<int> (0.3f * static_cast<float> (w));
    const int rightStart = static_cast<int> (0.7f * static_cast<float> (w));

    const bool leftDragsContinuously = getToggleState();
    const juce::String leftWord (leftDragsContinuously ? "Continuous" : "Stepped");
    const juce::String rightWord (leftDragsContinuously ? "Stepped" : "Continuous");

    g.setFont (EmbeddedFonts::getRegularFont (static_cast<float> (h / 4)));

    // Engraved: a white pass one pixel higher, then black.
    for (const auto& [colour, y] : { std::pair { juce::Colour (0xffffffffu), baseline - 1 },
                                     std::pair { juce::Colour (0xff000000u), baseline } })
    {
        g.setColour (colour);
        g.drawSingleLineText (leftWord, leftEnd, y, juce::Justification::right);
        g.drawSingleLineText (rightWord, rightStart, y, juce::Justification::left);
    }

    // The silhouette's box spans 0.2 to 0.8 of the width (40 to 160 on a 200-wide button), and the
    // path keeps its proportions, centred in that box. It is drawn after the words, so it lies
    // over them.
    const juce::Rectangle<float> pictureArea (static_cast<float> (static_cast<int> (0.2f * static_cast<float> (w))), 0.0f,
                                              static_cast<float> (static_cast<int> (0.6f * static_cast<float> (w))),
                                              static_cast<float> (h));
    g.setColour (juce::Colour (0xff202020u));
    g.fillPath (mouseShape, mouseShape.getTransformToScaleToFit (pictureArea, true, juce::Justification::centred));
}
