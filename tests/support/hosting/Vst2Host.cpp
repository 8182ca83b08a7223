/*
 * Hosts VST 2 plug-ins for tests: Vst2Module opens a shared library and finds its entry point,
 * createPlugin runs it with a static host callback and registers the returned effect, and
 * Vst2Plugin forwards calls to the effect while recording and answering each call the plug-in
 * makes back. The callback finds its Vst2Plugin through a registry keyed by effect. Recorded
 * calls, sample rate, block size and time block share callLock, as the plug-in may call back from
 * its own threads.
 */
#include "support/hosting/Vst2Host.h"

#include <cstring>
#include <dlfcn.h>
#include <map>

namespace testing_support
{
    namespace
    {
        // The host callback has no user pointer: calls are routed by effect, and those made
        // while VSTPluginMain runs (before the effect is known) go to the plug-in being created.
        std::mutex registryLock;
        // Entries are added by createPlugin once the effect is valid and erased when the
        // Vst2Plugin is destroyed.
        std::map<const Vst2::AEffect*, Vst2Plugin*> registry;
        // Non-null only while createPlugin is inside the entry point call.
        Vst2Plugin* pluginBeingCreated = nullptr;
    }

    SpeakerArrangementBlock::SpeakerArrangementBlock (int type, const std::vector<int>& speakerTypes)
    {
        // Exactly the header plus one properties record per speaker: stereo takes 8 + 2 × 112 =
        // 232 bytes, zero-filled by the value-initialising new.
        const auto size = vst2::speakerArrangementHeaderSize + speakerTypes.size() * vst2::speakerPropertiesSize;
        storage.reset (new unsigned char[size]());
        arrangement = reinterpret_cast<Vst2::VstSpeakerArrangement*> (storage.get());
        arrangement->type = type;
        arrangement->numChannels = (int) speakerTypes.size();

        for (std::size_t i = 0; i < speakerTypes.size(); ++i)
            arrangement->speakers[i].type = speakerTypes[i];
    }

    //==============================================================================
    // The host side calls the dispatcher through the interface's function type, whose pointer-
    // sized integer is long; JUCE's wrapper defines its dispatcher with long long. Both are the
    // same 64-bit integer in the same register, but UndefinedBehaviorSanitizer's function check
    // tells the two C++ types apart.
   #if defined (__clang__)
    #define VELUNOR_CALLS_THROUGH_INTERFACE_TYPE __attribute__ ((no_sanitize ("function")))
   #else
    #define VELUNOR_CALLS_THROUGH_INTERFACE_TYPE
   #endif

    Vst2Plugin::~Vst2Plugin()
    {
        // effClose goes only to an effect that was created, and the registry entry is erased after
        // it, so calls made while closing still reach this object.
        if (aeffect != nullptr)
            dispatch (vst2::effClose);

        const std::lock_guard<std::mutex> lock (registryLock);
        registry.erase (aeffect);
    }

    VELUNOR_CALLS_THROUGH_INTERFACE_TYPE
    std::intptr_t Vst2Plugin::dispatch (int opcode, int index, std::intptr_t value, void* ptr, float opt)
    {
        return aeffect->dispatcher (aeffect, opcode, index, value, ptr, opt);
    }

    std::string Vst2Plugin::dispatchForText (int opcode, int index)
    {
        char text[256] = {};
        dispatch (opcode, index, 0, text);
        // The last byte is forced to zero so the string ends inside the buffer even if the plug-in
        // fills all 256 bytes.
        text[sizeof (text) - 1] = 0;
        return text;
    }

    float Vst2Plugin::getParameter (int index)
    {
        return aeffect->getParameter (aeffect, index);
    }

    void Vst2Plugin::setParameter (int index, float value)
    {
        aeffect->setParameter (aeffect, index, value);
    }

    void Vst2Plugin::prepare (double newSampleRate, int newBlockSize)
    {
        {
            const std::lock_guard<std::mutex> lock (callLock);
            // Stored before the plug-in is told, so an audioMasterGetSampleRate asked during
            // effSetSampleRate already gets the new rate.
            sampleRate = newSampleRate;
            blockSize = newBlockSize;
        }

        dispatch (vst2::effSetSampleRate, 0, 0, nullptr, (float) newSampleRate);
        dispatch (vst2::effSetBlockSize, 0, newBlockSize);
        dispatch (vst2::effMainsChanged, 0, 1);
    }

    void Vst2Plugin::suspend()
    {
        dispatch (vst2::effMainsChanged, 0, 0);
    }

    void Vst2Plugin::processReplacing (float** inputs, float** outputs, int numSamples)
    {
        aeffect->processReplacing (aeffect, inputs, outputs, numSamples);
    }

    std::vector<unsigned char> Vst2Plugin::getChunk()
    {
        void* data = nullptr;
        // The plug-in keeps the chunk memory and only hands out a pointer to it, so the bytes are
        // copied out; a null pointer or a size of zero or less gives an empty vector.
        const auto size = dispatch (vst2::effGetChunk, 0, 0, &data);

        if (data == nullptr || size <= 0)
            return {};

        const auto* bytes = static_cast<const unsigned char*> (data);
        return { bytes, bytes + size };
    }

