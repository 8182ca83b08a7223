#pragma once

#include "formats/aax/AaxInterface.h"

#include <map>
#include <memory>
#include <vector>

// The AAX side of one plug-in instance's parameters: registers the processor's parameters with
// the host and keeps their attributes as registered for the instance's whole life.
//
// Old step mode (aaxForceOldStepMode, as it stood at registration) registers every parameter as
// continuous, as early AAX versions of the plug-in did, so their automation still plays. Every
// host display refresh that says the parameter information changed applies the same rules again.
class AaxEffectParameters  : private juce::AudioProcessorListener
{
public:
    // The id of the bypass parameter, whichever parameter it is.
    static const juce::String bypassParameterId;

    // Lives no longer than the processor, whose refreshes it listens to.
    explicit AaxEffectParameters (juce::AudioProcessor& processor);
    ~AaxEffectParameters() override;

    // Once, when the host initialises the instance: every parameter but the meters goes to the
    // parameter manager, the bypass also as the bypass packet. A processor without a bypass
    // parameter gets one of ours, "Master Bypass".
    void registerAaxParameters();

    aax::ParameterManager& getParameterManager() noexcept               { return parameterManager; }
    const aax::PacketDispatcher& getPacketDispatcher() const noexcept   { return packetDispatcher; }

    // The processor's parameter behind a host id, meters included; null for an unknown id.
    juce::AudioProcessorParameter* getParameterForId (const juce::String& id) const;

    // The meters, in the processor's order, which the host reads as the plug-in's meters.
    const std::vector<juce::AudioProcessorParameter*>& getMeters() const noexcept   { return meters; }

    // The record the host gets for a parameter under this id.
    static aax::Parameter describeParameter (const juce::AudioProcessorParameter& parameter,
                                             const juce::String& id, bool forceContinuous);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    void syncParameterAttributes();

    juce::AudioProcessor& processor;
    aax::ParameterManager parameterManager;
    aax::PacketDispatcher packetDispatcher;
    std::unique_ptr<juce::AudioParameterBool> ownedBypass;

    // Filled by registerAaxParameters.
    bool forceContinuous = false;
    std::map<juce::uint32, juce::AudioProcessorParameter*> parametersByIdHash;
    std::vector<juce::AudioProcessorParameter*> meters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AaxEffectParameters)
};

// The hash under which a host parameter id is looked up: h = 31 h + byte over its UTF-8 bytes,
// in 32 bits.
juce::uint32 aaxParameterIdHash (const juce::String& id) noexcept;

// Whether a parameter category is a meter's (0x2xxxx); its low half is the meter type.
constexpr bool isAaxMeterCategory (int category) noexcept      { return (category >> 16) == 2; }

// Whether the host reads a parameter as a meter rather than as a parameter.
inline bool isAaxMeter (const juce::AudioProcessorParameter& parameter)
{
    return isAaxMeterCategory (static_cast<int> (parameter.getCategory()));
}
