/*
 * Tests UpdateCheck, which asks a version service for a product's latest version and compares the
 * answer with its own version. It stores the answer and the time it arrived in the controller's
 * settings, under the "last_update_check" section. Tests either seed the stored version and time
 * and call updateVersionState or isAutomaticCheckDue directly, or run real requests against a
 * LocalHttpServer. In the second case they pump the message loop until the check stops running.
 * Status texts sent through onUpdateStatus are collected in the fixture for comparison.
 */
#include "framework/editor/UpdateCheck.h"

#include "framework/processor/ParamController.h"

#include "LocalHttpServer.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using testing_support::LocalHttpServer;
using Response = LocalHttpServer::Response;
using namespace std::chrono_literals;

namespace
{
    // The version that stored versions are compared against.
    const juce::String ownVersion ("1.1.4");
    const juce::String productName ("WQX Velunor");
    // Milliseconds in a day (24 × 3,600,000) and in an hour, the unit of
    // juce::Time::currentTimeMillis.
    constexpr juce::int64 day = 86400000;
    constexpr juce::int64 hour = 3600000;

    // A fresh data folder and settings file for each test, read through a real controller.
    class UpdateCheckTest : public ::testing::Test
    {
    protected:
        // Releasing the configuration before and after each test lets the controller load its
        // settings file from this test's temporary folder.
        UpdateCheckTest()            { ParamController::releaseConfig(); }
        ~UpdateCheckTest() override  { ParamController::releaseConfig(); }

        // Returns the stored text for a key in the last_update_check section, or nullopt when the
        // key has never been written.
        std::optional<std::string> stored (const char* key)
        {
            juce::String value;

            if (controller.getConfigValue ("last_update_check", key, value))
                return value.toStdString();

            return std::nullopt;
        }

        void store (const char* key, const juce::String& value)
        {
            controller.setConfigValue ("last_update_check", key, value);
        }

        std::unique_ptr<UpdateCheck> makeCheck (const juce::String& address)
        {
            auto check = std::make_unique<UpdateCheck> (controller, productName, ownVersion, address);
            check->onUpdateStatus = [this] (const juce::String& text) { statusTexts.push_back (text.toStdString()); };
            return check;
        }

        static bool finish (const UpdateCheck& check)
        {
            // Pumps messages, so the check's posted status callbacks run while waiting, for at
            // most 15 seconds, for the check to stop.
            return testing_support::runMessagesUntil ([&] { return ! check.isCheckRunning(); }, 15000ms);
        }

        testing_support::ScopedDataFolder dataFolder;
        // Built after dataFolder, so its settings file lives in the temporary folder.
        ParamController controller { nullptr, "WQX Velunor.conf" };
        std::vector<std::string> statusTexts;
    };
}

TEST_F (UpdateCheckTest, ComparesTheStoredVersionWithTheOwnNumberByNumber)
{
    struct Case { const char* storedVersion; bool updateAvailable; const char* latestVersion; };

    // One check for the whole table, so that each row also shows the previous one is forgotten.
    const Case cases[] = {
        { "1.2",                         true,  "1.2" },
        { "1.1",                         false, "1.1.4" },
        { "1.1.4.1",                     true,  "1.1.4.1" },
        { "1.0.9",                       false, "1.0.9" },
        { "1.1.4",                       false, "1.1.4" },
        { "1.1.4.0",                     false, "1.1.4" },
        { "2",                           true,  "2" },
        { "01.01.05",                    true,  "01.01.05" },
        { "1.99999999999999999999999",   true,  "1.99999999999999999999999" },
        { "abc",                         false, "abc" },
        { "",                            false, "1.1.4" },
    };

    auto check = makeCheck (UpdateCheck::versionServiceAddress);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedVersion);
        store ("version", c.storedVersion);

        // Versions compare number by number, so "2" beats 1.1.4 on its first part and "01.01.05"
        // reads as 1.1.5. An empty stored value gives no update, with the own version reported as
        // the latest.
        check->updateVersionState();

        EXPECT_EQ (check->isUpdateAvailable(), c.updateAvailable);
        EXPECT_EQ (check->getLatestVersion().toStdString(), c.latestVersion);
    }
}

