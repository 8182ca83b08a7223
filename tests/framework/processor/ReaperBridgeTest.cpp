/*
 * Tests that a bridge to the REAPER API is built only when the host exposes REAPER, either through
 * a VST3 host context or a VST2 host callback, and that play head calls reach the matching REAPER
 * functions. Each test builds a FakeReaper, sometimes with named functions missing, and connects
 * it to a ReaperConnection. It then checks what the fake recorded in the shared fakeState: calls
 * made, names looked up, references held and objects queried. The perform helper turns an Action
 * into one transport call, so case tables can drive the play head.
 */
#include "framework/processor/QuorvaneAudioPlayHead.h"
#include "framework/processor/ReaperConnection.h"
#include "framework/processor/ReaperHostApplication.h"

#include "FakeReaper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace reaper_test;

namespace
{
    // Resets the shared fakeState before every test, so recorded calls and fake return values
    // never carry over from an earlier test.
    class ReaperBridgeTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            fakeState = {};
        }
    };

    // One value per transport call the play head offers, letting case tables name an action that
    // perform then carries out.
    enum class Action
    {
        play,
        stop,
        record,
        stopRecording,
        rewind,
        setPosition
    };

    void perform (QuorvaneAudioPlayHead& playHead, Action action)
    {
        switch (action)
        {
            case Action::play:          playHead.transportPlay (true); break;
            case Action::stop:          playHead.transportPlay (false); break;
            case Action::record:        playHead.transportRecord (true); break;
            case Action::stopRecording: playHead.transportRecord (false); break;
            case Action::rewind:        playHead.transportRewind(); break;
            // The fixed 12.5 is what the expected "SetEditCurPos 12.500000 1 1" string in the
            // transport test is built from.
            case Action::setPosition:   playHead.transportSetPosition (12.5); break;
        }
    }
}

//==============================================================================
TEST_F (ReaperBridgeTest, InterfaceIdentifierMatchesItsGuid)
{
    // Compares all 16 bytes of the interface identifier with the GUID the fake host hands out.
    EXPECT_EQ (std::memcmp (reaperHostApplicationIid, expectedReaperIid.data(), 16), 0);
}

TEST_F (ReaperBridgeTest, HostsOtherThanReaperGiveNoBridge)
{
    ReaperApi api;
    FakeReaper reaper;
    FakeHostContext plainHost (nullptr);

    // A null context and a context without the REAPER interface both give no bridge; the plain
    // host is queried exactly once, by the second call.
    EXPECT_EQ (ReaperBridge::createFromHostContext (nullptr, api), nullptr);
    EXPECT_EQ (ReaperBridge::createFromHostContext (&plainHost, api), nullptr);
    EXPECT_EQ (plainHost.queries, 1);
    // With the flag false, the VST2 callback gives no bridge before any function is looked up,
    // since reaper.lookups stays empty.
    EXPECT_EQ (ReaperBridge::createFromHostCallback (reaper.vst2Callback(), false, api), nullptr);
    EXPECT_TRUE (reaper.lookups.empty());
    EXPECT_FALSE (api.isLoaded());

    ReaperConnection connection (api);
    connection.setHostContext (&plainHost);
    // A play head whose connection has no bridge reports no transport control, and its transport
    // calls record nothing.
    QuorvaneAudioPlayHead playHead (connection, nullptr);

    EXPECT_FALSE (playHead.canControlTransport());
    playHead.transportPlay (true);
    playHead.transportSetPosition (3.0);
    EXPECT_TRUE (fakeState.calls.empty());
}

TEST_F (ReaperBridgeTest, TwoInstancesFillTheSharedTableOnceAndHoldTheirOwnBridges)
{
    FakeReaper reaper;
    FakeReaperHostApplication host (reaper);
    FakeHostContext context (&host);

    // The process-wide table: only this test uses it.
    ReaperConnection first, second;
    first.setHostContext (&context);
    second.setHostCallback (reaper.vst2Callback(), true);

    ASSERT_TRUE (first.hasBridge());
    ASSERT_TRUE (second.hasBridge());
    EXPECT_NE (first.getBridge(), second.getBridge());
    EXPECT_TRUE (ReaperApi::getProcessWide().isLoaded());

    for (const auto& [name, function] : allFakeFunctions())
        EXPECT_EQ (reaper.lookups[name], 1) << name;

    // Only the context route holds a reference on the host interface; the callback route adds
    // none, so the count is 1, not 2.
    EXPECT_EQ (host.references, 1); // held by the first bridge
    EXPECT_TRUE (fakeState.calls.empty()); // the presence test calls nothing

    // A bridge is kept once made; a later context is not even asked.
    FakeHostContext laterContext (&host);
    first.setHostContext (&laterContext);
    EXPECT_EQ (laterContext.queries, 0);

    // Releasing one connection drops its bridge and its reference without touching the other
    // connection's bridge.
    first.release();
    EXPECT_FALSE (first.hasBridge());
    EXPECT_EQ (host.references, 0);
    EXPECT_TRUE (second.hasBridge());
}

