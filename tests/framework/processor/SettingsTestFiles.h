#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

// Raw file access for the settings tests: they act as the user and as other processes,
// which edit the files with tools of their own.
namespace settings_test
{
    inline std::string readBytes (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // Written in place (not through a rename), as a text editor might.
    inline void writeBytes (const std::string& path, const std::string& bytes)
    {
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Gives the file a last-write time of its own, as a write at another moment would.
    inline void setLastWriteTime (const std::string& path, std::time_t seconds, long milliseconds = 0)
    {
        const timespec times[2] { { seconds, milliseconds * 1000000 }, { seconds, milliseconds * 1000000 } };
        ASSERT_EQ (utimensat (AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // Another program's edit: new content and a new last-write time.
    inline void editExternally (const std::string& path, const std::string& bytes, std::time_t seconds)
    {
        writeBytes (path, bytes);
        setLastWriteTime (path, seconds);
    }

    // Identity of the file on disk; every replacement of the file gives a new one.
    inline ino_t inodeOf (const std::string& path)
    {
        struct stat info {};
        return ::stat (path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    inline std::string crlf (const std::string& lines)
    {
        std::string out;

        for (char c : lines)
        {
            if (c == '\n')
                out += '\r';

            out += c;
        }

        return out;
    }
}
