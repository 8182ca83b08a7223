/*
 * Keeps at most one ReaperBridge per instance in an atomic pointer. The first setHostContext or
 * setHostCallback call that yields a usable bridge installs it, and later calls change nothing.
 * The bridge is deleted by release, which the destructor also calls.
 */
#include "framework/processor/ReaperConnection.h"

ReaperConnection::ReaperConnection (ReaperApi& table)
    : api (table)
{
}

ReaperConnection::~ReaperConnection()
{
    release();
}

void ReaperConnection::setHostContext (Steinberg::FUnknown* hostContext)
{
    // A bridge is never replaced, so a reader never sees one deleted under it.
    if (! hasBridge())
        install (ReaperBridge::createFromHostContext (hostContext, api));
}

void ReaperConnection::setHostCallback (ReaperBridge::HostCallback callback, bool hostIsReaper)
{
    if (! hasBridge())
        install (ReaperBridge::createFromHostCallback (std::move (callback), hostIsReaper, api));
}

void ReaperConnection::install (std::unique_ptr<ReaperBridge> newBridge)
{
    if (newBridge == nullptr)
        return;

    ReaperBridge* expected = nullptr;

    // If two threads race, the first bridge stays; the loser's unique_ptr deletes its own on
    // return, while the winner's ownership passes to the atomic.
    if (bridge.compare_exchange_strong (expected, newBridge.get(), std::memory_order_acq_rel))
        newBridge.release();
}

void ReaperConnection::release()
{
    // The pointer is cleared before deletion, and a second call deletes null, which does nothing.
    delete bridge.exchange (nullptr, std::memory_order_acq_rel);
}
