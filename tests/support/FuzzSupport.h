#pragma once

#include "platform/Platform.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// What the fuzzers share: a data folder of their own and a failure libFuzzer reports as a crash.
namespace fuzz_support
{
    // Points the per-user data folder at a new temporary folder, removed when the run ends:
    // processors write their settings, never into the real per-user folder.
    inline void useTemporaryDataFolder()
    {
        static juce::File folder;
        folder = juce::File::createTempFile ("velunor-fuzz");
        folder.createDirectory();
        setenv (platform::dataFolderOverrideVariable, folder.getFullPathName().toRawUTF8(), 1);
        std::atexit ([] { folder.deleteRecursively(); });
    }

    [[noreturn]] inline void failWith (const char* message)
    {
        std::fputs (message, stderr);
        std::fputs ("\n", stderr);
        std::abort();
    }
}
