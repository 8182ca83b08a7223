#pragma once

#include <chrono>
#include <functional>

namespace testing_support
{
    // Runs the message loop of this thread (the host's message thread) until done() is true;
    // false when the time ran out first. Processors post their notices to the host there.
    bool runMessagesUntil (const std::function<bool()>& done,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds (2000));

    // Runs the message loop until every message posted before the call has been delivered
    // (asynchronous broadcasts included); false when that took too long.
    bool deliverPostedMessages();

    // Runs the message loop for a while, as a host's message thread does.
    inline void runMessagesFor (std::chrono::milliseconds duration)
    {
        runMessagesUntil ([] { return false; }, duration);
    }
}
