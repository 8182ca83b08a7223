/*
 * X helpers for tests that share one connection, opened on first use and kept for the whole
 * process. capture syncs with the server, fetches a ZPixmap image of a window or the root, and
 * converts it into an opaque RGB juce image using the server's channel masks. The other functions
 * check for a display, create the window-state atoms on a bare server, read a window's
 * _NET_WM_STATE atoms, count lit pixels in a sampled grid, and show a component as a desktop
 * window.
 */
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
            // Ignores every X error instead of letting Xlib's default handler exit.
            return 0;
        }

        // Before any other Xlib call of the program.
        const bool xlibPrepared = []
        {
            XInitThreads();
            XSetErrorHandler (ignoreXError);
            return true;
        }();

        // One connection for the rest of the process. A bare X server resets, forgetting every
        // atom made on it, whenever its last client leaves: a connection opened and closed before
        // the framework has connected could make it do so while atoms are being prepared.
        Display* getDisplay()
        {
            juce::ignoreUnused (xlibPrepared);
            // Opened once, on the first call; a failed open stays null for the rest of the
            // process, so hasDisplay never becomes true later, and the connection is never closed.
            static Display* const display = XOpenDisplay (nullptr);
            return display;
        }

        // Reads an X image into an opaque juce image, whatever the server's channel layout.
        juce::Image toImage (XImage& captured, int width, int height)
        {
            const auto shiftOf = [] (unsigned long mask)
            {
                int shift = 0;

                // Counts the zero bits below the lowest set bit: 0x00ff00 gives 8, and an empty
                // mask gives 0.
                while (mask != 0 && (mask & 1) == 0)
                {
                    mask >>= 1;
                    ++shift;
                }

                return shift;
            };

            const int rs = shiftOf (captured.red_mask), gs = shiftOf (captured.green_mask), bs = shiftOf (captured.blue_mask);
            // An RGB image has no alpha channel, which is why the alpha passed below is always
            // 255.
            juce::Image image (juce::Image::RGB, width, height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const auto p = XGetPixel (&captured, x, y);
                    // Masks each channel, shifts it to bit 0 and keeps its low 8 bits: pixel
                    // 0x336699 with blue mask 0x0000ff gives blue 0x99.
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & captured.red_mask) >> rs),
                                                               (juce::uint8) ((p & captured.green_mask) >> gs),
                                                               (juce::uint8) ((p & captured.blue_mask) >> bs),
                                                               (juce::uint8) 255));
                }
            }

            return image;
        }

        juce::Image capture (Drawable drawable, int x, int y, int width, int height)
        {
            auto* display = getDisplay();

            // An empty or negative area returns an invalid image before anything is sent to the
            // server.
            if (display == nullptr || width <= 0 || height <= 0)
                return {};

            // Waits until the server has handled every request already sent on this connection, so
            // the image reflects them.
            XSync (display, False);
            juce::Image result;

            // XGetImage returns null when the area is not readable, and the ignored error leaves
            // result invalid.
            if (auto* captured = XGetImage (display, drawable, x, y, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
            {
                result = toImage (*captured, width, height);
                XDestroyImage (captured);
            }

            return result;
        }
    }

    bool hasDisplay()
    {
        return getDisplay() != nullptr;
    }

    void allowWindowsWithoutWindowManager()
    {
        // Installed again in case another handler has replaced the one set during static
        // initialisation.
        XSetErrorHandler (ignoreXError);

        // With only_if_exists False, XInternAtom creates each atom that the server does not yet
        // have.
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

        // True only looks the atom up: None means it was never created, so no window can carry the
        // property.
        const auto stateAtom = XInternAtom (display, "_NET_WM_STATE", True);

        if (stateAtom == None)
            return names;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // Reads at most 64 atoms, starting at offset 0; any further states are left in remaining
        // and are not read.
        if (XGetWindowProperty (display, reinterpret_cast<Window> (nativeWindowHandle), stateAtom, 0, 64, False, XA_ATOM,
                                &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            // Format-32 property data arrives as an array of longs, which is the representation of
            // Atom.
            const auto* atoms = reinterpret_cast<const Atom*> (data);

            for (unsigned long i = 0; i < count; ++i)
                if (auto* name = XGetAtomName (display, atoms[i]))
                {
                    names.add (name);
                    XFree (name);
                }
        }

        // Xlib may return data even when the property is absent or has another type, so it is
        // freed whenever it is non-null.
        if (data != nullptr)
            XFree (data);

        return names;
    }

    juce::Image captureScreen (juce::Rectangle<int> area)
    {
        auto* display = getDisplay();

        if (display == nullptr)
            return {};

        // Reading the root window takes whatever is on top in the area, so the coordinates are
        // screen coordinates.
        return capture (DefaultRootWindow (display), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    int litPixels (const juce::Image& image)
    {
        int lit = 0;

        // Samples every fourth pixel in each direction: a 100 by 100 image yields 25 times 25, or
        // 625, samples.
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                lit += image.getPixelAt (x, y).getBrightness() > 0.05f ? 1 : 0;

        return lit;
    }

    DesktopWindow::DesktopWindow (juce::Component& c, int width, int height)
        : content (c)
    {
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
        // The window's own area from its origin, read through the shared connection.
        return capture ((Window) content.getWindowHandle(), 0, 0, content.getWidth(), content.getHeight());
    }
}
