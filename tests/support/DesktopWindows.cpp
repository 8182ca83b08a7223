#include "support/DesktopWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support
{
    namespace
    {
        int ignoreXError (Display*, XErrorEvent*)
        {
            return 0;
        }

        struct DisplayConnection
        {
            DisplayConnection() : display (XOpenDisplay (nullptr)) {}
            ~DisplayConnection()
            {
                if (display != nullptr)
                    XCloseDisplay (display);
            }

            Display* display;
        };
    }

    bool hasDisplay()
    {
        return DisplayConnection().display != nullptr;
    }

    void allowWindowsWithoutWindowManager()
    {
        XSetErrorHandler (ignoreXError);
    }

    juce::Image captureScreen (juce::Rectangle<int> area)
    {
        DisplayConnection connection;

        if (connection.display == nullptr || area.isEmpty())
            return {};

        auto* display = connection.display;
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
