#pragma once

#include "framework/processor/ParamList.h"

#include <juce_core/juce_core.h>

#include <iterator>
#include <vector>

// Older versions stored the harmonics' energy factor and the target slope as choices
// (filterEnergyFactor, targetSlope); newer ones store continuous successors
// (filterEnergyFactorNew, targetSlopeNew). A restored state that holds only the old form is
// carried over into the new parameters.
namespace StateMigration
{
    // The choices of filterEnergyFactor as fractions.
    inline constexpr double energyFactorTable[12] { 0.02, 0.05, 0.1, 0.15, 0.2, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };

    // A new normalised position for one parameter.
    struct Update
    {
        int index;
        float normalised;
    };

    // What a restored state element asks of the successors, after its values have been applied
    // to the parameters: for an old attribute present without its successor's attribute (names
    // compared exactly), the successor's position for the old parameter's restored value;
    // the energy factor first, then the target slope. The caller sets each one so that the
    // editor and the host are told, and raises its engine change bit in any case, also when
    // the value did not change.
    std::vector<Update> findUpdates (const juce::XmlElement& restoredState, const ParamList& parameters);
}
