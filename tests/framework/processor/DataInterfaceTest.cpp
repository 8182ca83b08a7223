#include "framework/processor/DataInterface.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    // Engine data behind the slots: each value is a 16-element array filled with one number
    // (generation × 10 + id), so a torn or half-written value shows as unequal elements.
    // Engine state is touched only under the callback lock, as the processor does.
    class FakeEngineData : public DataInterface
    {
    public:
        explicit FakeEngineData (const juce::CriticalSection& lock,
                                 const std::vector<DataSlotDescriptor>& descriptors = {})
            : DataInterface (lock, descriptors)
        {
            servings.reserve (4096);   // recording on the audio thread must not allocate
        }

        struct Serving
        {
            int id;
            std::thread::id thread;
        };

        bool captureData (int id, DataSnapshot& snapshot) noexcept override
        {
            {
                const std::lock_guard<std::mutex> lg (recordLock);
                servings.push_back ({ id, std::this_thread::get_id() });
            }

            if (onCapture != nullptr)
                onCapture (id);

            if (voidFor == id)
                return false;

            auto* values = snapshot.resize ((size_t) valueLength);

            if (values == nullptr)
                return false;

            for (int i = 0; i < valueLength; ++i)
                values[i] = generation * 10 + id;

            return true;
        }

        juce::var buildData (int, const DataSnapshot& snapshot) override
        {
            builtOn = std::this_thread::get_id();
            juce::var value;

            for (size_t i = 0; i < snapshot.size(); ++i)
                value.append ((int) snapshot[i]);

            return value;
        }

        // Possibly on the audio thread: recorded into room made beforehand (copying a var of a
        // number or a text allocates nothing).
        void setData (int id, const juce::var& value) override
        {
            const auto n = controlCount.load();

            if (n < (int) controls.size())
            {
                controls[(size_t) n] = { id, value };
                controlCount.store (n + 1);
            }
        }

        std::vector<Serving> takeServings()
        {
            const std::lock_guard<std::mutex> lg (recordLock);
            auto taken = servings;
            servings.clear();
            return taken;
        }

        std::vector<std::pair<int, juce::var>> getControls()
        {
            return { controls.begin(), controls.begin() + controlCount.load() };
        }

        // Engine state, under the callback lock.
        int generation = 1;
        int voidFor = -1;
        int valueLength = 16;
        std::function<void (int)> onCapture;
        std::thread::id builtOn;

    private:
        std::mutex recordLock;
        std::vector<Serving> servings;
        std::array<std::pair<int, juce::var>, 64> controls;
        std::atomic<int> controlCount { 0 };
    };

    // Checks a received value is whole and returns its generation.
    int checkedGeneration (const juce::var& value, int id, int length = 16)
    {
        const auto* elements = value.getArray();

        if (elements == nullptr || elements->size() != length)
        {
            ADD_FAILURE() << "slot " << id << " holds no " << length << "-element array";
            return -1;
        }

        const int first = static_cast<int> (elements->getReference (0));

        for (const auto& e : *elements)
            if (static_cast<int> (e) != first)
            {
                ADD_FAILURE() << "slot " << id << " holds a torn value";
                return -1;
            }

        EXPECT_EQ (first % 10, id);
        return first / 10;
    }

    // Moves the audio side's chunk count, as a processing audio thread does after every chunk.
    void passAudioChunk (juce::CriticalSection& lock, DataInterface& data)
    {
        const juce::ScopedLock sl (lock);
        data.serveHandedOverRequests();
    }
}

//==============================================================================
TEST (DataInterfaceTest, MessageTagsAreTheirFourCharacterCodes)
{
    EXPECT_EQ (DataMessageTags::control, 0x63747230u);
    EXPECT_EQ (DataMessageTags::request, 0x72657130u);
    EXPECT_EQ (DataMessageTags::reply, 0x72657030u);
}

TEST (DataInterfaceTest, KeepsOnlyDescriptorsOfKindZero)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock, { { 0, "spectrum", 1, 2 }, { 3, "ignored", 0, 0 }, { 0, "curves", 0, 0 } });

    EXPECT_EQ (data.getCapacity(), 8192);
    EXPECT_EQ (data.getNumDataSlots(), 2);
    EXPECT_EQ (data.getDataSlotName (0), "spectrum");
    EXPECT_EQ (data.getDataSlotName (1), "curves");
    EXPECT_EQ (data.getDataSlotName (2), "");
    EXPECT_EQ (data.getDataSlotName (-1), "");
}

