/*
 * Resolves the REAPER function table by name through a caller's getter and holds the single table
 * shared across the module. loadOnce lets only the first caller fill it. The loaded flag is set
 * afterwards with release ordering, so a reader seeing isLoaded true also sees the filled entries.
 */
#include "framework/processor/ReaperApi.h"

#include <type_traits>

int loadReaperApi (ReaperApi& table, const ReaperApi::Getter& getter)
{
    int missing = 0;

    // The slot's own pointer type is deduced, so one lambda casts the getter's void* for every
    // signature and counts the names that gave null.
    const auto resolve = [&] (auto& slot, const char* name)
    {
        using Function = std::remove_reference_t<decltype (slot)>;
        slot = reinterpret_cast<Function> (getter (name));

        if (slot == nullptr)
            ++missing;
    };

    resolve (table.GetCursorPosition, "GetCursorPosition");
    resolve (table.Audio_IsRunning, "Audio_IsRunning");
    resolve (table.GetTakeName, "GetTakeName");
    resolve (table.GetSetMediaTrackInfo_String, "GetSetMediaTrackInfo_String");
    resolve (table.OnPlayButton, "OnPlayButton");
    resolve (table.OnStopButton, "OnStopButton");
    resolve (table.CSurf_OnRecord, "CSurf_OnRecord");
    resolve (table.CSurf_OnStop, "CSurf_OnStop");
    resolve (table.CSurf_GoStart, "CSurf_GoStart");
    resolve (table.SetEditCurPos, "SetEditCurPos");

    return missing;
}

void ReaperApi::loadOnce (const Getter& getter)
{
    std::call_once (loadFlag, [&]
    {
        loadReaperApi (*this, getter);
        // Stored only after every slot is written; the missing count is discarded here.
        loaded.store (true, std::memory_order_release);
    });
}

ReaperApi& ReaperApi::getProcessWide()
{
    // Function-local static, built on first call with thread-safe initialisation.
    static ReaperApi table;
    return table;
}
