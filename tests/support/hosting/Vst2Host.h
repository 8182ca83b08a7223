#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace testing_support
{
    // VST 2.4 opcode numbers and values, written out from the interface's documentation rather
    // than taken from the interface headers the modules are built with, so that a wrong value
    // there shows up as a failing test.
    namespace vst2
    {
        enum HostOpcode : int
        {
            audioMasterAutomate = 0,
            audioMasterVersion = 1,
            audioMasterGetTime = 7,
            audioMasterIOChanged = 13,
            audioMasterGetSampleRate = 16,
            audioMasterGetBlockSize = 17,
            audioMasterGetCurrentProcessLevel = 23,
            audioMasterUpdateDisplay = 42,
            audioMasterBeginEdit = 43,
            audioMasterEndEdit = 44
        };

        enum PluginOpcode : int
        {
            effOpen = 0,
            effClose = 1,
            effSetProgram = 2,
            effGetProgram = 3,
            effSetProgramName = 4,
            effGetProgramName = 5,
            effGetParamLabel = 6,
            effGetParamDisplay = 7,
            effGetParamName = 8,
            effSetSampleRate = 10,
            effSetBlockSize = 11,
            effMainsChanged = 12,
            effEditGetRect = 13,
            effEditOpen = 14,
            effEditClose = 15,
            effEditIdle = 19,
            effGetChunk = 23,
            effSetChunk = 24,
            effCanBeAutomated = 26,
            effString2Parameter = 27,
            effGetProgramNameIndexed = 29,
            effGetInputProperties = 33,
            effGetOutputProperties = 34,
            effGetPlugCategory = 35,
            effSetSpeakerArrangement = 42,
            effSetBypass = 44,
            effGetEffectName = 45,
            effGetVendorString = 47,
            effGetProductString = 48,
            effGetVendorVersion = 49,
            effVendorSpecific = 50,
            effCanDo = 51,
            effGetTailSize = 52,
            effGetVstVersion = 58,
            effGetSpeakerArrangement = 69
        };

        constexpr int effectMagic = 0x56737450;     // 'VstP'
        constexpr int flagHasEditor = 1 << 0;
        constexpr int flagCanReplacing = 1 << 4;
        constexpr int flagProgramChunks = 1 << 5;

        constexpr int speakerArrangementMono = 0;
        constexpr int speakerArrangementStereo = 1;
        constexpr int speakerArrangement51 = 15;
        constexpr int speakerL = 1;
        constexpr int speakerR = 2;
        constexpr int speakerC = 3;

        constexpr int pinIsActive = 1 << 0;
        constexpr int pinIsStereo = 1 << 1;
        constexpr int pinUseSpeaker = 1 << 2;

        constexpr int timeTempoValid = 1 << 10;
        constexpr int timeSmpteValid = 1 << 14;
        constexpr int smpte25fps = 1;
        constexpr int smpte2997dfps = 4;
        constexpr int smpte239fps = 10;
        constexpr int smpte60fps = 13;

        // Sizes of the blocks a VST 2.4 host hands over.
        constexpr std::size_t speakerPropertiesSize = 112;
        constexpr std::size_t speakerArrangementHeaderSize = 8;
        constexpr std::size_t timeInfoSize = 88;
    }

    // A speaker arrangement in a heap block of exactly the size its channels need, so that a
    // module reading or writing past them trips AddressSanitizer.
    class SpeakerArrangementBlock
    {
    public:
        SpeakerArrangementBlock (int type, const std::vector<int>& speakerTypes);

        Vst2::VstSpeakerArrangement* get() const noexcept  { return arrangement; }

    private:
        std::unique_ptr<unsigned char[]> storage;
        Vst2::VstSpeakerArrangement* arrangement = nullptr;
    };

    class Vst2Module;

    // A test's own answers to host calls, asked before the harness's: an answer, or nothing to
    // leave the call to the harness.
    using Vst2HostAnswer = std::function<std::optional<std::intptr_t> (int opcode, int index, std::intptr_t value,
                                                                       void* ptr, float opt)>;

    // One plug-in instance created through a module's VSTPluginMain, with the host callback
    // of this harness: it records every call and answers the version, the sample rate, the
    // block size and the transport (when one is set).
    class Vst2Plugin
    {
    public:
        struct HostCall
        {
            int opcode;
            int index;
            std::intptr_t value;
            float opt;
        };

        ~Vst2Plugin();

        Vst2Plugin (const Vst2Plugin&) = delete;
        Vst2Plugin& operator= (const Vst2Plugin&) = delete;

        Vst2::AEffect& effect() const noexcept  { return *aeffect; }

        std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0,
                                void* ptr = nullptr, float opt = 0.0f);

        // Dispatches an opcode that writes a text into ptr, and returns that text.
        std::string dispatchForText (int opcode, int index = 0);

        float getParameter (int index);
        void setParameter (int index, float value);

        // Sample rate, block size, then resume.
        void prepare (double sampleRate, int blockSize);
        void suspend();
        void processReplacing (float** inputs, float** outputs, int numSamples);

        std::vector<unsigned char> getChunk();
        void setChunk (const std::vector<unsigned char>& chunk);

        // What the host answers to audioMasterGetTime: nothing, or a block of exactly the size
        // a host hands over. Set it between processing calls.
        void setTimeInfo (const Vst2::VstTimeInfo& info);

        std::vector<HostCall> getHostCalls() const;
        void clearHostCalls();

        // Waits until the module has called the host with the opcode (from any of its threads);
        // true when it came.
        bool waitForHostCall (int opcode, std::chrono::milliseconds timeout);

    private:
        friend class Vst2Module;
        Vst2Plugin() = default;

        std::intptr_t answerHost (int opcode, int index, std::intptr_t value, void* ptr, float opt);
        static Vst2::VstIntPtr hostCallback (Vst2::AEffect*, int opcode, int index,
                                             Vst2::VstIntPtr value, void* ptr, float opt);

        Vst2::AEffect* aeffect = nullptr;
        Vst2HostAnswer testAnswer;
        double sampleRate = 44100.0;
        int blockSize = 512;
        std::unique_ptr<unsigned char[]> timeInfo;

        mutable std::mutex callLock;
        std::condition_variable callArrived;
        std::vector<HostCall> calls;
    };

    // A VST 2 module opened with dlopen, as a host opens it.
    class Vst2Module
    {
    public:
        explicit Vst2Module (const std::string& path);
        ~Vst2Module();

        Vst2Module (const Vst2Module&) = delete;
        Vst2Module& operator= (const Vst2Module&) = delete;

        bool isLoaded() const noexcept                  { return entryPoint != nullptr; }
        const std::string& getError() const noexcept    { return error; }

        // Calls VSTPluginMain with the harness's host callback and opens the effect; null when
        // the module returns no valid effect. The calls made during creation are recorded too.
        std::unique_ptr<Vst2Plugin> createPlugin (Vst2HostAnswer answer = {});

    private:
        using EntryPoint = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

        void* handle = nullptr;
        EntryPoint entryPoint = nullptr;
        std::string error;
    };
}
