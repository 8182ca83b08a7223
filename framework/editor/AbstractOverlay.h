#pragma once

#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelOverlayButton.h"

// The base of every dialog, page and banner the editor puts in front of the user. It owns the
// looks its subclasses give their child controls (declared first, so every child goes before the
// look that draws it), the overlay's UI scale and two embossed text painters, and it talks to the
// editor through its broadcasters: action messages ("<sender>_<verb>") report results, the change
// message asks the editor to close the overlay.
//
// A press on the overlay ends there, even where it draws nothing: it never reaches a component
// behind it.
class AbstractOverlay : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster
{
public:
    AbstractOverlay();
    ~AbstractOverlay() override;

    // Stores a new scale, lays the overlay out again and repaints it; the same scale does
    // nothing. Subclasses resize themselves and set their looks' scales, calling this first.
    virtual void setScale (float newScale);

    // Text fitted into a box (an ellipsis when too long) at exactly fontHeight, which the caller
    // has scaled: a white pass one pixel lower, then the colour (or black at one third when
    // useColour is false).
    virtual void drawTextBox (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
                              bool bold, juce::Justification justification, bool useColour, juce::Colour colour,
                              float fontHeight);

    // Wrapped lines in Regular 14 × scale, the first baseline at baselineY: a white pass one
    // pixel lower, then the colour.
    virtual void drawText (juce::Graphics& g, const juce::String& text, int x, int baselineY, int maximumLineWidth,
                           juce::Colour colour);

    float getScale() const noexcept         { return scale; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

protected:
    LookAndFeelOverlay overlayLook;
    LookAndFeelOverlayButton buttonLook;    // tabs and group headings
    LookAndFeelBigLabel bigLabelLook;       // large titles
    LookAndFeelOverlaySymbol symbolLook;    // buttons whose text is one icon glyph

    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbstractOverlay)
};
