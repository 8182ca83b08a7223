#pragma once

#include "framework/lookandfeel/LfTextEditor.h"

// The speech bubble of context help: a bold headline and a wrapped description in a white rounded
// body with a soft shadow and a pointer towards the control it explains. It lives in a borderless
// always-on-top window of its own (so it may reach beyond the plug-in's window) that ignores
// clicks and keys. The help overlay owns it, fills it and places it; the bubble chooses the side
// of the control it stands on, keeps itself on the screen and bends its pointer back towards the
// control when it had to be moved.
class DynamicHelpTip : public juce::Component
{
public:
    // Where the bubble stands relative to its target.
    enum Side
    {
        automatic = -1,
        below = 0,
        left = 1,
        above = 2,
        right = 3,
        underMiddle = 4
    };

    DynamicHelpTip();
    ~DynamicHelpTip() override;

    // The description's font follows the scale.
    void setScale (float newScale);
    float getScale() const noexcept                         { return scale; }

    // The widest bubble at scale 1.
    void setMaxWidth (int width) noexcept                   { maxWidth = width; }
    int getMaxWidth() const noexcept                        { return maxWidth; }

    // The component whose coordinates the target areas and the bubble rectangle use.
    void setReferenceComponent (juce::Component* component) noexcept   { referenceComponent = component; }

    // Takes a target's side and area and the texts, and sizes the description: as wide as the
    // widest bubble allows, as high as its wrapped text.
    void setHelpText (int side, juce::Rectangle<int> area, const juce::String& headline, const juce::String& description);

    // Lays the description out inside the tip and returns the bubble rectangle for the current
    // target, in the reference component's coordinates, kept on the displays' user areas; notes
    // the shift that keeping it there took.
    juce::Rectangle<int> updateBounds();

    juce::Point<int> getScreenShift() const noexcept        { return screenShift; }
    void resetScreenShift() noexcept                        { screenShift = {}; }

    const juce::String& getTitle() const noexcept           { return title; }
    juce::String getDescription() const                     { return textEditor.getText(); }
    juce::Rectangle<int> getTargetArea() const noexcept     { return targetArea; }
    const juce::TextEditor& getTextEditor() const noexcept  { return textEditor; }

    void paint (juce::Graphics& g) override;

private:
    int scaled (int size) const noexcept                    { return static_cast<int> (static_cast<float> (size) * scale + 0.5f); }

    // Side 1 or 3 beside a target near the window's left or right edge, else 2 or 0 towards the
    // nearer of its top and bottom edges.
    int chooseSide() const;

    juce::Rectangle<int> toScreen (juce::Rectangle<int> area) const;

    juce::Point<int> screenShift;
    LfBubbleTextEditor bubbleLook;
    juce::TextEditor textEditor;
    juce::String title;
    int pointerSide = automatic;
    juce::Rectangle<int> targetArea;
    int maxWidth = 300;
    juce::Component* referenceComponent = nullptr;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpTip)
};

// The shift (dx, dy) that brings a rectangle in screen coordinates into the user area of the
// display it overlaps. The last overlapping display decides; within one display the bottom and
// right edges win over the top and left ones.
juce::Point<int> constrainToDisplays (juce::Rectangle<int> area, const juce::Array<juce::Rectangle<int>>& userAreas);