TEST (DataInterfaceTest, RequestingAgainBeforeServiceReportsItPending)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    EXPECT_FALSE (data.hasPendingRequests());
    EXPECT_EQ (data.requestData (3), 0);
    EXPECT_EQ (data.requestData (3), 1);
    EXPECT_TRUE (data.hasPendingRequests());
}

TEST (DataInterfaceTest, FreeLockServesEveryRequestOnTheEditorThread)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    for (int id : { 0, 4, 8 })
        data.requestData (id);

    EXPECT_TRUE (data.receiveReplies());
    EXPECT_FALSE (data.hasPendingRequests());

    const auto servings = data.takeServings();
    ASSERT_EQ (servings.size(), 3u);

    for (const auto& s : servings)
        EXPECT_EQ (s.thread, std::this_thread::get_id());

    for (int id = 0; id < DataInterface::numSlots; ++id)
    {
        const bool wanted = (id == 0 || id == 4 || id == 8);
        EXPECT_EQ (data.isReceived (id), wanted) << id;

        if (wanted)
        {
            EXPECT_EQ (checkedGeneration (data.getCachedData (id), id), 1);
        }
    }

    // The frame ends: marks are cleared, the values stay.
    EXPECT_TRUE (data.sendRequests());
    EXPECT_FALSE (data.isReceived (4));
    EXPECT_EQ (checkedGeneration (data.getCachedData (4), 4), 1);

    // Nothing requested: nothing served.
    EXPECT_TRUE (data.receiveReplies());
    EXPECT_TRUE (data.takeServings().empty());
}

TEST (DataInterfaceTest, VoidValueConsumesTheRequestAndKeepsThePreviousEntry)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    data.requestData (5);
    data.receiveReplies();
    ASSERT_TRUE (data.isReceived (5));

    data.generation = 2;
    data.voidFor = 5;
    data.requestData (5);
    data.receiveReplies();

    EXPECT_FALSE (data.hasPendingRequests());
    EXPECT_FALSE (data.isReceived (5));
    EXPECT_EQ (checkedGeneration (data.getCachedData (5), 5), 1);
}

// The editor's control never waits for the callback lock: while another thread holds it, the
// value is kept for whoever takes the lock next (here the editor's own frame once it is free).
TEST (DataInterfaceTest, ControlWithoutPeerNeverWaitsForTheCallbackLock)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    {
        const juce::ScopedLock sl (lock);
        std::thread editor ([&data] { data.sendControl ("open"); });
        editor.join();
        EXPECT_TRUE (data.getControls().empty());
    }

    data.receiveReplies();
    const auto controls = data.getControls();
    ASSERT_EQ (controls.size(), 1u);
    EXPECT_EQ (controls[0].first, 0);
    EXPECT_EQ (controls[0].second, juce::var ("open"));
}

//==============================================================================
// While chunks pass, the editor leaves the callback lock to the audio thread: requests it sends
// are copied there between chunks and built into values on the editor's next frame.
TEST (DataInterfaceTest, WhileAudioRunsTheAudioThreadCopiesAndTheEditorBuilds)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);
    std::thread::id audioId;

    const auto audioChunk = [&]
    {
        std::thread audio ([&] { audioId = std::this_thread::get_id(); passAudioChunk (lock, data); });
        audio.join();
    };

    audioChunk();   // audio runs
    data.requestData (2);
    data.requestData (6);
    data.receiveReplies();
    EXPECT_TRUE (data.takeServings().empty());   // not served by the editor, the lock free or not
    EXPECT_FALSE (data.isReceived (2));

    // A chunk before the requests are sent leaves them.
    audioChunk();
    EXPECT_TRUE (data.takeServings().empty());

    EXPECT_TRUE (data.sendRequests());
    EXPECT_TRUE (data.areRequestsHandedOver());
    audioChunk();
    EXPECT_FALSE (data.areRequestsHandedOver());

    const auto servings = data.takeServings();
    ASSERT_EQ (servings.size(), 2u);

    for (const auto& s : servings)
        EXPECT_EQ (s.thread, audioId);

    EXPECT_FALSE (data.isReceived (2));   // delivered by the editor's next frame
    data.receiveReplies();
    EXPECT_EQ (data.builtOn, std::this_thread::get_id());
    EXPECT_EQ (checkedGeneration (data.getCachedData (2), 2), 1);
    EXPECT_EQ (checkedGeneration (data.getCachedData (6), 6), 1);
    EXPECT_TRUE (data.isReceived (6));
    EXPECT_FALSE (data.hasPendingRequests());
}

