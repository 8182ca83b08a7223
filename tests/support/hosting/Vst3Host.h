#pragma once

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support
{
    // What a VST 3 module's factory declares about one of its classes.
    struct Vst3ClassInfo
    {
        std::array<std::uint8_t, 16> classId {};
        std::string category, name, subCategories, vendor, version;
    };

    // The VST 2 compatible class identifier, as documented for VST 3 plug-ins that replace a
    // VST 2 one: the letters "VST" ("VSE" for the edit controller), the VST 2 unique identifier
    // in big-endian order, then the first nine characters of the plug-in name in lower case,
    // padded with zeros; read as 16 bytes in that order (Linux and macOS).
    std::array<std::uint8_t, 16> vst2CompatibleClassId (bool controller, std::uint32_t uniqueId, const std::string& name);

    // Reads the class list straight from a VST 3 bundle's factory, as a host scanning for
    // plug-ins does (module entry, factory, module exit). Empty, with an error, on failure.
    std::vector<Vst3ClassInfo> readVst3Classes (const juce::File& bundle, juce::String& error);

    // Loads VST 3 bundles through JUCE's own hosting (VST3PluginFormat), as a host would.
    class Vst3Host
    {
    public:
        Vst3Host();

        juce::OwnedArray<juce::PluginDescription> describe (const juce::File& bundle);

        // The first plug-in of the bundle, prepared to play; null, with an error, on failure.
        std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                         int blockSize, juce::String& error);

    private:
        juce::VST3PluginFormat format;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3Host)
    };

    // Closes an editor window made by a loaded instance (createEditorIfNeeded). On X11, JUCE 7.0.5's
    // embedding of the plug-in's window answers each configure event of that window with a posted
    // message that holds a plain pointer to the embedding; a window deleted while such a message
    // waits leaves it to run on freed memory, and the host crashes. So the embedding lets go of the
    // plug-in's window first, which ends those events, and the messages already posted run while
    // the window still exists. Runs the message loop.
    void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor);

    // The plug-in component's own state stream (getState/setState of its IComponent), without the
    // host-side wrapping that AudioPluginInstance::getStateInformation adds.
    juce::MemoryBlock getComponentState (juce::AudioPluginInstance& instance);
    bool setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);
}
