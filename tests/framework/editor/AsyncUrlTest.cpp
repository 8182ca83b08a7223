/*
 * Tests AsyncUrl against a local HTTP server. Each test starts a text request, runs the message
 * loop until the request is no longer running, and then inspects what a RecordingListener
 * captured: the call kind, its text, and the thread and lock state at the time of the call. The
 * cases cover each kind of answer, listener order and removal during a call, a start while a
 * request runs, a failed request after a good one, and destroying the request while its answer is
 * pending.
 */
#include "framework/editor/AsyncUrl.h"

#include "LocalHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_support::LocalHttpServer;
using Response = LocalHttpServer::Response;
using namespace std::chrono_literals;

namespace
{
    // Equality looks only at kind and text. Expected values can therefore leave the thread flags
    // at their defaults; tests check those flags on their own.
    struct Call
    {
        std::string kind;           // "finished" or "failed"
        std::string text;
        bool onMessageThread = false;
        bool holdingMessageLock = false;

        bool operator== (const Call& other) const   { return kind == other.kind && text == other.text; }
    };

    // Found by GoogleTest through argument-dependent lookup, so failure messages print a Call as
    // its kind and quoted text.
    void PrintTo (const Call& c, std::ostream* os)  { *os << c.kind << " \"" << c.text << '"'; }

    // Records every call that reaches it (written under the message lock, read on the
    // message thread between dispatches).
    struct RecordingListener  : public AsyncUrl::Listener
    {
        explicit RecordingListener (std::string nameToUse = {}) : name (std::move (nameToUse)) {}

        void asyncUrlFinished (AsyncUrl&, const juce::String& text) override  { record ("finished", text); }
        void asyncUrlFailed (AsyncUrl&, const juce::String& status) override  { record ("failed", status); }

        // Captures the thread and message-lock state at the moment of the call. It then appends
        // this listener's name to the shared order, if there is one, and finally runs during. This
        // lets a test act from inside a callback.
        void record (const std::string& kind, const juce::String& text)
        {
            auto* mm = juce::MessageManager::getInstance();
            calls.push_back ({ kind, text.toStdString(), mm->isThisTheMessageThread(), mm->currentThreadHasLockedMessageManager() });

            if (order != nullptr)
                order->push_back (name);

            if (during)
                during();
        }

        std::string name;
        std::vector<Call> calls;
        // Null unless a test wants the order of calls across several listeners.
        std::vector<std::string>* order = nullptr;
        std::function<void()> during;
    };

    // Lets the request run to its end; its listeners are called on the way.
    bool finish (const AsyncUrl& request)
    {
        // Returns false if the request is still running after 15 seconds of dispatching. Callers
        // assert on it so a hang fails the test.
        return testing_support::runMessagesUntil ([&] { return ! request.isRequestRunning(); },
                                                  std::chrono::milliseconds (15000));
    }
}

TEST (AsyncUrlTest, ReportsEachKindOfAnswerOnTheRequestThreadHoldingTheMessageLock)
{
    struct Case
    {
        const char* what;
        std::optional<Response> response;       // none: nothing listens
        Call expected;
        int status;
    };

    // A failure's text is the status number. A 404 with a body fails with "404", an empty body
    // with status 200 fails with "200", and having no server at all gives status 0.
    const Case cases[] = {
        { "a body",            Response::text ("1.2"),              { "finished", "1.2" },              200 },
        { "any body",          Response::text ("Unknown product"),  { "finished", "Unknown product" },  200 },
        { "not found",         Response::text ("Not found", 404),   { "failed", "404" },                404 },
        { "an empty body",     Response::text (""),                 { "failed", "200" },                200 },
        { "a server error",    Response::text ("1.2", 500),         { "failed", "500" },                500 },
        { "no server",         std::nullopt,                        { "failed", "0" },                  0 },
    };

    LocalHttpServer server;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // &c - cases is the row index, so each case is served on its own path, "/0" to "/5".
        const auto address = server.addressServing ("/" + std::to_string (&c - cases), c.response);

        AsyncUrl request;
        RecordingListener listener;
        request.addListener (&listener);

        ASSERT_TRUE (request.startTextRequest (address));
        ASSERT_TRUE (finish (request));

        ASSERT_EQ (listener.calls.size(), 1u);
        EXPECT_EQ (listener.calls[0], c.expected);
        // The answer is delivered on the request's own thread while it holds the message lock, not
        // on the message thread.
        EXPECT_FALSE (listener.calls[0].onMessageThread);
        EXPECT_TRUE (listener.calls[0].holdingMessageLock);
        EXPECT_EQ (request.getStatus(), c.status);
    }
}

