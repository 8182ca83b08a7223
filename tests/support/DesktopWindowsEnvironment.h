#pragma once

#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

namespace testing_support
{
    // Real windows on a bare X server without a window manager are refused unless told otherwise,
    // and the framework looks the window-state atoms up once, when it first talks to the X
    // server, which any test of the program may make it do. Each test program that includes
    // this sets both up once, before any test runs.
    struct WindowsWithoutWindowManager : public testing::Environment
    {
        void SetUp() override
        {
            if (hasDisplay())
                allowWindowsWithoutWindowManager();
        }
    };

    [[maybe_unused]] inline auto* const windowsWithoutWindowManager
        = testing::AddGlobalTestEnvironment (new WindowsWithoutWindowManager);
}
