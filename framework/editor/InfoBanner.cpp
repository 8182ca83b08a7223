#include "framework/editor/InfoBanner.h"

namespace
{
    // The close cross of the icon font.
    constexpr juce::juce_wchar closeGlyph = 0xf00d;

    // Presses this close to the right edge (at every scale) belong to the close glyph's corner
    // and do nothing on the body.
    constexpr int glyphCorner = 34;
}

InfoBanner::InfoBanner (juce::Colour bannerColour, const juce::String& bannerText, const juce::String& message,
                        int autoCloseMs)
    : closeButton (juce::String::charToString (closeGlyph)),
      colour (bannerColour),
      actionMessage (message),
      text (bannerText)
{
    setOpaque (true);

    closeButton.setLookAndFeel (&closeButtonLook);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    if (autoCloseMs != 0)
        startTimer (juce::jmax (1, autoCloseMs));
}

InfoBanner::~InfoBanner()
{
    closeButton.setLookAndFeel (nullptr);
}

void InfoBanner::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);

    closeButtonLook.scale = newScale;
    repaint();
}

juce::Colour InfoBanner::lightened (juce::Colour c) noexcept
{
    const auto lighten = [] (juce::uint8 component)
    {
        const float distanceLeft = (255.0f - static_cast<float> (component)) * 0.33333334f;
        return static_cast<juce::uint8> (255.0f - distanceLeft);
    };

    return juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
}

void InfoBanner::resized()
{
    const int glyphWidth = scaledInt (scale, 20.5f);
    const int inset = scaledInt (scale, 3.5f);

    closeButton.setBounds (getWidth() - inset - glyphWidth, inset, glyphWidth, getHeight() - scaledInt (scale, 6.5f));
}

void InfoBanner::paint (juce::Graphics& g)
{
    g.fillAll (lightened (colour));

    // The text box keeps 6 and 3 pixels from the edges at every scale.
    drawTextBox (g, text, 6, 3, getWidth() - scaledInt (scale, 40.5f), getHeight() - scaledInt (scale, 6.5f),
                 false, juce::Justification::centredLeft, true, juce::Colour (0xff000000u), 15.5f * scale);
}

void InfoBanner::mouseUp (const juce::MouseEvent& event)
{
    if (juce::roundToInt (event.mouseDownPosition.x) >= getWidth() - glyphCorner)
        return;

    // A banner with an action stays up: the user closes it with the glyph.
    if (actionMessage.isNotEmpty())
        sendActionMessage (actionMessage);
    else
        close();
}

void InfoBanner::buttonClicked (juce::Button* button)
{
    // Ignored while the desktop animates any component, so nothing goes in mid-animation.
    if (button == &closeButton && ! juce::Desktop::getInstance().getAnimator().isAnimating())
        close();
}

void InfoBanner::timerCallback()
{
    close();
}

void InfoBanner::close()
{
    stopTimer();
    sendChangeMessage();
}
