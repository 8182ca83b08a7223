#pragma once

#include "product/dsp/WqxHalcyraAudioProcessor.h"

namespace product_test
{
    // Stands in for the product editor, so the analysers are fed as with an open editor.
    class StandInEditor  : public juce::AudioProcessorEditor
    {
    public:
        explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
        void paint (juce::Graphics&) override {}
    };

    class ProcessorWithEditor  : public WqxHalcyraAudioProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override    { return new StandInEditor (*this); }
        bool hasEditor() const override                        { return true; }
    };
}
