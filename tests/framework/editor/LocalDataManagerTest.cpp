/*
 * Runs LocalDataManager's export, import, deletion and reveal against real folders in temporary
 * roots. The prompts and the folder launcher are fakes that answer from queued files and
 * confirmations and log each question and notice. Each test starts with a data folder named
 * Quorvane, filled by writeUserData, and a separate outside folder for packages and link targets.
 * Folder trees are compared as path-to-content maps. Zip packages are checked and made by the
 * Python interpreter and the package maker script named in the VELUNOR_PYTHON and
 * VELUNOR_PACKAGE_MAKER macros. Imports go through a work folder, a backup and two folder renames,
 * which a test can intercept with setFolderRename.
 */
#include "framework/editor/LocalDataManager.h"

#include "platform/Platform.h"
#include "support/FakeUserPrompts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{
    // Given to the manager as its clock, so the aside folder's name, Quorvane.swap- followed by
    // this value, is known in advance.
    constexpr juce::int64 fixedNow = 1700000000000;

    using testing_support::FakeLauncher;
    using testing_support::FakePrompts;

    void write (const fs::path& path, const std::string& bytes)
    {
        fs::create_directories (path.parent_path());
        // Creates any missing parent folders first. The stream is a temporary, so the file is
        // flushed and closed at the end of the statement.
        std::ofstream (path, std::ios::binary) << bytes;
    }

    std::string read (const fs::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        // Reads the whole file as raw bytes. A missing file gives an empty string.
        return std::string (std::istreambuf_iterator<char> (in), {});
    }

    // Everything below a folder as path → content; folders and links are listed as such, and
    // links are not followed. A missing folder gives nothing.
    std::map<std::string, std::string> contents (const fs::path& folder)
    {
        std::map<std::string, std::string> result;
        std::error_code error;

        // Errors end the walk instead of throwing: a missing folder leaves the iterator equal to
        // end, so the result is empty.
        for (fs::recursive_directory_iterator it (folder, error), end; it != end; it.increment (error))
        {
            const auto name = it->path().lexically_relative (folder).generic_string();

            // is_symlink is checked first because is_directory follows the link and would report a
            // linked folder as a plain one. The iterator does not descend into links by default.
            if (it->is_symlink())
                result[name] = "link to " + fs::read_symlink (it->path()).string();
            else if (it->is_directory())
                result[name] = "folder";
            else
                result[name] = read (it->path());
        }

        return result;
    }

    // Names only the paths that differ, so that a failure never prints whole files.
    testing::AssertionResult sameContents (const std::map<std::string, std::string>& actual,
                                           const std::map<std::string, std::string>& expected)
    {
        std::string differences;

        // A folder's value is the word folder, so a path that changed between file and folder also
        // shows up as differs.
        for (const auto& [name, bytes] : actual)
            if (auto it = expected.find (name); it == expected.end())
                differences += " extra: " + name;
            else if (it->second != bytes)
                differences += " differs: " + name;

        for (const auto& [name, bytes] : expected)
            if (actual.count (name) == 0)
                differences += " missing: " + name;

        if (differences.empty())
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << differences;
    }

    std::vector<std::string> namesIn (const fs::path& folder)
    {
        std::vector<std::string> names;

        // Lists only the direct entries, sorted so that comparisons don't depend on directory
        // order.
        for (const auto& entry : fs::directory_iterator (folder))
            names.push_back (entry.path().filename().string());

        std::sort (names.begin(), names.end());
        return names;
    }

    std::string allByteValues()
    {
        std::string bytes;

        // Four rounds of every byte value from 0 to 255, 1024 bytes in all, so any text-mode or
        // encoding conversion along the way would change the file.
        for (int round = 0; round < 4; ++round)
            for (int b = 0; b < 256; ++b)
                bytes.push_back ((char) b);

        return bytes;
    }

    // The user's data: settings, presets in nested folders, a hidden file, an empty one, a
    // binary one and names beyond ASCII.
    void writeUserData (const fs::path& folder)
    {
        // The CRLF line endings must survive byte for byte.
        write (folder / "global.conf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quorvane scale=\"1.25\"/>\r\n");
        write (folder / "WQX Velunor.conf", "<Quorvane><preset name=\"Kick\"/></Quorvane>");
        write (folder / "presets" / "Kick 2.xml", "<preset/>");
        write (folder / "presets" / "deep" / "er" / "bytes.bin", allByteValues());
        write (folder / ".hidden", "h");
        write (folder / "empty.txt", "");
        write (folder / "Stimmung \xc3\xbc.txt", "\xc3\xbc");
    }

    class LocalDataManagerTest  : public ::testing::Test
    {
    protected:
        // gtest builds a fresh fixture for each test, so every test starts from the same user data
        // and a new manager.
        LocalDataManagerTest()
        {
            writeUserData (data);
            manager = makeManager (data.string());
        }

        std::unique_ptr<LocalDataManager> makeManager (const std::string& folder)
        {
            // The last argument replaces the manager's clock with fixedNow.
            return std::make_unique<LocalDataManager> (juce::String::fromUTF8 (folder.c_str()), prompts, launcher,
                                                       [] { return fixedNow; });
        }

        void exportTo (const fs::path& target)
        {
            // Queues the chooser's answer before the call, and settle then lets the fake answer
            // and the manager finish. An empty path acts as a cancel.
            prompts.files.push_back (juce::File (target.string()));
            manager->exportLocalData();
            prompts.settle();
        }

        void importFrom (const fs::path& package)
        {
            prompts.files.push_back (juce::File (package.string()));
            manager->importLocalData();
            prompts.settle();
        }

        // The names an import may leave beside the data folder.
        fs::path work() const     { return parent / "Quorvane.temp"; }
        fs::path backup() const   { return parent / "Quorvane.old"; }
        fs::path aside() const    { return parent / ("Quorvane.swap-" + std::to_string (fixedNow)); }

        // root holds the data folder and everything the manager puts beside it. elsewhere keeps
        // packages and link targets apart, so namesIn (parent) sees only what the manager leaves.
        testing_support::TempFolder root, elsewhere;
        const fs::path parent { root.path() };
        const fs::path data { parent / "Quorvane" };
        const fs::path outside { elsewhere.path() };
        FakePrompts prompts;
        FakeLauncher launcher;
        std::unique_ptr<LocalDataManager> manager;
    };
}

