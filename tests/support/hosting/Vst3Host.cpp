/*
 * Loads VST 3 bundles for tests in two ways: directly through dlopen and the module's exported
 * entry points to read its factory's class list, and through JUCE's VST3PluginFormat to describe
 * and instantiate plug-ins. A scoped module wrapper pairs ModuleEntry with ModuleExit and dlclose,
 * so any factory taken from it must be released before the wrapper is destroyed. The state helpers
 * reach the plug-in's IComponent through JUCE's extensions visitor and move bytes through an SDK
 * MemoryStream. closeEditor detaches X11 embeddings and drains posted messages before deleting the
 * editor.
 */
#include "support/hosting/Vst3Host.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <dlfcn.h>

// The SDK headers trigger these warnings, so they are suppressed only around these includes.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor",
                                     "-Wshadow",
                                     "-Wsign-conversion",
                                     "-Wzero-as-null-pointer-constant",
                                     "-Wextra-semi",
                                     "-Wpedantic")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>
#include <thread>

namespace testing_support
{
    namespace
    {
       #if defined (__x86_64__)
        // Subfolder of the bundle's Contents folder that holds the Linux binary for this CPU. On
        // an unlisted architecture the path will not exist, and dlopen fails with an error.
        constexpr const char* architectureFolder = "x86_64-linux";
       #elif defined (__aarch64__)
        constexpr const char* architectureFolder = "aarch64-linux";
       #else
        constexpr const char* architectureFolder = "unknown-linux";
       #endif

        // Returns null when the instance is not a VST 3 client, because only visitVST3Client sets
        // the pointer. No reference is added, so the pointer is valid only while the instance
        // lives.
        Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
        {
            struct Finder  : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override  { component = client.getIComponentPtr(); }
                Steinberg::Vst::IComponent* component = nullptr;
            };

            Finder finder;
            instance.getExtensions (finder);
            return finder.component;
        }

        // strnlen limits the read to the array size, so a field filled to its end without a
        // terminator yields at most capacity characters.
        std::string fixedText (const char* text, std::size_t capacity)
        {
            return { text, ::strnlen (text, capacity) };
        }

        // A module opened for the length of one scan, closed as a host closes it.
        class ScopedVst3Module
        {
        public:
            explicit ScopedVst3Module (const juce::File& bundle)
            {
                const auto binary = bundle.getChildFile ("Contents").getChildFile (architectureFolder)
                                          .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
                // RTLD_NOW resolves every symbol at load time, so unresolved ones fail here.
                // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
                handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

                if (handle == nullptr)
                {
                    error = dlerror();
                    return;
                }

                using ModuleEntry = bool (*) (void*);
                auto* entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry"));
                // entered gates both ModuleExit and factory creation, so a module whose entry
                // failed is never asked for a factory and is never exited.
                entered = entry != nullptr && entry (handle);

                if (! entered)
                    error = "ModuleEntry is missing or failed";
            }

            ~ScopedVst3Module()
            {
                // ModuleExit runs before dlclose, while the library's code is still mapped.
                if (entered)
                    if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                        exit();

                if (handle != nullptr)
                    dlclose (handle);
            }

            Steinberg::IPluginFactory* createFactory() const
            {
                using GetFactory = Steinberg::IPluginFactory* (*)();
                // Null when entry failed or the export is absent. The caller owns the returned
                // reference.
                auto* getFactory = entered ? reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")) : nullptr;
                return getFactory != nullptr ? getFactory() : nullptr;
            }

            juce::String error;

