/*
 * Implements the editor–engine data exchange: the editor flags requests per slot, whichever side
 * may hold the callback lock captures them into snapshots prepared beforehand, and the editor's
 * thread builds the snapshots into cached vars. Without a peer, sendRequests hands pending
 * requests to the audio thread, whose serveHandedOverRequests captures them after a chunk, while
 * receiveReplies captures them itself once audio has been quiet and then delivers every filled
 * snapshot. With a peer, requests, replies and control values travel as tagged var messages, and
 * replies go straight into the cache. Atomic states pass each snapshot and the handed-over control
 * value between the threads without waiting.
 */
#include "framework/processor/DataInterface.h"

#include <algorithm>

namespace
{
    // Only integer vars count as slot ids, so a double such as 2.0 is rejected.
    bool isIntegerVar (const juce::var& v) noexcept
    {
        return v.isInt() || v.isInt64();
    }
}

// Keeps only the descriptors of kind 0, in their given order, as the offered slots; their count is
// independent of numSlots.
DataInterface::DataInterface (const juce::CriticalSection& lock, const std::vector<DataSlotDescriptor>& descriptors)
    : processLock (lock)
{
    for (auto& flag : requestFlags)
        flag.store (0);

    for (auto& received : receivedSlots)
        received.store (false);

    for (const auto& d : descriptors)
        if (d.kind == 0)
            slotDescriptors.push_back (d);
}

DataInterface::~DataInterface() = default;

int DataInterface::getCapacity() const
{
    return capacity;
}

void DataInterface::setRemotePeer (Peer* peer)
{
    remotePeer.store (peer);
}

int DataInterface::getNumDataSlots() const
{
    return static_cast<int> (slotDescriptors.size());
}

juce::String DataInterface::getDataSlotName (int slot) const
{
    if (slot < 0 || slot >= getNumDataSlots())
        return {};

    return slotDescriptors[static_cast<size_t> (slot)].name;
}

// With nothing captured, every request is consumed without a value (the snapshot asked for no
// room).
bool DataInterface::captureData (int, DataSnapshot&) noexcept
{
    return false;
}

juce::var DataInterface::buildData (int, const DataSnapshot&)
{
    return {};
}

// Uses a local snapshot, so the slots' states are untouched and the room can grow on this thread
// between attempts.
juce::var DataInterface::getData (int id)
{
    DataSnapshot snapshot (initialSnapshotRoom);

    // One more try when the first did not fit: the refused fill noted the room it needs.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        snapshot.clear();

        if (captureData (id, snapshot))
            return buildData (id, snapshot);

        // A refusal that asked for no more room means nothing to deliver, so there is no retry.
        if (! snapshot.needsMoreRoom())
            break;

        // Grows to the room the refused fill noted: asking for 300 values with 128 of room makes
        // 300.
        snapshot.prepare (0);
    }

    // Two refusals in a row, as when the value outgrew the grown room again, give void.
    return {};
}

void DataInterface::setData (int, const juce::var&)
{
}

//==============================================================================
int DataInterface::requestData (int id)
{
    // Invalid ids assert in debug builds and otherwise return 0, as if no request had been
    // pending.
    jassert (isValidId (id));

    if (! isValidId (id))
        return 0;

    // The mark goes first: from here the slot belongs to whoever serves the request.
    receivedSlots[static_cast<size_t> (id)].store (false, std::memory_order_relaxed);
    return requestFlags[static_cast<size_t> (id)].exchange (1, std::memory_order_acq_rel);
}

bool DataInterface::hasPendingRequests() const noexcept
{
    for (const auto& flag : requestFlags)
        if (flag.load (std::memory_order_acquire) != 0)
            return true;

    return false;
}

bool DataInterface::sendRequests()
{
    // Clears the marks even when nothing is pending, so a slot counts as received only if
    // delivered again after this frame.
    for (auto& received : receivedSlots)
        received.store (false, std::memory_order_relaxed);

    auto* peer = remotePeer.load();

    if (! hasPendingRequests())
        return true;

    if (peer == nullptr)
    {
        // The flags stay set: the audio thread captures them after its next chunk, or
        // receiveReplies serves them once audio is quiet.
        requestsHandedOver.store (true, std::memory_order_release);
        return true;
    }

    // The pending ids go as a var array, such as [0, 3]; their flags stay set until a matching
    // reply clears them.
    juce::var ids;

    for (int id = 0; id < numSlots; ++id)
        if (requestFlags[static_cast<size_t> (id)].load (std::memory_order_acquire) != 0)
            ids.append (id);

    // A failed send leaves the flags set, so the next frame sends them again.
    return peer->send (DataMessageTags::request, ids);
}

