#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    // A mouse event as the framework hands it to a component's handlers, at a position in the
    // component's coordinates. The originator is the component under the mouse (the component
    // itself unless given): a component listening to a child gets the child's events.
    juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = {}, juce::Component* originator = nullptr);

    // One wheel turn; a Windows notch is 60/256 (positive turns away from the user).
    juce::MouseWheelDetails makeWheel (float deltaY, bool smooth = false, bool reversed = false);

    constexpr float windowsNotch = 60.0f / 256.0f;

    // A press, drags and a release of the mouse on a component, each delivered straight to its
    // handler with the modifiers (buttons included) of the press. Released at the end of its
    // life if not before.
    class MouseGesture
    {
    public:
        MouseGesture (juce::Component& target, juce::Point<float> position,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1);
        ~MouseGesture();

        void dragTo (juce::Point<float> position);
        void release();

    private:
        juce::MouseEvent eventAt (juce::Point<float> position, bool dragged) const;

        juce::Component& component;
        juce::ModifierKeys modifiers;
        juce::Point<float> downPosition, lastPosition;
        int clickCount;
        bool released = false;

        JUCE_DECLARE_NON_COPYABLE (MouseGesture)
    };
}
