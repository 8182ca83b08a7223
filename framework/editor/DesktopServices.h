#pragma once

#include "platform/Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor's overlays ask of the desktop beyond drawing themselves: the clipboard, links
// opened with the system's handler, alert windows, and what context help reads every tick (the
// active window, the mouse, the displays). One process-wide instance on the message thread;
// a test puts its own in place with ScopedReplacement, so no test touches the real clipboard,
// launches a mail program or depends on where the real mouse is.
class DesktopServices
{
public:
    DesktopServices();
    virtual ~DesktopServices();

    virtual void copyTextToClipboard (const juce::String& text);
    virtual juce::String getTextFromClipboard();

    // Opens a link (a web page, a "mailto:" link) with the system's default handler; false when
    // nothing could be launched.
    virtual bool openLink (const juce::URL& url);

    // An alert without icon and with one button, shown asynchronously: the caller goes on at once.
    virtual void showAlert (const juce::String& title, const juce::String& message, const juce::String& buttonText);

    // Whether the top-level window that holds the component is the active one (the host is in
    // front and none of its other windows has the focus).
    virtual bool isWindowActive (const juce::Component& component);

    // Who owns the window the user works in now: no window, this process (the host or this
    // plug-in) or another application.
    virtual platform::ForegroundOwner getForegroundOwner();

    // Hands out the window-system events that this process's connection has read but not yet
    // handed out (the mouse and keys among them): the message loop wakes only for events still
    // unread, so these would wait until the server sends something else. Message thread.
    virtual void deliverQueuedWindowEvents();

    virtual juce::Point<int> getMouseScreenPosition();
    virtual bool isMouseButtonDown();

    // The desktop's running counts of mouse clicks and wheel moves.
    virtual int getMouseClickCount();
    virtual int getMouseWheelCount();

    // The screen areas of the displays less task bars and the like, in the displays' order.
    virtual juce::Array<juce::Rectangle<int>> getDisplayUserAreas();

    // The instance in use: the system's own unless a replacement is installed.
    static DesktopServices& get();

    // Installs a replacement for its lifetime and puts the previous instance back afterwards.
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (DesktopServices& replacement);
        ~ScopedReplacement();

    private:
        DesktopServices* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };

private:
    JUCE_DECLARE_NON_COPYABLE (DesktopServices)
};
