#pragma once

#include "framework/processor/AudioProcessorRemoteDSP.h"

#include <array>
#include <atomic>
#include <vector>

// Tags of the peer messages: four characters, the first in the most significant byte.
namespace DataMessageTags
{
    constexpr juce::uint32 fromChars (const char (&chars)[5]) noexcept
    {
        return (static_cast<juce::uint32> (static_cast<unsigned char> (chars[0])) << 24)
             | (static_cast<juce::uint32> (static_cast<unsigned char> (chars[1])) << 16)
             | (static_cast<juce::uint32> (static_cast<unsigned char> (chars[2])) << 8)
             | static_cast<juce::uint32> (static_cast<unsigned char> (chars[3]));
    }

    // [slot id, value]: set a control value.
    constexpr juce::uint32 control = fromChars ("ctr0");
    // [id, id, ...]: request the current values of these slots.
    constexpr juce::uint32 request = fromChars ("req0");
    // [id, value, id, value, ...]: the answer to a request.
    constexpr juce::uint32 reply = fromChars ("rep0");
}

// Describes a data slot offered to a remote peer; only kind 0 is kept.
struct DataSlotDescriptor
{
    juce::int32 kind = 0;
    juce::String name;
    juce::int32 first = 0;
    juce::int32 second = 0;
};

// One data slot's value as the serving thread copies it out of the engine: a run of doubles in
// room prepared beforehand on the editor's thread. Filling it never allocates: values that do not
// fit are refused, and the room they needed is prepared before the slot is served again.
class DataSnapshot
{
public:
    explicit DataSnapshot (size_t room = 0)                 { prepare (room); }

    // Serving thread: makes the snapshot count values long and returns them for writing; null
    // (the snapshot unchanged, the room noted) when they do not fit.
    double* resize (size_t count) noexcept;

    // Serving thread: the values, or false when they do not fit.
    bool store (const double* values, size_t count) noexcept;
    bool store (double value) noexcept                      { return store (&value, 1); }

    void clear() noexcept                                   { count = 0; }

    const double* data() const noexcept                     { return storage.data(); }
    size_t size() const noexcept                            { return count; }
    double operator[] (size_t i) const noexcept             { return i < count ? storage[i] : 0.0; }

    // Editor's thread, while no serving thread can fill it: room for at least this many values
    // and for whatever a refused fill needed.
    void prepare (size_t room);
    bool needsMoreRoom() const noexcept                     { return neededRoom > storage.size(); }

private:
    std::vector<double> storage;
    size_t count = 0;
    size_t neededRoom = 0;
};

//==============================================================================
// The exchange of engine data between processor and editor: nine numbered slots, each a var,
// that the editor requests and reads once per frame, and a control path from editor to engine.
//
// Serving a request has two halves. captureData copies the slot out of the engine into the
// slot's snapshot; it runs under the processor's callback lock, so never while the engine
// processes: on the audio thread between two chunks while audio runs, else on the editor's
// thread. buildData turns a snapshot into the var the editor reads, always on the editor's
// thread. So the audio thread only copies into storage prepared beforehand and publishes it with
// an atomic store: it never allocates, waits or signals, and the editor never waits for it
// either (a request the audio thread serves arrives with a later frame).
//
// Each slot's snapshot is owned by one side at a time: the serving side claims a free one
// (free -> filling) and hands it over (filled, or tooSmall when its values did not fit); the
// editor builds from a filled one or grows a tooSmall one and frees it again.
class DataInterface : public AudioProcessorRemoteDSP
{
public:
    static constexpr int numSlots = 9;
    static constexpr int capacity = 8192;

    // Room of each slot's snapshot before any value needed more.
    static constexpr size_t initialSnapshotRoom = 128;

    // While audio chunks pass, the audio thread serves; when none has passed for this long the
    // editor serves itself (the host stopped processing).
    static constexpr juce::uint32 audioIdleMs = 200;
    // How long the editor's frames wait for the first chunk once the host has prepared.
    static constexpr juce::uint32 audioStartGraceMs = 1000;

    // processLock is the processor's callback lock and must outlive this object.
    DataInterface (const juce::CriticalSection& processLock, const std::vector<DataSlotDescriptor>& descriptors);
    ~DataInterface() override;

    int getCapacity() const override;
    void setRemotePeer (Peer* peer) override;
    int getNumDataSlots() const override;
    juce::String getDataSlotName (int slot) const override;
    bool handleMessage (juce::uint32& tag, juce::var& payload) override;

    // Copies the slot's current value into the snapshot (cleared before the call); false when
    // there is nothing to deliver. Called with the callback lock held, possibly on the audio
    // thread: it must not allocate, lock or wait. Values that do not fit the snapshot's room
    // are refused by the snapshot; the slot is then served again once the room has grown.
    // A remote peer's request (getData) is the exception: it is served without the callback
    // lock, as the peer's control values are (setData), so a transport that installs a peer
    // must hand its messages over on a thread that never runs while the engine processes.
    virtual bool captureData (int id, DataSnapshot& snapshot) noexcept;

