#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testing_support
{
    // True when an X server is there to show desktop windows (tests run under Xvfb).
    bool hasDisplay();

    // Lets a test program open desktop windows on a bare X server: without a window manager,
    // atoms the framework only looks up may not exist, and Xlib's default handler would end the
    // process on the first error about them. Installs a handler that ignores X errors, and makes
    // the window-state atoms exist so that the framework records a window's states as it does for
    // a window manager (see getWindowStates). Call it before the first window; harmless when
    // called again.
    void allowWindowsWithoutWindowManager();

    // The names of the states the X server holds for a desktop window (its _NET_WM_STATE atoms,
    // which a window manager reads, such as "_NET_WM_STATE_SKIP_TASKBAR").
    juce::StringArray getWindowStates (void* nativeWindowHandle);

    // What the X server shows in an area of the screen, child windows included; an invalid image
    // when there is no display.
    juce::Image captureScreen (juce::Rectangle<int> area);
}
