/*
 * Runs a private X server and an optional window manager as child processes, and drives input
 * through the XTest extension. spawn forks and execs each child tied to this process's life, and
 * stop ends it, first with SIGTERM and then with SIGKILL. The PrivateXServer constructor learns
 * the display number through a pipe and points DISPLAY at it; XTestInput connects through DISPLAY,
 * so it reaches the private server only when constructed after it. Each XTestInput call ends with
 * XSync, so the server has handled it before the call returns.
 */
#include "support/PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{
    namespace
    {
        // The child ends with this process, also when a test crashes it.
        pid_t spawn (const std::vector<std::string>& args, int passFd = -1)
        {
            std::vector<char*> argv;

            for (const auto& a : args)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            const pid_t parent = getpid();
            const pid_t pid = fork();

            // The parent returns the child's pid, or -1 when fork failed; only the child goes on.
            if (pid != 0)
                return pid;

            // The kernel sends the child SIGTERM when its parent dies, so no child outlives a
            // crashed test.
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            // If the parent died before the prctl took effect, the child has been reparented and
            // would never get that signal, so it leaves at once.
            if (getppid() != parent)
                _exit (1);

            // The child's output is discarded.
            const int null = ::open ("/dev/null", O_WRONLY);
            dup2 (null, 1);
            dup2 (null, 2);

            // Puts the pipe's write end at descriptor 3, the number passed to the server's
            // -displayfd.
            if (passFd >= 0)
                dup2 (passFd, 3);

            execvp (argv[0], argv.data());
            // Reached only when exec failed; 127 is the shell's status for a command that could
            // not be run.
            _exit (127);
        }

        void stop (pid_t& pid)
        {
            if (pid <= 0)
                return;

            // SIGTERM first, then up to 200 polls 10 ms apart, about two seconds, for the child to
            // exit.
            kill (pid, SIGTERM);
            int status = 0;

            for (int i = 0; i < 200 && waitpid (pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));

            // Still running: SIGKILL, and a blocking wait reaps it so no zombie remains.
            if (waitpid (pid, &status, WNOHANG) == 0)
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
            }

            // -1 marks it stopped, so a second stop does nothing.
            pid = -1;
        }

        Display* open (const juce::String& name)
        {
            return XOpenDisplay (name.toRawUTF8());
        }

        bool hasManager (Display* d)
        {
            // With only_if_exists True the atom is None until some client has created it, and then
            // no manager can have set the property.
            const auto check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", True);

            if (check == None)
                return false;

            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            // A window manager following the extended window manager hints sets this property on
            // the root window to one window id; one id read back means a manager is running.
            const bool found = XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type,
                                                   &format, &count, &remaining, &data) == Success
                               && count == 1;

            if (data != nullptr)
                XFree (data);

            return found;
        }
    }

    PrivateXServer::PrivateXServer()
    {
        // The server writes its display number to the descriptor once it accepts clients.
        int fds[2];

        // Without a pipe, server stays -1 and isRunning() is false.
        if (pipe (fds) != 0)
            return;

        server = spawn ({ "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-br", "-nolisten", "tcp", "-noreset" },
                        fds[1]);
        // The parent closes its write end so that read sees end-of-file if the server exits
        // without writing.
        close (fds[1]);

        std::string number;
        pollfd p { fds[0], POLLIN, 0 };

        // Reads one character at a time up to the newline, waiting up to ten seconds for each; a
        // server writing "1\n" leaves number "1" and the display name ":1".
        while (server > 0 && poll (&p, 1, 10000) > 0)
        {
            char c = 0;

            if (read (fds[0], &c, 1) != 1 || c == '\n')
                break;

            number += c;
        }

        close (fds[0]);

        // No number means the server never became ready, so it is stopped and the object stays not
        // running.
        if (number.empty())
        {
            stop (server);
            return;
        }

        displayName = ":" + juce::String (number);
        // Every later X connection in this process that goes by DISPLAY, XTestInput's included,
        // reaches this server.
        setenv ("DISPLAY", displayName.toRawUTF8(), 1);
    }

    PrivateXServer::~PrivateXServer()
    {
        stopWindowManager();
        stop (server);
    }

    bool PrivateXServer::startWindowManager()
    {
        if (! isRunning())
            return false;

        // hasWindowManager only tells that a manager process was started, not that it manages
        // windows yet.
        if (hasWindowManager())
            return true;

        windowManager = spawn ({ "openbox", "--sm-disable" });
        // A connection of its own, used only to poll the root window and closed afterwards.
        auto* d = open (displayName);

        if (d == nullptr)
            return false;

        bool managing = false;

        // Up to 500 polls 10 ms apart, about five seconds, for the manager to set its check
        // property.
        for (int i = 0; i < 500 && windowManager > 0 && ! managing; ++i)
        {
            managing = hasManager (d);

            if (! managing)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        XCloseDisplay (d);
        return managing;
    }

    void PrivateXServer::stopWindowManager()
    {
        stop (windowManager);
    }

    //==============================================================================
    XTestInput::XTestInput()
    {
        auto* d = XOpenDisplay (nullptr);
        int event = 0, error = 0, major = 0, minor = 0;

        // Without the XTest extension the connection is dropped, leaving isAvailable() false.
        if (d != nullptr && ! XTestQueryExtension (d, &event, &error, &major, &minor))
        {
            XCloseDisplay (d);
            d = nullptr;
        }

        display = d;
    }

    XTestInput::~XTestInput()
    {
        if (display != nullptr)
            XCloseDisplay (static_cast<Display*> (display));
    }

    void XTestInput::moveTo (juce::Point<int> p)
    {
        auto* d = static_cast<Display*> (display);
        // Screen -1 means the screen the pointer is on; CurrentTime lets the server stamp the
        // event itself.
        XTestFakeMotionEvent (d, -1, p.x, p.y, CurrentTime);
        XSync (d, False);
    }

    void XTestInput::press (int button)
    {
        auto* d = static_cast<Display*> (display);
        XTestFakeButtonEvent (d, (unsigned int) button, True, CurrentTime);
        XSync (d, False);
    }

    void XTestInput::release (int button)
    {
        auto* d = static_cast<Display*> (display);
        XTestFakeButtonEvent (d, (unsigned int) button, False, CurrentTime);
        XSync (d, False);
    }

    void XTestInput::pressKey (unsigned long keySymbol)
    {
        auto* d = static_cast<Display*> (display);
        // The key symbol is mapped to this keyboard's key code, and a press and a release are sent
        // as one keystroke.
        const auto code = XKeysymToKeycode (d, keySymbol);
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        XSync (d, False);
    }

    juce::Point<int> XTestInput::windowOrigin (void* handle)
    {
        auto* d = static_cast<Display*> (display);
        int x = 0, y = 0;
        Window child = 0;
        // Maps the window's own (0, 0) into root coordinates, so any offset a window manager's
        // frame adds is included.
        XTranslateCoordinates (d, (Window) handle, DefaultRootWindow (d), 0, 0, &x, &y, &child);
        return { x, y };
    }

    void* XTestInput::focusWindow()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus (static_cast<Display*> (display), &focus, &revert);
        // None and PointerRoot both mean no particular window has the keys, so both give null.
        return focus == None || focus == PointerRoot ? nullptr : (void*) focus;
    }

    void XTestInput::giveKeysTo (void* handle)
    {
        auto* d = static_cast<Display*> (display);
        // With RevertToPointerRoot, focus goes back to following the pointer if this window later
        // stops being viewable.
        XSetInputFocus (d, (Window) handle, RevertToPointerRoot, CurrentTime);
        XSync (d, False);
    }

    juce::Rectangle<int> XTestInput::windowGeometry (void* handle)
    {
        auto* d = static_cast<Display*> (display);
        Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;

        // XGetGeometry gives x and y relative to the window's parent, so under a window manager
        // they lie within the frame, not on the screen.
        if (! XGetGeometry (d, (Window) handle, &root, &x, &y, &w, &h, &border, &depth))
            return {};

        return { x, y, (int) w, (int) h };
    }

    int XTestInput::countMappedWindows()
    {
        auto* d = static_cast<Display*> (display);

        const std::function<int (Window)> count = [&] (Window w)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int n = 0;
            int mapped = 0;

            if (! XQueryTree (d, w, &root, &parent, &children, &n))
                return 0;

            for (unsigned int i = 0; i < n; ++i)
            {
                XWindowAttributes attributes;

                // A viewable child counts once plus its viewable descendants, and children of a
                // window that is not viewable are not visited: a frame holding a client window
                // holding an OpenGL surface counts 3.
                if (XGetWindowAttributes (d, children[i], &attributes) && attributes.map_state == IsViewable)
                    mapped += 1 + count (children[i]);
            }

            if (children != nullptr)
                XFree (children);

            return mapped;
        };

        // XSync first, so the server has processed every request sent on this connection before
        // the tree is read.
        XSync (d, False);
        return count (DefaultRootWindow (d));
    }

    juce::Array<juce::Rectangle<int>> XTestInput::topLevelWindows()
    {
        auto* d = static_cast<Display*> (display);
        juce::Array<juce::Rectangle<int>> areas;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;

        XSync (d, False);

        // Only the root's direct children, which under a window manager are its frames; their x
        // and y are screen positions because the root is their parent.
        if (! XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &n))
            return areas;

        for (unsigned int i = 0; i < n; ++i)
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (d, children[i], &attributes) && attributes.map_state == IsViewable)
                areas.add ({ attributes.x, attributes.y, attributes.width, attributes.height });
        }

        if (children != nullptr)
            XFree (children);

        return areas;
    }
}