bool DataInterface::receiveReplies()
{
    // Takes at most one message per call and returns whether one was taken.
    if (auto* peer = remotePeer.load())
        return receiveFromPeer (*peer);

    // While audio runs the audio thread serves: taking the callback lock here could make it
    // wait for this thread.
    const bool controlWaits = controlState.load (std::memory_order_acquire) == controlReady;

    if ((hasPendingRequests() || controlWaits) && isAudioQuiet (true))
    {
        // Only tries the lock: when the audio callback holds it, the requests stay pending for a
        // later frame.
        const juce::GenericScopedTryLock<juce::CriticalSection> tryLock (processLock);

        if (tryLock.isLocked())
        {
            // Control goes first, as on the audio thread, so the capture already sees the latest
            // control value.
            takeHandedOverControl();
            captureRequestedData();
        }
    }

    // Runs on every call, also delivering snapshots the audio thread filled.
    deliverCapturedData();
    return true;
}

bool DataInterface::isAudioIdle()
{
    // Without the start grace: before any chunk has passed this is true at once.
    return isAudioQuiet (false);
}

bool DataInterface::isAudioQuiet (bool waitForExpectedAudio)
{
    const auto chunks = audioChunks.load (std::memory_order_relaxed);
    const auto now = juce::Time::getMillisecondCounter();

    // The first look only starts the clock, so a host already running counts as idle only
    // audioIdleMs after it.
    if (! observing.load (std::memory_order_relaxed))
    {
        observing.store (true, std::memory_order_relaxed);
        lastSeenAudioChunks.store (chunks, std::memory_order_relaxed);
        lastAudioSeenMs.store (now, std::memory_order_relaxed);
    }
    else if (chunks != lastSeenAudioChunks.load (std::memory_order_relaxed))
    {
        lastSeenAudioChunks.store (chunks, std::memory_order_relaxed);
        lastAudioSeenMs.store (now, std::memory_order_relaxed);
        return false;
    }

    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps round.
    const auto quietFor = now - lastAudioSeenMs.load (std::memory_order_relaxed);

    // Nothing has ever played. A host that has prepared may start any moment, though (right
    // after opening the editor, say): the editor's own frames give it a while first.
    if (chunks == 0)
        return ! (waitForExpectedAudio && isAudioExpected()) || quietFor >= audioStartGraceMs;

    // With movement last seen at 10000 ms, the editor may serve from 10200 ms on; with no chunk
    // ever and audio expected, first looked at 5000 ms, from 6000 ms.
    return quietFor >= audioIdleMs;
}

bool DataInterface::receiveFromPeer (Peer& peer)
{
    juce::uint32 tag = 0;
    juce::var payload;

    if (! peer.receive (tag, payload))
        return false;

    // Other tags and non-array payloads are taken and dropped; the call still reports a message
    // taken.
    if (tag != DataMessageTags::reply || ! payload.isArray())
        return true;

    const juce::ScopedLock sl (replyLock);
    const auto* pairs = payload.getArray();

    // Reads the payload two elements at a time; an odd trailing element is ignored.
    for (int k = 0; k + 1 < pairs->size(); k += 2)
    {
        const auto& idVar = pairs->getReference (k);

        if (! isIntegerVar (idVar))
            continue;

        const auto id64 = static_cast<juce::int64> (idVar);

        if (id64 < 0 || id64 >= numSlots)
            continue;

        const auto id = static_cast<size_t> (id64);
        juce::int32 expected = 1;

        // Only a still-pending request takes a reply; a pair for a slot not requested, or already
        // answered, is dropped.
        if (! requestFlags[id].compare_exchange_strong (expected, 0, std::memory_order_acq_rel))
            continue;

        const auto& value = pairs->getReference (k + 1);

        // A void value consumes the request but keeps the old entry and sets no mark.
        if (! value.isVoid())
        {
            cache[id] = value;
            receivedSlots[id].store (true, std::memory_order_release);
        }
    }

    return true;
}