TEST_F (UpdateCheckTest, AcceptsOnlyAShortDottedNumberAsAVersionReply)
{
    struct Case { const char* reply; bool accepted; };

    const Case cases[] = {
        { "1.2",                                  true },
        { " 1.2.3\r\n",                           true },
        { "7",                                    true },
        { "1.2.3.4.5.6.7.8",                      true },
        { "1.2.3.4.5.6.7.8.9",                    false },
        { "1234567890123456789012345678.1.2",     true },     // 32 characters
        { "1234567890123456789012345678.1.23",    false },    // 33
        { "1..2",                                 false },
        { "1.",                                   false },
        { ".1",                                   false },
        { "v1.2",                                 false },
        { "1.2-beta",                             false },
        { "1.2 3",                                false },
        { "",                                     false },
        { "<html><body>Log in</body></html>",     false },
    };

    // A reply is trimmed, then must be one to eight groups of ASCII digits joined by single dots,
    // with no empty group and at most 32 characters. Eight groups pass and a ninth fails; the
    // 32-character row passes and one more digit fails.
    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::isVersionReply (c.reply), c.accepted) << '"' << c.reply << '"';

    // Digits of other scripts are not version numbers.
    EXPECT_FALSE (UpdateCheck::isVersionReply (juce::CharPointer_UTF8 ("\xd9\xa1.\xd9\xa2")));
}

TEST_F (UpdateCheckTest, KeepsOnlyAVersionAnswerAndReportsEveryOtherOutcome)
{
    struct Case
    {
        const char* what;
        std::optional<Response> response;   // none: nothing listens
        const char* storedVersion;          // after the check; "9.0" (at time 0) before it
        bool timeStored;
        bool updateAvailable;               // true before the check
        std::vector<std::string> statusTexts;
    };

    const Case cases[] = {
        { "a newer version",    Response::text ("1.2"),                  "1.2",   true,  true,  { "" } },
        { "an older one",       Response::text (" 1.0.9\n"),             "1.0.9", true,  false, { "" } },
        { "an unknown product", Response::text ("Unknown product"),      "9.0",   false, false, {} },
        { "not found",          Response::text ("Not found", 404),       "9.0",   false, true,  { "http error status: 404" } },
        { "an empty body",      Response::text (""),                     "9.0",   false, true,  { "http error status: 200" } },
        { "a portal's page",    Response::html ("<html>Log in</html>"),  "9.0",   false, true,  { "the answer was not a version number" } },
        { "no server",          std::nullopt,                            "9.0",   false, true,  { "http error status: 0" } },
    };

    LocalHttpServer server;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Each row is served on its own path, "/0" to "/6" from its index, so one row's reply
        // cannot answer another row's request.
        const auto address = server.addressServing ("/" + std::to_string (&c - cases), c.response);

        // Seeding "9.0" at time 0 makes an update available before each check, so a row that still
        // shows one afterwards proves the check left the old state in place.
        store ("version", "9.0");
        store ("time", "0");
        statusTexts.clear();

        auto check = makeCheck (address);
        check->updateVersionState();
        ASSERT_TRUE (check->isUpdateAvailable());

        const auto before = juce::Time::currentTimeMillis();
        ASSERT_TRUE (check->startUpdateCheck());
        ASSERT_TRUE (finish (*check));
        const auto after = juce::Time::currentTimeMillis();

        // Only version replies store both version and time and report an empty status. The
        // "Unknown product" reply reports nothing and clears the update flag but keeps the stored
        // "9.0". Every other failure reports its HTTP status or reason and changes nothing.
        EXPECT_EQ (stored ("version"), c.storedVersion);
        EXPECT_EQ (check->isUpdateAvailable(), c.updateAvailable);
        EXPECT_EQ (statusTexts, c.statusTexts);

        if (c.timeStored)
        {
            ASSERT_TRUE (stored ("time").has_value());
            const auto time = std::stoll (*stored ("time"));
            // The stored time must lie between the clock readings taken around the check, so it is
            // the time of the answer, not a fixed value.
            EXPECT_GE (time, before);
            EXPECT_LE (time, after);
            EXPECT_EQ (check->getLatestVersion().toStdString(), c.storedVersion);
        }
        else
        {
            EXPECT_EQ (stored ("time"), "0");
        }
    }

    // Every request that reached the server named the product.
    EXPECT_EQ (server.requests().size(), std::size (cases) - 1);

    for (const auto& target : server.requests())
    {
        // Targets are path plus query, so a host is prefixed to parse them as a URL; the only
        // parameter must be p, holding the product name.
        const juce::URL received ("http://127.0.0.1" + juce::String (target));
        EXPECT_EQ (received.getParameterNames().joinIntoString ("&").toStdString(), "p") << target;
        EXPECT_EQ (received.getParameterValues().joinIntoString ("&").toStdString(), "WQX Velunor") << target;
    }
}

