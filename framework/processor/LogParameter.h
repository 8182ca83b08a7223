#pragma once

#include "framework/processor/Parameter.h"

// A continuous value on a logarithmic scale; the range must be positive. A range that is not
// (a minimum of 0 or below, or an empty range) falls back to the linear mapping.
class LogParameter : public Parameter
{
public:
    LogParameter (const juce::String& key, const juce::String& name, const juce::String& unit,
                  double minimum, double maximum, double defaultValue, int precision,
                  const juce::String& options);

    void setLimits (double minimum, double maximum) override;
    double normalisedToValue (float normalised) const override;
    float valueToNormalised (double x) const override;
    bool isLinear() const override;

protected:
    // True when the logarithms of the range bound a usable scale.
    bool hasLogRange() const noexcept;

    std::atomic<double> logMinimum { 0.0 }, logMaximum { 0.0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogParameter)
};
