#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// The handful of REAPER extension functions this plug-in calls, resolved by name from the host.
// Member names are REAPER's function names. A table is filled at most once; REAPER is usable
// only when GetCursorPosition resolved, and every caller tests its own function before calling.
struct ReaperApi
{
    // Opaque REAPER objects, only passed back to REAPER.
    struct MediaTrack;
    struct MediaItemTake;

    // Resolves one function by name; null when the host does not offer it.
    using Getter = std::function<void* (const char* name)>;

    double (*GetCursorPosition)() = nullptr;
    int (*Audio_IsRunning)() = nullptr;
    const char* (*GetTakeName) (MediaItemTake* take) = nullptr;
    bool (*GetSetMediaTrackInfo_String) (MediaTrack* track, const char* parameterName, char* buffer, bool setNewValue) = nullptr;
    void (*OnPlayButton)() = nullptr;
    void (*OnStopButton)() = nullptr;
    void (*CSurf_OnRecord)() = nullptr;
    void (*CSurf_OnStop)() = nullptr;
    void (*CSurf_GoStart)() = nullptr;
    void (*SetEditCurPos) (double seconds, bool moveView, bool seekPlay) = nullptr;

    bool isUsable() const noexcept { return GetCursorPosition != nullptr; }

    // Fills the table through the getter unless it was filled before; concurrent first callers
    // wait for the one that fills it. Entries never change afterwards.
    void loadOnce (const Getter& getter);
    bool isLoaded() const noexcept { return loaded.load (std::memory_order_acquire); }

    // The table every plug-in instance of this module shares.
    static ReaperApi& getProcessWide();

private:
    std::once_flag loadFlag;
    std::atomic<bool> loaded { false };
};

// Resolves every entry of the table through the getter; returns how many names gave nothing.
int loadReaperApi (ReaperApi& table, const ReaperApi::Getter& getter);
