/*
 * Implements the platform services on Windows through Win32 and shell calls, converting each UTF-8
 * argument to UTF-16 on the way in and each wide result back to UTF-8 on the way out. Failures
 * come back as empty strings, 0 or false, and no call keeps state between calls.
 */
#include "platform/Platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <lmcons.h>
#include <shlobj.h>
#include <shellapi.h>
#include <mmsystem.h>

namespace platform
{
    namespace
    {
        std::string toUtf8 (const wchar_t* text)
        {
            // With a length of -1 the count includes the terminator, so an empty string gives 1
            // and a failed conversion 0, both caught by the test below.
            const int bytes = WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            if (bytes <= 1)
                return {};
            std::string result (static_cast<size_t> (bytes - 1), '\0');
            // Passing the full count lets the terminator land in the string's own closing slot, so
            // the visible size stays bytes - 1.
            WideCharToMultiByte (CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
            return result;
        }

        std::wstring toWide (const std::string& text)
        {
            const int chars = MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
            if (chars <= 1)
                return {};
            std::wstring result (static_cast<size_t> (chars - 1), L'\0');
            MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, result.data(), chars);
            return result;
        }
    }

    bool openWithDefaultHandler (const std::string& target)
    {
        if (target.empty())
            return false;

        // The shell's own launch: no child of this process is left to wait for.
        const auto result = ShellExecuteW (nullptr, L"open", toWide (target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW reports success as a value above 32; smaller values are error codes.
        return reinterpret_cast<INT_PTR> (result) > 32;
    }

    std::string userDataFolder()
    {
        wchar_t root[32768] {};
        // A set, non-empty override wins; 32768 characters is the most an environment variable can
        // hold.
        if (GetEnvironmentVariableW (L"QUORVANE_DATA_DIR", root, 32768) > 0)
            return toUtf8 (root);

        wchar_t appData[MAX_PATH] {};
        if (SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, 0, appData) != S_OK)
            return {};

        return toUtf8 (appData) + "\\Quorvane";
    }

    std::int64_t fileLastWriteTimeMs (const std::string& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data {};
        // Folders answer 0 just as missing or unreadable paths do.
        if (path.empty() || ! GetFileAttributesExW (toWide (path).c_str(), GetFileExInfoStandard, &data)
            || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return 0;

        // The two 32-bit halves are joined into one 64-bit count before the 1601-to-1970 span is
        // subtracted and the 100 ns steps are divided down to milliseconds.
        ULARGE_INTEGER t {};
        t.LowPart = data.ftLastWriteTime.dwLowDateTime;
        t.HighPart = data.ftLastWriteTime.dwHighDateTime;
        // FILETIME counts 100 ns steps since 1601.
        return static_cast<std::int64_t> ((t.QuadPart - 116444736000000000ull) / 10000ull);
    }

    std::string userName()
    {
        wchar_t name[UNLEN + 1] {};
        DWORD size = UNLEN + 1;
        return GetUserNameW (name, &size) ? toUtf8 (name) : std::string();
    }

    bool renameWithoutReplacing (const std::string& from, const std::string& to)
    {
        // Without MOVEFILE_REPLACE_EXISTING the call fails when the new path exists, and without
        // MOVEFILE_COPY_ALLOWED it never falls back to copying.
        return ! from.empty() && ! to.empty()
            && MoveFileExW (toWide (from).c_str(), toWide (to).c_str(), 0) != 0;
    }

    std::uint32_t millisecondCounter()
    {
        // timeGetTime already counts in 32 bits, so it wraps at the same point as a 64-bit count
        // truncated to 32 bits.
        return static_cast<std::uint32_t> (timeGetTime());
    }

    bool isWindowInForeground (void* nativeWindowHandle)
    {
        const HWND foreground = GetForegroundWindow();

        if (nativeWindowHandle == nullptr || foreground == nullptr)
            return false;

        // Comparing root ancestors lets an editor nested inside the host's frame count as
        // foreground whenever that frame is.
        return GetAncestor (static_cast<HWND> (nativeWindowHandle), GA_ROOT) == GetAncestor (foreground, GA_ROOT);
    }

    ForegroundOwner foregroundWindowOwner (void*)
    {
        const HWND foreground = GetForegroundWindow();

        if (foreground == nullptr)
            return ForegroundOwner::none;

        DWORD processId = 0;
        GetWindowThreadProcessId (foreground, &processId);
        // The display argument is not used here; the process id comes from the foreground window
        // itself.
        return processId == GetCurrentProcessId() ? ForegroundOwner::thisProcess : ForegroundOwner::otherProcess;
    }
}