// Without GetCursorPosition, the table still loads but no bridge is made, whichever way the host
// is reached.
TEST_F (ReaperBridgeTest, WithoutGetCursorPositionThereIsNoBridge)
{
    {
        ReaperApi api;
        FakeReaper reaper ({ "GetCursorPosition" });
        FakeReaperHostApplication host (reaper);
        FakeHostContext context (&host);

        EXPECT_EQ (ReaperBridge::createFromHostContext (&context, api), nullptr);
        EXPECT_TRUE (api.isLoaded());
        EXPECT_EQ (host.references, 0); // the interface was released again
    }

    {
        ReaperApi api;
        FakeReaper reaper ({ "GetCursorPosition" });
        ReaperConnection connection (api);
        connection.setHostCallback (reaper.vst2Callback(), true);
        EXPECT_FALSE (connection.hasBridge());
        EXPECT_FALSE (QuorvaneAudioPlayHead (connection, nullptr).canControlTransport());
    }
}

// loadReaperApi returns how many requested names the host lacks. In these cases only a missing
// GetCursorPosition makes the table unusable: three other missing names give 3 yet leave it
// usable.
TEST_F (ReaperBridgeTest, LoadingCountsTheFunctionsTheHostLacks)
{
    const struct
    {
        std::set<std::string> missing;
        int expected;
    } cases[] {
        { {}, 0 },
        { { "OnPlayButton", "CSurf_GoStart", "SetEditCurPos" }, 3 },
        { { "GetCursorPosition" }, 1 },
    };

    for (const auto& c : cases)
    {
        FakeReaper reaper (c.missing);
        ReaperApi api;
        EXPECT_EQ (loadReaperApi (api, [&reaper] (const char* name) { return reaper.lookUp (name); }), c.expected);
        EXPECT_EQ (api.isUsable(), c.missing.count ("GetCursorPosition") == 0);
        // A missing function leaves its pointer null in the table.
        EXPECT_EQ (api.OnPlayButton == nullptr, c.missing.count ("OnPlayButton") == 1);
    }
}

// Every action records exactly one call with the expected REAPER function and arguments, and this
// holds for both the VST3 and the VST2 route.
TEST_F (ReaperBridgeTest, TransportCallsReachTheirReaperFunctions)
{
    const struct
    {
        Action action;
        const char* expected;
    } cases[] {
        { Action::play, "OnPlayButton" },
        { Action::stop, "OnStopButton" },
        { Action::record, "CSurf_OnRecord" },
        { Action::stopRecording, "CSurf_OnStop" },
        { Action::rewind, "CSurf_GoStart" },
        { Action::setPosition, "SetEditCurPos 12.500000 1 1" },
    };

    // Both ways in give the same bridge.
    for (bool viaVst3 : { true, false })
    {
        ReaperApi api;
        FakeReaper reaper;
        FakeReaperHostApplication host (reaper);
        FakeHostContext context (&host);
        ReaperConnection connection (api);

        if (viaVst3)
            connection.setHostContext (&context);
        else
            connection.setHostCallback (reaper.vst2Callback(), true);

        QuorvaneAudioPlayHead playHead (connection, nullptr);
        ASSERT_TRUE (playHead.canControlTransport());

        for (const auto& c : cases)
        {
            fakeState.calls.clear();
            perform (playHead, c.action);
            EXPECT_EQ (fakeState.calls, std::vector<std::string> { c.expected }) << c.expected << (viaVst3 ? " VST3" : " VST2");
        }
    }
}

// The bridge is still made when one transport function is missing, but the action named next to it
// in the table then records no call at all, so the two functions of a pair are only used together.
TEST_F (ReaperBridgeTest, EachMissingFunctionIsSkipped)
{
    const struct
    {
        const char* missing;
        Action action;
    } cases[] {
        // Play and stop go together, as do record and stop.
        { "OnStopButton", Action::play },
        { "OnPlayButton", Action::stop },
        { "CSurf_OnStop", Action::record },
        { "CSurf_OnRecord", Action::stopRecording },
        { "CSurf_GoStart", Action::rewind },
        { "SetEditCurPos", Action::setPosition },
    };

    for (const auto& c : cases)
    {
        ReaperApi api;
        FakeReaper reaper ({ c.missing });
        ReaperConnection connection (api);
        connection.setHostCallback (reaper.vst2Callback(), true);
        ASSERT_TRUE (connection.hasBridge()) << c.missing;

        fakeState.calls.clear();
        QuorvaneAudioPlayHead playHead (connection, nullptr);
        perform (playHead, c.action);
        EXPECT_TRUE (fakeState.calls.empty()) << c.missing;
    }

    // With the optional query functions missing, the bridge falls back to not running and an empty
    // name, even though the fake would report running audio and a take name.
    ReaperApi api;
    FakeReaper reaper ({ "Audio_IsRunning", "GetTakeName", "GetSetMediaTrackInfo_String" });
    ReaperConnection connection (api);
    connection.setHostCallback (reaper.vst2Callback(), true);
    ASSERT_TRUE (connection.hasBridge());

    fakeState.audioRunning = 1;
    fakeState.takeName = "Lead";
    EXPECT_FALSE (connection.getBridge()->isAudioRunning());
    EXPECT_EQ (connection.getBridge()->getTakeOrTrackName(), "");
}

