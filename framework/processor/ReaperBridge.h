#pragma once

#include "framework/processor/ReaperApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Steinberg
{
    class FUnknown;
}

class IReaperHostApplication;

// One plug-in instance's way into REAPER: through the VST3 host context or through the VST2
// host callback. It resolves the shared function table on first use and offers the few calls
// the processor makes; every call is skipped when its function is missing.
class ReaperBridge
{
public:
    // The VST2 host callback with the plug-in's effect already bound.
    using HostCallback = std::function<juce::VSTCallbackHandler::VstHostCallbackType>;

    enum class ParentKind
    {
        track = 1,
        take = 2
    };

    // A bridge when the context offers REAPER's host interface and the table (filled now if it
    // was not yet) is usable; null otherwise.
    static std::unique_ptr<ReaperBridge> createFromHostContext (Steinberg::FUnknown* hostContext,
                                                                ReaperApi& api = ReaperApi::getProcessWide());

    // A bridge when the host is REAPER and the table (filled now if it was not yet) is usable.
    static std::unique_ptr<ReaperBridge> createFromHostCallback (HostCallback callback,
                                                                 bool hostIsReaper,
                                                                 ReaperApi& api = ReaperApi::getProcessWide());

    ~ReaperBridge();

    // A REAPER function by name, asked of the host directly.
    void* getFunction (const char* name) const;
    // The track or take that holds the plug-in; null when unknown.
    void* getParent (ParentKind kind) const;

    const ReaperApi& getApi() const noexcept { return api; }

    // Whether REAPER's audio runs; false when the function is missing.
    bool isAudioRunning() const;

    // The name of the take holding the plug-in, or when that is empty the track's name; empty
    // when neither is known.
    juce::String getTakeOrTrackName() const;

    void transportPlay (bool shouldStartPlaying) const;
    void transportRecord (bool shouldStartRecording) const;
    void transportRewind() const;
    void transportSetPosition (double seconds) const;

private:
    ReaperBridge (ReaperApi& api, HostCallback callback, IReaperHostApplication* host);
    static std::unique_ptr<ReaperBridge> keepIfUsable (std::unique_ptr<ReaperBridge> bridge);

    ReaperApi& api;
    HostCallback hostCallback;
    IReaperHostApplication* reaperHost = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReaperBridge)
};