// An audio thread that holds the callback lock without passing chunks (a stalled host) never
// holds up the editor; once the lock is free again and no chunk has come for a while, the editor
// serves its requests itself.
TEST (DataInterfaceTest, TheEditorNeverWaitsAndServesItselfOnceAudioHasStopped)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);
    passAudioChunk (lock, data);

    juce::WaitableEvent holding, release;
    std::thread stalled ([&] { const juce::ScopedLock sl (lock); holding.signal(); release.wait (10000); });
    holding.wait();

    data.requestData (1);
    data.sendRequests();

    // Through and past the quiet time, each call returns though the lock stays taken.
    const auto stalledUntil = Clock::now() + std::chrono::milliseconds (DataInterface::audioIdleMs + 100);
    double longestCallMs = 0.0;

    while (Clock::now() < stalledUntil)
    {
        const auto start = Clock::now();
        data.receiveReplies();
        longestCallMs = std::max (longestCallMs, millisecondsSince (start));
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    EXPECT_LT (longestCallMs, 100.0);   // loose: a call takes microseconds
    EXPECT_FALSE (data.isReceived (1));

    release.signal();
    stalled.join();

    data.receiveReplies();
    EXPECT_TRUE (data.isReceived (1));
    const auto servings = data.takeServings();
    ASSERT_EQ (servings.size(), 1u);
    EXPECT_EQ (servings[0].thread, std::this_thread::get_id());
}

// A value larger than the room prepared for it is refused on the audio thread, which allocates
// nothing; the editor makes room and the next chunk delivers it whole.
TEST (DataInterfaceTest, AValueLargerThanItsRoomArrivesOnceTheEditorMadeRoomWithoutAllocatingOnTheAudioThread)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);
    data.valueLength = (int) DataInterface::initialSnapshotRoom * 4;
    passAudioChunk (lock, data);

    std::size_t audioAllocations = 0;

    const auto audioChunk = [&]
    {
        std::thread audio ([&]
        {
            const testing_support::ScopedAllocationCounter counter;
            passAudioChunk (lock, data);
            audioAllocations += counter.count();
        });
        audio.join();
    };

    data.requestData (3);
    data.sendRequests();
    audioChunk();   // refused: too large
    data.receiveReplies();
    EXPECT_FALSE (data.isReceived (3));
    EXPECT_TRUE (data.hasPendingRequests());   // the request stands

    data.sendRequests();
    audioChunk();
    data.receiveReplies();
    EXPECT_TRUE (data.isReceived (3));
    EXPECT_EQ (checkedGeneration (data.getCachedData (3), 3, data.valueLength), 1);
    EXPECT_EQ (data.takeServings().size(), 2u);
    EXPECT_EQ (audioAllocations, 0u);

    // The direct path and the peer's path make room the same way.
    data.generation = 2;
    EXPECT_EQ (checkedGeneration (data.getData (5), 5, data.valueLength), 2);
}

TEST (DataInterfaceTest, EditorFramesAgainstAudioChunksReadOnlyWholeValuesAndTheAudioThreadNeverAllocates)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);
    std::atomic<bool> running { true };
    std::atomic<std::size_t> audioAllocations { 0 };
    passAudioChunk (lock, data);

    // Blocks of 16 chunks under the callback lock; the engine state changes every chunk.
    std::thread audio ([&]
    {
        const testing_support::ScopedAllocationCounter counter;

        while (running.load())
        {
            {
                const juce::ScopedLock sl (lock);

                for (int chunk = 0; chunk < 16; ++chunk)
                {
                    // A chunk's worth of processing keeps the lock busy most of the time.
                    const auto chunkEnd = Clock::now() + std::chrono::microseconds (50);

                    while (Clock::now() < chunkEnd)
                        ++data.generation;

                    data.serveHandedOverRequests();
                }
            }

            std::this_thread::yield();
        }

        audioAllocations = counter.count();
    });

    std::array<int, DataInterface::numSlots> lastGeneration {};
    int received = 0;

    for (int frame = 0; frame < 300; ++frame)
    {
        // Frames come a little apart, so that chunks pass between them.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

        data.receiveReplies();

        for (int id = 0; id < DataInterface::numSlots; ++id)
        {
            if (! data.isReceived (id))
                continue;

            const int generation = checkedGeneration (data.getCachedData (id), id);
            EXPECT_GE (generation, lastGeneration[static_cast<size_t> (id)]);
            lastGeneration[static_cast<size_t> (id)] = generation;
            ++received;
        }

        for (int id = 0; id < DataInterface::numSlots; ++id)
            data.requestData (id);

        if (frame % 50 == 0)
            data.sendControl (frame);

        data.sendRequests();
    }

    running.store (false);
    audio.join();

    EXPECT_GT (received, 0);
    EXPECT_EQ (data.getControls().size(), 6u);
    EXPECT_EQ (audioAllocations.load(), 0u);
}

