#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    // Puts a component on the desktop as a window of its own, without a title bar, so an OpenGL
    // context can attach to it; takes it off again when destroyed. Linking this makes Xlib
    // thread-safe (the OpenGL rendering thread shares the connection) and keeps X errors from
    // ending the program (a bare X server lacks atoms the framework asks for), both before main.
    class DesktopWindow
    {
    public:
        DesktopWindow (juce::Component& content, int width, int height);
        ~DesktopWindow();

        // The window's pixels as the X server shows them, OpenGL drawing and child windows
        // included; a null image when the window cannot be read.
        juce::Image grab() const;

    private:
        juce::Component& content;

        JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
    };
}
