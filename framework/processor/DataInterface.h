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

// The exchange of engine data between processor and editor: nine numbered slots, each a var,
// that the editor requests and reads once per frame, and a control path from editor to engine.
//
// A request hands a slot to the serving side: whoever claims the request flag (1 -> 0) is the
// only writer of that slot's cache entry, and publishes it by setting the slot's received mark
// afterwards (release). The editor reads an entry only after seeing its mark (acquire) and
// until it requests the slot again, so no lock is needed for reading.
//
// Serving always runs under the processor's callback lock: on the editor thread when the lock
// is free, otherwise on the audio thread between two chunks (serviceWaitingReader), so the
// product's getData never runs while the engine processes.
class DataInterface : public AudioProcessorRemoteDSP
{
public:
    static constexpr int numSlots = 9;
    static constexpr int capacity = 8192;

    // How long the editor waits for the audio thread to start serving it, and then to finish,
    // before it takes the callback lock itself.
    static constexpr int serviceStartTimeoutMs = 10;
    static constexpr int serviceDoneTimeoutMs = 1000;

    // processLock is the processor's callback lock and must outlive this object.
    DataInterface (const juce::CriticalSection& processLock, const std::vector<DataSlotDescriptor>& descriptors);
    ~DataInterface() override;

    int getCapacity() const override;
    void setRemotePeer (Peer* peer) override;
    int getNumDataSlots() const override;
    juce::String getDataSlotName (int slot) const override;
    bool handleMessage (juce::uint32& tag, juce::var& payload) override;

    // The slot's current value; void means nothing to deliver. Called with the callback lock held.
    virtual juce::var getData (int id);
    // A control value from the editor. Called with the callback lock held when there is no peer.
    virtual void setData (int id, const juce::var& value);

    //==============================================================================
    // Editor side (one editor thread). Each frame: receiveReplies, read the received slots,
    // requestData for the slots wanted next, sendRequests.

    // Asks for a slot (0..8) and returns the previous request flag (1: already pending).
    int requestData (int id);
    bool hasPendingRequests() const noexcept;
    // Ends a frame: clears every received mark; with a peer, sends the pending requests.
    bool sendRequests();
    // Gets the requested values, serving them directly or through the audio thread.
    bool receiveReplies();
    // Sends a value to slot 0.
    void sendControl (const juce::var& value);

    // True when the slot holds a value delivered since it was last requested.
    bool isReceived (int id) const noexcept;
    // The slot's value; read it only while isReceived (id) is true.
    const juce::var& getCachedData (int id) const noexcept;

    //==============================================================================
    // Processor side.

    // Serves every requested slot; the caller holds the callback lock.
    void refreshRequestedData();
    // Called by the audio thread between chunks, with the callback lock held: serves an editor
    // that is waiting for it. Costs one flag test when nobody waits.
    void serviceWaitingReader();

    bool hasRemotePeer() const noexcept;
    bool isReaderWaiting() const noexcept;

private:
    bool receiveFromPeer (Peer& peer);
    static bool isValidId (int id) noexcept { return id >= 0 && id < numSlots; }

    const juce::CriticalSection& processLock;
    std::array<juce::var, numSlots> cache;
    std::array<std::atomic<juce::int32>, numSlots> requestFlags;
    std::array<std::atomic<bool>, numSlots> receivedSlots;
    juce::CriticalSection replyLock;
    std::atomic<Peer*> remotePeer { nullptr };
    std::vector<DataSlotDescriptor> slotDescriptors;
    std::atomic<bool> readerWaiting { false };
    juce::WaitableEvent dataStarted, dataDone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataInterface)
};
