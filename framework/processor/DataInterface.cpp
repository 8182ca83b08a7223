#include "framework/processor/DataInterface.h"

namespace
{
    bool isIntegerVar (const juce::var& v) noexcept
    {
        return v.isInt() || v.isInt64();
    }
}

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

juce::var DataInterface::getData (int)
{
    return {};
}

void DataInterface::setData (int, const juce::var&)
{
}

//==============================================================================
int DataInterface::requestData (int id)
{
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
    for (auto& received : receivedSlots)
        received.store (false, std::memory_order_relaxed);

    auto* peer = remotePeer.load();

    if (peer == nullptr || ! hasPendingRequests())
        return true;

    juce::var ids;

    for (int id = 0; id < numSlots; ++id)
        if (requestFlags[static_cast<size_t> (id)].load (std::memory_order_acquire) != 0)
            ids.append (id);

    return peer->send (DataMessageTags::request, ids);
}

bool DataInterface::receiveReplies()
{
    if (auto* peer = remotePeer.load())
        return receiveFromPeer (*peer);

    if (! hasPendingRequests())
        return true;

    {
        const juce::GenericScopedTryLock<juce::CriticalSection> tryLock (processLock);

        if (tryLock.isLocked())
        {
            refreshRequestedData();
            return true;
        }
    }

    // The audio thread is processing: let it serve us between two chunks. Signals left over
    // from an earlier round that timed out must not be taken for this round's.
    dataStarted.reset();
    dataDone.reset();
    readerWaiting.exchange (true);
    const bool started = dataStarted.wait (serviceStartTimeoutMs);
    readerWaiting.exchange (false);

    const bool done = started && dataDone.wait (serviceDoneTimeoutMs);

    if (! done)
    {
        // Waits until a service the audio thread may still be running has finished.
        const juce::ScopedLock sl (processLock);
        refreshRequestedData();
    }

    return true;
}

bool DataInterface::receiveFromPeer (Peer& peer)
{
    juce::uint32 tag = 0;
    juce::var payload;

    if (! peer.receive (tag, payload))
        return false;

    if (tag != DataMessageTags::reply || ! payload.isArray())
        return true;

    const juce::ScopedLock sl (replyLock);
    const auto* pairs = payload.getArray();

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

        if (! requestFlags[id].compare_exchange_strong (expected, 0, std::memory_order_acq_rel))
            continue;

        const auto& value = pairs->getReference (k + 1);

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

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            if (peer->send (DataMessageTags::control, payload))
                return;

            juce::Thread::sleep (1);
            receiveReplies();
        }

        return;
    }

    const juce::ScopedLock sl (processLock);
    setData (0, value);
}

bool DataInterface::isReceived (int id) const noexcept
{
    return isValidId (id) && receivedSlots[static_cast<size_t> (id)].load (std::memory_order_acquire);
}

const juce::var& DataInterface::getCachedData (int id) const noexcept
{
    static const juce::var none;
    return isValidId (id) ? cache[static_cast<size_t> (id)] : none;
}

//==============================================================================
void DataInterface::refreshRequestedData()
{
    for (size_t id = 0; id < static_cast<size_t> (numSlots); ++id)
    {
        juce::int32 expected = 1;

        if (! requestFlags[id].compare_exchange_strong (expected, 0, std::memory_order_acq_rel))
            continue;

        auto value = getData (static_cast<int> (id));

        // A void value consumes the request but leaves the previous entry and no mark.
        if (! value.isVoid())
        {
            cache[id] = std::move (value);
            receivedSlots[id].store (true, std::memory_order_release);
        }
    }
}

void DataInterface::serviceWaitingReader()
{
    if (! readerWaiting.load (std::memory_order_acquire))
        return;

    dataStarted.signal();
    refreshRequestedData();
    dataDone.signal();
}

bool DataInterface::hasRemotePeer() const noexcept
{
    return remotePeer.load() != nullptr;
}

bool DataInterface::isReaderWaiting() const noexcept
{
    return readerWaiting.load();
}

//==============================================================================
bool DataInterface::handleMessage (juce::uint32& tag, juce::var& payload)
{
    if (! payload.isArray())
        return false;

    const auto* elements = payload.getArray();

    if (tag == DataMessageTags::control)
    {
        if (elements->size() != 2 || ! isIntegerVar (elements->getReference (0)))
            return false;

        setData (static_cast<int> (elements->getReference (0)), elements->getReference (1));
        tag = 0;
        payload = juce::var();
        return true;
    }

    if (tag == DataMessageTags::request)
    {
        juce::Array<juce::var> reply;

        for (const auto& element : *elements)
        {
            if (! isIntegerVar (element))
                continue;

            const auto id = static_cast<int> (element);
            reply.add (id);
            reply.add (getData (id));
        }

        tag = DataMessageTags::reply;
        payload = std::move (reply);
        return true;
    }

    return false;
}
