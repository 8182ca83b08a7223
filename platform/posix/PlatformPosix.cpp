#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if VELUNOR_PLATFORM_X11
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
#endif

namespace platform
{
    namespace
    {
        std::string homeFolder()
        {
            if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
                return home;

            if (const passwd* pw = getpwuid (geteuid()); pw != nullptr && pw->pw_dir != nullptr)
                return pw->pw_dir;

            return {};
        }
    }

    bool openWithDefaultHandler (const std::string& target)
    {
        if (target.empty())
            return false;

        // A shell that starts the handler in the background and ends at once: the handler then
        // belongs to init, and the shell is reaped right here. The target goes in as an argument,
        // never as shell text.
        const char* const script = "(xdg-open \"$1\" || x-www-browser \"$1\") </dev/null >/dev/null 2>&1 &";
        const char* const argv[] = { "sh", "-c", script, "sh", target.c_str(), nullptr };

        posix_spawnattr_t attributes;

        if (posix_spawnattr_init (&attributes) != 0)
            return false;

        // The handler gets a session of its own, no blocked signals and default signal actions,
        // whatever the host set up for its own threads.
        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
       #ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
       #endif
        posix_spawnattr_setflags (&attributes, flags);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);

        // posix_spawn starts the child without duplicating this process's pages (vfork-like).
        pid_t shell = 0;
        const int started = posix_spawn (&shell, "/bin/sh", nullptr, &attributes, const_cast<char* const*> (argv), environ);
        posix_spawnattr_destroy (&attributes);

        if (started != 0)
            return false;

        int status = 0;

        while (waitpid (shell, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    std::string userDataFolder()
    {
        if (const char* root = std::getenv (dataFolderOverrideVariable); root != nullptr && *root != 0)
            return root;

        return homeFolder() + "/.config/Quorvane";
    }

    std::int64_t fileLastWriteTimeMs (const std::string& path)
    {
        struct stat info {};

        if (path.empty() || ::stat (path.c_str(), &info) != 0 || ! S_ISREG (info.st_mode))
            return 0;

        return static_cast<std::int64_t> (info.st_mtim.tv_sec) * 1000
             + static_cast<std::int64_t> (info.st_mtim.tv_nsec / 1000000);
    }

    std::string userName()
    {
        if (const passwd* pw = getpwuid (geteuid()); pw != nullptr && pw->pw_name != nullptr)
            return pw->pw_name;

        if (const char* user = std::getenv ("USER"); user != nullptr)
            return user;

        return {};
    }

    bool renameWithoutReplacing (const std::string& from, const std::string& to)
    {
        if (from.empty() || to.empty())
            return false;

       #if defined (__linux__) && defined (RENAME_NOREPLACE)
        if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;

        // Only a file system without the flag gets the check-then-rename below.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
       #endif

        // A plain rename would replace a file or an empty folder at the new path.
        struct stat existing {};

        if (::lstat (to.c_str(), &existing) == 0 || errno != ENOENT)
            return false;

        return std::rename (from.c_str(), to.c_str()) == 0;
    }

    std::uint32_t millisecondCounter()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        const auto ms = static_cast<std::uint64_t> (now.tv_sec) * 1000u
                      + static_cast<std::uint64_t> (now.tv_nsec / 1000000);
        return static_cast<std::uint32_t> (ms);
    }

    bool isWindowInForeground (void*)
    {
        // Window managers differ too much to ask; the caller's features stay available.
        return true;
    }

   #if VELUNOR_PLATFORM_X11
    namespace
    {
        int trappedErrors = 0;

        int trapError (Display*, XErrorEvent*)
        {
            ++trappedErrors;
            return 0;
        }

        // One 32-bit property item of a window (X hands them over as long); false when the window
        // has no such property or has gone in the meantime.
        bool readCardinalProperty (Display* display, Window window, Atom property, Atom type, unsigned long& value)
        {
            Atom actualType = None;
            int actualFormat = 0;
            unsigned long items = 0, bytesLeft = 0;
            unsigned char* data = nullptr;

            const bool read = XGetWindowProperty (display, window, property, 0, 1, False, type, &actualType,
                                                  &actualFormat, &items, &bytesLeft, &data) == Success
                           && actualType == type && actualFormat == 32 && items == 1 && data != nullptr;

            if (read)
                value = *reinterpret_cast<unsigned long*> (data);

            if (data != nullptr)
                XFree (data);

            return read;
        }
    }

    ForegroundOwner foregroundWindowOwner (void* xDisplay)
    {
        auto* display = static_cast<Display*> (xDisplay);

        if (display == nullptr)
            return ForegroundOwner::none;

        XLockDisplay (display);

        // The active window can close between the two questions; the default error handler would
        // end the host for that, so errors are caught while asking.
        XSync (display, False);
        trappedErrors = 0;
        const auto previousHandler = XSetErrorHandler (trapError);

        auto owner = ForegroundOwner::none;

        // Only a window manager following the desktop conventions names these; without one the
        // atoms need not exist and are not made here.
        const Atom activeWindow = XInternAtom (display, "_NET_ACTIVE_WINDOW", True);
        const Atom windowPid = XInternAtom (display, "_NET_WM_PID", True);
        unsigned long active = 0, pid = 0;

        if (activeWindow != None && windowPid != None
             && readCardinalProperty (display, DefaultRootWindow (display), activeWindow, XA_WINDOW, active)
             && active != None)
        {
            // An active window that does not name its process cannot be told apart.
            if (readCardinalProperty (display, static_cast<Window> (active), windowPid, XA_CARDINAL, pid))
                owner = static_cast<pid_t> (pid) == getpid() ? ForegroundOwner::thisProcess
                                                             : ForegroundOwner::otherProcess;
        }

        XSync (display, False);
        XSetErrorHandler (previousHandler);

        if (trappedErrors > 0)
            owner = ForegroundOwner::none;

        XUnlockDisplay (display);
        return owner;
    }

    int queuedWindowEvents (void* xDisplay)
    {
        // Counts what the connection holds without reading from the server (Xlib locks the
        // connection for the call itself).
        return xDisplay != nullptr ? XEventsQueued (static_cast<Display*> (xDisplay), QueuedAlready) : 0;
    }

    int windowSystemDescriptor (void* xDisplay)
    {
        return xDisplay != nullptr ? ConnectionNumber (static_cast<Display*> (xDisplay)) : -1;
    }
   #else
    ForegroundOwner foregroundWindowOwner (void*)
    {
        return ForegroundOwner::none;
    }

    int queuedWindowEvents (void*)          { return 0; }
    int windowSystemDescriptor (void*)      { return -1; }
   #endif
}
