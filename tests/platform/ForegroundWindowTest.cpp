/*
 * Tests platform::foregroundWindowOwner against an X server. FakeWindowManager writes the
 * properties a window manager would: the active window on the root, and a process id on each
 * window. Each case makes one window active and checks whether it is reported as this process's,
 * another process's, or none. A null display is checked first, and the test is skipped when no X
 * server can be opened.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
    // Plays the window manager: names the active window on the root and the process of a window.
    class FakeWindowManager
    {
    public:
        explicit FakeWindowManager (Display* d) : display (d), root (DefaultRootWindow (d)) {}

        // Removes the active-window property, so nothing later finds the last window named here.
        ~FakeWindowManager()
        {
            XDeleteProperty (display, root, atom ("_NET_ACTIVE_WINDOW"));
            XSync (display, False);
        }

        void setActive (Window w)
        {
            // Xlib takes format-32 property data as an array of long on the client side, so the
            // window id is widened to long before it is passed.
            const long value = static_cast<long> (w);
            XChangeProperty (display, root, atom ("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&value), 1);
            // XSync makes the server hold the new value before the next query reads it.
            XSync (display, False);
        }

        void setPid (Window w, long pid)
        {
            XChangeProperty (display, w, atom ("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&pid), 1);
            XSync (display, False);
        }

        // With only_if_exists set to False, the atom is created if the server does not have it
        // yet.
        Atom atom (const char* name)    { return XInternAtom (display, name, False); }

        Display* display;
        Window root;
    };
}

TEST (ForegroundWindow, TheActiveWindowsProcessDecidesAndAnythingUnknownIsNone)
{
    using Owner = platform::ForegroundOwner;
    // With no display the answer is none, and no X call is needed.
    EXPECT_EQ (platform::foregroundWindowOwner (nullptr), Owner::none);

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        GTEST_SKIP() << "no X server";

    {
        FakeWindowManager wm (display);
        const Window ours = XCreateSimpleWindow (display, wm.root, 0, 0, 10, 10, 0, 0, 0);
        const Window theirs = XCreateSimpleWindow (display, wm.root, 0, 0, 10, 10, 0, 0, 0);
        const Window unnamed = XCreateSimpleWindow (display, wm.root, 0, 0, 10, 10, 0, 0, 0);
        const Window gone = XCreateSimpleWindow (display, wm.root, 0, 0, 10, 10, 0, 0, 0);
        wm.setPid (ours, getpid());
        // Any pid other than ours counts as another process; that process need not exist.
        wm.setPid (theirs, getpid() + 1);
        // gone is destroyed at once, so the active property names a window the server no longer
        // has.
        XDestroyWindow (display, gone);

        const struct { Window active; Owner expected; } cases[] {
            { ours, Owner::thisProcess },
            { theirs, Owner::otherProcess },
            { unnamed, Owner::none },
            { None, Owner::none },
            // Closed between the questions: the error is caught, the process lives on.
            { gone, Owner::none },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.active);
            wm.setActive (c.active);
            EXPECT_EQ (platform::foregroundWindowOwner (display), c.expected);
        }

        for (const Window w : { ours, theirs, unnamed })
            XDestroyWindow (display, w);
    }

    // Closed only after the block above has run the fake window manager's destructor, which still
    // uses the display.
    XCloseDisplay (display);
}
