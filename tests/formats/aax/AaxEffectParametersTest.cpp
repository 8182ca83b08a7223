/*
 * Checks how AaxEffectParameters turns a processor's parameters into registered AAX parameters:
 * id, name, step count, type, automatable flag, orientation, default and the link back to the
 * processor's own parameter. Each test builds a processor, wraps it, calls registerAaxParameters
 * and then reads the parameter manager, the meter list and the packet dispatcher. The process-wide
 * aaxForceOldStepMode option is set after the wrapper is constructed and before registration.
 * Changing it after registration must not change what an existing registration reports, even when
 * the host display is refreshed.
 */
#include "AaxTestSupport.h"

#include "formats/aax/AaxEffectParameters.h"
#include "formats/aax/AaxPluginDescription.h"
#include "framework/processor/ProcessWideState.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace aax_test;
using aax::ParameterType;

namespace
{
    // Built through createAaxProcessor rather than plain new, the construction path that the
    // options test shows reading the AAX options from the settings file.
    std::unique_ptr<juce::AudioProcessor> makeAaxProduct()
    {
        return createAaxProcessor ([] { return new WqxHalcyraAudioProcessor(); });
    }

    // Keeps the manager's order, so comparing with a StringArray also checks the order of
    // registration.
    juce::StringArray idsOf (const aax::ParameterManager& manager)
    {
        juce::StringArray ids;

        for (const auto& p : manager.getParameters())
            ids.add (p.id);

        return ids;
    }

    using AaxRegistration = AaxFixture;
}

//==============================================================================
TEST_F (AaxRegistration, ProductParametersRegisterWithTheirIdTypeStepsAndNames)
{
    namespace P = ProductParameter;
    constexpr auto continuous = ParameterType::continuous;
    constexpr auto discrete = ParameterType::discrete;

    // Each row gives the processor index, the expected AAX id, the name, the step count, the type
    // outside old step mode and whether the host may automate it; every id is the index as text,
    // except the bypass.
    const struct
    {
        int index;
        const char* id;
        const char* name;
        int steps;
        ParameterType type;         // old step mode: always continuous
        bool automatable;
    } cases[] {
        { P::freq,                   "0",              "Frequency",                  2048, continuous, true },
        { P::bypass,                 "1",              "Bypass",                     2,    discrete,   true },
        { P::analyserIn,             "2",              "Analyser In",                2,    discrete,   false },
        { P::shape,                  "9",              "Shape",                      4,    discrete,   true },
        { P::stereoMode,             "13",             "Stereo Mode",                8,    discrete,   true },
        { P::useEqualLoudnessBypass, "19",             "Use Equal Loudness Bypass",  2,    discrete,   true },
        { P::filterEnergyFactorNew,  "23",             "Filtered Energy Factor",     2048, continuous, true },
        { P::range3,                 "42",             "Range",                      2048, continuous, true },
        { P::MasterBypass,           "MasterBypassID", "MasterBypass",               2,    discrete,   true },
    };

    // The same checks run twice; between the two runs only the expected type changes, and every
    // row becomes continuous in old step mode.
    for (const bool oldStepMode : { false, true })
    {
        auto processor = makeAaxProduct();
        AaxEffectParameters aaxParameters (*processor);
        aaxForceOldStepMode = oldStepMode;     // after the construction, which reads it from the settings
        aaxParameters.registerAaxParameters();
        const auto& manager = aaxParameters.getParameterManager();

        for (const auto& c : cases)
        {
            const auto label = juce::String (c.name) + (oldStepMode ? ", old step mode" : "");
            const auto* p = manager.getParameterById (c.id);
            ASSERT_NE (p, nullptr) << label;
            EXPECT_EQ (p->name, c.name) << label;
            EXPECT_EQ (p->shortName, c.name) << label;      // the whole name, however short the host asks
            EXPECT_EQ (p->numSteps, c.steps) << label;
            EXPECT_EQ (p->type, oldStepMode ? continuous : c.type) << label;
            EXPECT_EQ (p->automatable, c.automatable) << label;
            EXPECT_EQ (p->orientation, aax::defaultOrientation) << label;
            // The id must lead back to the very parameter object at the row's index, not to a copy
            // or a neighbour.
            EXPECT_EQ (aaxParameters.getParameterForId (c.id), processor->getParameters()[c.index]) << label;
        }

        // The 52 parameters by their index (the bypass by its own id) and in order; the meter,
        // added last, is reported as a meter and not registered.
        juce::StringArray expectedIds;

        // Id i is the decimal index, so index 9 gets "9"; only MasterBypass breaks the rule with
        // its own id.
        for (int i = 0; i < P::count; ++i)
            expectedIds.add (i == P::MasterBypass ? "MasterBypassID" : juce::String (i));

        EXPECT_EQ (idsOf (manager), expectedIds);

        // One more processor parameter than P::count: the meter at the end, which the index rule
        // would give the id "52".
        ASSERT_EQ (processor->getParameters().size(), P::count + 1);
        auto* meter = processor->getParameters().getLast();
        EXPECT_EQ (aaxParameters.getMeters(), std::vector<juce::AudioProcessorParameter*> { meter });
        EXPECT_EQ (manager.getParameterById ("52"), nullptr);
        EXPECT_EQ (aaxParameters.getParameterForId ("52"), meter);

        // Exactly one packet, and it carries the bypass field for the bypass id.
        ASSERT_EQ (aaxParameters.getPacketDispatcher().getPackets().size(), 1u);
        EXPECT_EQ (aaxParameters.getPacketDispatcher().getPackets()[0].parameterId, "MasterBypassID");
        EXPECT_EQ (aaxParameters.getPacketDispatcher().getPackets()[0].field, aax::Field::bypass);

        // Every registered default is the host parameter's own.
        for (const auto& p : manager.getParameters())
            EXPECT_EQ (p.normalisedDefault, aaxParameters.getParameterForId (p.id)->getDefaultValue()) << p.id;
    }
}

