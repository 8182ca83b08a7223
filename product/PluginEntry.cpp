#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"

namespace
{
    // JUCE's first contact with the window system (making its Desktop) may start a child process
    // to read the desktop's theme, and a fork makes every page of the host's process
    // copy-on-write for a moment: each audio thread in it then faults on every page it writes and
    // misses its deadline. So that contact is made when the plug-in loads, not when its editor
    // first opens while the host plays.
    void meetTheWindowSystem()
    {
       #if JUCE_LINUX || JUCE_BSD
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;

        // Once per module: each later instance finds the contact made.
        static const bool asked = juce::MessageManager::callAsync ([] { juce::Desktop::getInstance(); });
        juce::ignoreUnused (asked);
       #endif
    }

    // The product editor's factory, made here above both product layers so that the processor
    // knows its editor only through it.
    QuorvaneAudioProcessor::EditorFactory productEditorFactory()
    {
        return [] (QuorvaneAudioProcessor& p) -> juce::AudioProcessorEditor*
        {
            return new WqxHalcyraAudioProcessorEditor (static_cast<WqxHalcyraAudioProcessor&> (p));
        };
    }
}

// The plug-in modules' entry (declared by JUCE): the format wrappers call it for every instance
// a host makes, and own what it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    meetTheWindowSystem();
    return new WqxHalcyraAudioProcessor (productEditorFactory());
}