    void Vst2Plugin::setChunk (const std::vector<unsigned char>& chunk)
    {
        // The dispatcher takes a non-const pointer, so the plug-in gets a copy rather than the
        // caller's const data.
        auto copy = chunk;
        dispatch (vst2::effSetChunk, 0, (std::intptr_t) copy.size(), copy.data());
    }

    void Vst2Plugin::setTimeInfo (const Vst2::VstTimeInfo& info)
    {
        static_assert (sizeof (Vst2::VstTimeInfo) == vst2::timeInfoSize);

        std::unique_ptr<unsigned char[]> block (new unsigned char[vst2::timeInfoSize]);
        std::memcpy (block.get(), &info, vst2::timeInfoSize);

        const std::lock_guard<std::mutex> lock (callLock);
        // Assigning frees the previous block, so a pointer the plug-in got earlier from
        // audioMasterGetTime is no longer valid.
        timeInfo = std::move (block);
    }

    std::vector<Vst2Plugin::HostCall> Vst2Plugin::getHostCalls() const
    {
        const std::lock_guard<std::mutex> lock (callLock);
        return calls;
    }

    void Vst2Plugin::clearHostCalls()
    {
        const std::lock_guard<std::mutex> lock (callLock);
        calls.clear();
    }

    bool Vst2Plugin::waitForHostCall (int opcode, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock (callLock);

        // Calls recorded before the wait also count, until clearHostCalls; the predicate form sits
        // through spurious wake-ups.
        return callArrived.wait_for (lock, timeout, [this, opcode]
        {
            for (const auto& call : calls)
                if (call.opcode == opcode)
                    return true;

            return false;
        });
    }

    std::intptr_t Vst2Plugin::answerHost (int opcode, int index, std::intptr_t value, void* ptr, float opt)
    {
        {
            const std::lock_guard<std::mutex> lock (callLock);
            calls.push_back ({ opcode, index, value, opt });
            callArrived.notify_all();
        }

        // callLock is released before the test's answer runs, so that answer may call getHostCalls
        // or clearHostCalls without locking it twice.
        if (testAnswer)
            if (const auto answer = testAnswer (opcode, index, value, ptr, opt))
                return *answer;

        const std::lock_guard<std::mutex> lock (callLock);

        switch (opcode)
        {
            case vst2::audioMasterVersion:          return 2400;
            // The rate is truncated to an integer, so 44100.0 answers 44100; with no time block
            // set, the null pointer answers 0.
            case vst2::audioMasterGetSampleRate:    return (std::intptr_t) sampleRate;
            case vst2::audioMasterGetBlockSize:     return blockSize;
            case vst2::audioMasterGetTime:          return (std::intptr_t) timeInfo.get();
            default:                                return 0;
        }
    }

    Vst2::VstIntPtr Vst2Plugin::hostCallback (Vst2::AEffect* effect, int opcode, int index,
                                              Vst2::VstIntPtr value, void* ptr, float opt)
    {
        Vst2Plugin* plugin = nullptr;

        {
            const std::lock_guard<std::mutex> lock (registryLock);
            const auto found = registry.find (effect);
            plugin = found != registry.end() ? found->second : pluginBeingCreated;
        }

        if (plugin == nullptr)
            return opcode == vst2::audioMasterVersion ? 2400 : 0;

        return (Vst2::VstIntPtr) plugin->answerHost (opcode, index, value, ptr, opt);
    }

    //==============================================================================
    Vst2Module::Vst2Module (const std::string& path)
    {
        // RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL keeps
        // the module's symbols out of later lookups by other modules.
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            const auto* message = dlerror();
            error = message != nullptr ? message : "dlopen failed";
            return;
        }

        entryPoint = reinterpret_cast<EntryPoint> (dlsym (handle, "VSTPluginMain"));

        if (entryPoint == nullptr)
            error = "the module has no VSTPluginMain";
    }

    Vst2Module::~Vst2Module()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    std::unique_ptr<Vst2Plugin> Vst2Module::createPlugin (Vst2HostAnswer answer)
    {
        if (entryPoint == nullptr)
            return {};

        std::unique_ptr<Vst2Plugin> plugin (new Vst2Plugin());
        plugin->testAnswer = std::move (answer);

        // One creation at a time, so that early calls reach the right plug-in.
        static std::mutex creationLock;
        // Held across the entry point call, so a second creation cannot overwrite
        // pluginBeingCreated while the first is still calling back.
        const std::lock_guard<std::mutex> creation (creationLock);

        {
            const std::lock_guard<std::mutex> lock (registryLock);
            pluginBeingCreated = plugin.get();
        }

        auto* effect = entryPoint (&Vst2Plugin::hostCallback);

        {
            const std::lock_guard<std::mutex> lock (registryLock);
            pluginBeingCreated = nullptr;

            // On a null or invalid effect the new object is dropped with aeffect still null, so
            // its destructor sends no effClose.
            if (effect == nullptr || effect->magic != vst2::effectMagic)
                return {};

            registry[effect] = plugin.get();
        }

        plugin->aeffect = effect;
        // effOpen is sent after the effect is registered, so calls the plug-in makes while opening
        // reach this object through the registry.
        plugin->dispatch (vst2::effOpen);
        return plugin;
    }
}
