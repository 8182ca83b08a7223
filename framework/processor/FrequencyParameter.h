#pragma once

#include "framework/processor/LogParameter.h"

// A frequency on a logarithmic scale: whole Hz up to 2500 Hz, 0.1 kHz steps above, in the
// text as in the value the engine receives. Stored texts are always whole Hz.
class FrequencyParameter : public LogParameter
{
public:
    FrequencyParameter (const juce::String& key, const juce::String& name,
                        double minimum, double maximum, double defaultValue, const juce::String& options);

    double dspValueOf (double x) const override;
    juce::String getText (double x) const override;
    juce::String getTextWithUnit (double x) const override;

    // A number (comma or point), times 1000 when the text holds a "k"; then the end texts.
    bool parseText (const juce::String& text, double& result) const override;

    // As parseText, and a bare number too small for the range is taken as kHz when that fits.
    bool parseTextLenient (const juce::String& text, double& result) const override;

    // display true gives the kHz number above 2500 Hz, false the whole Hz of the rounded value.
    virtual juce::String getFrequencyText (double x, bool display) const;

    static constexpr double kiloHertzThreshold = 2500.0;

private:
    bool parseFrequency (const juce::String& text, double& result, bool lenient) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyParameter)
};