void DataInterface::sendControl (const juce::var& value)
{
    if (auto* peer = remotePeer.load())
    {
        juce::var payload;
        payload.append (0);
        payload.append (value);

        // Up to 100 sends about 1 ms apart, reading replies between them; after that the value is
        // dropped.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            if (peer->send (DataMessageTags::control, payload))
                return;

            juce::Thread::sleep (1);
            receiveReplies();
        }

        return;
    }

    // Only while no audio runs does this thread take the callback lock (and then without
    // waiting); otherwise the audio thread hands the value to setData before its next chunk's
    // data is captured.
    // (An editor sends its control as it opens: that is not yet a look at its frames' pace.)
    const bool nothingPlays = audioChunks.load (std::memory_order_relaxed) == 0 ? ! isAudioExpected()
                                                                                : isAudioIdle();

    // Before any chunk this depends only on whether the host has prepared; afterwards it needs
    // audioIdleMs without a chunk.
    if (nothingPlays)
    {
        // When the lock is busy, the value is handed over below instead.
        const juce::GenericScopedTryLock<juce::CriticalSection> tryLock (processLock);

        if (tryLock.isLocked())
        {
            setData (0, value);
            return;
        }
    }

    // Spins only while the serving side is in takeHandedOverControl; from free or ready the
    // exchange claims the value.
    for (;;)
    {
        auto state = controlState.load (std::memory_order_acquire);

        // A value the serving side is reading now is done with in a moment.
        if (state == controlTaking)
        {
            juce::Thread::yield();
            continue;
        }

        // A value not taken yet is replaced by this one.
        if (controlState.compare_exchange_weak (state, controlWriting, std::memory_order_acquire))
            break;
    }

    // Written only while this thread holds controlWriting, so the serving side never reads it
    // half-written.
    handedOverControl = value;
    controlState.store (controlReady, std::memory_order_release);
}

void DataInterface::takeHandedOverControl()
{
    // Takes only a ready value; while the editor writes or nothing is ready, nothing happens.
    int ready = controlReady;

    if (! controlState.compare_exchange_strong (ready, controlTaking, std::memory_order_acquire))
        return;

    // setData reads the stored var in place; the editor cannot write it again until the state
    // returns to free.
    setData (0, handedOverControl);
    controlState.store (controlFree, std::memory_order_release);
}

bool DataInterface::isReceived (int id) const noexcept
{
    return isValidId (id) && receivedSlots[static_cast<size_t> (id)].load (std::memory_order_acquire);
}

const juce::var& DataInterface::getCachedData (int id) const noexcept
{
    static const juce::var none;
    // Invalid ids get a static void var, so the returned reference always stays valid.
    return isValidId (id) ? cache[static_cast<size_t> (id)] : none;
}

//==============================================================================
void DataInterface::captureRequestedData() noexcept
{
    for (size_t id = 0; id < static_cast<size_t> (numSlots); ++id)
    {
        // A cheap check only; the claim and the exchange below decide.
        if (requestFlags[id].load (std::memory_order_relaxed) == 0)
            continue;

        auto& slot = slots[id];
        int free = snapshotFree;

        // A snapshot the editor has not taken yet keeps its request for a later round.
        if (! slot.state.compare_exchange_strong (free, snapshotFilling, std::memory_order_acquire))
            continue;

        juce::int32 requested = 1;

        // The flag is cleared only after the slot is claimed; if it was cleared meanwhile, the
        // slot is released untouched.
        if (! requestFlags[id].compare_exchange_strong (requested, 0, std::memory_order_acq_rel))
        {
            slot.state.store (snapshotFree, std::memory_order_release);
            continue;
        }

        // Clearing sets the count to zero but keeps the room already prepared.
        slot.snapshot.clear();

        if (captureData (static_cast<int> (id), slot.snapshot))
        {
            slot.state.store (snapshotFilled, std::memory_order_release);
        }
        else if (slot.snapshot.needsMoreRoom())
        {
            // Served again once the editor has made room.
            requestFlags[id].store (1, std::memory_order_release);
            // The flag is set before the state is published, so the request is still pending when
            // the editor frees the grown slot.
            slot.state.store (snapshotTooSmall, std::memory_order_release);
        }
        else
        {
            // Nothing new: the request is consumed, the editor keeps what it had.
            slot.state.store (snapshotFree, std::memory_order_release);
        }
    }
}

