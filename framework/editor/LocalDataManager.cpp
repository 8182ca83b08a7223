#include "framework/editor/LocalDataManager.h"

#include "platform/Platform.h"

namespace
{
    using Notice = UserPrompts::Notice;

    const char* const dataFolderName = "Quorvane";
    const char* const settingsFileName = "global.conf";
    const char* const packagePatterns = "*.zip";
    constexpr int exportBufferBytes = 16384;
    constexpr int copyBufferBytes = 65536;

    Notice pageNotice (const juce::String& title, const juce::String& message)
    {
        return { title, message, "Ok" };
    }

    Notice exportFailed (const juce::String& message)   { return pageNotice ("Local data export failed", message); }
    Notice importFailed (const juce::String& message)   { return pageNotice ("Local data import failed", message); }

    Notice unpackFailed()
    {
        return pageNotice ("Opening file failed", "Failed to unzip the provided file.");
    }

    Notice invalidPackage()
    {
        return pageNotice ("Invalid local data package",
                           "The file doesn't appear to be a valid local data package. "
                           "Only packages created via the export function can be imported.");
    }

    juce::String quoted (const juce::File& f)
    {
        return "\"" + f.getFullPathName() + "\"";
    }

    juce::File desktop()
    {
        return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    }

    // A file or folder of the given name in the folder. Joined as text: the framework reads a
    // name starting with "~" as a home folder, and names here come from packages and users.
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
    }

    //==============================================================================
    // Copies exactly `expected` bytes: fewer means a damaged source, more a package entry that
    // holds more than it declares (asking for one byte beyond shows it without reading on).
    bool copyExactly (juce::InputStream& in, juce::OutputStream& out, juce::int64 expected)
    {
        juce::HeapBlock<char> buffer (copyBufferBytes);
        juce::int64 total = 0;

        for (;;)
        {
            const auto wanted = (int) juce::jmin ((juce::int64) copyBufferBytes, expected - total + 1);
            const auto got = in.read (buffer, wanted);

            if (got <= 0)
                return total == expected;

            total += got;

            if (total > expected || ! out.write (buffer, (size_t) got))
                return false;
        }
    }

    // Writes the stream into a new file in place of whatever file was there; true only when
    // every byte reached the disk.
    bool writeFile (juce::InputStream& in, juce::int64 expected, const juce::File& target)
    {
        if ((target.isDirectory() && ! target.isSymbolicLink()) || ! target.deleteFile())
            return false;

        juce::FileOutputStream out (target);

        if (out.failedToOpen() || ! copyExactly (in, out, expected))
            return false;

        out.flush();
        return out.getStatus().wasOk() && out.getPosition() == expected;
    }

    // Copies the files and folders of `from` into `to`, replacing files of the same name. Links
    // are neither followed nor copied, and never written through. False unless every file
    // arrived whole.
    bool copyFolderInto (const juce::File& from, const juce::File& to)
    {
        if (! from.hasReadAccess() || to.isSymbolicLink() || to.createDirectory().failed())
            return false;

        for (const auto& child : from.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                      juce::File::FollowSymlinks::no))
        {
            if (child.isSymbolicLink())
                continue;

            const auto copy = childOf (to, child.getFileName());

            if (child.isDirectory())
            {
                if (! copyFolderInto (child, copy))
                    return false;

                continue;
            }

            juce::FileInputStream in (child);

            if (in.failedToOpen() || ! writeFile (in, in.getTotalLength(), copy))
                return false;
        }

        return true;
    }

    //==============================================================================
    struct PackageFile
    {
        juce::File file;
        juce::String entryName;     // relative to the data folder, "/" between folders
    };

    // Every file below the folder, in the order found; links are neither followed nor listed.
    // False when a folder cannot be read, so that nothing is left out silently.
    bool collectFiles (const juce::File& folder, const juce::String& prefix, juce::Array<PackageFile>& files)
    {
        if (! folder.hasReadAccess())
            return false;

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                        juce::File::FollowSymlinks::no))
        {
            if (child.isSymbolicLink())
                continue;

            const auto name = prefix + child.getFileName();

            if (! child.isDirectory())
                files.add ({ child, name });
            else if (! collectFiles (child, name + "/", files))
                return false;
        }

        return true;
    }

    // A file for the zip builder, opened only when the builder writes its entry, so that one
    // file is open at a time. A read error ends the entry as a failure (the builder would wait
    // forever for the end of a file that gives nothing).
    class PackageFileStream  : public juce::InputStream
    {
    public:
        explicit PackageFileStream (const juce::File& f) : file (f) {}

        juce::int64 getTotalLength() override       { return open() ? in->getTotalLength() : 0; }
        juce::int64 getPosition() override          { return in != nullptr ? in->getPosition() : 0; }
        bool setPosition (juce::int64 pos) override { return open() && in->setPosition (pos); }
        bool isExhausted() override                 { return open() && in->isExhausted(); }

        int read (void* dest, int howMany) override
        {
            if (! open())
                return -1;

            const auto got = in->read (dest, howMany);
            return got > 0 || howMany <= 0 || in->isExhausted() ? got : -1;
        }

    private:
        bool open()
        {
            if (in == nullptr)
                in = std::make_unique<juce::FileInputStream> (file);

            return in->openedOk();
        }

        const juce::File file;
        std::unique_ptr<juce::FileInputStream> in;
    };

    // The framework's zip builder writes a time's seconds where the format keeps them halved
    // (so 40 s would read back as a minute later and 16 s), so it is given them halved.
    juce::Time packageTime (const juce::File& f)
    {
        const auto t = f.getLastModificationTime();
        return { t.getYear(), t.getMonth(), t.getDayOfMonth(), t.getHours(), t.getMinutes(), t.getSeconds() / 2, 0, true };
    }

    bool isInside (const juce::File& f, const juce::File& folder)
    {
        return f == folder || f.isAChildOf (folder)
            || (folder.isSymbolicLink() && isInside (f, folder.getLinkedTarget()));
    }

    //==============================================================================
    // An entry's path inside the work folder: "\" read as a separator (older packages made on
    // Windows use it), folder entries without their trailing separator.
    juce::String entryPath (const juce::ZipFile::ZipEntry& entry)
    {
        return entry.filename.replaceCharacter ('\\', '/').trimCharactersAtEnd ("/");
    }

    juce::File entryTarget (const juce::File& workFolder, const juce::String& path)
    {
        return childOf (workFolder, path.replaceCharacter ('/', juce::File::getSeparatorChar()));
    }

    bool isSafeEntry (const juce::ZipFile::ZipEntry& entry, const juce::File& workFolder)
    {
        const auto path = entryPath (entry);

        if (entry.isSymbolicLink || path.isEmpty() || entry.filename.length() > LocalDataManager::maxEntryNameLength)
            return false;

        // A leading separator also catches network paths; ':' catches a drive letter and, on
        // Windows, a file's alternate data stream.
        if (path.startsWithChar ('/') || path.containsChar (':'))
            return false;

        // Windows drops trailing dots and blanks from a name, so ".. " means ".." there.
        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            if (part.contains ("..") && part.containsOnly (". "))
                return false;

        return entryTarget (workFolder, path).isAChildOf (workFolder);
    }

    // The package is checked whole before anything is unpacked, so a refused package leaves
    // nothing behind. The declared sizes are checked here, the real ones while unpacking.
    bool isAcceptablePackage (juce::ZipFile& zip, const juce::File& workFolder)
    {
        if (zip.getNumEntries() > LocalDataManager::maxPackageEntries)
            return false;

        juce::int64 total = 0;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& entry = *zip.getEntry (i);
            total += entry.uncompressedSize;

            if (! isSafeEntry (entry, workFolder) || entry.uncompressedSize < 0
                 || total > LocalDataManager::maxPackageBytes)
                return false;
        }

        return true;
    }

    bool unpackEntry (juce::ZipFile& zip, int index, const juce::File& workFolder)
    {
        const auto& entry = *zip.getEntry (index);
        const auto target = entryTarget (workFolder, entryPath (entry));

        if (entry.filename.endsWithChar ('/') || entry.filename.endsWithChar ('\\'))
            return target.createDirectory().wasOk() && target.isDirectory();

        if (target.getParentDirectory().createDirectory().failed())
            return false;

        {
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

            if (in == nullptr || ! writeFile (*in, entry.uncompressedSize, target))
                return false;
        }

        target.setLastModificationTime (entry.fileTime);
        return true;
    }

    // Unpacks the whole package into the (empty) work folder; false when it is refused or an
    // entry cannot be unpacked whole. A file that is no zip archive gives no entries.
    bool unpackPackage (const juce::File& package, const juce::File& workFolder)
    {
        if (package.getSize() > LocalDataManager::maxPackageFileBytes)
            return false;

        juce::ZipFile zip (package);

        if (! isAcceptablePackage (zip, workFolder))
            return false;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (! unpackEntry (zip, i, workFolder))
                return false;

        return true;
    }
}

