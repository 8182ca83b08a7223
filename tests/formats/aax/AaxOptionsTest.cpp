/*
 * Checks that each construction through createAaxProcessor reads the two AAX options from the
 * settings file's on_load section, and that it writes any missing key back as "0". A processor
 * built directly reads neither. For each option and each stored text the test writes the file,
 * presets the option, builds and destroys a processor, and then checks both the option and the
 * rewritten file.
 */
#include "AaxTestSupport.h"

#include "formats/aax/AaxPluginDescription.h"
#include "framework/processor/ProcessWideState.h"
#include "framework/processor/SettingsFiles.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace aax_test;
using AaxOptions = AaxFixture;

TEST_F (AaxOptions, EveryAaxConstructionReadsBothOptionsAndStoresMissingOnesAsZero)
{
    const struct
    {
        bool oldStepMode;
        const char* key;
        std::atomic<bool>& option;
    } options[] {
        { true,  "AAX_stepped_force_old_behavior", aaxForceOldStepMode },
        { false, "AAX_useLegacyPluginID",          aaxUseLegacyPluginId }
    };

    // As the rows show, "12abc" and "-3" turn an option on while "abc" and an empty value turn it
    // off; each row's starting value is the opposite of the result where the key is present.
    const struct
    {
        const char* stored;     // null: the key is missing
        bool before;
        bool after;
    } cases[] {
        { "1",      false, true },
        { "0",      true,  false },
        { "abc",    true,  false },
        { "",       true,  false },
        { "12abc",  false, true },
        { "-3",     false, true },
        { nullptr,  true,  true },      // a missing key leaves the option as it was
        { nullptr,  false, false },
    };

    for (const auto& option : options)
    {
        for (const auto& c : cases)
        {
            const auto label = juce::String (option.key) + " = " + (c.stored != nullptr ? c.stored : "(missing)");

            // The option under test gets the row's text, and the other key is stored as "0", so
            // only one option changes per row.
            writeAaxOptions (option.oldStepMode ? c.stored : "0", option.oldStepMode ? "0" : c.stored);
            option.option = c.before;

            // Destroyed at once: the options are read and written during construction alone.
            createAaxProcessor ([] { return new WqxHalcyraAudioProcessor(); }).reset();

            EXPECT_EQ (option.option.load(), c.after) << label;

            const auto written = parseSettingsFile (juce::File (getLocalDataPath ("WQX Velunor.conf")));
            ASSERT_NE (written, nullptr);
            const auto* section = written->getChildByName ("on_load");
            ASSERT_NE (section, nullptr);
            // A missing key comes back as "0"; a present one keeps its text exactly, "12abc"
            // included.
            EXPECT_EQ (section->getStringAttribute (option.key, "(missing)"), c.stored != nullptr ? c.stored : "0") << label;
        }
    }

    // Processors of the other modules leave the options alone.
    writeAaxOptions ("1", "1");
    // Built directly, not through createAaxProcessor, so the "1" in the file must not reach either
    // option, which the last rows above left false.
    WqxHalcyraAudioProcessor notAax;
    EXPECT_FALSE (aaxForceOldStepMode.load());
    EXPECT_FALSE (aaxUseLegacyPluginId.load());
}