void DataInterface::deliverCapturedData()
{
    for (size_t id = 0; id < static_cast<size_t> (numSlots); ++id)
    {
        auto& slot = slots[id];
        const int state = slot.state.load (std::memory_order_acquire);

        if (state == snapshotTooSmall)
        {
            // Grows on this thread, where allocating is allowed, then frees the slot so that the
            // request, still set, is captured again.
            slot.snapshot.prepare (0);
            slot.state.store (snapshotFree, std::memory_order_release);
            continue;
        }

        // Free slots and ones being filled are left alone; a filling snapshot belongs to the
        // serving side.
        if (state != snapshotFilled)
            continue;

        // Built before the slot is freed, because the serving side may refill it as soon as it is
        // free.
        auto value = buildData (static_cast<int> (id), slot.snapshot);
        slot.state.store (snapshotFree, std::memory_order_release);

        // A void value leaves the previous entry and no mark.
        if (! value.isVoid())
        {
            cache[id] = std::move (value);
            receivedSlots[id].store (true, std::memory_order_release);
        }
    }
}

void DataInterface::serveHandedOverRequests() noexcept
{
    // Only audio threads write it, so a plain store suffices: the editor only looks for movement.
    audioChunks.store (audioChunks.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    // Control first, so a capture below already sees the new value.
    if (controlState.load (std::memory_order_relaxed) == controlReady)
        takeHandedOverControl();

    // The relaxed load skips the exchange when nothing is handed over; the exchange lets one call
    // capture per hand-over.
    if (requestsHandedOver.load (std::memory_order_relaxed)
         && requestsHandedOver.exchange (false, std::memory_order_acq_rel))
        captureRequestedData();
}

bool DataInterface::hasRemotePeer() const noexcept
{
    return remotePeer.load() != nullptr;
}

bool DataInterface::areRequestsHandedOver() const noexcept
{
    return requestsHandedOver.load();
}

//==============================================================================
double* DataSnapshot::resize (size_t newCount) noexcept
{
    // A refusal keeps the largest count asked for and leaves count untouched: asking for 200 with
    // 128 of room notes 200 and returns null.
    if (newCount > storage.size())
    {
        neededRoom = std::max (neededRoom, newCount);
        return nullptr;
    }

    // Only count moves; storage is never reallocated here, so the serving thread never allocates.
    count = newCount;
    return storage.data();
}

bool DataSnapshot::store (const double* values, size_t valueCount) noexcept
{
    // All or nothing: a run too long stores no value.
    auto* destination = resize (valueCount);

    if (destination == nullptr)
        return false;

    std::copy (values, values + valueCount, destination);
    return true;
}

void DataSnapshot::prepare (size_t room)
{
    // Only grows: room 0 with 300 noted and 128 stored makes 300, after which needsMoreRoom is
    // false.
    const auto wanted = std::max (room, neededRoom);

    if (wanted > storage.size())
        storage.resize (wanted);
}

//==============================================================================
bool DataInterface::handleMessage (juce::uint32& tag, juce::var& payload)
{
    if (! payload.isArray())
        return false;

    const auto* elements = payload.getArray();

    if (tag == DataMessageTags::control)
    {
        // Control must be exactly [id, value] with an integer id; that id goes to setData as
        // given.
        if (elements->size() != 2 || ! isIntegerVar (elements->getReference (0)))
            return false;

        setData (static_cast<int> (elements->getReference (0)), elements->getReference (1));
        // The message is consumed: a zero tag and a void payload leave nothing to send back.
        tag = 0;
        payload = juce::var();
        return true;
    }

    if (tag == DataMessageTags::request)
    {
        juce::Array<juce::var> reply;

        // Non-integer ids are skipped; every other id gets a pair with getData's value, void when
        // nothing was captured.
        for (const auto& element : *elements)
        {
            if (! isIntegerVar (element))
                continue;

            const auto id = static_cast<int> (element);
            reply.add (id);
            reply.add (getData (id));
        }

        // The request becomes the reply in place, [id, value, ...] under the reply tag, as
        // receiveFromPeer expects.
        tag = DataMessageTags::reply;
        payload = std::move (reply);
        return true;
    }

    return false;
}
