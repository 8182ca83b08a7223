#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One stored set of parameter values: a preset of the bank, an entry of the reference bank or
// one of the A/B states. Values are plain values (Parameter::getValue), one per parameter.
class ParamPreset
{
public:
    explicit ParamPreset (int count = 0);

    ParamPreset (const ParamPreset&) = default;
    ParamPreset& operator= (const ParamPreset&) = default;

    // An index outside the preset is ignored; modified goes true only when the value moves.
    void setValue (int index, double value, bool include);

    // True (and modified) when the name changed.
    bool setName (const juce::String& newName);

    // Value i, 0 when the preset holds no value i.
    double getValue (int index) const noexcept;
    double getLoadedValue (int index) const noexcept;
    bool isIncluded (int index) const noexcept;

    int getCount() const noexcept           { return count; }

    std::map<juce::String, juce::String> textValues;
    juce::String name;
    std::vector<double> values;
    std::vector<bool> included;
    std::vector<double> loadedValues;     // applying the preset makes them the parameters' defaults
    int count = 0;
    bool modified = false;
    bool used = false;                    // the slot holds a preset (user slots, a stored default)
    bool partial = false;                 // selecting it applies only the included parameters
};
