#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support
{
    // A small HTTP/1.1 server on 127.0.0.1 at a free port, answering each path as told. Every
    // connection is served on a thread of its own, so one that never answers holds up nothing.
    class LocalHttpServer
    {
    public:
        struct Response
        {
            enum class Kind { answer, neverAnswer };

            int status = 200;
            std::string body;
            std::string contentType = "text/plain";
            Kind kind = Kind::answer;
            std::chrono::milliseconds delay { 0 };

            static Response text (std::string body, int status = 200);
            static Response html (std::string body);
            static Response neverAnswering();
        };

        LocalHttpServer();
        ~LocalHttpServer();

        // Paths that were not set get 404 with an empty body.
        void setResponse (const std::string& path, Response response);

        // "http://127.0.0.1:<port>" followed by the path.
        juce::String address (const std::string& path) const;

        // Serves the response at path and gives its address; without a response, an address
        // on this machine where nothing listens.
        juce::String addressServing (const std::string& path, const std::optional<Response>& response);

        // The request targets (path and query) received so far, in order of arrival.
        std::vector<std::string> requests() const;

        bool waitForRequests (std::size_t count, std::chrono::milliseconds timeout);

        // True once the client closed a connection that was never answered.
        bool waitForUnansweredConnectionClosed (std::chrono::milliseconds timeout);

        // An address on 127.0.0.1 at a port nothing listens on (it was free a moment ago).
        static juce::String refusingAddress();

    private:
        void acceptConnections();
        void serve (std::unique_ptr<juce::StreamingSocket> client);
        bool readRequest (juce::StreamingSocket& client, std::string& target);
        // Holds a connection open, silent: true once the client closed it, false when the
        // server stops first.
        bool waitForClientToClose (juce::StreamingSocket& client);

        juce::StreamingSocket listener;
        int port = 0;
        std::atomic<bool> stopping { false };

        mutable std::mutex lock;
        std::condition_variable changed;
        std::map<std::string, Response> responses;
        std::vector<std::string> received;
        bool unansweredClosed = false;

        std::thread acceptor;
        std::vector<std::thread> connections;   // joined on destruction
    };
}
