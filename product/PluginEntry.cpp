#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"

namespace
{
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
    return new WqxHalcyraAudioProcessor (productEditorFactory());
}
