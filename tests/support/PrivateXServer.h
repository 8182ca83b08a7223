#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

namespace testing_support
{
    // An X server of the test program's own (Xvfb, 1920 x 1080, 24 bits), optionally with a
    // window manager (openbox): tests that move the pointer and type keys through the X server
    // then cannot disturb, or be disturbed by, windows of tests running beside them. DISPLAY
    // points at it for as long as it runs, so start it before anything connects to an X server.
    class PrivateXServer
    {
    public:
        PrivateXServer();
        ~PrivateXServer();

        bool isRunning() const noexcept                 { return server > 0; }
        const juce::String& getDisplayName() const      { return displayName; }

        // Starts openbox on the server; true once it manages windows.
        bool startWindowManager();
        void stopWindowManager();
        bool hasWindowManager() const noexcept          { return windowManager > 0; }

    private:
        pid_t server = -1, windowManager = -1;
        juce::String displayName;

        JUCE_DECLARE_NON_COPYABLE (PrivateXServer)
    };

    // Mouse and keys as a user's hardware gives them to the X server (the XTest extension), on a
    // connection of its own. Positions are on the screen. Each call reaches the server before it
    // returns; the program's message loop must run for a window to see the events.
    class XTestInput
    {
    public:
        XTestInput();
        ~XTestInput();

        bool isAvailable() const noexcept               { return display != nullptr; }

        void moveTo (juce::Point<int> screenPosition);
        void press (int button = 1);
        void release (int button = 1);
        // keySymbol: an X key symbol, such as 0xff1b (Escape), 0xff54 (Down) or 0xff0d (Return).
        void pressKey (unsigned long keySymbol);

        // The origin of a window on the screen, as the X server places it (a window manager may
        // have moved it into a frame).
        juce::Point<int> windowOrigin (void* nativeWindowHandle);
        // The size of a window as the X server has it.
        juce::Rectangle<int> windowGeometry (void* nativeWindowHandle);
        // The window that has the keyboard's input now (null for none, or the pointer's root).
        void* focusWindow();
        // Gives the keyboard's input to a window, as a window manager does to the window the user
        // works in (with none, a window closed earlier may have left the keys going nowhere).
        void giveKeysTo (void* nativeWindowHandle);
        // Every mapped window on the screen, child windows included (OpenGL surfaces too).
        int countMappedWindows();
        // Where the mapped windows at the top level are on the screen.
        juce::Array<juce::Rectangle<int>> topLevelWindows();

    private:
        void* display = nullptr;

        JUCE_DECLARE_NON_COPYABLE (XTestInput)
    };
}