//==============================================================================
LocalDataManager::LocalDataManager (UserPrompts& p, SystemLauncher& l)
    : LocalDataManager (juce::String::fromUTF8 (platform::userDataFolder().c_str()), p, l, {})
{
}

LocalDataManager::LocalDataManager (const juce::String& dataFolderPath, UserPrompts& p, SystemLauncher& l, Clock c)
    : dataFolder (dataFolderPath.isNotEmpty() && juce::File::isAbsolutePath (dataFolderPath) ? juce::File (dataFolderPath)
                                                                                            : juce::File()),
      prompts (p),
      launcher (l),
      clock (c != nullptr ? std::move (c) : [] { return juce::Time::currentTimeMillis(); }),
      folderRename (&LocalDataManager::renameFolder)
{
}

LocalDataManager::~LocalDataManager() = default;

juce::File LocalDataManager::sibling (const juce::String& suffix) const
{
    return isDataFolderKnown() ? dataFolder.getSiblingFile (dataFolderName + suffix) : juce::File();
}

bool LocalDataManager::renameFolder (const juce::File& from, const juce::File& to)
{
    return platform::renameWithoutReplacing (from.getFullPathName().toStdString(), to.getFullPathName().toStdString());
}

juce::String LocalDataManager::deletionQuestion (const juce::String& accountName)
{
    return "You are about to delete all settings and presets associated with the user \""
         + accountName + "\".\n\nDo you really want to proceed?";
}

