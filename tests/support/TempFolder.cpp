/*
 * Makes a uniquely named folder under the system temporary folder and removes it recursively on
 * destruction. ScopedDataFolder creates a subfolder in one and points the platform's data folder
 * override variable at it, putting back the old value or unsetting it when it goes; its TempFolder
 * member is declared first, so it exists before the subfolder path is taken from it.
 */
#include "support/TempFolder.h"

#include "platform/Platform.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace testing_support
{
    TempFolder::TempFolder()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "velunor-test-XXXXXX").string();
        // mkdtemp replaces the trailing six X in place, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> buffer (pattern.begin(), pattern.end());
        buffer.push_back (0);

        if (mkdtemp (buffer.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary folder");

        folder = buffer.data();
    }

    TempFolder::~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    ScopedDataFolder::ScopedDataFolder()
        : dataFolder (root.child ("Quorvane"))
    {
        std::filesystem::create_directories (dataFolder);

        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv (platform::dataFolderOverrideVariable))
        {
            previous = old;
            hadPrevious = true;
        }

        setenv (platform::dataFolderOverrideVariable, dataFolder.c_str(), 1);
    }

    ScopedDataFolder::~ScopedDataFolder()
    {
        if (hadPrevious)
            setenv (platform::dataFolderOverrideVariable, previous.c_str(), 1);
        else
            unsetenv (platform::dataFolderOverrideVariable);
    }
}
