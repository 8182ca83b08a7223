/*
 * Shows a component as a desktop window of its own and reads its pixels back from the X server.
 * Static initialisation makes Xlib thread-safe and installs a handler that ignores all X errors.
 * grab opens a connection of its own, fetches a ZPixmap image of the window and converts each
 * pixel into an opaque ARGB juce image using the server's channel masks.
 */
#include "support/DesktopWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support
{
    namespace
    {
        int ignoreXError (::Display*, XErrorEvent*)
        {
            // Returning without exiting replaces Xlib's default handler, which would end the
            // process on the first error.
            return 0;
        }

        // Before any other Xlib call of the program.
        const bool xlibPrepared = []
        {
            XInitThreads();
            XSetErrorHandler (ignoreXError);
            return true;
        }();

        // The position of the mask's lowest set bit, used to shift a channel down to bit 0: a mask
        // of 0xff0000 gives 16, and a mask of 0 gives 0.
        int shiftOf (unsigned long mask)
        {
            int shift = 0;

            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }

            return shift;
        }
    }

    DesktopWindow::DesktopWindow (juce::Component& c, int width, int height)
        : content (c)
    {
        // Only silences the unused-variable warning.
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
        // Opened for this grab alone and closed at the end; with no X server, a null image is
        // returned.
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        const auto window = (Window) content.getWindowHandle();
        const int w = content.getWidth();
        const int h = content.getHeight();
        juce::Image result;

        // XGetImage gives null when the window cannot be read (for example, when it is not
        // mapped), leaving result a null image; the error handler keeps the failure from ending
        // the process.
        if (auto* image = XGetImage (display, window, 0, 0, (unsigned int) w, (unsigned int) h, AllPlanes, ZPixmap))
        {
            result = juce::Image (juce::Image::ARGB, w, h, false);
            juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
            const int rs = shiftOf (image->red_mask), gs = shiftOf (image->green_mask), bs = shiftOf (image->blue_mask);

            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    const auto p = XGetPixel (image, x, y);
                    // Each channel is masked and shifted to bit 0 and keeps its low 8 bits: with a
                    // red mask of 0xff0000, pixel 0x336699 gives red 0x33; alpha is always opaque.
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & image->red_mask) >> rs),
                                                               (juce::uint8) ((p & image->green_mask) >> gs),
                                                               (juce::uint8) ((p & image->blue_mask) >> bs),
                                                               (juce::uint8) 255));
                }
            }

            // Frees the pixel data as well as the image structure.
            XDestroyImage (image);
        }

        XCloseDisplay (display);
        return result;
    }
}