//==============================================================================
namespace
{
    // Two one-way queues standing in for a message transport.
    class InMemoryPeer : public AudioProcessorRemoteDSP::Peer
    {
    public:
        struct Message
        {
            juce::uint32 tag;
            juce::var payload;
        };

        bool send (juce::uint32 tag, const juce::var& payload) override
        {
            ++sendAttempts;

            if (sendAttempts <= failingSends)
                return false;

            sent.push_back ({ tag, payload });
            return true;
        }

        bool receive (juce::uint32& tag, juce::var& payload) override
        {
            ++receiveCalls;

            if (inbox.empty())
                return false;

            tag = inbox.front().tag;
            payload = inbox.front().payload;
            inbox.pop_front();
            return true;
        }

        std::vector<Message> sent;
        std::deque<Message> inbox;
        int failingSends = 0;
        int sendAttempts = 0;
        int receiveCalls = 0;
    };

    juce::var makeArray (std::initializer_list<juce::var> elements)
    {
        return juce::Array<juce::var> (elements);
    }
}

TEST (DataInterfaceTest, PeerCarriesRequestsAndRepliesBetweenEditorAndProcessor)
{
    juce::CriticalSection editorLock, processorLock;
    FakeEngineData editorSide (editorLock), processorSide (processorLock);
    InMemoryPeer peer;
    editorSide.setRemotePeer (&peer);
    EXPECT_TRUE (editorSide.hasRemotePeer());

    // No pending request: nothing is sent.
    EXPECT_TRUE (editorSide.sendRequests());
    EXPECT_TRUE (peer.sent.empty());

    editorSide.requestData (6);
    editorSide.requestData (4);
    EXPECT_TRUE (editorSide.sendRequests());
    ASSERT_EQ (peer.sent.size(), 1u);
    EXPECT_EQ (peer.sent[0].tag, DataMessageTags::request);
    EXPECT_EQ (peer.sent[0].payload, makeArray ({ 4, 6 }));

    auto tag = peer.sent[0].tag;
    auto payload = peer.sent[0].payload;
    ASSERT_TRUE (processorSide.handleMessage (tag, payload));
    EXPECT_EQ (tag, DataMessageTags::reply);
    peer.inbox.push_back ({ tag, payload });

    EXPECT_TRUE (editorSide.receiveReplies());
    EXPECT_TRUE (editorSide.isReceived (4));
    EXPECT_TRUE (editorSide.isReceived (6));
    EXPECT_EQ (checkedGeneration (editorSide.getCachedData (6), 6), 1);
    EXPECT_FALSE (editorSide.hasPendingRequests());
    EXPECT_TRUE (editorSide.takeServings().empty()); // nothing served locally

    // No message waiting.
    EXPECT_FALSE (editorSide.receiveReplies());
}

TEST (DataInterfaceTest, RequestMessageSkipsElementsThatAreNoIds)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    juce::uint32 tag = DataMessageTags::request;
    juce::var payload = makeArray ({ 4, "x", 6 });
    ASSERT_TRUE (data.handleMessage (tag, payload));

    EXPECT_EQ (tag, DataMessageTags::reply);
    ASSERT_TRUE (payload.isArray());
    ASSERT_EQ (payload.size(), 4);
    EXPECT_EQ (static_cast<int> (payload[0]), 4);
    EXPECT_EQ (checkedGeneration (payload[1], 4), 1);
    EXPECT_EQ (static_cast<int> (payload[2]), 6);
    EXPECT_EQ (checkedGeneration (payload[3], 6), 1);
}

