#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The frequency at a position on a logarithmic axis of the given width: min at or left of 0,
// max at or right of the width (a width of 0 gives min).
float logInterpolate (float position, float width, float minFrequency, float maxFrequency) noexcept;

// The level at a height on a linear axis whose bottom level lies at height and whose top level
// at 0 (a height of 0 gives the bottom level).
float linearInterpolate (float y, float height, float bottomLevel, float topLevel) noexcept;

//==============================================================================
// One draggable band handle of the analyser display: the band's frequency and gain with their
// ranges, their pixel positions, and the interaction flags.
struct BandHandle
{
    int index = 0;        // band number; the sprite shows index + 1
    int style = 0;        // sprite shape, 0 to 5
    juce::String name;
    juce::Colour colour;

    float frequency = 0.0f, minFrequency = 0.0f, maxFrequency = 0.0f;   // Hz
    float gain = 0.0f, minGain = 0.0f, maxGain = 0.0f;                  // the band's own units

    float x = 0.0f, y = 0.0f;
    float xOfMinFrequency = 0.0f, yOfMinGain = 0.0f, xOfMaxFrequency = 0.0f, yOfMaxGain = 0.0f;

    bool hover = false;       // the mouse is over it
    bool pressed = false;     // held by the mouse
    bool selected = false;    // the selected band's handle
    bool active = false;      // the band is fully active: drawn at full strength
    bool visible = true;      // the band is on: drawn, and can be hit
};

//==============================================================================
// The model of the band handles: it maps frequency to x on a logarithmic axis and gain to y on
// a linear axis (the top level at y = 0), finds the handle under the mouse, moves the selected
// handles by a mouse delta within their limits and tells its listeners. It draws nothing.
//
// Message thread only. Handles are held by value: no reference into them survives addHandle.
// Every per-handle operation ignores an index outside the handles.
class BandHandleArea
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleMoved (BandHandleArea& area, int handleIndex) = 0;
        // direction: +1 or -1 for one wheel step, as given to notifyWheel.
        virtual void handleWheelMoved (BandHandleArea& area, int handleIndex, float direction) = 0;
    };

    BandHandleArea() = default;

    // Listeners are called from the last added to the first.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // The hit radius is 12 pixels times the scale.
    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

    //==============================================================================
    // A visible handle with index = the previous count and style 0; its positions follow at
    // the next update.
    void addHandle (const juce::String& name, juce::Colour colour, float frequency, float minFrequency,
                    float maxFrequency, float gain, float minGain, float maxGain);

    int getNumHandles() const noexcept { return (int) handles.size(); }
    // Null for an index outside the handles.
    const BandHandle* getHandle (int index) const noexcept { return isValid (index) ? &handles[(size_t) index] : nullptr; }

    // The offset is added to a gain before it is mapped.
    void setRange (float minFrequency, float maxFrequency, float bottomLevel, float topLevel, float offset);
    // Only the width and height enter the mapping.
    void setBounds (juce::Rectangle<int> newBounds);

    void updatePositions();
    void updateHandlePosition (int index);

    void setHandleFrequency (int index, float frequency);
    void setHandleGain (int index, float gain);
    void setHandleStyle (int index, int style);
    void setHandleVisible (int index, bool visible);
    void setHandleActive (int index, bool active);
    void setHandleHover (int index, bool hover);
    void setHandlePressed (int index, bool pressed);
    void setAllActive (bool active);
    // Selects one handle and deselects the others; an index outside the handles deselects all.
    void select (int index);
    void clearHover();
    void clearPressed();

    //==============================================================================
    // The nearest visible handle closer than the hit radius (a later handle must be strictly
    // nearer to win); -1 when none.
    int findHandleAt (float x, float y) const;
    // The nearest hidden handle, at any distance; -1 when every handle is visible.
    int findNearestHiddenHandle (float x, float y) const;
    // The first visible handle other than index; -1 when none.
    int findOtherVisibleHandle (int index) const;
    // The first handle that is selected and pressed; -1 when none.
    int findGrabbedHandle() const;

    bool hasHiddenHandle() const;
    bool isAnyPressed() const;
    int countVisible() const;

    // The union of the handles' drag rectangles (each spanned by its limits' positions).
    juce::Rectangle<float> getBounds() const;

    // Moves every selected handle by (dx, dy) pixels, kept within its limits, takes the
    // frequency and gain back from the new position and tells the listeners.
    void moveSelectedHandles (float dx, float dy);

    // Tells the listeners of one wheel step for every selected handle, or for handle 0 when
    // it is the only one.
    void notifyWheel (float direction);

    float xOfFrequency (float frequency) const noexcept;
    float yOfGain (float gain) const noexcept;

private:
    bool isValid (int index) const noexcept { return index >= 0 && index < getNumHandles(); }
    void updateX (BandHandle& h) const noexcept;
    void updateY (BandHandle& h) const noexcept;

    juce::Array<Listener*> listeners;
    float scale = 1.0f;
    std::vector<BandHandle> handles;
    juce::Rectangle<int> bounds;
    float minFrequency = 10.0f;
    float maxFrequency = 20000.0f;
    float bottomLevel = 12.0f;
    float topLevel = -12.0f;
    float offset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandHandleArea)
};