TEST_F (ReaperBridgeTest, AudioRunningFollowsReaper)
{
    ReaperApi api;
    FakeReaper reaper;
    ReaperConnection connection (api);
    connection.setHostCallback (reaper.vst2Callback(), true);
    ASSERT_TRUE (connection.hasBridge());

    // Any nonzero value from REAPER counts as running: 0 gives false, while 1 and 7 give true.
    for (const auto& [running, expected] : { std::pair { 0, false }, std::pair { 1, true }, std::pair { 7, true } })
    {
        fakeState.audioRunning = running;
        EXPECT_EQ (connection.getBridge()->isAudioRunning(), expected) << running;
    }
}

// The take name wins when it is non-null and non-empty. Otherwise the track is asked, and its name
// is used only if the lookup succeeds. A non-ASCII take name is compared after
// juce::String::fromUTF8, so the bytes must come through unchanged.
TEST_F (ReaperBridgeTest, InstanceNameComesFromTheTakeElseTheTrack)
{
    const struct
    {
        const char* takeName;
        bool trackNameFound;
        const char* trackName;
        const char* expected;
    } cases[] {
        { "Lead Vox", true, "Drums", "Lead Vox" },
        { "", true, "Drums", "Drums" },
        { nullptr, true, "Drums", "Drums" },
        { nullptr, false, "Drums", "" },
        { "", true, "", "" },
        { "Caf\xc3\xa9", true, "", "Caf\xc3\xa9" },
    };

    for (bool viaVst3 : { true, false })
    {
        for (const auto& c : cases)
        {
            ReaperApi api;
            FakeReaper reaper;
            FakeReaperHostApplication host (reaper);
            FakeHostContext context (&host);
            ReaperConnection connection (api);

            if (viaVst3)
                connection.setHostContext (&context);
            else
                connection.setHostCallback (reaper.vst2Callback(), true);

            ASSERT_TRUE (connection.hasBridge());

            // Cleared again per case, so the lastTake, lastTrack and calls from the previous case
            // cannot satisfy this case's checks.
            fakeState = {};
            fakeState.takeName = c.takeName;
            fakeState.trackNameFound = c.trackNameFound;
            fakeState.trackName = c.trackName;

            EXPECT_EQ (connection.getBridge()->getTakeOrTrackName(), juce::String::fromUTF8 (c.expected))
                << c.expected << (viaVst3 ? " VST3" : " VST2");
            // The take is always looked up, whatever name it turns out to have.
            EXPECT_EQ (fakeState.lastTake, &fakeTake);

            // Mirrors the rule under test: the track is consulted only for a null or empty take
            // name.
            const bool askedTrack = c.takeName == nullptr || *c.takeName == 0;
            EXPECT_EQ (fakeState.lastTrack, askedTrack ? static_cast<void*> (&fakeTrack) : nullptr);

            if (askedTrack)
            {
                EXPECT_EQ (fakeState.calls, std::vector<std::string> { "GetSetMediaTrackInfo_String P_NAME get" });
                // Asking the track adds a second parent lookup to the list; otherwise only the
                // first one is made.
                EXPECT_EQ (reaper.parentKinds, (std::vector<juce::int64> { 2, 1 }));
            }
            else
            {
                EXPECT_EQ (reaper.parentKinds, std::vector<juce::int64> { 2 });
            }
        }
    }
}

// The wrapper passes getPosition straight to the host play head it wraps, even though this
// connection has no bridge. Without a host play head it gives no position at all.
TEST_F (ReaperBridgeTest, PlayHeadForwardsTheHostPosition)
{
    struct HostPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (123.0);
            info.setIsPlaying (true);
            return info;
        }
    } hostPlayHead;

    ReaperApi api;
    ReaperConnection connection (api);
    const QuorvaneAudioPlayHead wrapping (connection, &hostPlayHead);
    const auto position = wrapping.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (position->getBpm(), juce::makeOptional (123.0));
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_EQ (wrapping.getHostPlayHead(), &hostPlayHead);

    const QuorvaneAudioPlayHead alone (connection, nullptr);
    EXPECT_FALSE (alone.getPosition().hasValue());
}
