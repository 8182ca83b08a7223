#include "framework/processor/HandoverPoller.h"

#include <algorithm>

HandoverPoller::HandoverPoller()
{
    startTimer (intervalMilliseconds);
}

HandoverPoller::~HandoverPoller()
{
    // The last client may go on any thread: stopped before the timer's own destructor runs.
    stopTimer();
    const juce::ScopedLock sl (lock);
}

void HandoverPoller::add (Client& client)
{
    const juce::ScopedLock sl (lock);
    clients.push_back (&client);
}

void HandoverPoller::remove (Client& client)
{
    const juce::ScopedLock sl (lock);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}

void HandoverPoller::timerCallback()
{
    const juce::ScopedLock sl (lock);

    for (auto* client : clients)
        client->takeHandovers();
}
