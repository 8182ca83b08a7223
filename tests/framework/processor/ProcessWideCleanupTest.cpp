#include "framework/processor/ProcessWideCleanup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Steps stay registered for the whole process, so they hold their state by shared pointer.

TEST (ProcessWideCleanupTest, StepsRunInRegistrationOrderEveryTime)
{
    auto log = std::make_shared<std::string>();
    ProcessWideCleanup::add ([log] { *log += "fonts;"; });
    ProcessWideCleanup::add (nullptr);
    ProcessWideCleanup::add ([log] { *log += "config;"; });

    ProcessWideCleanup::runAll();
    EXPECT_EQ (*log, "fonts;config;");

    // A later last instance frees the recreated caches again.
    ProcessWideCleanup::runAll();
    EXPECT_EQ (*log, "fonts;config;fonts;config;");
}

TEST (ProcessWideCleanupTest, AStepMayRegisterAnotherWhileTheStepsRun)
{
    auto ran = std::make_shared<int> (0);
    ProcessWideCleanup::add ([ran]
    {
        ++*ran;

        // A cache created during clean-up registers itself without deadlocking.
        if (*ran == 1)
            ProcessWideCleanup::add ([ran] { *ran += 10; });
    });

    ProcessWideCleanup::runAll();
    EXPECT_EQ (*ran, 1);

    ProcessWideCleanup::runAll();
    EXPECT_EQ (*ran, 12);
}
