/*
 * Implements the switch parameter: a fixed 0..1 range with two steps, any requested limits
 * replaced by 0..1.
 */
#include "framework/processor/BooleanParameter.h"

BooleanParameter::BooleanParameter (const juce::String& keyArg, const juce::String& nameArg, const juce::String& unitArg,
                                    bool defaultArg, const juce::String& optionsArg, int flagsArg)
    : Parameter (keyArg, nameArg, unitArg, 0.0, 1.0, defaultArg ? 1.0 : 0.0, 0, optionsArg, flagsArg)
{
    typeName = "TimeParameter";
}

int BooleanParameter::getNumSteps() const
{
    return 2;
}

void BooleanParameter::setLimits (double, double)
{
    Parameter::setLimits (0.0, 1.0);
}

juce::String BooleanParameter::getText (double x) const
{
    // Below 0.5 reads as off, so 0.49 shows the first text and 0.5 the second.
    return x < 0.5 ? minimumText : maximumText;
}
