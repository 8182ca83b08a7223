#pragma once

#include <string>

namespace testing_support
{
    // A fresh folder under the system's temporary folder, removed with everything in it
    // when the object goes.
    class TempFolder
    {
    public:
        TempFolder();
        ~TempFolder();

        TempFolder (const TempFolder&) = delete;
        TempFolder& operator= (const TempFolder&) = delete;

        const std::string& path() const noexcept { return folder; }
        std::string child (const std::string& name) const { return folder + "/" + name; }

    private:
        std::string folder;
    };

    // Points the per-user data folder at a new temporary folder for the lifetime of the
    // object and restores the previous setting afterwards.
    class ScopedDataFolder
    {
    public:
        ScopedDataFolder();
        ~ScopedDataFolder();

        ScopedDataFolder (const ScopedDataFolder&) = delete;
        ScopedDataFolder& operator= (const ScopedDataFolder&) = delete;

        // The data folder itself (created).
        const std::string& path() const noexcept { return dataFolder; }

    private:
        TempFolder root;
        std::string dataFolder, previous;
        bool hadPrevious = false;
    };
}
