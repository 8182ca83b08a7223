#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
}