    // The value the editor reads, made from a captured snapshot; void means nothing to deliver.
    // Called on the editor's thread without the callback lock.
    virtual juce::var buildData (int id, const DataSnapshot& snapshot);

    // Both halves at once, on the calling thread (a remote peer's request), without the callback
    // lock: taking it here could make the peer's thread wait for the audio thread.
    juce::var getData (int id);

    // A control value from the editor. Called with the callback lock held when there is no peer,
    // possibly on the audio thread: it must not allocate, lock or wait then.
    virtual void setData (int id, const juce::var& value);

    //==============================================================================
    // Editor side (one editor thread). Each frame: receiveReplies, read the received slots,
    // requestData for the slots wanted next, sendRequests.

    // Asks for a slot (0..8) and returns the previous request flag (1: already pending).
    int requestData (int id);
    bool hasPendingRequests() const noexcept;
    // Ends a frame: clears every received mark; sends the pending requests to the peer, or
    // hands them to the audio thread.
    bool sendRequests();
    // Delivers what has been served since the last call; serves the pending requests itself
    // while no audio runs and the callback lock is free. Never waits.
    bool receiveReplies();
    // Sends a value to slot 0: to the peer, else to setData, under the callback lock. While
    // audio runs the audio thread makes that call before it next captures data; the value is
    // kept for it (a later value replaces one it has not taken), and it never copies it.
    void sendControl (const juce::var& value);

    // True when the slot holds a value delivered since it was last requested.
    bool isReceived (int id) const noexcept;
    // The slot's value; read it only while isReceived (id) is true.
    const juce::var& getCachedData (int id) const noexcept;

    //==============================================================================
    // Processor side.

    // Audio thread, after each chunk with the callback lock held: captures the requests the
    // editor has handed over. Costs a counter store and one flag test when there are none.
    void serveHandedOverRequests() noexcept;

    bool hasRemotePeer() const noexcept;
    // Requests handed to the audio thread and not yet taken by it.
    bool areRequestsHandedOver() const noexcept;

    // Editor's thread: whether no audio chunk has passed for audioIdleMs, counted from this
    // thread's first look when none has passed since; at once when none ever passed. Only then
    // may that thread take the callback lock without making the audio thread wait.
    bool isAudioIdle();

protected:
    // Whether the host may start processing at any moment (it has prepared the processor).
    virtual bool isAudioExpected() const noexcept     { return false; }

    // isAudioIdle; with waitForExpectedAudio, before any chunk has passed but while audio is
    // expected, only after audioStartGraceMs from the first look (the editor's data frames).
    bool isAudioQuiet (bool waitForExpectedAudio);

private:
    enum SnapshotState : int
    {
        snapshotFree,
        snapshotFilling,
        snapshotFilled,
        snapshotTooSmall
    };

    struct Slot
    {
        std::atomic<int> state { snapshotFree };
        DataSnapshot snapshot { initialSnapshotRoom };
    };

    bool receiveFromPeer (Peer& peer);
    // Serving side, with the callback lock held: captures every requested slot whose snapshot
    // is free.
    void captureRequestedData() noexcept;
    // Editor side: builds the filled snapshots into the cache and grows the ones too small.
    void deliverCapturedData();
    // Serving side, with the callback lock held: hands a control value the editor left to setData.
    void takeHandedOverControl();
    static bool isValidId (int id) noexcept { return id >= 0 && id < numSlots; }

    const juce::CriticalSection& processLock;
    std::array<juce::var, numSlots> cache;
    std::array<std::atomic<juce::int32>, numSlots> requestFlags;
    std::array<std::atomic<bool>, numSlots> receivedSlots;
    std::array<Slot, numSlots> slots;
    juce::CriticalSection replyLock;
    std::atomic<Peer*> remotePeer { nullptr };
    std::vector<DataSlotDescriptor> slotDescriptors;
    std::atomic<bool> requestsHandedOver { false };

    // A control value the editor hands to the serving side while audio runs. The editor writes
    // the value only while it owns it (controlFree, or controlReady taken back); the serving side
    // reads it between controlReady and controlFree, and never copies or frees it.
    enum ControlState : int
    {
        controlFree,
        controlWriting,
        controlReady,
        controlTaking
    };

    std::atomic<int> controlState { controlFree };
    juce::var handedOverControl;

    // Moved by the audio thread on every chunk; the editor's thread watches it to tell whether
    // audio runs. Atomics only so that a stray caller on another thread cannot make a data race.
    std::atomic<juce::uint32> audioChunks { 0 };
    std::atomic<juce::uint32> lastSeenAudioChunks { 0 };
    std::atomic<juce::uint32> lastAudioSeenMs { 0 };
    std::atomic<bool> observing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataInterface)
};
