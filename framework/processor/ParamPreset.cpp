/*
 * Holds one preset's per-parameter values, inclusion flags and loaded values in three vectors
 * sized by the constructor's count, where a negative count gives an empty preset. The setters mark
 * the preset modified only on a real change. Every accessor treats an index outside 0..count-1 as
 * absent.
 */
#include "framework/processor/ParamPreset.h"

ParamPreset::ParamPreset (int countArg)
    : values (static_cast<size_t> (std::max (0, countArg)), 0.0),
      included (static_cast<size_t> (std::max (0, countArg)), false),
      loadedValues (static_cast<size_t> (std::max (0, countArg)), 0.0),
      count (std::max (0, countArg))
{
}

void ParamPreset::setValue (int index, double value, bool include)
{
    if (index < 0 || index >= count)
        return;

    const auto i = static_cast<size_t> (index);

    // Compared so that a NaN stored earlier still counts as a change.
    if (! (values[i] == value))
    {
        values[i] = value;
        modified = true;
    }

    // The inclusion flag is stored even when the value is unchanged, and it never sets modified.
    included[i] = include;
}

bool ParamPreset::setName (const juce::String& newName)
{
    if (newName == name)
        return false;

    name = newName;
    modified = true;
    return true;
}

double ParamPreset::getValue (int index) const noexcept
{
    return index >= 0 && index < count ? values[static_cast<size_t> (index)] : 0.0;
}

double ParamPreset::getLoadedValue (int index) const noexcept
{
    return index >= 0 && index < count ? loadedValues[static_cast<size_t> (index)] : 0.0;
}

bool ParamPreset::isIncluded (int index) const noexcept
{
    return index >= 0 && index < count && included[static_cast<size_t> (index)];
}