TEST (DataInterfaceTest, MalformedMessagesAreRejectedUntouched)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    const struct
    {
        juce::uint32 tag;
        juce::var payload;
    } cases[] {
        { DataMessageTags::control, makeArray ({ 0, 1, 2 }) },
        { DataMessageTags::control, makeArray ({ 0 }) },
        { DataMessageTags::control, makeArray ({ "0", 1 }) },
        { DataMessageTags::control, juce::var (5) },
        { DataMessageTags::request, juce::var ("4") },
        { DataMessageTags::reply, makeArray ({ 4, 1 }) },
        { 0x41424344u, makeArray ({ 0, 1 }) },
    };

    for (const auto& c : cases)
    {
        auto tag = c.tag;
        auto payload = c.payload;
        EXPECT_FALSE (data.handleMessage (tag, payload)) << juce::JSON::toString (c.payload);
        EXPECT_EQ (tag, c.tag);
        EXPECT_EQ (juce::JSON::toString (payload), juce::JSON::toString (c.payload));
    }

    EXPECT_TRUE (data.getControls().empty());
}

TEST (DataInterfaceTest, ControlMessageSetsTheSlotAndIsConsumed)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);

    juce::uint32 tag = DataMessageTags::control;
    juce::var payload = makeArray ({ 3, "bands" });
    ASSERT_TRUE (data.handleMessage (tag, payload));

    EXPECT_EQ (tag, 0u);
    EXPECT_TRUE (payload.isVoid());
    const auto controls = data.getControls();
    ASSERT_EQ (controls.size(), 1u);
    EXPECT_EQ (controls[0].first, 3);
    EXPECT_EQ (controls[0].second, juce::var ("bands"));
}

TEST (DataInterfaceTest, ReplyAppliesOnlyToSlotsStillRequested)
{
    juce::CriticalSection lock;
    FakeEngineData data (lock);
    InMemoryPeer peer;
    data.setRemotePeer (&peer);

    data.requestData (2);
    data.requestData (7);
    peer.inbox.push_back ({ DataMessageTags::reply,
                            makeArray ({ 2, "two", 5, "five", 11, "eleven", "x", "y", -1, "minus", 7, juce::var(), 2 }) });

    EXPECT_TRUE (data.receiveReplies());
    EXPECT_TRUE (data.isReceived (2));
    EXPECT_EQ (data.getCachedData (2), juce::var ("two"));
    EXPECT_FALSE (data.isReceived (5)); // not requested
    EXPECT_TRUE (data.getCachedData (5).isVoid());
    EXPECT_FALSE (data.isReceived (7)); // void value: request consumed, nothing stored
    EXPECT_FALSE (data.hasPendingRequests());

    // A second reply for slot 2 comes too late: its request is already answered.
    peer.inbox.push_back ({ DataMessageTags::reply, makeArray ({ 2, "again" }) });
    EXPECT_TRUE (data.receiveReplies());
    EXPECT_EQ (data.getCachedData (2), juce::var ("two"));

    // Messages of another kind are taken and dropped.
    data.requestData (1);
    peer.inbox.push_back ({ DataMessageTags::request, makeArray ({ 1, "one" }) });
    EXPECT_TRUE (data.receiveReplies());
    EXPECT_FALSE (data.isReceived (1));
    EXPECT_TRUE (data.hasPendingRequests());
}

TEST (DataInterfaceTest, ControlOverPeerRetriesAHundredTimesThenDrops)
{
    juce::CriticalSection lock;

    const struct
    {
        int failingSends;
        int expectedAttempts;
        bool delivered;
    } cases[] { { 0, 1, true }, { 2, 3, true }, { 1000, 100, false } };

    for (const auto& c : cases)
    {
        FakeEngineData data (lock);
        InMemoryPeer peer;
        peer.failingSends = c.failingSends;
        data.setRemotePeer (&peer);

        data.sendControl (0.5);

        EXPECT_EQ (peer.sendAttempts, c.expectedAttempts);
        EXPECT_EQ (peer.receiveCalls, c.expectedAttempts - (c.delivered ? 1 : 0)); // replies read between tries
        ASSERT_EQ (peer.sent.size(), c.delivered ? 1u : 0u);

        if (c.delivered)
        {
            EXPECT_EQ (peer.sent[0].tag, DataMessageTags::control);
            EXPECT_EQ (juce::JSON::toString (peer.sent[0].payload), juce::JSON::toString (makeArray ({ 0, 0.5 })));
        }

        EXPECT_TRUE (data.getControls().empty()); // the engine side is remote
    }
}