        private:
            void* handle = nullptr;
            bool entered = false;
        };
    }

    // Example: controller false, uniqueId 0x12345678 and name "Gain" give the bytes V S T, 12 34
    // 56 78, g a i n, then five zeros. Only A–Z are lowered, other bytes are copied unchanged, and
    // characters after the ninth are dropped.
    std::array<std::uint8_t, 16> vst2CompatibleClassId (bool controller, std::uint32_t uniqueId, const std::string& name)
    {
        std::array<std::uint8_t, 16> id {};
        id[0] = 'V';
        id[1] = 'S';
        id[2] = controller ? 'E' : 'T';

        for (int i = 0; i < 4; ++i)
            id[(size_t) (3 + i)] = (std::uint8_t) (uniqueId >> (24 - 8 * i));

        for (size_t i = 0; i < 9; ++i)
        {
            const auto c = i < name.size() ? (std::uint8_t) name[i] : 0;
            id[7 + i] = (c >= 'A' && c <= 'Z') ? (std::uint8_t) (c + ('a' - 'A')) : c;
        }

        return id;
    }

    std::vector<Vst3ClassInfo> readVst3Classes (const juce::File& bundle, juce::String& error)
    {
        ScopedVst3Module module (bundle);
        // Passing false adopts the reference that GetPluginFactory returned. Because factory is
        // declared after module, it is released before ModuleExit and dlclose run.
        Steinberg::IPtr<Steinberg::IPluginFactory> factory (module.createFactory(), false);

        if (factory == nullptr)
        {
            error = module.error.isNotEmpty() ? module.error : "the module has no factory";
            return {};
        }

        Steinberg::IPluginFactory2* factory2 = nullptr;

        // factory2 holds a reference from queryInterface that is released by hand below. On
        // failure it is reset to null, so the extended fields stay empty.
        if (factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)) != Steinberg::kResultOk)
            factory2 = nullptr;

        std::vector<Vst3ClassInfo> classes;

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Vst3ClassInfo result;
            Steinberg::PClassInfo info {};

            // Classes whose info cannot be read are skipped, so positions in the result can differ
            // from factory indices.
            if (factory->getClassInfo (i, &info) != Steinberg::kResultOk)
                continue;

            std::memcpy (result.classId.data(), info.cid, result.classId.size());
            result.category = fixedText (info.category, sizeof (info.category));
            result.name = fixedText (info.name, sizeof (info.name));

            Steinberg::PClassInfo2 info2 {};

            // subCategories, vendor and version are filled only when the factory offers
            // IPluginFactory2.
            if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
            {
                result.subCategories = fixedText (info2.subCategories, sizeof (info2.subCategories));
                result.vendor = fixedText (info2.vendor, sizeof (info2.vendor));
                result.version = fixedText (info2.version, sizeof (info2.version));
            }

            classes.push_back (result);
        }

        if (factory2 != nullptr)
            factory2->release();

        return classes;
    }

    //==============================================================================
    Vst3Host::Vst3Host() = default;

    juce::OwnedArray<juce::PluginDescription> Vst3Host::describe (const juce::File& bundle)
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        return descriptions;
    }

    std::unique_ptr<juce::AudioPluginInstance> Vst3Host::load (const juce::File& bundle, double sampleRate,
                                                               int blockSize, juce::String& error)
    {
        const auto descriptions = describe (bundle);

        if (descriptions.isEmpty())
        {
            error = "no plug-in found in " + bundle.getFullPathName();
            return {};
        }

        // Only the first description is instantiated, so other classes in the bundle are never
        // loaded. On failure, error is set by createInstanceFromDescription.
        auto instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

        // Prepared with the same rate and block size as the instance was created with, so callers
        // can process audio at once.
        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

    //==============================================================================
    juce::MemoryBlock getComponentState (juce::AudioPluginInstance& instance)
    {
        auto* component = componentOf (instance);

        if (component == nullptr)
            return {};

        // Passing false adopts the reference from new, so the stream is freed when this scope
        // ends.
        Steinberg::IPtr<Steinberg::MemoryStream> stream (new Steinberg::MemoryStream(), false);

        if (component->getState (stream) != Steinberg::kResultOk)
            return {};

        // The bytes are copied into the block before the stream is released. A failing getState
        // also gives an empty block.
        return { stream->getData(), (size_t) stream->getSize() };
    }

    bool setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        auto* component = componentOf (instance);

        if (component == nullptr)
            return false;

        Steinberg::IPtr<Steinberg::MemoryStream> stream (new Steinberg::MemoryStream(), false);
        Steinberg::int32 written = 0;
        stream->write (const_cast<void*> (state.getData()), (Steinberg::int32) state.getSize(), &written);
        // Rewinds the stream so that setState reads from the first written byte.
        stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);

        // False if the stream took fewer bytes than the state holds, or if the plug-in rejects the
        // state.
        return written == (Steinberg::int32) state.getSize()
            && component->setState (stream) == Steinberg::kResultOk;
    }

    void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
       #if JUCE_LINUX || JUCE_BSD
        if (editor != nullptr)
        {
            // Detaching each embedding stops configure events from the plug-in window. The drain
            // that follows runs messages already posted while that window still exists.
            for (auto* child : editor->getChildren())
                if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
                    embedding->removeClient();

            deliverPostedMessages();
        }
       #endif

        // On other platforms the editor is deleted without detaching or draining first.
        editor.reset();
    }
}