// a is added twice but heard once. c, added last, is called first, and its during removes b before
// b's turn, so only "c" then "a" are recorded.
TEST (AsyncUrlTest, CallsListenersLastAddedFirstOnceEachAndSkipsOneRemovedMeanwhile)
{
    LocalHttpServer server;
    server.setResponse ("/v", Response::text ("1.2"));

    std::vector<std::string> order;
    RecordingListener a ("a"), b ("b"), c ("c");

    for (auto* l : { &a, &b, &c })
        l->order = &order;

    AsyncUrl request;
    request.addListener (&a);
    request.addListener (&b);
    request.addListener (&a);
    request.addListener (&c);
    c.during = [&] { request.removeListener (&b); };

    ASSERT_TRUE (request.startTextRequest (server.address ("/v")));
    ASSERT_TRUE (finish (request));

    EXPECT_EQ (order, (std::vector<std::string> { "c", "a" }));
}

TEST (AsyncUrlTest, AStartWhileARequestRunsChangesNothingAndALaterStartRunsAgain)
{
    LocalHttpServer server;
    auto slow = Response::text ("1.2");
    // The 300 ms delay keeps the first request running while the second start is tried.
    slow.delay = 300ms;
    server.setResponse ("/slow", slow);
    server.setResponse ("/other", Response::text ("9.9"));

    AsyncUrl request;
    RecordingListener listener;
    request.addListener (&listener);

    ASSERT_TRUE (request.startTextRequest (server.address ("/slow")));
    // This start is refused, and the server log confirms that "/other" was never fetched.
    EXPECT_FALSE (request.startTextRequest (server.address ("/other")));
    ASSERT_TRUE (finish (request));

    EXPECT_EQ (listener.calls, (std::vector<Call> { { "finished", "1.2" } }));
    EXPECT_EQ (server.requests(), (std::vector<std::string> { "/slow" }));

    // Once the first request has finished, the same object accepts a new start.
    ASSERT_TRUE (request.startTextRequest (server.address ("/other")));
    ASSERT_TRUE (finish (request));

    EXPECT_EQ (listener.calls, (std::vector<Call> { { "finished", "1.2" }, { "finished", "9.9" } }));
}

TEST (AsyncUrlTest, ARequestThatGetsNoResponseFailsRatherThanRepeatingTheLastAnswer)
{
    LocalHttpServer server;
    server.setResponse ("/v", Response::text ("1.2"));

    AsyncUrl request;
    RecordingListener listener;
    request.addListener (&listener);

    ASSERT_TRUE (request.startTextRequest (server.address ("/v")));
    ASSERT_TRUE (finish (request));
    // The second request gets no response at all. It must fail with status 0 rather than report
    // the earlier "1.2" again.
    ASSERT_TRUE (request.startTextRequest (LocalHttpServer::refusingAddress()));
    ASSERT_TRUE (finish (request));

    EXPECT_EQ (listener.calls, (std::vector<Call> { { "finished", "1.2" }, { "failed", "0" } }));
    EXPECT_EQ (request.getStatus(), 0);
}

TEST (AsyncUrlTest, DestroyedWhileItsAnswerWaitsForTheMessageThreadItCallsNobody)
{
    LocalHttpServer server;
    server.setResponse ("/v", Response::text ("1.2"));

    RecordingListener listener;
    auto request = std::make_unique<AsyncUrl>();
    request->addListener (&listener);

    ASSERT_TRUE (request->startTextRequest (server.address ("/v")));
    // The server has received the request, so an answer is on its way while the message thread is
    // busy sleeping.
    ASSERT_TRUE (server.waitForRequests (1, 5s));

    // The message thread stays here, so the read answer waits for the message lock (or, if
    // the thread is slower, reaches it after the request was marked cancelled).
    std::this_thread::sleep_for (300ms);

    // Destruction must finish within 2 seconds even though the pending answer is waiting for the
    // message lock.
    const auto start = std::chrono::steady_clock::now();
    request.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start, 2s);

    // Messages the request posted before it went get their turn.
    testing_support::runMessagesUntil ([] { return false; }, 200ms);
    // No listener call arrives, either from the answer itself or from messages posted before the
    // request was destroyed.
    EXPECT_TRUE (listener.calls.empty());
}
