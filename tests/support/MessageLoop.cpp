#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <memory>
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

    bool deliverPostedMessages()
    {
        // Messages are delivered in the order they were posted, so once a marker posted now has
        // run, everything posted before it has too.
        auto markerRan = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });
        return runMessagesUntil ([markerRan] { return *markerRan; });
    }
}
