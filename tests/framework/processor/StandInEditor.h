#pragma once

#include "framework/processor/QuorvaneAudioProcessor.h"

namespace processor_test
{
    // Stands in for a product editor: present to its processor while it exists, as an open
    // editor is, so the analysers are fed and the processor knows an editor is there.
    class StandInEditor  : public juce::AudioProcessorEditor
    {
    public:
        explicit StandInEditor (QuorvaneAudioProcessor& p) : juce::AudioProcessorEditor (p), presence (p) {}
        void paint (juce::Graphics&) override {}

    private:
        QuorvaneAudioProcessor::EditorPresence presence;
    };
}
