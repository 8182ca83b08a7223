/*
 * Adapts one entry of the processor's parameter manager to JUCE's host-facing parameter interface,
 * found again by index on every call. Values crossing to the host go through paramController's
 * toHostValue, and values coming back go through fromHostValue. Host writes then reach the
 * processor through owner.setParameterFromHost. The adapter the owner keeps as bypassParameter is
 * the exception: host writes only set owner.hostBypassed, and reads merge that flag with the
 * parameter's own value.
 */
#include "framework/processor/QuorvaneAudioProcessor.h"

using Adapter = QuorvaneAudioProcessor::QuorvaneAudioProcessorParameter;

Adapter::QuorvaneAudioProcessorParameter (QuorvaneAudioProcessor& ownerProcessor, int parameterIndexInList)
    : owner (ownerProcessor), index (parameterIndexInList)
{
}

Parameter& Adapter::parameter() const noexcept
{
    // Resolved on each call rather than kept, so the adapter holds no reference into the manager's
    // list.
    return owner.paramController.getManager().getParameterOrInvalid (index);
}

bool Adapter::isBypassAdapter() const noexcept
{
    // Identity test against the owner's pointer, not a flag on the parameter, so only that one
    // adapter takes the bypass path.
    return owner.bypassParameter == this;
}

float Adapter::getValue() const
{
    const float normalised = parameter().getNormalisedValue();

    // The host's bypass is on while the host set it or the bypass parameter itself is on.
    if (isBypassAdapter())
        return owner.hostBypassed.load() || normalised != 0.0f ? 1.0f : 0.0f;

    return owner.paramController.toHostValue (index, normalised);
}

void Adapter::setValue (float newValue)
{
    // Any nonzero host value counts as on, e.g. 0.4 sets hostBypassed; the bypass parameter itself
    // is left unchanged.
    if (isBypassAdapter())
        owner.hostBypassed = newValue != 0.0f;
    else
        owner.setParameterFromHost (index, owner.paramController.fromHostValue (index, newValue));
}

float Adapter::getDefaultValue() const
{
    const auto& p = parameter();
    // The default is held in the parameter's own units, so it is normalised first and then mapped
    // to the host range.
    return owner.paramController.toHostValue (index, p.valueToNormalised (p.getDefault()));
}

juce::String Adapter::getName (int) const
{
    return parameter().getName();
}

juce::String Adapter::getLabel() const
{
    return parameter().getUnit();
}

int Adapter::getNumSteps() const
{
    const int steps = parameter().getNumSteps();
    // Zero steps marks a continuous parameter, for which JUCE's default step count is reported.
    return steps != 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool Adapter::isDiscrete() const
{
    return parameter().getNumSteps() != 0;
}

bool Adapter::isBoolean() const
{
    return parameter().getNumSteps() == 2;
}

juce::String Adapter::getText (float value, int) const
{
    return parameter().getTextForNormalised (owner.paramController.fromHostValue (index, value));
}

float Adapter::getValueForText (const juce::String& text) const
{
    float normalised = 0.0f;

    // Text the controller cannot parse yields -1, outside the 0..1 host range.
    if (! owner.paramController.parseNormalisedText (index, text, normalised))
        return -1.0f;

    return owner.paramController.toHostValue (index, normalised);
}

bool Adapter::isOrientationInverted() const
{
    return (parameter().getFlags() & ParameterFlags::Inverted) != 0;
}

bool Adapter::isAutomatable() const
{
    return (parameter().getFlags() & ParameterFlags::NotAutomatable) == 0;
}

bool Adapter::isMetaParameter() const
{
    return (parameter().getFlags() & ParameterFlags::Meta) != 0;
}

juce::String Adapter::getCurrentValueAsText() const
{
    return parameter().getValueText();
}

juce::StringArray Adapter::getAllValueStrings() const
{
    const auto& p = parameter();
    juce::StringArray texts;

    // Continuous parameters give an empty list; discrete ones give one text per integer from
    // minimum to maximum inclusive, e.g. 0..2 gives three.
    if (p.getNumSteps() != 0)
        for (int i = p.getMinimumInt(); i <= p.getMaximumInt(); ++i)
            texts.add (p.getText (i));

    return texts;
}
