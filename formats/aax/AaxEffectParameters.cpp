#include "formats/aax/AaxEffectParameters.h"

#include "framework/processor/ProcessWideState.h"

const juce::String AaxEffectParameters::bypassParameterId ("MasterBypassID");

juce::uint32 aaxParameterIdHash (const juce::String& id) noexcept
{
    juce::uint32 h = 0;

    for (auto* p = id.toRawUTF8(); *p != 0; ++p)
        h = 31u * h + juce::uint8 (*p);

    return h;
}

namespace
{
    // The framework's id of a parameter: its own id when it has one, else its index as text.
    // Saved automation is keyed by these, so they must never change for a parameter.
    juce::String frameworkParameterId (const juce::AudioProcessorParameter& parameter)
    {
        if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->paramID;

        return juce::String (parameter.getParameterIndex());
    }
}

//==============================================================================
AaxEffectParameters::AaxEffectParameters (juce::AudioProcessor& p)
    : processor (p)
{
    processor.addListener (this);
}

AaxEffectParameters::~AaxEffectParameters()
{
    processor.removeListener (this);
}

aax::Parameter AaxEffectParameters::describeParameter (const juce::AudioProcessorParameter& parameter,
                                                       const juce::String& id, bool forceContinuous)
{
    aax::Parameter record;
    record.id = id;
    record.name = parameter.getName (31);
    record.shortName = parameter.getName (4);
    record.normalisedDefault = parameter.getDefaultValue();
    record.automatable = parameter.isAutomatable();
    record.numSteps = juce::jlimit (0, aax::maxParameterSteps, parameter.getNumSteps());
    record.type = parameter.isDiscrete() && ! forceContinuous ? aax::ParameterType::discrete
                                                              : aax::ParameterType::continuous;
    record.orientation = parameter.isOrientationInverted() ? aax::invertedOrientation : aax::defaultOrientation;
    return record;
}

void AaxEffectParameters::registerAaxParameters()
{
    jassert (parametersByIdHash.empty());

    // The registration holds for the instance's life, whatever later instances read.
    forceContinuous = aaxForceOldStepMode.load();

    std::vector<juce::AudioProcessorParameter*> parameters (processor.getParameters().begin(),
                                                            processor.getParameters().end());
    auto* bypass = processor.getBypassParameter();

    if (bypass == nullptr)
    {
        ownedBypass = std::make_unique<juce::AudioParameterBool> (bypassParameterId, "Master Bypass", false);
        bypass = ownedBypass.get();
    }

    if (std::find (parameters.begin(), parameters.end(), bypass) == parameters.end())
        parameters.push_back (bypass);

    for (auto* parameter : parameters)
    {
        const bool isBypass = parameter == bypass;
        const auto id = isBypass ? bypassParameterId : frameworkParameterId (*parameter);
        const auto hash = aaxParameterIdHash (id);

        // A later parameter whose id (or its hash) is already taken is left out, so an id
        // always reaches the parameter the host has registered under it.
        if (parametersByIdHash.count (hash) != 0)
            continue;

        parametersByIdHash[hash] = parameter;

        // The meters are reported as the plug-in's meters, not as parameters.
        if (isAaxMeter (*parameter))
        {
            meters.push_back (parameter);
            continue;
        }

        parameterManager.addParameter (describeParameter (*parameter, id, forceContinuous));

        if (isBypass)
            packetDispatcher.registerPacket (id, aax::Field::bypass);
    }
}

juce::AudioProcessorParameter* AaxEffectParameters::getParameterForId (const juce::String& id) const
{
    const auto found = parametersByIdHash.find (aaxParameterIdHash (id));
    return found != parametersByIdHash.end() ? found->second : nullptr;
}

void AaxEffectParameters::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.parameterInfoChanged)
        syncParameterAttributes();
}

void AaxEffectParameters::syncParameterAttributes()
{
    // The same rules as the registration: a refresh never brings back the stepped type under
    // old step mode, nor more steps than the cap.
    for (auto& record : parameterManager.getParameters())
        if (auto* parameter = getParameterForId (record.id))
            record = describeParameter (*parameter, record.id, forceContinuous);
}
