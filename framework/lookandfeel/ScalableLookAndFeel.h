#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Declared in the framework's namespace because every look and component of the system names it
// juce::ScalableLookAndFeel; the framework itself has no class of that name.
namespace juce
{
    // The base of every look of the system: the framework's fourth-generation look plus the UI
    // scale (1.0, 1.25 or 1.5) by which each look multiplies every size it draws. The owner
    // writes scale directly and then lays out and repaints; a look never repaints by itself, so
    // every drawing method reads scale when it runs.
    class ScalableLookAndFeel : public LookAndFeel_V4
    {
    public:
        ScalableLookAndFeel() = default;

        float scale = 1.0f;
    };
}

// An integer pixel size N at scale s is int(s × (N + 0.5)), truncated toward zero; callers pass
// N + 0.5 (4.5 for an inset of 4) so the constants read as they are defined. Sizes passed on as
// floats (font heights, thicknesses, corner radii) are plain s × value instead.
inline int scaledInt (float scale, float sizeWithHalf) noexcept
{
    return static_cast<int> (scale * sizeWithHalf);
}

// How far a button's text keeps from its top and bottom edges: 30 % of the button's height,
// at most 4 pixels.
inline int buttonTextIndent (int buttonHeight) noexcept
{
    return juce::jmin (4, juce::roundToInt (0.3f * static_cast<float> (buttonHeight)));
}

// Draws everything painted during its lifetime at a group opacity when active. Setting the
// context's opacity would not do: the next colour set on the context replaces it.
class ScopedOpacityLayer
{
public:
    ScopedOpacityLayer (juce::Graphics& g, float opacity, bool active)
        : graphics (g), isActive (active)
    {
        if (isActive)
            graphics.beginTransparencyLayer (opacity);
    }

    ~ScopedOpacityLayer()
    {
        if (isActive)
            graphics.endTransparencyLayer();
    }

private:
    juce::Graphics& graphics;
    const bool isActive;

    JUCE_DECLARE_NON_COPYABLE (ScopedOpacityLayer)
};
