#pragma once

#include "support/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace testing_support
{
    // Stands in for the desktop's default handler ("xdg-open") for its lifetime: PATH finds a
    // script first that only writes down what it was asked to open, one target a line.
    class FakeDefaultHandler
    {
    public:
        FakeDefaultHandler()
        {
            const auto script = folder.child ("xdg-open");
            std::ofstream (script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log() << "'\n";
            chmod (script.c_str(), 0755);

            if (const char* path = std::getenv ("PATH"))
                previousPath = path;

            setenv ("PATH", (folder.path() + ":/usr/bin:/bin").c_str(), 1);
        }

        ~FakeDefaultHandler()
        {
            setenv ("PATH", previousPath.c_str(), 1);
        }

        // The targets asked for so far, waiting up to the timeout for count of them (the handler
        // runs on its own, after the call that started it has returned).
        std::vector<std::string> waitForTargets (std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds (5)) const
        {
            const auto end = std::chrono::steady_clock::now() + timeout;

            for (;;)
            {
                std::vector<std::string> targets;
                std::ifstream in (log());

                for (std::string line; std::getline (in, line);)
                    targets.push_back (line);

                if (targets.size() >= count || std::chrono::steady_clock::now() > end)
                    return targets;

                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        // True when this process has no child at all: none running and none left unreaped.
        static bool hasNoChildProcess()
        {
            int status = 0;
            return waitpid (-1, &status, WNOHANG) == -1 && errno == ECHILD;
        }

        // How often this process has forked since the first call (fork runs the atfork handlers;
        // a spawn that does not copy the process does not).
        static int forks()
        {
            static const bool registered = pthread_atfork ([] { ++forkCount(); }, nullptr, nullptr) == 0;
            (void) registered;
            return forkCount();
        }

    private:
        static int& forkCount()
        {
            static int count = 0;
            return count;
        }

        std::string log() const     { return folder.child ("opened.txt"); }

        TempFolder folder;
        std::string previousPath;
    };
}
