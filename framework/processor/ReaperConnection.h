#pragma once

#include "framework/processor/ReaperBridge.h"

// Holds a plug-in instance's REAPER bridge, made from whichever way in the format wrapper
// offers first: the VST3 host context or the VST2 host callback. The bridge is made once and
// lives until release() or destruction; the audio thread and the play head read it lock-free.
class ReaperConnection
{
public:
    explicit ReaperConnection (ReaperApi& api = ReaperApi::getProcessWide());
    ~ReaperConnection();

    // From the VST3 wrapper's host context; a null context or a host other than REAPER
    // leaves the instance without a bridge.
    void setHostContext (Steinberg::FUnknown* hostContext);

    // From the VST2 wrapper's host callback; hostIsReaper is the framework's host detection.
    void setHostCallback (ReaperBridge::HostCallback callback, bool hostIsReaper);

    // The bridge, or null when the host is not (a usable) REAPER.
    ReaperBridge* getBridge() const noexcept { return bridge.load (std::memory_order_acquire); }
    bool hasBridge() const noexcept { return getBridge() != nullptr; }

    // Deletes the bridge, releasing REAPER's host interface. Nothing may use the bridge then.
    void release();

private:
    void install (std::unique_ptr<ReaperBridge> newBridge);

    ReaperApi& api;
    std::atomic<ReaperBridge*> bridge { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReaperConnection)
};
