#pragma once

#include "product/editor/ScalableComponent.h"

// The software-drawn scales around the analyser display, each buffered to an image and
// transparent to the mouse: frequency labels below the curves, level labels at the left for the
// spectra, and a second column of level labels for the band curves. The horizontal and vertical
// rulers also show the value under the mouse in a bubble.
//
// Sizes are defined at scale 1 and drawn as trunc(scale × size); x and y map frequency and level
// with the ruler's own range over its own width and height.
class Ruler  : public ScalableComponent
{
public:
    Ruler();

    // The read-out's text; empty in the base.
    virtual juce::String getLabelText (bool withUnit) const;

    // Repaints only when a value changes.
    void setRange (float minLevel, float maxLevel, float minFrequency, float maxFrequency);
    // Repaints when the bubble is shown now or was shown before.
    void setReadout (float value, bool shown);

    float xOfFrequency (float frequency) const noexcept;
    float yOfLevel (float level) const noexcept;

    float getMinLevel() const noexcept          { return minLevel; }
    float getMaxLevel() const noexcept          { return maxLevel; }
    float getMinFrequency() const noexcept      { return minFrequency; }
    float getMaxFrequency() const noexcept      { return maxFrequency; }
    float getReadoutValue() const noexcept      { return readoutValue; }
    bool isReadoutShown() const noexcept        { return readoutShown; }

    // One label: the SemiBold face at the height, in the box, ellipsised when too long.
    static void drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h,
                           juce::Justification justification, juce::Colour colour, float height);

    // The read-out bubble of both rulers: the accent at half saturation and 0.3 brightness.
    static const juce::Colour bubbleColour;

protected:
    // Labels are not drawn over the editor's control panel, the bottom 150 pixels (at scale 1).
    int panelTop() const noexcept               { return getHeight() - px (150.5f); }

    float minFrequency = 20.0f;
    float maxFrequency = 40000.0f;
    float minLevel = -180.0f;
    float maxLevel = 10.0f;
    float nyquist = 0.0f;

    float readoutValue = 2.0f;
    bool readoutShown = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ruler)
};

//==============================================================================
// Frequency labels 10, 20, 50, 100 … ("1k" from 1000) and the frequency under the mouse,
// greyed above the Nyquist frequency.
class HorizontalRuler  : public Ruler
{
public:
    HorizontalRuler() = default;

    void paint (juce::Graphics& g) override;
    // "440.0 Hz", "12.50 kHz"; without the unit "440.0 " and "12.50 k". Empty while hidden.
    juce::String getLabelText (bool withUnit) const override;

    void setNyquist (float frequency);
    float getNyquist() const noexcept           { return nyquist; }

    static const juce::Colour labelColour;
    // The read-out text above the Nyquist frequency: white darkened by 1.2.
    static const juce::Colour beyondNyquistColour;
};

//==============================================================================
// Level labels every 10 dB (the top level unlabelled) and the level under the mouse.
class VerticalRuler  : public Ruler
{
public:
    VerticalRuler() = default;

    void paint (juce::Graphics& g) override;
    // One decimal, " dB" with the unit. Empty while hidden.
    juce::String getLabelText (bool withUnit) const override;

    static const juce::Colour labelColour;
};

//==============================================================================
// Level labels of the band curves every 3 dB, in the band curves' colour.
class VerticalRuler2  : public Ruler
{
public:
    VerticalRuler2() = default;

    void paint (juce::Graphics& g) override;

    // 0xffffcc99 at 0.8 brightness, then 0.8 saturation.
    static const juce::Colour labelColour;
};
