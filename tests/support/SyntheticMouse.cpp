/*
 * Builds mouse events and wheel details by hand and hands them straight to a component's handlers,
 * with no window or desktop in between. MouseGesture keeps the modifiers, click count and position
 * of its press, so its drags and its release carry the same down position, and it sends the
 * release at most once.
 */
#include "SyntheticMouse.h"

namespace testing_support
{
    namespace
    {
        juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                    int clicks, juce::Point<float> downPosition, bool dragged, juce::Component* originator)
        {
            // One time serves as both the event time and the time of the press.
            const auto now = juce::Time::getCurrentTime();

            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &component,
                                     originator != nullptr ? originator : &component,
                                     now, downPosition, now, clicks, dragged);
        }
    }

    juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                     juce::Component* originator)
    {
        // A lone event counts as one click pressed where it happens, so it reports no drag.
        return makeEvent (component, position, mods, 1, position, false, originator);
    }

    juce::MouseWheelDetails makeWheel (float deltaY, bool smooth, bool reversed)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = reversed;
        wheel.isSmooth = smooth;
        wheel.isInertial = false;
        return wheel;
    }

    MouseGesture::MouseGesture (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods, int clicks)
        : component (target), modifiers (mods), downPosition (position), lastPosition (position), clickCount (clicks)
    {
        // The press goes out as soon as the gesture is made, before any drag.
        component.mouseDown (eventAt (position, false));
    }

    MouseGesture::~MouseGesture()
    {
        release();
    }

    juce::MouseEvent MouseGesture::eventAt (juce::Point<float> position, bool dragged) const
    {
        return makeEvent (component, position, modifiers, clickCount, downPosition, dragged, nullptr);
    }

    void MouseGesture::dragTo (juce::Point<float> position)
    {
        lastPosition = position;
        component.mouseDrag (eventAt (position, true));
    }

    void MouseGesture::release()
    {
        // An explicit release followed by the destructor sends only one mouseUp.
        if (released)
            return;

        released = true;
        // Dragging from (10, 10) to (40, 10) and back to (10, 10) releases as not dragged, since
        // only the final position is compared with the press.
        component.mouseUp (eventAt (lastPosition, lastPosition != downPosition));
    }
}
