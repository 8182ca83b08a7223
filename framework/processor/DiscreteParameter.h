#pragma once

#include "framework/processor/Parameter.h"

// An integer choice from minimum to maximum; the option texts name the choices in order.
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (const juce::String& key, const juce::String& name, const juce::String& unit,
                       int minimum, int maximum, int defaultValue, const juce::String& options, int flags);

    int getNumSteps() const override;
    double dspValueOf (double x) const override;
    juce::String getText (double x) const override;

    // A number at the start of the text (no decimal comma), the minimum or maximum text, and
    // then every choice name ignoring case: the last matching name wins, also over a number.
    bool parseText (const juce::String& text, double& result) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiscreteParameter)
};
