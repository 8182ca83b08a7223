#pragma once

#include <functional>

// Releases the process-wide caches of higher layers (the embedded fonts, for one) when the last
// plug-in instance of the module goes. The processor framework cannot know those layers, so each
// registers its own step once; steps run in registration order and stay registered, because a
// later instance recreates the caches and must free them again.
class ProcessWideCleanup
{
public:
    // Thread-safe; a step may register further steps but must not call runAll.
    static void add (std::function<void()> step);

    // Runs every registered step without holding the list's lock, so a step may take its own
    // lock even though registration may happen under it.
    static void runAll();

    ProcessWideCleanup() = delete;
};