//==============================================================================
TEST_F (LocalDataManagerTest, ExportThenImportRestoresEveryFileByteForByte)
{
    const juce::Time stamp (2020, 4, 1, 12, 30, 40);   // even seconds: zip times have 2 s steps
    ASSERT_TRUE (juce::File ((data / "global.conf").string()).setLastModificationTime (stamp));
    const auto exported = contents (data);
    const auto package = outside / "backup.zip";

    // A link in the data folder is neither archived nor backed up, and what it leads to stays.
    write (outside / "linked" / "precious.txt", "precious");
    // The link is made after exported was recorded, so the expected contents leave it out,
    // matching the rule that links are not archived.
    fs::create_directory_symlink (outside / "linked", data / "presets" / "linked");

    exportTo (package);
    // The export asks for exactly one file and then reports, with nothing else in between.
    ASSERT_EQ (prompts.log, (std::vector<std::string> { "choose File to be exported", "notice Local data export complete" }));
    EXPECT_EQ (prompts.notices.back().message, "The local data package has been exported.");
    EXPECT_TRUE (prompts.choices[0].forSaving);
    EXPECT_EQ (prompts.choices[0].patterns, "*.zip");
    EXPECT_EQ (prompts.choices[0].initialLocation, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));

    // The data changes after the export; an earlier backup holds a file of its own.
    write (data / "global.conf", "<Quorvane scale=\"1.5\"/>");
    write (data / "presets" / "New.xml", "<preset new=\"1\"/>");
    fs::remove (data / "empty.txt");
    write (backup() / "older.xml", "older");
    write (backup() / "global.conf", "oldest");
    const auto beforeImport = contents (data);

    importFrom (package);
    ASSERT_EQ (prompts.lastNoticeTitle(), "Local data import complete");
    EXPECT_EQ (prompts.choices.back().title, "Select local data package to be imported");
    EXPECT_FALSE (prompts.choices.back().forSaving);
    EXPECT_TRUE (prompts.notices.back().message.contains (backup().string()));

    EXPECT_TRUE (sameContents (contents (data), exported));
    EXPECT_EQ (juce::File ((data / "global.conf").string()).getLastModificationTime(), stamp);

    // The backup holds the data as it was before the import, over what earlier ones left.
    auto expectedBackup = beforeImport;
    // The link is not copied into the backup, so it is dropped from the expected map. The earlier
    // backup's older.xml stays, while its global.conf is replaced by the current one.
    expectedBackup.erase ("presets/linked");
    expectedBackup["older.xml"] = "older";
    EXPECT_TRUE (sameContents (contents (backup()), expectedBackup));
    EXPECT_EQ (read (outside / "linked" / "precious.txt"), "precious");

    // Only the data folder and its backup remain, so no work or aside folder is left after a good
    // import.
    EXPECT_EQ (namesIn (parent), (std::vector<std::string> { "Quorvane", "Quorvane.old" }));
}

