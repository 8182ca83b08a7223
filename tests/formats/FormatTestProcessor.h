#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// A small gain plug-in for testing the plug-in modules as hosts see them: three parameters, a
// latency that follows a parameter (the output is the input delayed by that latency, times the
// gain), a tail, a renamable program, and its state as the framework's binary XML.
class FormatTestProcessor  : public juce::AudioProcessor,
                             private juce::AudioProcessorParameter::Listener
{
public:
    // The latency choices "None", "Short" and "Long", in samples.
    static constexpr std::array<int, 3> latencies { 0, 64, 256 };
    static constexpr double tailSeconds = 0.5;

    FormatTestProcessor();
    ~FormatTestProcessor() override;

    const juce::String getName() const override                     { return JucePlugin_Name; }
    bool acceptsMidi() const override                               { return false; }
    bool producesMidi() const override                              { return false; }
    double getTailLengthSeconds() const override                    { return tailSeconds; }
    bool hasEditor() const override                                 { return false; }
    juce::AudioProcessorEditor* createEditor() override             { return nullptr; }

    int getNumPrograms() override                                   { return 1; }
    int getCurrentProgram() override                                { return 0; }
    void setCurrentProgram (int) override                           {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String& newName) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterChoice* latency = nullptr;
    juce::AudioParameterBool* bypass = nullptr;

    juce::CriticalSection programNameLock;
    juce::String programName { "Default" };

    std::atomic<int> latencySamples { 0 };
    std::atomic<int> lastHostFrameRateMilli { 0 };

    // One ring per channel, long enough for the longest latency.
    static constexpr int ringSize = 512;
    std::vector<std::array<float, ringSize>> rings;
    int ringPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormatTestProcessor)
};
