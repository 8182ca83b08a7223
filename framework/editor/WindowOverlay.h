#pragma once

#include "framework/editor/AbstractOverlay.h"

// The standard dialog panel, always shown in a WQXDialog: a light panel with a shaded top edge,
// the dialog geometry at the overlay's scale for subclasses to lay out against, and a title that
// the dialog's title bar shows. It never sizes itself: each subclass sets its own size in its
// constructor and in setScale.
class WindowOverlay : public AbstractOverlay
{
public:
    explicit WindowOverlay (const juce::String& title);
    ~WindowOverlay() override;

    const juce::String& getTitle() const noexcept   { return title; }

    // Paints the panel; the title is shown by the dialog's title bar, not here.
    virtual void paintWindow (juce::Graphics& g, const juce::String& title);

    // Also sets the scales of the button and symbol looks, even when the scale is unchanged; the
    // other two looks are the subclass's business.
    void setScale (float newScale) override;

    // Calls paintWindow; subclasses call it first and draw their texts over it.
    void paint (juce::Graphics& g) override;

    // The dialog geometry at the current scale; subclasses call it first, then place children.
    void resized() override;

    // A press outside the panel's area asks the editor to close the overlay.
    void mouseDown (const juce::MouseEvent& event) override;

    void buttonClicked (juce::Button*) override;

protected:
    int windowWidth = 0;
    int windowHeight = 0;
    int borderWidth = 0;
    juce::Rectangle<int> windowArea;        // x and y are the insets of the outside-press test
    juce::Point<int> paintOrigin;
    int margin = 0;                         // to the right and bottom edges
    int contentWidth = 0;                   // wrap width of texts
    int contentX = 0;
    int contentY = 0;                       // text baselines are measured from here
    juce::String title;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowOverlay)
};
