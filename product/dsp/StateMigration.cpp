/*
 * Checks the restored state's attribute names for each old parameter and its successor. When only
 * the old attribute is present, it converts the old parameter's restored value into a normalised
 * position for the successor.
 */
#include "product/dsp/StateMigration.h"

#include "product/dsp/ProductParameters.h"

namespace StateMigration
{
    namespace
    {
        bool hasOnlyOldForm (const juce::XmlElement& state, const Parameter& oldParameter, const Parameter& newParameter)
        {
            return state.hasAttribute (oldParameter.getKey()) && ! state.hasAttribute (newParameter.getKey());
        }
    }

    std::vector<Update> findUpdates (const juce::XmlElement& state, const ParamList& parameters)
    {
        using namespace ProductParameter;
        // Stays empty when every successor's attribute is present or no old attribute is.
        std::vector<Update> updates;

        const auto& oldFactor = parameters.getParameterOrInvalid (filterEnergyFactor);
        const auto& newFactor = parameters.getParameterOrInvalid (filterEnergyFactorNew);

        if (hasOnlyOldForm (state, oldFactor, newFactor))
        {
            // Reads are clamped to the choice range; the limit guards a list built otherwise.
            const int choice = juce::jlimit (0, (int) std::size (energyFactorTable) - 1, oldFactor.getIntValue());
            // Choice 6 reads 0.5 from the table, so the successor gets 100 * 0.5 = 50 in its own
            // units before normalising.
            updates.push_back ({ filterEnergyFactorNew, newFactor.valueToNormalised (100.0 * energyFactorTable[choice]) });
        }

        const auto& oldSlope = parameters.getParameterOrInvalid (targetSlope);
        const auto& newSlope = parameters.getParameterOrInvalid (targetSlopeNew);

        if (hasOnlyOldForm (state, oldSlope, newSlope))
            updates.push_back ({ targetSlopeNew, newSlope.valueToNormalised (3.0 + 0.5 * oldSlope.getDspValue()) });

        return updates;
    }
}