TEST_F (UpdateCheckTest, TheAutomaticCheckIsDueADayAfterTheLastAnsweredOne)
{
    struct Case { const char* what; std::optional<juce::String> time; bool due; };

    // One time serves every row, so the boundary rows are exact: now - day + 1 is 86,399,999 ms
    // ago and not due, while now - day is exactly a day and due.
    const juce::int64 now = juce::Time::currentTimeMillis();

    const Case cases[] = {
        { "never answered",     std::nullopt,                     true },
        { "an hour ago",        juce::String (now - hour),        false },
        { "almost a day ago",   juce::String (now - day + 1),     false },
        { "a day ago",          juce::String (now - day),         true },
        { "ahead of the clock", juce::String (now + hour),        true },
        { "not a time",         juce::String ("soon"),            true },
        { "too long a number",  juce::String ("1234567890123456789012"), true },
    };

    auto check = makeCheck (UpdateCheck::versionServiceAddress);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Rows store into one settings file in turn, so the row without a time must come first,
        // while nothing has been stored.
        if (c.time)
            store ("time", *c.time);

        EXPECT_EQ (check->isAutomaticCheckDue (now), c.due);
    }
}

TEST_F (UpdateCheckTest, AnAnsweredCheckHoldsBackTheAutomaticOneButNotTheUsersOwn)
{
    LocalHttpServer server;
    server.setResponse ("/version", Response::text ("1.2"));
    auto check = makeCheck (server.address ("/version"));

    // The first automatic check runs because no answer time is stored yet; its answer stores one.
    ASSERT_TRUE (check->startAutomaticCheck());
    ASSERT_TRUE (finish (*check));
    ASSERT_EQ (server.requests().size(), 1u);

    // Less than a day has passed, so the automatic start is refused without starting anything,
    // while the user's check below is still sent.
    EXPECT_FALSE (check->startAutomaticCheck());
    EXPECT_FALSE (check->isCheckRunning());

    ASSERT_TRUE (check->startUpdateCheck());
    ASSERT_TRUE (finish (*check));
    EXPECT_EQ (server.requests().size(), 2u);
}

TEST_F (UpdateCheckTest, ClosingDuringAnUnansweredCheckEndsItPromptlyAndTellsNobody)
{
    LocalHttpServer server;
    server.setResponse ("/version", Response::neverAnswering());

    auto check = makeCheck (server.address ("/version"));
    ASSERT_TRUE (check->startUpdateCheck());
    // Waiting until the server holds the request makes the reset below interrupt a transfer in
    // progress rather than one still connecting.
    ASSERT_TRUE (server.waitForRequests (1, 5s));

    // The request's end is awaited without a time limit, so returning at all, well before the
    // connection timeout, shows the transfer was cancelled and the thread ran to its end.
    const auto start = std::chrono::steady_clock::now();
    check.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start, 3s);

    // The server must see the client close the connection it never answered.
    EXPECT_TRUE (server.waitForUnansweredConnectionClosed (2s));

    // Runs the message loop for 200 ms, so any status the ended check had posted would arrive
    // before the list is checked as empty.
    testing_support::runMessagesUntil ([] { return false; }, 200ms);
    EXPECT_TRUE (statusTexts.empty());
    EXPECT_FALSE (stored ("version").has_value());
    EXPECT_FALSE (stored ("time").has_value());
}
