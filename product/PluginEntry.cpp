#include "product/dsp/WqxHalcyraAudioProcessor.h"

namespace
{
    // The product editor's factory, made here above both product layers so that the processor
    // knows its editor only through it. None until the product editor exists: the processor then
    // tells hosts it has no editor.
    QuorvaneAudioProcessor::EditorFactory productEditorFactory()
    {
        return {};
    }
}

// The plug-in modules' entry (declared by JUCE): the format wrappers call it for every instance
// a host makes, and own what it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new WqxHalcyraAudioProcessor (productEditorFactory());
}
