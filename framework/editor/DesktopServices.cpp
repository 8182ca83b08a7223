// The X server connection the framework already holds is the one to ask about the active window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "framework/editor/DesktopServices.h"

#if JUCE_LINUX || JUCE_BSD
 // The message loop's own way to run the handler it keeps for a descriptor.
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
    // Null unless a ScopedReplacement is alive; get() then returns the real instance.
    DesktopServices* replacementInstance = nullptr;
}

DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;

void DesktopServices::copyTextToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String DesktopServices::getTextFromClipboard()
{
    return juce::SystemClipboard::getTextFromClipboard();
}

bool DesktopServices::openLink (const juce::URL& url)
{
    // toString (true) keeps the URL's query parameters in the text handed to the platform.
    return platform::openWithDefaultHandler (url.toString (true).toStdString());
}

void DesktopServices::showAlert (const juce::String& title, const juce::String& message, const juce::String& buttonText)
{
    // No callback is given, so the button press reports nothing back.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::NoIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (buttonText),
                                  nullptr);
}

bool DesktopServices::isWindowActive (const juce::Component& component)
{
    // A component that is not on screen has no peer and counts as inactive.
    auto* peer = component.getPeer();
    return peer != nullptr && platform::isWindowInForeground (peer->getNativeHandle());
}

platform::ForegroundOwner DesktopServices::getForegroundOwner()
{
    // Stays null on platforms without X, and is handed to the platform call as it is.
    void* xDisplay = nullptr;

   #if JUCE_LINUX || JUCE_BSD
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        xDisplay = windowSystem->getDisplay();
   #endif

    return platform::foregroundWindowOwner (xDisplay);
}

void DesktopServices::deliverQueuedWindowEvents()
{
   #if JUCE_LINUX || JUCE_BSD
    // Does not create the window system when none exists, so this does nothing before the
    // framework has opened a connection.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    void* xDisplay = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    // Events already read into the queue no longer make the descriptor readable. The descriptor's
    // handler is therefore run by hand when any events are queued, so that they are handled
    // without waiting for new input.
    if (platform::queuedWindowEvents (xDisplay) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (platform::windowSystemDescriptor (xDisplay));
   #endif
}

juce::Point<int> DesktopServices::getMouseScreenPosition()
{
    return juce::Desktop::getMousePosition();
}

bool DesktopServices::isMouseButtonDown()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

int DesktopServices::getMouseClickCount()
{
    // A running total: two readings must be compared to see whether a click happened between them.
    return juce::Desktop::getInstance().getMouseButtonClickCounter();
}

int DesktopServices::getMouseWheelCount()
{
    return juce::Desktop::getInstance().getMouseWheelMoveCounter();
}

juce::Array<juce::Rectangle<int>> DesktopServices::getDisplayUserAreas()
{
    juce::Array<juce::Rectangle<int>> areas;

    // One user area per display, which leaves out the space taken by taskbars and docks.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.userArea);

    return areas;
}

DesktopServices& DesktopServices::get()
{
    // Created on the first call.
    static DesktopServices system;
    // While a replacement is set, every caller gets it instead of the real services.
    return replacementInstance != nullptr ? *replacementInstance : system;
}

DesktopServices::ScopedReplacement::ScopedReplacement (DesktopServices& replacement)
    : previous (replacementInstance)
{
    // The previous pointer is saved so that nested replacements can be undone; they must end in
    // the reverse order of their creation.
    replacementInstance = &replacement;
}

DesktopServices::ScopedReplacement::~ScopedReplacement()
{
    // Restores whatever was in place before, which may be null.
    replacementInstance = previous;
}