//==============================================================================
void LocalDataManager::exportLocalData()
{
    if (! isDataFolderKnown() || ! dataFolder.getChildFile (settingsFileName).existsAsFile())
    {
        prompts.showNotice (pageNotice ("Can't find local data", "Error: Invalid local data structure."));
        return;
    }

    prompts.chooseFile ({ "File to be exported", desktop(), packagePatterns, true },
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& chosen)
                        {
                            if (self != nullptr && chosen != juce::File())
                                self->exportTo (chosen);
                        });
}

void LocalDataManager::exportTo (const juce::File& target)
{
    // The archive would hold part of itself, and replacing the target could hit a data file.
    if (isInside (target, dataFolder))
    {
        prompts.showNotice (exportFailed ("A package can't be saved inside the local data folder " + quoted (dataFolder)
                                          + ". Please choose another folder."));
        return;
    }

    juce::Array<PackageFile> files;

    if (! collectFiles (dataFolder, {}, files))
    {
        prompts.showNotice (exportFailed ("Some of the local data in " + quoted (dataFolder)
                                          + " can't be read, so no package was written."));
        return;
    }

    juce::int64 totalBytes = 0;

    for (const auto& f : files)
        totalBytes += f.file.getSize();

    if (files.size() > maxPackageEntries || totalBytes > maxPackageBytes)
    {
        prompts.showNotice (exportFailed ("The local data holds more than a package can: at most "
                                          + juce::String (maxPackageEntries) + " files and "
                                          + juce::String (maxPackageBytes / (1024 * 1024)) + " MB."));
        return;
    }

    juce::ZipFile::Builder builder;

    for (const auto& f : files)
        builder.addEntry (new PackageFileStream (f.file), 0, f.entryName, packageTime (f.file));

    // The package goes into a file beside the target; the target is replaced only by a
    // package that is whole.
    juce::TemporaryFile temp (target);
    bool written = false;

    {
        juce::FileOutputStream out (temp.getFile(), exportBufferBytes);

        if (out.openedOk())
        {
            written = builder.writeToStream (out, nullptr);
            out.flush();
            written = written && out.getStatus().wasOk() && temp.getFile().getSize() == out.getPosition();
        }
    }

    if (! written || ! temp.overwriteTargetFileWithTemporary())
    {
        prompts.showNotice (exportFailed ("The local data package could not be written to " + quoted (target)
                                          + ". A file that was there is unchanged."));
        return;
    }

    prompts.showNotice (pageNotice ("Local data export complete", "The local data package has been exported."));
}

