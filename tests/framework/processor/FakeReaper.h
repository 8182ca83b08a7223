/*
 * Provides a fake REAPER host for tests. A table maps REAPER API names to plain fake functions,
 * which write into one global state. FakeReaper serves that table, minus any names a test leaves
 * out, along with parent objects, and counts every request. Requests reach it either through the
 * lambda returned by vst2Callback or through FakeReaperHostApplication.
 * FakeHostContext::queryInterface hands out that application only when the requested interface ID
 * matches the one built from GUID text. The callback and the host application keep a pointer or
 * reference to their FakeReaper, so it must outlive both.
 */
#pragma once

#include "framework/processor/ReaperBridge.h"
#include "framework/processor/ReaperHostApplication.h"

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// A fake REAPER for tests: plain functions recording into one shared log (REAPER's API is plain
// functions), reachable through a VST2 host callback and through a VST3 host context.
namespace reaper_test
{
    //==============================================================================
    // Fake REAPER functions. They are plain functions, as REAPER's are, so they record into
    // one shared log that each test resets.
    struct FakeReaperState
    {
        // Each entry is the name of a fake that records, plus its arguments for SetEditCurPos and
        // the parameter and get/set for the track string. fakeAudioIsRunning and fakeGetTakeName
        // add nothing here.
        std::vector<std::string> calls;
        // Returned unchanged by fakeAudioIsRunning, so a test sets it to choose what a transport
        // poll sees.
        int audioRunning = 0;
        // Returned as is by fakeGetTakeName, so a caller gets nullptr unless the test sets a name.
        const char* takeName = nullptr;
        // When false, the track-string fake still logs the call and records the track, but returns
        // false and leaves the buffer untouched.
        bool trackNameFound = true;
        std::string trackName;
        // The last take and track pointers the fakes received, so a test can check they are the
        // objects that parent handed out.
        void* lastTake = nullptr;
        void* lastTrack = nullptr;
    };

    // An inline variable, so every translation unit that includes this header shares this one
    // instance.
    inline FakeReaperState fakeState;

    inline double fakeGetCursorPosition() { fakeState.calls.push_back ("GetCursorPosition"); return 0.0; }
    inline int fakeAudioIsRunning() { return fakeState.audioRunning; }
    inline void fakeOnPlayButton() { fakeState.calls.push_back ("OnPlayButton"); }
    inline void fakeOnStopButton() { fakeState.calls.push_back ("OnStopButton"); }
    inline void fakeOnRecord() { fakeState.calls.push_back ("CSurf_OnRecord"); }
    inline void fakeOnStop() { fakeState.calls.push_back ("CSurf_OnStop"); }
    inline void fakeGoStart() { fakeState.calls.push_back ("CSurf_GoStart"); }

    inline void fakeSetEditCurPos (double seconds, bool moveView, bool seekPlay)
    {
        // std::to_string gives a double six decimals and a bool as 0 or 1, so (1.5, true, false)
        // logs "SetEditCurPos 1.500000 1 0".
        fakeState.calls.push_back ("SetEditCurPos " + std::to_string (seconds) + " "
                                   + std::to_string (moveView) + " " + std::to_string (seekPlay));
    }

    inline const char* fakeGetTakeName (ReaperApi::MediaItemTake* take)
    {
        fakeState.lastTake = take;
        return fakeState.takeName;
    }

    inline bool fakeGetSetTrackString (ReaperApi::MediaTrack* track, const char* parameter, char* buffer, bool setNewValue)
    {
        fakeState.lastTrack = track;
        fakeState.calls.push_back (std::string ("GetSetMediaTrackInfo_String ") + parameter
                                   + (setNewValue ? " set" : " get"));

        if (! fakeState.trackNameFound)
            return false;

        // The buffer must hold trackName plus its terminator.
        std::strcpy (buffer, fakeState.trackName.c_str());
        return true;
    }

    // A caller must cast the void* back to the exact function type before calling it.
    template <typename Function>
    inline void* asPointer (Function* f)
    {
        return reinterpret_cast<void*> (f);
    }

    inline const std::map<std::string, void*>& allFakeFunctions()
    {
        // A function-local static, built once on the first call and only read afterwards; each
        // FakeReaper copies from it.
        static const std::map<std::string, void*> functions {
            { "GetCursorPosition", asPointer (fakeGetCursorPosition) },
            { "Audio_IsRunning", asPointer (fakeAudioIsRunning) },
            { "GetTakeName", asPointer (fakeGetTakeName) },
            { "GetSetMediaTrackInfo_String", asPointer (fakeGetSetTrackString) },
            { "OnPlayButton", asPointer (fakeOnPlayButton) },
            { "OnStopButton", asPointer (fakeOnStopButton) },
            { "CSurf_OnRecord", asPointer (fakeOnRecord) },
            { "CSurf_OnStop", asPointer (fakeOnStop) },
            { "CSurf_GoStart", asPointer (fakeGoStart) },
            { "SetEditCurPos", asPointer (fakeSetEditCurPos) },
        };
        return functions;
    }

    // Stand-ins for the track and take objects REAPER hands out.
    inline char fakeTrack, fakeTake;