TEST_F (LocalDataManagerTest, ExportReplacesAnExistingFileWithStoredEntriesUnderRelativeNames)
{
    const auto package = outside / "backup.zip";
    // A 200000-byte file sits at the target. The export must replace it entirely, leaving no tail
    // of the old bytes.
    write (package, std::string (200000, 'x'));

    exportTo (package);
    ASSERT_EQ (prompts.lastNoticeTitle(), "Local data export complete");

    // Python's zipfile reads the package: every entry stored, named by its relative path with
    // "/" between folders, and checksums that match.
    const auto listing = outside / "listing.txt";
    // Prints one line per entry with the compression type, size and name. Type 0 is zipfile's
    // stored method, so every expected line starts with 0.
    const auto command = std::string (VELUNOR_PYTHON) + " -c \"import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "open(sys.argv[2], 'w', encoding='utf-8').write(''.join('%d %d %s\\n' % (i.compress_type, i.file_size, i.filename) for i in z.infolist()))\" "
                         "'" + package.string() + "' '" + listing.string() + "'";
    ASSERT_EQ (std::system (command.c_str()), 0);

    std::vector<std::string> expected;

    // Only files are entries, so the folder markers are skipped.
    for (const auto& [name, bytes] : contents (data))
        if (bytes != "folder")
            expected.push_back ("0 " + std::to_string (bytes.size()) + " " + name);

    std::vector<std::string> entries;
    std::istringstream lines (read (listing));

    for (std::string line; std::getline (lines, line);)
        entries.push_back (line);

    std::sort (entries.begin(), entries.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (entries, expected);
    // Nothing but the package and the listing lies beside it, so the export leaves no temporary
    // file next to its target.
    EXPECT_EQ (namesIn (outside), (std::vector<std::string> { "backup.zip", "listing.txt" }));
}

TEST_F (LocalDataManagerTest, ExportStopsBeforeAskingWithoutSettingsFileAndOnCancel)
{
    // An empty chooser answer is a cancel: the only log entry is the question, and no notice
    // follows.
    exportTo ({});   // cancelled
    EXPECT_EQ (prompts.log, (std::vector<std::string> { "choose File to be exported" }));

    fs::remove (data / "global.conf");
    prompts.log.clear();
    exportTo (outside / "backup.zip");

    // Without global.conf the data is refused before the chooser is shown, so nothing is asked and
    // nothing appears outside.
    EXPECT_EQ (prompts.log, (std::vector<std::string> { "notice Can't find local data" }));
    EXPECT_EQ (prompts.notices.back().message, "Error: Invalid local data structure.");
    EXPECT_EQ (prompts.notices.back().buttonText, "Ok");
    EXPECT_TRUE (fs::is_empty (outside));
}

TEST_F (LocalDataManagerTest, FailedExportKeepsWhatWasThereAndSaysSo)
{
    // At 65536 bytes stored, this file alone makes the package exceed the 16384-byte limit of the
    // write-failure case.
    write (data / "large.bin", std::string (65536, 'L'));
    const auto dataBefore = contents (data);
    // The original limits are saved so each case can put them back.
    rlimit original {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &original), 0);

    struct Case
    {
        const char* name;
        fs::path target;
        std::function<void()> prepare;
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };

    // The first two targets lie inside the data folder. The next two make the target's parent a
    // file and the target a folder. The last one hits the file-size limit partway through the
    // write.
    const Case cases[] {
        { "inside the data folder", data / "backup.zip", [] {} },
        { "deep inside the data folder", data / "presets" / "backup.zip", [] {} },
        { "folder is a file", outside / "file" / "backup.zip", [&] { write (outside / "file", "a file"); } },
        { "target is a folder", outside / "folder", [&] { write (outside / "folder" / "keep.txt", "kept"); } },
        // Root ignores permissions but not a file-size limit: the write itself fails.
        { "write fails", outside / "backup.zip", [&] { write (outside / "backup.zip", "the previous package"); }, 16384 },
    };

    // A write past the file-size limit raises SIGXFSZ, which would end the test process. With the
    // signal ignored, the write fails with an error instead.
    std::signal (SIGXFSZ, SIG_IGN);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fs::remove_all (outside);
        fs::create_directories (outside);
        c.prepare();
        const auto outsideBefore = contents (outside);

        const rlimit limit { c.fileSizeLimit, original.rlim_max };
        // The limit is in force only for the export itself and is lifted right after it, so the
        // test's own reads and writes are not cut short.
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, c.fileSizeLimit == RLIM_INFINITY ? &original : &limit), 0);
        exportTo (c.target);
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &original), 0);

        EXPECT_EQ (prompts.lastNoticeTitle(), "Local data export failed");
        // outsideBefore includes any earlier package, so a failed export must leave it whole.
        EXPECT_TRUE (sameContents (contents (outside), outsideBefore));
        EXPECT_TRUE (sameContents (contents (data), dataBefore));
    }
}

