#pragma once

#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

namespace testing_support
{
    // Real windows on a bare X server without a window manager are refused unless told otherwise,
    // and the framework looks the window-state atoms up once, when it first talks to the X
    // server, which any test of the program may make it do. Each test program that includes
    // this sets both up once, before any test runs.
    //
    // The framework's desktop is made here too. Where no settings daemon answers, as on a bare X
    // server, making it forks a child process to read the desktop's theme. The fork leaves
    // every page of this process copy-on-write, so afterwards the first write to each one
    // faults, on an audio thread too, and may wait there for the kernel. Before any test's
    // processor exists, the fork touches none of its memory.
    struct WindowsWithoutWindowManager : public testing::Environment
    {
        void SetUp() override
        {
            if (hasDisplay())
            {
                allowWindowsWithoutWindowManager();
                juce::Desktop::getInstance();
            }
        }
    };

    [[maybe_unused]] inline auto* const windowsWithoutWindowManager
        = testing::AddGlobalTestEnvironment (new WindowsWithoutWindowManager);
}
