#pragma once

#include "framework/processor/Parameter.h"

// A level in dB, shown with one decimal; the engine receives it as a linear gain.
class DecibelParameter : public Parameter
{
public:
    DecibelParameter (const juce::String& key, const juce::String& name, const juce::String& unit,
                      double minimum, double maximum, double defaultValue, const juce::String& options);

    double dspValueOf (double x) const override;
    bool isLinear() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecibelParameter)
};
