/*
 * Implements the test gain plug-in: a per-channel ring buffer delays audio by the chosen latency
 * and scales it by the gain, and the state is saved as binary XML. The latency parameter's
 * listener stores the sample count in an atomic, which processBlock reads once per block, and also
 * reports it to the host. prepareToPlay sizes the rings; until it runs, processBlock leaves
 * buffers untouched.
 */
#include "FormatTestProcessor.h"

#include <cmath>

FormatTestProcessor::FormatTestProcessor()
    : AudioProcessor (BusesProperties().withInput  ("Input",  juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // addParameter gives the processor ownership, so gain, latency and bypass are non-owning
    // pointers. Their order sets the host indices 0, 1 and 2.
    addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain",
                                                        juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
                                                        juce::AudioParameterFloatAttributes().withLabel ("dB")));
    addParameter (latency = new juce::AudioParameterChoice (juce::ParameterID { "latency", 1 }, "Latency",
                                                            juce::StringArray { "None", "Short", "Long" }, 0));
    addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID { "bypass", 1 }, "Bypass", false));

    latency->addListener (this);
}

FormatTestProcessor::~FormatTestProcessor()
{
    latency->removeListener (this);
}

const juce::String FormatTestProcessor::getProgramName (int)
{
    const juce::ScopedLock sl (programNameLock);
    return programName;
}

void FormatTestProcessor::changeProgramName (int, const juce::String& newName)
{
    {
        const juce::ScopedLock sl (programNameLock);
        programName = newName;
    }

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

bool FormatTestProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    return in == layouts.getMainOutputChannelSet()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void FormatTestProcessor::prepareToPlay (double, int)
{
    // {} zero-fills each ring, so the first delay-many output samples are silence.
    rings.assign ((size_t) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()), {});
    ringPosition = 0;
}

void FormatTestProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto frameRate = position->getFrameRate())
                lastHostFrameRateMilli = juce::roundToInt (frameRate->getEffectiveRate() * 1000.0);

    const auto delay = latencySamples.load();
    // Bypass means unity gain, but the delay still applies, so the reported latency stays true.
    const auto factor = bypass->get() ? 1.0f : juce::Decibels::decibelsToGain (gain->get(), -1000.0f);
    // Channels beyond the ring count pass through unchanged.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) rings.size());
    auto position = ringPosition;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& ring = rings[(size_t) channel];
        auto* samples = buffer.getWritePointer (channel);
        position = ringPosition;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Writing before reading makes a delay of 0 return the sample just written. With delay
            // 64 at position 10, the read index is (10 - 64 + 512) % 512 = 458. Adding ringSize
            // keeps the sum non-negative.
            ring[(size_t) position] = samples[i];
            samples[i] = factor * ring[(size_t) ((position - delay + ringSize) % ringSize)];
            position = (position + 1) % ringSize;
        }
    }

    ringPosition = position;
}

void FormatTestProcessor::parameterValueChanged (int, float)
{
    // The choice index maps into latencies: "Short", at index 1, gives 64 samples.
    const auto samples = latencies[(size_t) latency->getIndex()];
    latencySamples = samples;
    setLatencySamples (samples);
}

void FormatTestProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("FormatTest");
    state.setAttribute ("gain", (double) gain->get());
    state.setAttribute ("latency", latency->getIndex());
    state.setAttribute ("bypass", bypass->get() ? 1 : 0);
    state.setAttribute ("programName", getProgramName (0));

    // Written only once a host has supplied a rate, converted back to frames per second: 29970
    // becomes 29.97. setStateInformation never reads it.
    if (const auto frameRate = lastHostFrameRateMilli.load(); frameRate != 0)
        state.setAttribute ("hostFrameRate", frameRate / 1000.0);

    copyXmlToBinary (state, destData);
}

void FormatTestProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = getXmlFromBinary (data, sizeInBytes);

    if (state == nullptr || ! state->hasTagName ("FormatTest"))
        return;

    // Missing attributes fall back to 0 dB, "None", not bypassed and "Default". convertTo0to1 maps
    // dB to the host range, e.g. 12 dB to 0.75. The latency change reaches parameterValueChanged
    // through the listener.
    gain->setValueNotifyingHost (gain->convertTo0to1 ((float) state->getDoubleAttribute ("gain")));
    latency->setValueNotifyingHost (latency->convertTo0to1 ((float) state->getIntAttribute ("latency")));
    bypass->setValueNotifyingHost (state->getIntAttribute ("bypass") != 0 ? 1.0f : 0.0f);

    {
        const juce::ScopedLock sl (programNameLock);
        programName = state->getStringAttribute ("programName", "Default");
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FormatTestProcessor();
}
