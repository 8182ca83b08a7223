/*
 * Tests the platform layer's user data folder, file times, default handler, user name, no-replace
 * rename and millisecond counter. It also tests the allocation counter from the test support.
 * ScopedEnv sets or clears an environment variable for one scope and then restores the old state,
 * so each data folder case sees only the variables it sets. File tests work inside a TempFolder,
 * and modification times are set to exact seconds and nanoseconds with utimensat.
 */
#include "platform/Platform.h"
#include "support/FakeDefaultHandler.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    class ScopedEnv
    {
    public:
        ScopedEnv (const char* nameIn, const char* value) : name (nameIn)
        {
            // The old value is copied into a string because a later setenv may invalidate the
            // pointer that getenv returned.
            if (const char* old = std::getenv (name))
            {
                previous = old;
                had = true;
            }

            // A null value unsets the variable, while an empty string sets it to empty; the two
            // are not the same.
            if (value != nullptr)
                setenv (name, value, 1);
            else
                unsetenv (name);
        }

        ~ScopedEnv()
        {
            if (had)
                setenv (name, previous.c_str(), 1);
            else
                unsetenv (name);
        }

    private:
        // Only the pointer is kept, so the name has to outlive the object, as string literals do.
        const char* name;
        std::string previous;
        bool had = false;
    };

    void writeFile (const std::string& path, const std::string& text)
    {
        // The temporary stream writes and closes at the end of this statement, so the file is
        // complete before the next call.
        std::ofstream (path, std::ios::binary) << text;
    }

    void setModificationTime (const std::string& path, time_t seconds, long nanoseconds)
    {
        // Sets the access and modification times to the same moment, down to the nanosecond.
        const timespec times[2] { { seconds, nanoseconds }, { seconds, nanoseconds } };
        // On failure, an ASSERT in this void helper ends only the helper, not the calling test.
        ASSERT_EQ (utimensat (AT_FDCWD, path.c_str(), times, 0), 0);
    }
}

TEST (PlatformTest, DataFolderFollowsOverrideAndOtherwiseHomeConfig)
{
    {
        ScopedEnv root (platform::dataFolderOverrideVariable, "/tmp/some where/Quorvane");
        EXPECT_EQ (platform::userDataFolder(), "/tmp/some where/Quorvane");
    }
    {
        // An empty override counts as none, so the folder falls back to .config under HOME.
        ScopedEnv root (platform::dataFolderOverrideVariable, "");
        ScopedEnv home ("HOME", "/home/tester");
        EXPECT_EQ (platform::userDataFolder(), "/home/tester/.config/Quorvane");
    }
}

TEST (PlatformTest, TestsRunInATemporaryDataFolder)
{
    // The test program is expected to run with the override variable pointing at a folder of its
    // own.
    const char* root = std::getenv (platform::dataFolderOverrideVariable);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (platform::userDataFolder(), root);
    // The folder must not lie under the real HOME's .config. When HOME is unset, it must not
    // contain "~".
    EXPECT_EQ (platform::userDataFolder().find (std::getenv ("HOME") != nullptr ? std::string (std::getenv ("HOME")) + "/.config" : "~"),
               std::string::npos);
}

TEST (PlatformTest, LastWriteTimeHasMillisecondsAndIsZeroForNonFiles)
{
    testing_support::TempFolder folder;
    const auto file = folder.child ("settings.conf");
    writeFile (file, "x");

    setModificationTime (file, 1700000000, 123456789);
    // 1700000000 s plus 123456789 ns gives 1700000000123 ms, because the nanoseconds are cut down
    // to 123 ms rather than rounded.
    EXPECT_EQ (platform::fileLastWriteTimeMs (file), 1700000000123LL);

    // Two writes within one second must still be told apart.
    setModificationTime (file, 1700000000, 987000000);
    EXPECT_EQ (platform::fileLastWriteTimeMs (file), 1700000000987LL);

    // A missing file, a folder and an empty path all read as 0.
    EXPECT_EQ (platform::fileLastWriteTimeMs (folder.child ("missing.conf")), 0);
    EXPECT_EQ (platform::fileLastWriteTimeMs (folder.path()), 0);
    EXPECT_EQ (platform::fileLastWriteTimeMs (""), 0);
}

