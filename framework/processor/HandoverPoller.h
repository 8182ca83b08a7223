#pragma once

#include <juce_events/juce_events.h>

#include <vector>

// Picks up on the message thread what audio threads hand over. Posting a message from an audio
// thread allocates, takes the message queue's lock and writes to a pipe, so an audio thread only
// sets atomics, and this one timer per module polls every registered client. Shared through
// juce::SharedResourcePointer, so it lives while any client does.
class HandoverPoller  : private juce::Timer
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;

        // Message thread: takes what audio threads handed over since the last call.
        virtual void takeHandovers() = 0;
    };

    HandoverPoller();
    ~HandoverPoller() override;

    // A client is polled from add until remove returns; remove waits for a poll in progress.
    void add (Client& client);
    void remove (Client& client);

    // How long a handover waits at most before the message thread takes it.
    static constexpr int intervalMilliseconds = 25;

private:
    void timerCallback() override;

    juce::CriticalSection lock;
    std::vector<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandoverPoller)
};
