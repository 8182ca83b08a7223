/*
 * Tests how saved state holding the old energy factor or target slope attributes is turned into
 * updates for their successor parameters. Each case parses an XML state and applies its matching
 * attributes to a fresh parameter list, as a restore would. It then asks
 * StateMigration::findUpdates for updates and compares each update's index and normalised position
 * with the expected value placed linearly on the successor's range. A second test checks the
 * energy factor table against the text of the old parameter's choices.
 */
#include "product/dsp/StateMigration.h"
#include "product/dsp/ProductParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct ExpectedUpdate
    {
        int index;
        double value;
    };

    struct MigrationCase
    {
        const char* description;
        const char* stateXml;
        std::vector<ExpectedUpdate> expected;
    };

    using namespace ProductParameter;

    // Expected updates are listed in the order findUpdates returns them: the energy factor comes
    // before the slope even when the XML names the slope first.
    const MigrationCase cases[] {
        { "old energy factor 25 %", "<WQXVelunor filterEnergyFactor=\"25\"/>", { { filterEnergyFactorNew, 25.0 } } },
        { "old energy factor 2 %", "<WQXVelunor filterEnergyFactor=\"2\"/>", { { filterEnergyFactorNew, 2.0 } } },
        { "old energy factor 200 %", "<WQXVelunor filterEnergyFactor=\"200\"/>", { { filterEnergyFactorNew, 200.0 } } },
        { "both energy factors", "<WQXVelunor filterEnergyFactor=\"25\" filterEnergyFactorNew=\"40.0\"/>", {} },
        { "old target slope 5.5", "<WQXVelunor targetSlope=\"5.5\"/>", { { targetSlopeNew, 5.5 } } },
        { "old target slope 3.0", "<WQXVelunor targetSlope=\"3.0\"/>", { { targetSlopeNew, 3.0 } } },
        { "both target slopes", "<WQXVelunor targetSlope=\"5.5\" targetSlopeNew=\"4.0\"/>", {} },
        { "both old forms, energy first",
          "<WQXVelunor targetSlope=\"6.0\" filterEnergyFactor=\"75\"/>",
          { { filterEnergyFactorNew, 75.0 }, { targetSlopeNew, 6.0 } } },
        { "names compared exactly", "<WQXVelunor FilterEnergyFactor=\"25\" targetslope=\"5.5\"/>", {} },
        { "a current state", "<WQXVelunor freq=\"4000\" targetSlopeNew=\"4.5\" filterEnergyFactorNew=\"100.0\"/>", {} },
        // An old attribute that does not parse leaves the restored (default) choice to convert.
        { "unparsable old value", "<WQXVelunor filterEnergyFactor=\"lots\"/>", { { filterEnergyFactorNew, 100.0 } } },
    };

    // Applies the element's attributes to the parameters as a state restore does.
    void restore (ParamList& list, const juce::XmlElement& state)
    {
        // Every parameter is visited by index, but only those whose key appears as an attribute
        // are set; all others keep their defaults.
        for (int i = 0; i < list.size(); ++i)
        {
            auto& p = list.getParameterOrInvalid (i);

            if (state.hasAttribute (p.getKey()))
                p.setValueFromText (state.getStringAttribute (p.getKey()));
        }
    }
}

TEST (StateMigrationTest, ConvertsOnlyOldFormsWithoutTheirSuccessors)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        // A fresh list per case keeps one case's restored values from leaking into the next.
        ParamList list (ProductParameter::count);
        addProductParameters (list);

        const auto state = juce::XmlDocument::parse (c.stateXml);
        // ASSERT_* returns from the whole test function, so a failure here also skips every later
        // case.
        ASSERT_NE (state, nullptr);
        restore (list, *state);

        // The list passed in already holds the restored values, which is why an unparsable old
        // attribute still yields an update from the default choice.
        const auto updates = StateMigration::findUpdates (*state, list);
        ASSERT_EQ (updates.size(), c.expected.size());

        for (size_t u = 0; u < updates.size(); ++u)
        {
            const auto& p = list.getParameterOrInvalid (c.expected[u].index);
            EXPECT_EQ (updates[u].index, c.expected[u].index);

            // Both successors are linear: the position is the value's fraction of the range.
            const auto expectedNormalised = static_cast<float> ((c.expected[u].value - p.getMinimum())
                                                                / (p.getMaximum() - p.getMinimum()));
            EXPECT_FLOAT_EQ (updates[u].normalised, expectedNormalised);
            // Besides the position, the successor must show the same text for the update as for
            // the expected plain value.
            EXPECT_EQ (p.getTextForNormalised (updates[u].normalised),
                       p.getText (c.expected[u].value));
        }
    }
}

TEST (StateMigrationTest, EnergyFactorTableHoldsTheOldChoicesAsFractions)
{
    ParamList list (ProductParameter::count);
    addProductParameters (list);
    const auto& old = list.getParameterOrInvalid (ProductParameter::filterEnergyFactor);

    // Twelve entries, one per old choice, indexed as the choices are.
    ASSERT_EQ (std::size (StateMigration::energyFactorTable), 12u);

    // Entry i times 100 must equal the number shown for choice i, so a choice whose text reads 25
    // needs an entry of 0.25.
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ (StateMigration::energyFactorTable[i] * 100.0, old.getText (i).getDoubleValue()) << i;
}
