#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's choice control: a combo box that also works like a slider. Dragging 51 pixels
// up or down steps one item, the wheel over its text moves one item per event, an Alt-click
// selects the default (first) item, and the item list opens on release, only when the press
// did none of these. It never wraps. Selections notify the listeners asynchronously.
//
// Message thread only; painting may also run on the plot's rendering thread while it holds the
// message-manager lock.
class ComboSlider : public juce::ComboBox
{
public:
    ComboSlider();
    ~ComboSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Pixels a drag must travel beyond its anchor to step.
    static constexpr int dragStepDistance = 50;

private:
    // Selects the item at the index when there is one.
    void selectItemAt (int itemIndex);

    int defaultItemIndex = 0;
    juce::Point<int> dragAnchor;
    bool steppedByDrag = false;
    bool selectedByAlt = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboSlider)
};
