/*
 * Converts a decibel value to the linear gain the engine receives, after passing it through
 * roundToPrecision, and reports the parameter as non-linear.
 */
#include "framework/processor/DecibelParameter.h"

#include "framework/processor/Decibels.h"

DecibelParameter::DecibelParameter (const juce::String& keyArg, const juce::String& nameArg, const juce::String& unitArg,
                                    double minimumArg, double maximumArg, double defaultArg,
                                    const juce::String& optionsArg)
    : Parameter (keyArg, nameArg, unitArg, minimumArg, maximumArg, defaultArg, 1, optionsArg,
                 ParameterFlags::Decibel)
{
    typeName = "DecibelParameter";
}

double DecibelParameter::dspValueOf (double x) const
{
    // For example, 6 dB becomes exp (6 × ln 10 × 0.05), about 1.995, and -6 dB gives about 0.501.
    return decibelsToGain (roundToPrecision (x));
}

bool DecibelParameter::isLinear() const
{
    return false;
}
