#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

//==============================================================================
// One HTTP text request at a time, run on a background thread of its own ("url"). The answer
// reaches the listeners on that thread while it holds the message-manager lock, so listener
// code never runs at the same time as the message thread and may touch editor and settings
// state directly.
//
// Destroying the object ends a running request: the transfer is cancelled and the thread runs
// to its end (it is never killed: a thread killed inside the network library may leave that
// library's locks held), and no listener is called once destruction has begun. Never destroy
// it from inside one of its own listener calls.
//
// The thread base is private so that nobody can stop the request with a timed stopThread,
// which kills a thread that does not end in time.
class AsyncUrl  : private juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // A body was read and the HTTP status is below 400.
        virtual void asyncUrlFinished (AsyncUrl&, const juce::String& /*text*/)       {}

        // No response (status 0), an HTTP status of 400 or more, or an empty body; the status
        // as decimal text.
        virtual void asyncUrlFailed (AsyncUrl&, const juce::String& /*statusText*/)   {}
    };

    AsyncUrl();
    ~AsyncUrl() override;

    // Message thread. A listener is added once; listeners are called from the last added to
    // the first, and one removed during the calls is skipped.
    void addListener (Listener* listener)         { listeners.add (listener); }
    void removeListener (Listener* listener)      { listeners.remove (listener); }

    // Message thread. Starts a GET request for url unless one is running; then nothing changes
    // (the running request keeps its address and its answer still arrives) and the result is
    // false.
    bool startTextRequest (const juce::URL& url);

    bool isRequestRunning() const                 { return isThreadRunning(); }

    // The HTTP status of the last response: -1 while a request is starting, 0 when none came.
    int getStatus() const noexcept                { return status.load(); }

    // Connecting, and any later stretch with less than 100 bytes a second, gives up after this.
    static constexpr int connectionTimeoutMs = 10000;

    // Longer bodies are cut here: the answers wanted are a few bytes.
    static constexpr int maxReplyBytes = 64 * 1024;

private:
    void run() override;

    // Sends the request; when a response comes, sets the status and reads the body into
    // resultText.
    void fetch();

    juce::ListenerList<Listener> listeners;     // message thread, or the url thread under the lock
    juce::URL url;                              // set only while no request runs
    juce::String resultText;                    // url thread
    std::atomic<int> status { -1 };
    std::atomic<bool> cancelled { false };

    // The transfer under way, so that destruction can cancel it.
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUrl)
};
