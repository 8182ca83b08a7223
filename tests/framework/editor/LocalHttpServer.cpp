/*
 * Runs a loopback HTTP server for tests. The constructor binds a listener on a system-chosen port
 * and starts an acceptor thread, which starts one thread per connection to run serve. serve reads
 * the request head, records its target and looks up a canned Response by path with the query
 * removed. It then either stays silent until the client hangs up, or waits out the delay and
 * writes one reply. The responses, received and unansweredClosed members are shared under lock,
 * and changed is notified after each update so the waitFor calls wake.
 */
#include "LocalHttpServer.h"

namespace testing_support
{
    namespace
    {
        // Unlisted codes still get a phrase, so the status line keeps three parts: 403 gives
        // "HTTP/1.1 403 Status".
        const char* reasonPhrase (int status)
        {
            switch (status)
            {
                case 200: return "OK";
                case 404: return "Not Found";
                case 500: return "Internal Server Error";
                default:  return "Status";
            }
        }
    }

    LocalHttpServer::Response LocalHttpServer::Response::text (std::string body, int status)
    {
        Response r;
        r.status = status;
        r.body = std::move (body);
        return r;
    }

    LocalHttpServer::Response LocalHttpServer::Response::html (std::string body)
    {
        // Built on text, so the status stays 200 and only the content type changes.
        auto r = text (std::move (body));
        r.contentType = "text/html";
        return r;
    }

    LocalHttpServer::Response LocalHttpServer::Response::neverAnswering()
    {
        Response r;
        r.kind = Kind::neverAnswer;
        return r;
    }

    LocalHttpServer::LocalHttpServer()
    {
        // Port 0 asks the system for a free port; a throw here happens before any thread exists.
        if (! listener.createListener (0, "127.0.0.1"))
            throw std::runtime_error ("the test server cannot listen");

        port = listener.getBoundPort();
        // port is set before the thread starts, so address() works as soon as construction ends.
        acceptor = std::thread ([this] { acceptConnections(); });
    }

    LocalHttpServer::~LocalHttpServer()
    {
        // Set before closing, so the acceptor sees it when waitForNextConnection returns.
        stopping = true;
        listener.close();   // wakes the waiting accept
        acceptor.join();

        // The acceptor was joined first, so connections no longer grows while this loop runs.
        for (auto& connection : connections)
            connection.join();
    }

    void LocalHttpServer::setResponse (const std::string& path, Response response)
    {
        const std::lock_guard<std::mutex> guard (lock);
        responses[path] = std::move (response);
    }

    juce::String LocalHttpServer::address (const std::string& path) const
    {
        return "http://127.0.0.1:" + juce::String (port) + juce::String (path);
    }

    juce::String LocalHttpServer::addressServing (const std::string& path, const std::optional<Response>& response)
    {
        if (! response)
            return refusingAddress();

        setResponse (path, *response);
        return address (path);
    }

    std::vector<std::string> LocalHttpServer::requests() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }

    bool LocalHttpServer::waitForRequests (std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard (lock);
        // The predicate runs under lock, so requests that arrived before the call count; the
        // result is false on timeout.
        return changed.wait_for (guard, timeout, [&] { return received.size() >= count; });
    }

    bool LocalHttpServer::waitForUnansweredConnectionClosed (std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, timeout, [&] { return unansweredClosed; });
    }

    juce::String LocalHttpServer::refusingAddress()
    {
        // Stays 0 if the probe cannot listen, giving an address on port 0.
        int freePort = 0;

        {
            // The probe closes at the end of this block, so the port is free again when the
            // address is returned.
            juce::StreamingSocket probe;

            if (probe.createListener (0, "127.0.0.1"))
                freePort = probe.getBoundPort();
        }

        return "http://127.0.0.1:" + juce::String (freePort) + "/";
    }

    void LocalHttpServer::acceptConnections()
    {
        while (! stopping)
        {
            // Returns null once the destructor closes the listener.
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr || stopping)
                return;

            // Only this thread adds connections; the destructor joins them after joining it.
            connections.emplace_back ([this, c = client.release()] { serve (std::unique_ptr<juce::StreamingSocket> (c)); });
        }
    }

    bool LocalHttpServer::waitForClientToClose (juce::StreamingSocket& client)
    {
        while (! stopping)
        {
            // Polls in 20 ms slices so stopping is rechecked; incoming bytes are drained one at a
            // time, and a read of 0 or less means the client closed.
            if (client.waitUntilReady (true, 20) != 0)
            {
                char byte;

                if (client.read (&byte, 1, false) <= 0)
                    return true;
            }
        }

        return false;
    }

    bool LocalHttpServer::readRequest (juce::StreamingSocket& client, std::string& target)
    {
        std::string head;

        while (head.find ("\r\n\r\n") == std::string::npos)
        {
            // A 5 s silence, an error or a closed socket abandons the request: nothing is recorded
            // or answered.
            if (client.waitUntilReady (true, 5000) <= 0)
                return false;

            char buffer[1024];
            const auto n = client.read (buffer, sizeof (buffer), false);

            if (n <= 0)
                return false;

            head.append (buffer, (std::size_t) n);
        }

        // "GET <target> HTTP/1.1"
        const auto first = head.find (' ');
        // For "GET /a?x=1 HTTP/1.1", first is 3 and second is 10, so target is "/a?x=1".
        const auto second = head.find (' ', first + 1);

        if (first == std::string::npos || second == std::string::npos)
            return false;

        target = head.substr (first + 1, second - first - 1);
        return true;
    }

    void LocalHttpServer::serve (std::unique_ptr<juce::StreamingSocket> client)
    {
        std::string target;

        if (! readRequest (*client, target))
            return;

        Response response = Response::text ({}, 404);

        {
            const std::lock_guard<std::mutex> guard (lock);
            received.push_back (target);

            // "/a?x=1" matches "/a"; without '?', find gives npos and the whole target is used.
            const auto found = responses.find (target.substr (0, target.find ('?')));

            if (found != responses.end())
                response = found->second;
        }

        changed.notify_all();

        if (response.kind == Response::Kind::neverAnswer)
        {
            if (waitForClientToClose (*client))
            {
                {
                    const std::lock_guard<std::mutex> guard (lock);
                    unansweredClosed = true;
                }

                changed.notify_all();
            }

            return;
        }

        // Sleeps in 10 ms steps so stopping cuts the delay short; 25 ms rounds up to three sleeps,
        // 30 ms.
        for (auto waited = std::chrono::milliseconds (0); waited < response.delay && ! stopping;
             waited += std::chrono::milliseconds (10))
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        // Connection: close matches the socket being destroyed when serve returns.
        std::string reply = "HTTP/1.1 " + std::to_string (response.status) + " " + reasonPhrase (response.status) + "\r\n"
                          + "Content-Type: " + response.contentType + "\r\n"
                          + "Content-Length: " + std::to_string (response.body.size()) + "\r\n"
                          + "Connection: close\r\n\r\n"
                          + response.body;

        client->write (reply.data(), (int) reply.size());
    }
}
