#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    // True when an X server is there to show desktop windows (tests run under Xvfb).
    bool hasDisplay();

    // Lets a test program open desktop windows on a bare X server: without a window manager,
    // atoms the framework only looks up may not exist, and Xlib's default handler would end the
    // process on the first error about them. Linking this file already installs a handler that
    // ignores X errors before main, and makes Xlib thread-safe (an OpenGL rendering thread shares
    // the connection). This also makes the window-state atoms exist so that the framework records
    // a window's states as it does for a window manager (see getWindowStates). Call it before the
    // first window; harmless when called again.
    void allowWindowsWithoutWindowManager();

    // The names of the states the X server holds for a desktop window (its _NET_WM_STATE atoms,
    // which a window manager reads, such as "_NET_WM_STATE_SKIP_TASKBAR").
    juce::StringArray getWindowStates (void* nativeWindowHandle);

    // What the X server shows in an area of the screen, child windows included; an invalid image
    // when there is no display.
    juce::Image captureScreen (juce::Rectangle<int> area);

    // How many pixels of the image, every fourth in each direction, are not black: something
    // was drawn there.
    int litPixels (const juce::Image& image);

    // Puts a component on the desktop as a window of its own, without a title bar, so an OpenGL
    // context can attach to it; takes it off again when destroyed.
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