    //==============================================================================
    // What a REAPER host offers, reachable both ways in.
    struct FakeReaper
    {
        // Names in missing are left out, so lookUp returns nullptr for them; a name not in the
        // table is simply ignored.
        explicit FakeReaper (std::set<std::string> missing = {})
        {
            for (const auto& [name, function] : allFakeFunctions())
                if (missing.count (name) == 0)
                    functions[name] = function;
        }

        void* lookUp (const char* name)
        {
            // operator[] creates a zero count for a new name, so even failed lookups are counted.
            ++lookups[name];
            const auto it = functions.find (name);
            return it == functions.end() ? nullptr : it->second;
        }

        void* parent (juce::int64 kind)
        {
            parentKinds.push_back (kind);
            // Kind 1 gives the address of fakeTrack, 2 gives fakeTake, and any other kind gives
            // nullptr; every kind is logged first.
            return kind == 1 ? static_cast<void*> (&fakeTrack) : kind == 2 ? static_cast<void*> (&fakeTake) : nullptr;
        }

        // REAPER's VST2 host callback: vendor opcode 0xdeadbeef, index 0xdeadf00d looks up a
        // function by name, 0xdeadf00e a parent object by kind.
        ReaperBridge::HostCallback vst2Callback()
        {
            // The lambda captures this. The opcode and index are compared as unsigned 32-bit
            // values because the constants do not fit in a signed int32.
            return [this] (juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value, void* ptr, float) -> juce::pointer_sized_int
            {
                if (static_cast<juce::uint32> (opcode) != 0xdeadbeefu)
                    return 0;

                if (static_cast<juce::uint32> (index) == 0xdeadf00du)
                    return reinterpret_cast<juce::pointer_sized_int> (lookUp (static_cast<const char*> (ptr)));

                // Parent requests are answered only when ptr is null; value carries the kind.
                if (static_cast<juce::uint32> (index) == 0xdeadf00eu && ptr == nullptr)
                    return reinterpret_cast<juce::pointer_sized_int> (parent (value));

                // Any other index under this opcode yields 0, the same as an unknown opcode.
                return 0;
            };
        }

        std::map<std::string, void*> functions;
        // Requests per name, whichever path they came through.
        std::map<std::string, int> lookups;
        std::vector<juce::int64> parentKinds;
    };

    //==============================================================================
    // The interface identifier read from its registry form, independently of the SDK's macro:
    // on COM platforms the first three groups are stored little-endian.
    inline std::array<char, 16> iidFromGuidText (const char* text)
    {
        std::array<unsigned char, 16> bytes {};
        // Removing the dashes leaves 32 hex digits, and each pair becomes one byte in text order.
        const auto hex = juce::String (text).removeCharacters ("-");

        for (int i = 0; i < 16; ++i)
            bytes[static_cast<size_t> (i)] = static_cast<unsigned char> (hex.substring (i * 2, i * 2 + 2).getHexValue32());

       #if COM_COMPATIBLE
        // Reverses the first four-byte group and each of the next two two-byte groups, so text
        // bytes AA BB CC DD are stored as DD CC BB AA. The last eight bytes keep their text order.
        std::swap (bytes[0], bytes[3]);
        std::swap (bytes[1], bytes[2]);
        std::swap (bytes[4], bytes[5]);
        std::swap (bytes[6], bytes[7]);
       #endif

        std::array<char, 16> iid {};
        std::memcpy (iid.data(), bytes.data(), 16);
        return iid;
    }

    // Built once at static initialisation and compared byte for byte in
    // FakeHostContext::queryInterface.
    inline const auto expectedReaperIid = iidFromGuidText ("79655E36-77EE-4267-A573-FEF74912C27C");

    class FakeReaperHostApplication : public IReaperHostApplication
    {
    public:
        explicit FakeReaperHostApplication (FakeReaper& r) : reaper (r) {}
        virtual ~FakeReaperHostApplication() = default;

        // Answers every query with no interface, so this object is reached only through
        // FakeHostContext.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // Nothing is deleted at zero; the public counter lets a test check that each addRef from
        // queryInterface was balanced by a release.
        Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32> (++references); }
        Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32> (--references); }

        // Goes through lookUp, so VST3 requests add to the same counts and honour the same missing
        // names as VST2 ones.
        void* PLUGIN_API getReaperApi (Steinberg::CStringA name) override { return reaper.lookUp (name); }
        void* PLUGIN_API getReaperParent (Steinberg::uint32 kind) override { return reaper.parent (kind); }

        int references = 0;

    private:
        FakeReaper& reaper;
    };

    // A VST3 host context; it offers REAPER's interface only when it has one.
    class FakeHostContext : public Steinberg::FUnknown
    {
    public:
        // A null host models a VST3 host that has no REAPER interface.
        explicit FakeHostContext (FakeReaperHostApplication* h) : host (h) {}
        virtual ~FakeHostContext() = default;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** obj) override
        {
            // Every query is counted, including those that fail.
            ++queries;

            if (host != nullptr && std::memcmp (asked, expectedReaperIid.data(), 16) == 0)
            {
                // The returned interface carries a reference, which the caller's release balances.
                host->addRef();
                *obj = host;
                return Steinberg::kResultOk;
            }

            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // Fixed counts; the test owns this object's lifetime.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        int queries = 0;

    private:
        FakeReaperHostApplication* host;
    };
}
