#pragma once

#include "framework/editor/AbstractOverlay.h"

// A coloured one-line notice the editor lays over its toolbar strip, with a close glyph at its
// right end. A press on its body (left of the last 34 pixels) sends the action message when it
// has one, else closes the banner; the glyph and the optional timer close it. Closing means
// sending the change message: the editor removes and deletes the banner.
class InfoBanner : public AbstractOverlay,
                   public juce::Timer
{
public:
    // autoCloseMs 0 keeps the banner until the user closes it.
    InfoBanner (juce::Colour colour, const juce::String& text, const juce::String& actionMessage, int autoCloseMs);
    ~InfoBanner() override;

    // Also gives the close glyph's look the scale, even when the scale is unchanged.
    void setScale (float newScale) override;

    // The banner's fill: each of red, green and blue two thirds of the way to white, computed in
    // single precision (in double precision black would give 169, not 170); alpha unchanged.
    static juce::Colour lightened (juce::Colour colour) noexcept;

    const juce::String& getText() const noexcept            { return text; }
    juce::Colour getColour() const noexcept                 { return colour; }
    const juce::String& getActionMessage() const noexcept   { return actionMessage; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

protected:
    LookAndFeelOverlaySymbol closeButtonLook;
    juce::ToggleButton closeButton;
    juce::Colour colour;
    juce::String actionMessage;
    juce::String text;

private:
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};