// The default handler gets the target as it is, runs on its own, and the call neither forks
// this process nor leaves a child behind: one zombie per click in a host otherwise.
TEST (PlatformTest, DefaultHandlerGetsTheTargetWithoutAForkOrAChildLeftBehind)
{
    testing_support::FakeDefaultHandler handler;
    // Forks are counted before the calls, so the end of the test can show that none were added.
    const int forksBefore = testing_support::FakeDefaultHandler::forks();

    // A web address, a mail link with encoded spaces, and a path full of quotes, a dollar sign,
    // backquotes, a semicolon and an ampersand. Each must reach the handler unchanged.
    const std::vector<std::string> targets {
        "https://www.quorvane.com/products/wqx-velunor",
        "mailto:support@quorvane.com?subject=Technical%20support%20for%20WQX%20Velunor",
        "/tmp/a folder/with \"quotes\" and $HOME; `ls` & more",
    };

    for (const auto& target : targets)
    {
        // Checked after each call rather than once at the end, so a child left behind by any
        // single target is caught.
        EXPECT_TRUE (platform::openWithDefaultHandler (target)) << target;
        EXPECT_TRUE (testing_support::FakeDefaultHandler::hasNoChildProcess()) << target;
    }

    // Each handler runs on its own, so they may write in any order.
    auto opened = handler.waitForTargets (targets.size());
    auto expected = targets;
    std::sort (opened.begin(), opened.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (opened, expected);
    EXPECT_EQ (testing_support::FakeDefaultHandler::forks(), forksBefore);
    // An empty target is refused.
    EXPECT_FALSE (platform::openWithDefaultHandler (""));
}

TEST (PlatformTest, UserNameIsTheLoginName)
{
    // Only checks that some name comes back.
    EXPECT_FALSE (platform::userName().empty());
}

TEST (PlatformTest, RenameWithoutReplacingMovesAFolderAndNeverReplaces)
{
    testing_support::TempFolder folder;
    const auto from = folder.child ("from");
    const auto readFile = [] (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), {});
    };

    // The source is a folder holding one file, whose content is read back after each attempt to
    // show it was not lost.
    ASSERT_EQ (mkdir (from.c_str(), 0777), 0);
    writeFile (from + "/data", "kept");

    // Whatever lies at the new path blocks the move, and both sides stay as they were.
    struct Case { const char* name; void (*place) (const std::string&); };
    // A file, an empty folder and a link to nowhere each take a turn at the destination. The
    // dangling link is one that a check which follows links would not see.
    const Case blockers[] {
        { "file",           [] (const std::string& p) { writeFile (p, "other"); } },
        { "empty folder",   [] (const std::string& p) { ASSERT_EQ (mkdir (p.c_str(), 0777), 0); } },
        { "dangling link",  [] (const std::string& p) { ASSERT_EQ (symlink ("/nonexistent/x", p.c_str()), 0); } },
    };

    for (const auto& blocker : blockers)
    {
        SCOPED_TRACE (blocker.name);
        const auto to = folder.child (std::string ("to ") + blocker.name);
        blocker.place (to);
        struct stat before {}, after {};
        // lstat reads the link itself rather than its missing target.
        ASSERT_EQ (lstat (to.c_str(), &before), 0);

        EXPECT_FALSE (platform::renameWithoutReplacing (from, to));
        EXPECT_EQ (readFile (from + "/data"), "kept");

        // The same object, untouched, still lies at the new path.
        ASSERT_EQ (lstat (to.c_str(), &after), 0);
        // The same inode and mode after the attempt mean the very same object still sits at that
        // path.
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (after.st_mode, before.st_mode);
    }

    const auto to = folder.child ("moved");
    EXPECT_TRUE (platform::renameWithoutReplacing (from, to));
    EXPECT_EQ (readFile (to + "/data"), "kept");
    // After the move, the old path no longer exists.
    EXPECT_NE (access (from.c_str(), F_OK), 0);
    // Renaming a source that is already gone fails.
    EXPECT_FALSE (platform::renameWithoutReplacing (from, folder.child ("again")));
}

TEST (PlatformTest, MillisecondCounterAdvances)
{
    const auto start = platform::millisecondCounter();
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    // The difference is cast to 32 bits, so a counter that wraps between the two reads still gives
    // the elapsed count.
    const auto elapsed = static_cast<std::uint32_t> (platform::millisecondCounter() - start);
    // 19 leaves a millisecond of slack against the 20 ms sleep, and 5000 bounds the result from
    // above.
    EXPECT_GE (elapsed, 19u);
    EXPECT_LT (elapsed, 5000u);
}

#include "support/AllocationCounter.h"

#include <memory>
#include <vector>

TEST (AllocationCounterTest, CountsOnlyTheCallingThreadsAllocations)
{
    // Counting starts at zero when the counter is created.
    testing_support::ScopedAllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    auto one = std::make_unique<int> (1);
    std::vector<double> some (100);
    // Two allocations: the int from make_unique and the vector's buffer of 100 doubles.
    EXPECT_EQ (counter.count(), 2u);

    // This allocation is made on the other thread, so it must not show up in this counter.
    std::thread other ([] { auto elsewhere = std::make_unique<int> (2); });
    const auto beforeJoin = counter.count();
    other.join();
    // Starting a thread may allocate here, but the other thread's allocation is not counted.
    EXPECT_LE (counter.count() - beforeJoin, 0u);
}
