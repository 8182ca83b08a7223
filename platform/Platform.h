#pragma once

#include <cstdint>
#include <string>

// The few operating-system services the plug-in needs, behind one small interface so the rest
// of the code never asks which system it runs on. Paths and names are UTF-8.
namespace platform
{
    // Environment variable that replaces the per-user data folder (tests point it at a
    // temporary folder so they never touch the real one).
    constexpr const char* dataFolderOverrideVariable = "QUORVANE_DATA_DIR";

    // The maker's per-user data folder: the user application-data folder plus "Quorvane",
    // or the override above when it is set and not empty. The folder is not created.
    std::string userDataFolder();

    // Last-write time of a regular file in milliseconds since 1970, with sub-second
    // resolution; 0 when the file is missing, unreadable or not a regular file.
    std::int64_t fileLastWriteTimeMs (const std::string& path);

    // Login name of the user running the process; empty when it cannot be found.
    std::string userName();

    // Gives a file or folder a new path on the same volume in one step. Fails, changing nothing,
    // when anything (a file, a folder, a link) is already at the new path, or when the paths lie
    // on different volumes: nothing is ever replaced, merged or copied.
    bool renameWithoutReplacing (const std::string& from, const std::string& to);

    // Opens a link ("https:", "mailto:") or a file or folder with the desktop's default handler,
    // which then runs on its own. It is started without copying this process (a host playing
    // audio would fault on every page it writes afterwards) and leaves no child process behind
    // to be reaped. False when it could not be started.
    bool openWithDefaultHandler (const std::string& target);

    // Monotonic millisecond counter; wraps after about 49.7 days like the system's own.
    std::uint32_t millisecondCounter();

    // Whether the top-level window holding this native window (a plug-in editor's window sits
    // inside the host's) is the one the user works in now. Systems that cannot tell say true.
    bool isWindowInForeground (void* nativeWindowHandle);

    // Who owns the window the user works in now.
    enum class ForegroundOwner
    {
        none,           // no foreground window, or the system cannot tell
        thisProcess,
        otherProcess
    };

    // On X11 the answer comes through the given connection to the X server (a Display*); other
    // systems ignore it. Without a connection, or without a window manager that names the active
    // window and its process, the answer is none.
    ForegroundOwner foregroundWindowOwner (void* xDisplay);

    // How many window-system events the given connection (a Display* on X11) has already read
    // from the server and holds unhandled. A call that waits for the server's answer reads every
    // event that came before it; those wait in the connection, and the connection's descriptor
    // shows nothing more to read until the server sends again. 0 without a connection or on
    // systems without one.
    int queuedWindowEvents (void* xDisplay);

    // The descriptor of that connection, which the message loop watches; -1 without one.
    int windowSystemDescriptor (void* xDisplay);
}
