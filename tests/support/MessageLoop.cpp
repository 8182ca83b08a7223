#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
    // The Linux message loop's own dispatch step (juce_events).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_support
{
    bool runMessagesUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (! done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
}