//==============================================================================
void LocalDataManager::importLocalData()
{
    prompts.chooseFile ({ "Select local data package to be imported", desktop(), packagePatterns, false },
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& chosen)
                        {
                            if (self != nullptr && chosen != juce::File())
                                self->importFrom (chosen);
                        });
}

void LocalDataManager::importFrom (const juce::File& package)
{
    if (! isDataFolderKnown())
    {
        prompts.showNotice (importFailed ("The local data folder is unknown. Nothing was changed."));
        return;
    }

    const auto work = getWorkFolder();
    const auto backup = getBackupFolder();

    // A work folder left by an interrupted import is removed, never merged in (a link there is
    // removed, not followed).
    work.deleteRecursively (false);

    if (work.exists() || work.isSymbolicLink() || work.createDirectory().failed())
    {
        prompts.showNotice (importFailed ("The work folder " + quoted (work) + " could not be emptied. "
                                          "The local data is unchanged."));
        return;
    }

    bool keepWork = false;

    const auto notice = [&]() -> Notice
    {
        if (! unpackPackage (package, work))
            return unpackFailed();

        if (! work.getChildFile (settingsFileName).existsAsFile())
            return invalidPackage();

        const bool hadData = dataFolder.exists() || dataFolder.isSymbolicLink();

        if (hadData && (! dataFolder.isDirectory() || ! copyFolderInto (dataFolder, backup)))
            return importFailed ("The local data could not be backed up to " + quoted (backup)
                                 + ". The local data is unchanged.");

        // The backup is whole; now the folders change places by renaming, so the data folder
        // is always either the old one or the new one, never a mixture.
        const auto aside = sibling (".swap-" + juce::String (clock()));
        const auto unchanged = importFailed ("The local data could not be replaced. The local data is unchanged.");

        if (hadData && ! folderRename (dataFolder, aside))
            return unchanged;

        if (! folderRename (work, dataFolder))
        {
            if (! hadData || folderRename (aside, dataFolder))
                return unchanged;

            keepWork = true;
            return importFailed ("The local data could not be replaced, and the previous local data could not be put back. "
                                 "It is in " + quoted (aside) + ", with a backup in " + quoted (backup)
                                 + ". The imported data is in " + quoted (work) + ".");
        }

        // Its files are in the backup.
        if (hadData)
            aside.deleteRecursively (false);

        return pageNotice ("Local data import complete",
                           "The local data package has been imported."
                           + (hadData ? " The previous local data has been kept in " + quoted (backup) + "." : juce::String()));
    }();

    if (! keepWork)
        work.deleteRecursively (false);

    prompts.showNotice (notice);
}

//==============================================================================
void LocalDataManager::deleteLocalData()
{
    const auto account = juce::String::fromUTF8 (platform::userName().c_str());

    prompts.confirm ({ "Deletion of local data", deletionQuestion (account), "Yes", "Cancel" },
                     [self = juce::WeakReference<LocalDataManager> (this)] (bool proceed)
                     {
                         if (! proceed || self == nullptr)
                             return;

                         self->prompts.confirm ({ "Confirm deletion of local data", "You are absolutely sure?",
                                                  "Yes, totally!", "Cancel" },
                                                [self] (bool sure)
                                                {
                                                    if (sure && self != nullptr)
                                                        self->deleteDataFolder();
                                                });
                     });
}

void LocalDataManager::deleteDataFolder()
{
    // Only the real folder of the expected name: never a folder a link leads to, never one a
    // wrong path points at.
    if (! isDataFolderKnown() || dataFolder.getFileName() != dataFolderName
         || dataFolder.isSymbolicLink() || dataFolder.existsAsFile())
    {
        prompts.showNotice (pageNotice ("Local data not deleted",
                                        quoted (dataFolder) + " is not the local data folder, so nothing was deleted."));
        return;
    }

    if (! dataFolder.deleteRecursively (false) || dataFolder.exists())
    {
        prompts.showNotice (pageNotice ("Local data partly deleted",
                                        "Some of the local data in " + quoted (dataFolder) + " could not be deleted. "
                                        "Another program may be using it; close it and try again."));
        return;
    }

    prompts.showNotice ({ "Local data deleted", "Local data has been deleted.", {}, false });
}

void LocalDataManager::revealLocalData()
{
    if (isDataFolderKnown() && dataFolder.isDirectory())
        launcher.openFolder (dataFolder);
}
