#pragma once

#include "product/dsp/WqxHalcyraAudioProcessor.h"

namespace product_test
{
    // Stands in for the product editor, so the analysers are fed as with an open editor.
    class StandInEditor  : public juce::AudioProcessorEditor
    {
    public:
        explicit StandInEditor (QuorvaneAudioProcessor& p) : juce::AudioProcessorEditor (p), presence (p) {}
        void paint (juce::Graphics&) override {}

    private:
        QuorvaneAudioProcessor::EditorPresence presence;
    };

    // The product processor with the stand-in's factory, as the plug-in entry gives the editor's.
    class ProcessorWithEditor  : public WqxHalcyraAudioProcessor
    {
    public:
        ProcessorWithEditor()
            : WqxHalcyraAudioProcessor ([] (QuorvaneAudioProcessor& p) { return new StandInEditor (p); })
        {
        }
    };
}