TEST_F (AaxRegistration, InvertedParametersOwnBypassAndTakenIds)
{
    // No sidechain or aux bus, and no bypass parameter of its own.
    StandInProcessor processor (false, false, matchingMonoOrStereoMains);

    auto* gain = new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.25f);
    processor.addParameter (gain);
    processor.addParameter (new InvertedParameter ("width", "Width", 0.0f, 2.0f, 1.0f));
    // Reuses the id "gain", so this parameter must lose to the first one.
    processor.addParameter (new juce::AudioParameterFloat ("gain", "Second Gain", 0.0f, 1.0f, 0.5f));

    AaxEffectParameters aaxParameters (processor);
    aaxParameters.registerAaxParameters();
    const auto& manager = aaxParameters.getParameterManager();

    // A processor without a bypass gets ours, after its own parameters; a taken id keeps its
    // first parameter.
    EXPECT_EQ (idsOf (manager), juce::StringArray ("gain", "width", "MasterBypassID"));
    EXPECT_EQ (aaxParameters.getParameterForId ("gain"), gain);
    EXPECT_EQ (manager.getParameterById ("gain")->name, "Gain");

    EXPECT_EQ (manager.getParameterById ("gain")->orientation, aax::defaultOrientation);
    EXPECT_EQ (manager.getParameterById ("width")->orientation, aax::invertedOrientation);

    // The added bypass is named "Master Bypass", unlike the product's own "MasterBypass" in the
    // test above, and starts off.
    const auto* bypass = manager.getParameterById ("MasterBypassID");
    EXPECT_EQ (bypass->name, "Master Bypass");
    EXPECT_EQ (bypass->type, ParameterType::discrete);
    EXPECT_EQ (bypass->numSteps, 2);
    EXPECT_EQ (bypass->normalisedDefault, 0.0f);
    ASSERT_EQ (aaxParameters.getPacketDispatcher().getPackets().size(), 1u);
    EXPECT_EQ (aaxParameters.getPacketDispatcher().getPackets()[0].parameterId, "MasterBypassID");
}

TEST_F (AaxRegistration, AHostDisplayRefreshKeepsTheRulesOfTheRegistration)
{
    auto processor = makeAaxProduct();
    AaxEffectParameters aaxParameters (*processor);
    // Registered in old step mode, so every parameter is continuous from here on.
    aaxForceOldStepMode = true;
    aaxParameters.registerAaxParameters();

    // A later instance may read the option off; this one keeps what it registered with.
    aaxForceOldStepMode = false;

    // The default is changed through the product's own parameter controller, not through the JUCE
    // parameter, and the check reads the JUCE parameter's default before and after.
    auto& range = dynamic_cast<QuorvaneAudioProcessor&> (*processor).getParamController()
                      .getManager().getParameterOrInvalid (ProductParameter::range);
    const auto defaultBefore = processor->getParameters()[ProductParameter::range]->getDefaultValue();
    range.setDefault (3.0);
    const auto defaultAfter = processor->getParameters()[ProductParameter::range]->getDefaultValue();
    // Without a real change the refresh below would prove nothing.
    ASSERT_NE (defaultAfter, defaultBefore);

    processor->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withParameterInfoChanged (true));

    const auto& manager = aaxParameters.getParameterManager();
    // "8" is the index of range as text; its registered default follows the change.
    EXPECT_EQ (manager.getParameterById ("8")->normalisedDefault, defaultAfter);

    const struct
    {
        const char* id;
        int steps;
    } cases[] { { "0", 2048 }, { "1", 2 }, { "13", 8 }, { "MasterBypassID", 2 } };

    // The refresh keeps both the step counts and the old step mode it registered with, although
    // the option now reads false.
    for (const auto& c : cases)
    {
        EXPECT_EQ (manager.getParameterById (c.id)->type, ParameterType::continuous) << c.id;
        EXPECT_EQ (manager.getParameterById (c.id)->numSteps, c.steps) << c.id;
    }
}
