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

    class ProcessorWithEditor  : public WqxHalcyraAudioProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override    { return new StandInEditor (*this); }
        bool hasEditor() const override                        { return true; }
    };
}
