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

        // Before any other Xlib call of the program.
        const bool xlibPrepared = []
        {
            XInitThreads();
            XSetErrorHandler (ignoreXError);
            return true;
        }();

        // Reads an X image into an opaque juce image, whatever the server's channel layout.
        juce::Image toImage (XImage& captured, int width, int height)
        {
            const auto shiftOf = [] (unsigned long mask)
            {
                int shift = 0;

                while (mask != 0 && (mask & 1) == 0)
                {
                    mask >>= 1;
                    ++shift;
                }

                return shift;
            };

            const int rs = shiftOf (captured.red_mask), gs = shiftOf (captured.green_mask), bs = shiftOf (captured.blue_mask);
            juce::Image image (juce::Image::RGB, width, height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const auto p = XGetPixel (&captured, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & captured.red_mask) >> rs),
                                                               (juce::uint8) ((p & captured.green_mask) >> gs),
                                                               (juce::uint8) ((p & captured.blue_mask) >> bs),
                                                               (juce::uint8) 255));
                }
            }

            return image;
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
        juce::ignoreUnused (xlibPrepared);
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

        auto image = toImage (*captured, area.getWidth(), area.getHeight());
        XDestroyImage (captured);
        return image;
    }

    DesktopWindow::DesktopWindow (juce::Component& c, int width, int height)
        : content (c)
    {
        juce::ignoreUnused (xlibPrepared);
        content.setBounds (0, 0, width, height);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    DesktopWindow::~DesktopWindow()
    {
        content.removeFromDesktop();
    }

    juce::Image DesktopWindow::grab() const
    {
        DisplayConnection connection;

        if (connection.display == nullptr)
            return {};

        const auto window = (Window) content.getWindowHandle();
        const int w = content.getWidth();
        const int h = content.getHeight();
        juce::Image result;

        if (auto* captured = XGetImage (connection.display, window, 0, 0, (unsigned int) w, (unsigned int) h, AllPlanes, ZPixmap))
        {
            result = toImage (*captured, w, h);
            XDestroyImage (captured);
        }

        return result;
    }
}
