#pragma once

#include "framework/lookandfeel/ParamManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The slider behind every parameter knob and fader, working in the bound parameter's
// normalised units: its range is the parameter's visible range, its interval follows the
// parameter's steps, its text comes from the parameter, and a double-click or an Alt-click
// returns it to the parameter's default.
//
// Beyond the stock slider it steps: a drag or wheel turn with Ctrl (or a right-button drag)
// moves between the parameter's snap values; incrementInverted swaps which of the two is the
// stepped one. Every press, wheel turn and text entry reaches the slider's listeners as one
// drag start and one drag end around the value changes, so the editor can turn each into one
// host gesture.
//
// Message thread only; painting may also run on the plot's rendering thread while it holds the
// message-manager lock.
class BetterSlider : public juce::Slider,
                     public ParamManagerComponent
{
public:
    explicit BetterSlider (const juce::String& name);
    ~BetterSlider() override;

    // Takes the parameter's range, steps, value, wheel step and default. The editor binds
    // again whenever the parameter's default changes.
    void setParameter (Parameter* newParameter, int parameterIndex) override;

    // Sets the value after passing it through the snapping rule (as for a value not being
    // dragged).
    void setSnappedValue (double newValue, juce::NotificationType notification);

    // Stores the UI scale and lays the slider out again when it changed.
    void setScale (float newScale);
    float getScale() const noexcept                 { return scale; }

    double getWheelFactor() const noexcept          { return wheelFactor; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    double snapValue (double attemptedValue, DragMode) override;
    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    // The slider is drawn over its children, its value box included.
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;

    //==============================================================================
    // Written by the editor. The marker is drawn only by the level-ring knob.
    bool markerVisible = false;
    float markerPosition = 0.5f;

    // When set, a plain drag or wheel steps and one with Ctrl (or the right button) is
    // continuous.
    bool incrementInverted = false;

protected:
    float scale = 1.0f;

    // Normalised change per wheel notch on a continuous slider; the parameter's step once bound.
    double wheelFactor = 0.05;

    // From a press until its release, with the modifiers and buttons of the last press or drag.
    bool dragging = false;
    int lastModifiers = 0;

private:
    bool isInvertedParameter() const noexcept;
    double getWheelTarget (const juce::MouseEvent&, const juce::MouseWheelDetails&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