//==============================================================================
namespace
{
    // The hostile and invalid packages, made once by Python's zipfile.
    class HostilePackages  : public LocalDataManagerTest
    {
    protected:
        // Runs the package maker once for the whole suite, writing the packages into folder.
        // target is also handed to the script and must stay empty through every import.
        static void SetUpTestSuite()
        {
            folder = std::make_unique<testing_support::TempFolder>();
            target = std::make_unique<testing_support::TempFolder>();

            const auto command = std::string (VELUNOR_PYTHON) + " '" VELUNOR_PACKAGE_MAKER "' '"
                               + folder->path() + "' '" + target->path() + "'";
            made = std::system (command.c_str()) == 0;
        }

        static void TearDownTestSuite()
        {
            folder.reset();
            target.reset();
        }

        // Static, so the packages are shared by every test in the suite and outlive each fixture
        // instance. TearDownTestSuite deletes both folders.
        static inline std::unique_ptr<testing_support::TempFolder> folder, target;
        static inline bool made = false;
    };
}

TEST_F (HostilePackages, AreRefusedWholeWithTheDataFolderUnchanged)
{
    // made records whether the script succeeded, and each test asserts it before using the
    // packages.
    ASSERT_TRUE (made);
    const auto before = contents (data);

    struct Case { const char* package; const char* title; };
    // Fourteen packages are refused as opening failures and four as invalid packages. In every
    // case the data, the parent's listing and the target folder stay as they were.
    const Case cases[] {
        { "traversal.zip",               "Opening file failed" },
        { "nested-traversal.zip",        "Opening file failed" },
        { "backslash-traversal.zip",     "Opening file failed" },
        { "dot-dot-blank.zip",           "Opening file failed" },
        { "absolute.zip",                "Opening file failed" },
        { "drive-letter.zip",            "Opening file failed" },
        { "drive-letter-backslash.zip",  "Opening file failed" },
        { "stream.zip",                  "Opening file failed" },
        { "long-name.zip",               "Opening file failed" },
        { "link.zip",                    "Opening file failed" },
        { "file-link.zip",               "Opening file failed" },
        { "too-many.zip",                "Opening file failed" },
        { "bomb.zip",                    "Opening file failed" },
        { "lying-size.zip",              "Opening file failed" },
        { "truncated.zip",               "Invalid local data package" },
        { "settings-in-subfolder.zip",   "Invalid local data package" },
        { "not-a-zip.zip",               "Invalid local data package" },
        { "missing.zip",                 "Invalid local data package" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.package);
        importFrom (fs::path (folder->path()) / c.package);

        EXPECT_EQ (prompts.lastNoticeTitle(), c.title);
        EXPECT_TRUE (sameContents (contents (data), before));
        // A refusal may leave no work, backup or aside folder beside the data.
        EXPECT_EQ (namesIn (parent), std::vector<std::string> { "Quorvane" });
        EXPECT_TRUE (fs::is_empty (target->path()));
    }

    // Counted over the whole log, so none of the refused packages reported success.
    EXPECT_EQ (std::count (prompts.log.begin(), prompts.log.end(), "notice Local data import complete"), 0);

    // The good package of the same set goes through, so the refusals come from the entries;
    // a name starting with "~" is a plain name inside the data folder, not a home folder.
    importFrom (fs::path (folder->path()) / "good.zip");
    EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import complete");
    EXPECT_EQ (read (data / "presets" / "a.xml"), "<a/>");

    importFrom (fs::path (folder->path()) / "tilde-name.zip");
    EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import complete");
    EXPECT_EQ (read (data / "~" / "a.xml"), "<a/>");

    // Backed up by the next import, that folder stays a folder of the backup.
    const auto home = std::getenv ("HOME") != nullptr ? std::string (std::getenv ("HOME")) : std::string();
    // HOME points at the empty target during this import, so backing up the ~ folder must not land
    // in a home folder. The target staying empty shows it didn't.
    setenv ("HOME", target->path().c_str(), 1);
    importFrom (fs::path (folder->path()) / "good.zip");
    setenv ("HOME", home.c_str(), 1);

    EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import complete");
    EXPECT_EQ (read (backup() / "~" / "a.xml"), "<a/>");
    EXPECT_TRUE (fs::is_empty (target->path()));
}

