#pragma once

#include "framework/processor/Parameter.h"

// An on/off switch on 0..1; with two option texts the first names the off state and the
// second the on state.
class BooleanParameter : public Parameter
{
public:
    BooleanParameter (const juce::String& key, const juce::String& name, const juce::String& unit,
                      bool defaultValue, const juce::String& options, int flags);

    int getNumSteps() const override;

    // The range of a switch is always 0..1.
    void setLimits (double minimum, double maximum) override;

    juce::String getText (double x) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BooleanParameter)
};
