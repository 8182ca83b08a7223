#pragma once

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/funknown.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The interface REAPER's VST3 host context offers to plug-ins; only the two operations this
// plug-in calls are declared, in their place right after FUnknown's.
class IReaperHostApplication : public Steinberg::FUnknown
{
public:
    // A REAPER extension function by name; null when unknown.
    virtual void* PLUGIN_API getReaperApi (Steinberg::CStringA functionName) = 0;

    // The REAPER object holding this plug-in: kind 1 is the track, 2 the take.
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 kind) = 0;
};

// {79655E36-77EE-4267-A573-FEF74912C27C}
inline constexpr Steinberg::TUID reaperHostApplicationIid
    = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);
