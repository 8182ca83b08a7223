#include "support/DesktopWindows.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testing_support
{
    namespace
    {
        int ignoreXError (Display*, XErrorEvent*)
        {
            return 0;
        }

        // One connection for the rest of the process. A bare X server resets, forgetting every
        // atom made on it, whenever its last client leaves: a connection opened and closed before
        // the framework has connected could make it do so while atoms are being prepared.
        Display* getDisplay()
        {
            static Display* const display = XOpenDisplay (nullptr);
            return display;
        }
    }

    bool hasDisplay()
    {
        return getDisplay() != nullptr;
    }

    void allowWindowsWithoutWindowManager()
    {
        XSetErrorHandler (ignoreXError);

        if (auto* display = getDisplay())
            for (const auto* name : { "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
                XInternAtom (display, name, False);
    }

    juce::StringArray getWindowStates (void* nativeWindowHandle)
    {
        auto* display = getDisplay();
        juce::StringArray names;

        if (display == nullptr || nativeWindowHandle == nullptr)
            return names;

        const auto stateAtom = XInternAtom (display, "_NET_WM_STATE", True);

        if (stateAtom == None)
            return names;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, reinterpret_cast<Window> (nativeWindowHandle), stateAtom, 0, 64, False, XA_ATOM,
                                &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            const auto* atoms = reinterpret_cast<const Atom*> (data);

            for (unsigned long i = 0; i < count; ++i)
                if (auto* name = XGetAtomName (display, atoms[i]))
                {
                    names.add (name);
                    XFree (name);
                }
        }

        if (data != nullptr)
            XFree (data);

        return names;
    }

    juce::Image captureScreen (juce::Rectangle<int> area)
    {
        auto* display = getDisplay();

        if (display == nullptr || area.isEmpty())
            return {};

        XSync (display, False);

        auto* captured = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                    static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                                    AllPlanes, ZPixmap);

        if (captured == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (0xff000000u | (XGetPixel (captured, x, y) & 0xffffffu))));

        XDestroyImage (captured);
        return image;
    }
}
