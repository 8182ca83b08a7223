#include "framework/editor/AsyncUrl.h"

AsyncUrl::AsyncUrl()
    : juce::Thread ("url")
{
}

AsyncUrl::~AsyncUrl()
{
    cancelled = true;

    // Also ends a wait for the message-manager lock: the message thread may be the one
    // destroying us, so it would never hand the lock over.
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (streamLock);

        if (stream != nullptr)
            stream->cancel();
    }

    // No timeout: a cancelled transfer stops at its next network step, within about a second.
    waitForThreadToExit (-1);
}

bool AsyncUrl::startTextRequest (const juce::URL& urlToFetch)
{
    if (isThreadRunning())
        return false;

    status = -1;
    url = urlToFetch;
    return startThread();
}

void AsyncUrl::run()
{
    status = 0;

    // An earlier request's body must never be reported as this one's answer.
    resultText.clear();

    fetch();

    if (cancelled)
        return;

    const juce::MessageManagerLock lock (this);

    if (! lock.lockWasGained())
        return;

    const auto code = status.load();

    if (resultText.isNotEmpty() && code < 400)
        listeners.call ([this] (Listener& l) { l.asyncUrlFinished (*this, resultText); });
    else
        listeners.call ([this, code] (Listener& l) { l.asyncUrlFailed (*this, juce::String (code)); });
}

void AsyncUrl::fetch()
{
    // The stream is made here rather than by URL::createInputStream, which connects before it
    // hands the stream out: a server that never answers could then not be cancelled.
    juce::WebInputStream request (url, false);
    request.withConnectionTimeout (connectionTimeoutMs);

    {
        const juce::ScopedLock sl (streamLock);

        if (cancelled)
            return;

        stream = &request;
    }

    if (request.connect (nullptr) && ! request.isError())
    {
        status = request.getStatusCode();

        juce::MemoryOutputStream body;
        body.writeFromInputStream (request, maxReplyBytes);
        resultText = body.toString();
    }

    const juce::ScopedLock sl (streamLock);
    stream = nullptr;
}
