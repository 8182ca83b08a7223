#pragma once

#include "framework/editor/SystemLauncher.h"
#include "framework/editor/UserPrompts.h"

#include <functional>

//==============================================================================
// The settings page's local-data operations on the maker's per-user data folder D: export it
// as a zip package, import a package in its place, delete it, show it in the file browser.
// Beside D, in the same parent folder, an import uses the work folder "Quorvane.temp" (T) and
// keeps the previous data in "Quorvane.old" (O), which only ever grows: each import copies D
// over it, replacing files of the same name, and nothing deletes it.
//
// The user's data is never put at risk:
// - An import unpacks into an emptied T, checks the package, copies D completely into O, and
//   only then swaps T for D by renaming folders (D goes aside as "Quorvane.swap-" and the
//   clock's time, and is removed once T is in place), moving D back if that fails. Any failure
//   is reported and says where the data is.
// - A package is outside input: it is refused as a whole, before anything is unpacked, when
//   an entry is a link, has an absolute path, a drive letter, a ".." part or lands outside T,
//   or when it exceeds the limits below. Links are never followed, created or copied.
// - An export writes a temporary file beside the target and replaces the target only once the
//   whole package is written.
// - Deletion removes only a real folder named "Quorvane" and reports what it could not remove.
//
// Everything runs on the message thread. The prompts are asynchronous; an answer that arrives
// after the manager is gone is ignored.
class LocalDataManager
{
public:
    using Clock = std::function<juce::int64()>;   // milliseconds since 1970

    // Limits of a package, the same for export and import. The maker's data folder holds small
    // text files; these leave room for years of presets and stop a crafted package from
    // filling the disk or stalling the host.
    static constexpr int maxPackageEntries = 10000;
    static constexpr juce::int64 maxPackageBytes = 256 * 1024 * 1024;             // unpacked, all entries
    static constexpr juce::int64 maxPackageFileBytes = maxPackageBytes + 32 * 1024 * 1024;
    static constexpr int maxEntryNameLength = 1024;                               // characters

    // The maker's data folder of this user, and the system clock.
    LocalDataManager (UserPrompts&, SystemLauncher&);

    // dataFolderPath must be absolute; otherwise every operation refuses. An empty clock is the
    // system's.
    LocalDataManager (const juce::String& dataFolderPath, UserPrompts&, SystemLauncher&, Clock);

    ~LocalDataManager();

    // The page's buttons.
    void exportLocalData();
    void importLocalData();
    void deleteLocalData();
    void revealLocalData();

    const juce::File& getDataFolder() const noexcept     { return dataFolder; }
    juce::File getWorkFolder() const                     { return sibling (".temp"); }
    juce::File getBackupFolder() const                   { return sibling (".old"); }

    // The first deletion question, naming the account (empty when it cannot be read).
    static juce::String deletionQuestion (const juce::String& accountName);

    // How an import renames folders (D aside, T to D, and back): in one step, and never onto
    // anything that exists. Tests wrap it to make one rename fail.
    using FolderRename = std::function<bool (const juce::File& from, const juce::File& to)>;
    static bool renameFolder (const juce::File& from, const juce::File& to);
    void setFolderRename (FolderRename rename)           { folderRename = std::move (rename); }

private:
    struct Failure;

    void exportTo (const juce::File& target);
    void importFrom (const juce::File& package);
    void deleteDataFolder();

    juce::File sibling (const juce::String& suffix) const;
    bool isDataFolderKnown() const noexcept              { return dataFolder != juce::File(); }

    const juce::File dataFolder;
    UserPrompts& prompts;
    SystemLauncher& launcher;
    Clock clock;
    FolderRename folderRename;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LocalDataManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalDataManager)
};
