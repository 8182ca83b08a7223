/*
 * Connects one plug-in instance to REAPER, either through the VST3 host interface or through the
 * VST2 host callback; each factory sets only one of reaperHost and hostCallback. The factories
 * build a bridge, then keepIfUsable fills the shared ReaperApi table through that bridge's
 * getFunction and drops the bridge if GetCursorPosition did not resolve. Name and transport calls
 * test their own function pointers first. The destructor releases the host interface that
 * queryInterface handed out.
 */
#include "framework/processor/ReaperBridge.h"

#include "framework/processor/ReaperHostApplication.h"

namespace
{
    // REAPER's vendor lookups over the VST2 host callback.
    constexpr auto reaperOpcode = static_cast<juce::int32> (0xdeadbeefu);
    // Passed in the index argument right after reaperOpcode; the name or parent kind travels in
    // the other arguments.
    constexpr auto functionLookup = static_cast<juce::int32> (0xdeadf00du);
    constexpr auto parentLookup = static_cast<juce::int32> (0xdeadf00eu);

    // Fixed buffer for the track name; its last byte is forced to zero after the read.
    constexpr size_t trackNameBufferSize = 2048;
}

ReaperBridge::ReaperBridge (ReaperApi& table, HostCallback callback, IReaperHostApplication* host)
    : api (table), hostCallback (std::move (callback)), reaperHost (host)
{
}

ReaperBridge::~ReaperBridge()
{
    // queryInterface returned the interface with a reference added, which this balances.
    if (reaperHost != nullptr)
        reaperHost->release();
}

std::unique_ptr<ReaperBridge> ReaperBridge::createFromHostContext (Steinberg::FUnknown* hostContext, ReaperApi& api)
{
    if (hostContext == nullptr)
        return nullptr;

    void* host = nullptr;

    // A failed query or a null result leaves the instance without a bridge.
    if (hostContext->queryInterface (reaperHostApplicationIid, &host) != Steinberg::kResultOk || host == nullptr)
        return nullptr;

    return keepIfUsable (std::unique_ptr<ReaperBridge> (
        new ReaperBridge (api, nullptr, static_cast<IReaperHostApplication*> (host))));
}

std::unique_ptr<ReaperBridge> ReaperBridge::createFromHostCallback (HostCallback callback, bool hostIsReaper, ReaperApi& api)
{
    if (! hostIsReaper || callback == nullptr)
        return nullptr;

    return keepIfUsable (std::unique_ptr<ReaperBridge> (new ReaperBridge (api, std::move (callback), nullptr)));
}

std::unique_ptr<ReaperBridge> ReaperBridge::keepIfUsable (std::unique_ptr<ReaperBridge> bridge)
{
    const auto* b = bridge.get();
    // Only the first bridge in the process actually fills the table; later ones reuse entries
    // resolved by that bridge's host access. The raw pointer is used only during this synchronous
    // call.
    bridge->api.loadOnce ([b] (const char* name) { return b->getFunction (name); });

    // Once the shared table lacks GetCursorPosition, every later bridge is dropped as well.
    if (! bridge->api.isUsable())
        return nullptr;

    return bridge;
}

void* ReaperBridge::getFunction (const char* name) const
{
    // The VST3 interface is asked first; with neither way in, no function is found.
    if (reaperHost != nullptr)
        return reaperHost->getReaperApi (name);

    if (hostCallback != nullptr)
        return reinterpret_cast<void*> (hostCallback (reaperOpcode, functionLookup, 0, const_cast<char*> (name), 0.0f));

    return nullptr;
}

void* ReaperBridge::getParent (ParentKind kind) const
{
    if (reaperHost != nullptr)
        return reaperHost->getReaperParent (static_cast<Steinberg::uint32> (kind));

    if (hostCallback != nullptr)
        return reinterpret_cast<void*> (hostCallback (reaperOpcode, parentLookup, static_cast<juce::pointer_sized_int> (kind), nullptr, 0.0f));

    return nullptr;
}

bool ReaperBridge::isAudioRunning() const
{
    return api.Audio_IsRunning != nullptr && api.Audio_IsRunning() != 0;
}

juce::String ReaperBridge::getTakeOrTrackName() const
{
    juce::String name;

    if (api.GetTakeName != nullptr)
        if (auto* take = static_cast<ReaperApi::MediaItemTake*> (getParent (ParentKind::take)))
            if (const char* takeName = api.GetTakeName (take))
                name = juce::String::fromUTF8 (takeName);

    // An empty or missing take name falls through to the track name.
    if (name.isNotEmpty())
        return name;

    if (api.GetSetMediaTrackInfo_String != nullptr)
    {
        if (auto* track = static_cast<ReaperApi::MediaTrack*> (getParent (ParentKind::track)))
        {
            char buffer[trackNameBufferSize] = {};

            // false asks REAPER to read the value into the buffer rather than set it.
            if (api.GetSetMediaTrackInfo_String (track, "P_NAME", buffer, false))
            {
                // Keeps the string terminated even if REAPER filled the whole buffer.
                buffer[trackNameBufferSize - 1] = 0;
                name = juce::String::fromUTF8 (buffer);
            }
        }
    }

    return name;
}

void ReaperBridge::transportPlay (bool shouldStartPlaying) const
{
    // Both functions are required even though only one is called, so a request works in neither
    // direction or in both.
    if (api.OnPlayButton != nullptr && api.OnStopButton != nullptr)
        (shouldStartPlaying ? api.OnPlayButton : api.OnStopButton)();
}

void ReaperBridge::transportRecord (bool shouldStartRecording) const
{
    if (api.CSurf_OnRecord != nullptr && api.CSurf_OnStop != nullptr)
        (shouldStartRecording ? api.CSurf_OnRecord : api.CSurf_OnStop)();
}

void ReaperBridge::transportRewind() const
{
    if (api.CSurf_GoStart != nullptr)
        api.CSurf_GoStart();
}

void ReaperBridge::transportSetPosition (double seconds) const
{
    // Also moves the view and seeks playback to the new position.
    if (api.SetEditCurPos != nullptr)
        api.SetEditCurPos (seconds, true, true);
}