//==============================================================================
TEST_F (LocalDataManagerTest, LeftoverWorkFolderIsRemovedNeitherMergedNorFollowed)
{
    const auto package = outside / "backup.zip";
    exportTo (package);
    const auto exported = contents (data);
    write (outside / "victim" / "precious.txt", "precious");

    struct Case { const char* name; std::function<void()> leave; };
    // Three things can be left at the work path: a folder from an interrupted import that includes
    // its own settings, a plain file, and a link to an outside folder whose file must survive.
    const Case cases[] {
        { "folder of an interrupted import", [&] { write (work() / "stale.xml", "stale");
                                                   write (work() / "global.conf", "stale settings"); } },
        { "file", [&] { write (work(), "a file"); } },
        { "link to another folder", [&] { fs::create_directory_symlink (outside / "victim", work()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.leave();

        importFrom (package);

        EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import complete");
        // None of the stale files from the work folder may end up merged into the result.
        EXPECT_TRUE (sameContents (contents (data), exported));
        // symlink_status looks at the path itself, so this is false only when nothing is left
        // there, not even a link.
        EXPECT_FALSE (fs::exists (fs::symlink_status (work())));
        EXPECT_EQ (read (outside / "victim" / "precious.txt"), "precious");
    }
}

TEST_F (LocalDataManagerTest, FailedBackupLeavesTheDataFolderUntouchedAndSaysSo)
{
    const auto package = outside / "backup.zip";
    exportTo (package);
    write (data / "presets" / "New.xml", "made after the export");
    const auto before = contents (data);

    struct Case { const char* name; std::function<void()> block; };
    // Each case puts a file where the backup copy needs a folder, so copying the current data to
    // the backup fails and the import must stop with the data as it was.
    const Case cases[] {
        { "backup folder is a file", [&] { write (backup(), "a file"); } },
        { "a backup sub-folder is a file", [&] { write (backup() / "presets", "a file"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears whatever the previous case left at the backup path.
        fs::remove_all (backup());
        c.block();

        importFrom (package);

        EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import failed");
        EXPECT_TRUE (prompts.notices.back().message.contains ("unchanged"));
        EXPECT_TRUE (sameContents (contents (data), before));
        EXPECT_FALSE (fs::exists (work()));
    }
}

TEST_F (LocalDataManagerTest, FailedSwapPutsTheDataBackOrSaysWhereItIs)
{
    const auto package = outside / "backup.zip";
    exportTo (package);
    const auto exported = contents (data);
    write (data / "presets" / "New.xml", "made after the export");
    const auto before = contents (data);

    // Something in the way of the first rename (data folder aside).
    write (aside(), "in the way");
    importFrom (package);
    EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import failed");
    EXPECT_TRUE (sameContents (contents (data), before));
    EXPECT_FALSE (fs::exists (work()));
    // The blocker is removed so the following cases start with the aside path free.
    fs::remove (aside());

    // The second rename (work folder into place) fails; the data folder goes back.
    int renames = 0;
    manager->setFolderRename ([&] (const juce::File& from, const juce::File& to)
    {
        // The short-circuit skips the real rename only on the second call and returns false, so
        // the work folder stays put and the manager has to move the aside data back.
        return ++renames != 2 && LocalDataManager::renameFolder (from, to);
    });
    importFrom (package);
    EXPECT_EQ (prompts.lastNoticeTitle(), "Local data import failed");
    EXPECT_TRUE (prompts.notices.back().message.contains ("unchanged"));
    EXPECT_TRUE (sameContents (contents (data), before));
    EXPECT_FALSE (fs::exists (work()));
    EXPECT_FALSE (fs::exists (aside()));

    // Another program makes a new data folder between the renames, so it can't go back: the
    // notice names where the data is, and nothing is deleted.
    renames = 0;
    manager->setFolderRename ([&] (const juce::File& from, const juce::File& to)
    {
        if (++renames == 2)
            write (data / "global.conf", "written by another plug-in");

        return LocalDataManager::renameFolder (from, to);
    });
    importFrom (package);

    ASSERT_EQ (prompts.lastNoticeTitle(), "Local data import failed");
    const auto message = prompts.notices.back().message;
    EXPECT_TRUE (message.contains (aside().string()));
    EXPECT_TRUE (message.contains (backup().string()));
    EXPECT_TRUE (message.contains (work().string()));
    // Nothing is deleted: the aside folder still holds the data from before the import, and the
    // work folder holds the exported package's contents.
    EXPECT_TRUE (sameContents (contents (aside()), before));
    EXPECT_TRUE (sameContents (contents (work()), exported));

    // The backup holds all of it too (beside what the earlier attempts copied there).
    auto backedUp = contents (backup());
    // Keeps only the paths that existed in the data before this import, then requires each of them
    // to match.
    for (auto it = backedUp.begin(); it != backedUp.end();)
        it = before.count (it->first) != 0 ? std::next (it) : backedUp.erase (it);
    EXPECT_TRUE (sameContents (backedUp, before));
}

//==============================================================================
TEST_F (LocalDataManagerTest, DeletionAsksTwiceThenDeletesOnlyTheDataFolder)
{
    write (outside / "linked" / "precious.txt", "precious");
    fs::create_directory_symlink (outside / "linked", data / "presets" / "linked");
    write (backup() / "global.conf", "backup");

    // Queued answers are given to the questions in order, so both are confirmed.
    prompts.confirmations = { true, true };
    manager->deleteLocalData();
    prompts.settle();

    ASSERT_EQ (prompts.log, (std::vector<std::string> { "confirm Deletion of local data",
                                                        "confirm Confirm deletion of local data",
                                                        "notice Local data deleted" }));
    const auto& first = prompts.questions[0];
    // The first question comes from deletionQuestion with the platform's user name.
    EXPECT_EQ (first.message, LocalDataManager::deletionQuestion (juce::String::fromUTF8 (platform::userName().c_str())));
    EXPECT_EQ (first.confirmText, "Yes");
    EXPECT_EQ (first.cancelText, "Cancel");
    const auto& second = prompts.questions[1];
    EXPECT_EQ (second.message, "You are absolutely sure?");
    EXPECT_EQ (second.confirmText, "Yes, totally!");
    EXPECT_EQ (second.cancelText, "Cancel");

    const auto& done = prompts.notices.back();
    EXPECT_EQ (done.message, "Local data has been deleted.");
    EXPECT_TRUE (done.buttonText.isEmpty());
    EXPECT_FALSE (done.associatedWithPage);

    // symlink_status shows that nothing, not even a link, is left at the data path. The linked
    // folder outside and the backup beside the data are both kept.
    EXPECT_FALSE (fs::exists (fs::symlink_status (data)));
    EXPECT_EQ (read (outside / "linked" / "precious.txt"), "precious");
    EXPECT_EQ (read (backup() / "global.conf"), "backup");
}

TEST_F (LocalDataManagerTest, CancellingEitherConfirmationKeepsTheData)
{
    const auto before = contents (data);

    // The first case cancels at the first question and the second at the second. The log length
    // equals the number of answers, so no question follows a cancel.
    for (const auto& answers : { std::deque<bool> { false }, std::deque<bool> { true, false } })
    {
        prompts.log.clear();
        prompts.confirmations = answers;
        manager->deleteLocalData();
        prompts.settle();

        EXPECT_EQ (prompts.log.size(), answers.size());
        EXPECT_TRUE (prompts.notices.empty());
        EXPECT_TRUE (sameContents (contents (data), before));
    }
}

TEST_F (LocalDataManagerTest, DeletionRefusesAnUnexpectedFolder)
{
    write (outside / "Data" / "keep.txt", "kept");
    write (outside / "target" / "keep.txt", "kept");
    fs::create_directory (outside / "links");
    fs::create_directory_symlink (outside / "target", outside / "links" / "Quorvane");
    write (outside / "files" / "Quorvane", "a file");
    const auto before = contents (outside);

    // Four folders a manager might be given: one with a different name, a link named Quorvane, a
    // file named Quorvane, and a bare relative name. Each is refused with nothing under outside
    // changed.
    for (const auto& folder : { (outside / "Data").string(), (outside / "links" / "Quorvane").string(),
                                (outside / "files" / "Quorvane").string(), std::string ("Quorvane") })
    {
        SCOPED_TRACE (folder);
        auto unexpected = makeManager (folder);
        prompts.confirmations = { true, true };
        unexpected->deleteLocalData();
        prompts.settle();

        EXPECT_EQ (prompts.lastNoticeTitle(), "Local data not deleted");
        EXPECT_TRUE (sameContents (contents (outside), before));
    }
}

TEST (LocalDataManagerTexts, DeletionQuestionNamesTheAccountInQuotes)
{
    const juce::String ending = "\".\n\nDo you really want to proceed?";

    // Includes an empty account name and one beyond ASCII, which must come back unchanged between
    // the quotes.
    for (const char* name : { "", "anna", "J\xc3\xbcrgen M\xc3\xbcller" })
    {
        const auto account = juce::String::fromUTF8 (name);
        const auto question = LocalDataManager::deletionQuestion (account);
        EXPECT_TRUE (question.endsWith ("\"" + account + ending)) << question;
        EXPECT_TRUE (question.containsIgnoreCase ("about to delete")) << question;
    }
}

TEST_F (LocalDataManagerTest, RevealOpensTheDataFolderOnlyWhenItExists)
{
    // The fake launcher records each folder it is asked to open. After the folder is removed, a
    // second call adds nothing.
    manager->revealLocalData();
    ASSERT_EQ (launcher.opened.size(), 1u);
    EXPECT_EQ (launcher.opened[0].getFullPathName().toStdString(), data.string());

    fs::remove_all (data);
    manager->revealLocalData();
    EXPECT_EQ (launcher.opened.size(), 1u);
}

TEST_F (LocalDataManagerTest, AnswersAfterTheManagerIsGoneChangeNothing)
{
    const auto before = contents (data);
    prompts.files.push_back (juce::File ((outside / "backup.zip").string()));
    prompts.confirmations = { true, true };

    // Both requests get answers that would carry them through, but the manager is destroyed before
    // settle delivers those answers. Any callback that still ran would export or delete.
    manager->exportLocalData();
    manager->deleteLocalData();
    manager.reset();
    prompts.settle();

    EXPECT_TRUE (prompts.notices.empty());
    EXPECT_TRUE (sameContents (contents (data), before));
    EXPECT_TRUE (fs::is_empty (outside));
}

TEST (LocalDataManagerFolders, PlatformDataFolderAndItsSiblings)
{
    FakePrompts prompts;
    FakeLauncher launcher;
    // Built without a path, so it uses the platform's own data folder. The work and backup folders
    // are siblings with fixed names, whatever the data folder is called.
    const LocalDataManager manager (prompts, launcher);
    const juce::File data (juce::String::fromUTF8 (platform::userDataFolder().c_str()));

    EXPECT_EQ (manager.getDataFolder(), data);
    EXPECT_EQ (manager.getWorkFolder(), data.getSiblingFile ("Quorvane.temp"));
    EXPECT_EQ (manager.getBackupFolder(), data.getSiblingFile ("Quorvane.old"));
}
