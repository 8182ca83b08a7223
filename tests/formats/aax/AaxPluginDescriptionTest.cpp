#include "AaxTestSupport.h"

#include "formats/aax/AaxPluginDescription.h"
#include "framework/processor/ProcessWideState.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace aax_test;
using aax::Field;
using aax::Port;
using aax::Property;
using aax::StemFormat;
using Set = juce::AudioChannelSet;

namespace
{
    using Kind = Port::Kind;

    const aax::TypeId metr = aax::fourCharCode ("Metr");

    // The ports, in order, of each product component: main audio in and out, buffer length, bypass
    // data, two private fields, meter taps and the sidechain input.
    const std::vector<Port> productPorts {
        { Kind::audioIn, Field::inputChannels },
        { Kind::audioOut, Field::outputChannels },
        { Kind::audioBufferLength, Field::bufferSize },
        { Kind::dataIn, Field::bypass },
        { Kind::privateData, Field::pluginInstance },
        { Kind::privateData, Field::preparedFlag },
        { Kind::meters, Field::meterTapBuffers },
        { Kind::sideChainIn, Field::sideChainBuffers }
    };

    // The host's formats are passed in as the only member of the host description.
    aax::EffectDescriptor describe (const std::set<StemFormat>& hostFormats,
                                    const std::function<juce::AudioProcessor*()>& createProcessor)
    {
        aax::EffectDescriptor descriptor;
        describeAaxPlugin (descriptor, { hostFormats }, createProcessor);
        return descriptor;
    }

    aax::EffectDescriptor describeProduct()
    {
        return describe ({ StemFormat::mono, StemFormat::stereo, StemFormat::surround5_1 },
                         [] { return new WqxHalcyraAudioProcessor(); });
    }

    // Returns -1 for a property that is absent, which the sidechain test relies on to tell "not
    // declared" from 0.
    juce::int32 property (const aax::ComponentDescriptor& component, Property key)
    {
        const auto& properties = component.nativeProcessProperties.value();
        const auto found = properties.find (key);
        return found != properties.end() ? found->second : -1;
    }

    // One (input, output) pair per component, in the order the description lists the components.
    std::vector<std::pair<StemFormat, StemFormat>> mainFormats (const aax::EffectDescriptor& descriptor)
    {
        std::vector<std::pair<StemFormat, StemFormat>> formats;

        for (const auto& c : descriptor.components)
            formats.emplace_back (static_cast<StemFormat> (property (c, Property::inputStemFormat)),
                                  static_cast<StemFormat> (property (c, Property::outputStemFormat)));

        return formats;
    }

    using AaxDescription = AaxFixture;
}

//==============================================================================
TEST_F (AaxDescription, TheProductIsDescribedWithItsNameCodesMeterAndOneComponentPerLayout)
{
    const auto d = describeProduct();

    EXPECT_EQ (d.names, juce::StringArray ("WQX Velunor"));
    EXPECT_EQ (d.categories, std::vector<juce::int32> { 8193 });
    ASSERT_EQ (d.resources.size(), 1u);
    EXPECT_EQ (d.resources[0].first, aax::ResourceType::pageTable);
    EXPECT_EQ (d.resources[0].second, "WQX Velunor.xml");
    // Exactly these two proc pointers, in this order.
    EXPECT_EQ (d.procPtrs, (std::vector<aax::ProcPtr> { aax::ProcPtr::createEffectGui, aax::ProcPtr::createEffectParameters }));

    // The gain-reduction meter, without a name.
    ASSERT_EQ (d.meters.size(), 1u);
    EXPECT_EQ (d.meters[0].id, 0x4d657472u);
    EXPECT_EQ (d.meters[0].name, "");
    EXPECT_EQ (d.meters[0].properties, (aax::PropertyMap { { Property::meterType, 2 }, { Property::meterOrientation, 1 } }));

    // Mono and stereo, each with a mono sidechain; the host's 5.1 is not the product's.
    const struct
    {
        StemFormat format;
        juce::int32 nativeId, audioSuiteId;
    } layouts[] {
        { StemFormat::mono,   0x6a636262, 0x6a796262 },    // 'jcaa' / 'jyaa' + mono (1) in and out
        { StemFormat::stereo, 0x6a636363, 0x6a796363 },    // + stereo (2)
    };

    // Two components, although the host offers three formats: the product takes no 5.1 layout.
    ASSERT_EQ (d.components.size(), std::size (layouts));
    WqxHalcyraAudioProcessor processor;

    for (size_t i = 0; i < std::size (layouts); ++i)
    {
        const auto& c = d.components[i];
        const auto& l = layouts[i];
        // Turns the stem format back into a JUCE channel set, used for the failure label and for
        // the framework's id rule below.
        const auto set = aax::getChannelSet (l.format);
        const auto label = set.getDescription();

        EXPECT_EQ (c.ports, productPorts) << label;
        EXPECT_EQ (c.meterIds, std::vector<aax::TypeId> { metr }) << label;
        EXPECT_TRUE (c.auxOutputStems.empty()) << label;

        // Input and output share the layout's format; bypass, multi-mono and the sidechain are
        // declared on both components.
        const aax::PropertyMap expected {
            { Property::manufacturerId, 0x5771786c },      // 'Wqxl'
            { Property::productId, 0x57713735 },           // 'Wq75'
            { Property::canBypass, 1 },
            { Property::inputStemFormat, static_cast<juce::int32> (l.format) },
            { Property::outputStemFormat, static_cast<juce::int32> (l.format) },
            { Property::plugInIdNative, l.nativeId },
            { Property::plugInIdAudioSuite, l.audioSuiteId },
            { Property::multiMonoSupport, 1 },
            { Property::supportsSideChainInput, 1 }
        };
        EXPECT_EQ (c.nativeProcessProperties, expected) << label;

        // The framework's own rule gives the same ids.
        EXPECT_EQ (l.nativeId, processor.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (set, set, false)) << label;
        EXPECT_EQ (l.audioSuiteId, processor.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (set, set, true)) << label;
    }
}

TEST_F (AaxDescription, TheProductsPluginIdsAreTheSameWithTheLegacyOptionOnOrOff)
{
    writeAaxOptions ("0", "0");
    const auto off = describeProduct();
    EXPECT_FALSE (aaxUseLegacyPluginId.load());

    writeAaxOptions ("0", "1");
    const auto on = describeProduct();
    EXPECT_TRUE (aaxUseLegacyPluginId.load());     // read by the description's own processor

    ASSERT_EQ (on.components.size(), off.components.size());

    // The whole property map must match, not only the ids, and the component count is asserted
    // first so indices pair up.
    for (size_t i = 0; i < on.components.size(); ++i)
        EXPECT_EQ (on.components[i].nativeProcessProperties, off.components[i].nativeProcessProperties) << i;
}

TEST_F (AaxDescription, ALegacyIdThatDiffersGetsAComponentOfItsOwnFirst)
{
    // The processor's own ids differ from the framework's for stereo only.
    auto make = []
    {
        auto* p = new StandInProcessor (false, false, matchingMonoOrStereoMains);
        p->ownPluginIds = [p] (const Set& in, const Set& out, bool audioSuite)
        {
            // Adding 0x100000 for a stereo input only makes the processor's stereo ids differ from
            // the framework's, while mono stays the same.
            const auto standard = p->juce::AudioProcessor::getAAXPluginIDForMainBusConfig (in, out, audioSuite);
            return in == Set::stereo() ? standard + 0x100000 : standard;
        };
        return p;
    };

    const struct
    {
        bool legacy;
        std::vector<std::pair<StemFormat, juce::int32>> components;    // main format and native id
    } cases[] {
        { false, { { StemFormat::mono, 0x6a636262 }, { StemFormat::stereo, 0x6a636363 } } },
        { true,  { { StemFormat::mono, 0x6a636262 }, { StemFormat::stereo, 0x6a736363 }, { StemFormat::stereo, 0x6a636363 } } },
    };

    for (const auto& c : cases)
    {
        aaxUseLegacyPluginId = c.legacy;
        const auto d = describe ({ StemFormat::mono, StemFormat::stereo }, make);

        std::vector<std::pair<StemFormat, juce::int32>> components;

        for (const auto& component : d.components)
            components.emplace_back (static_cast<StemFormat> (property (component, Property::inputStemFormat)),
                                     property (component, Property::plugInIdNative));

        EXPECT_EQ (components, c.components) << (c.legacy ? "legacy" : "standard");
    }
}

TEST_F (AaxDescription, ComponentsOnlyForLayoutsBothTheHostAndTheProcessorTake)
{
    using F = StemFormat;

    // Takes a mono or stereo input, but only a stereo output.
    auto monoOrStereoIntoStereo = [] (const juce::AudioProcessor::BusesLayout& l)
    {
        const auto in = l.getMainInputChannelSet();
        return l.getMainOutputChannelSet() == Set::stereo() && (in == Set::mono() || in == Set::stereo());
    };

    // Each row gives the host's formats, the processor's layout rule and the expected (input,
    // output) pairs in order; host formats that no accepted layout uses, such as 5.1 or LCR, add
    // nothing, and when nothing is shared there is no component at all.
    const struct
    {
        const char* what;
        std::set<F> host;
        StandInProcessor::LayoutRule processor;
        std::vector<std::pair<F, F>> expected;
    } cases[] {
        { "both take mono and stereo",        { F::mono, F::stereo },           matchingMonoOrStereoMains, { { F::mono, F::mono }, { F::stereo, F::stereo } } },
        { "the host has no mono",             { F::stereo, F::surround5_1 },    matchingMonoOrStereoMains, { { F::stereo, F::stereo } } },
        { "mono in, stereo out",              { F::mono, F::stereo, F::lcr },   monoOrStereoIntoStereo,    { { F::mono, F::stereo }, { F::stereo, F::stereo } } },
        { "the host runs nothing it takes",   { F::surround5_1 },               matchingMonoOrStereoMains, {} },
    };

    for (const auto& c : cases)
    {
        const auto d = describe (c.host, [&] { return new StandInProcessor (true, false, c.processor); });
        EXPECT_EQ (mainFormats (d), c.expected) << c.what;
    }
}

TEST_F (AaxDescription, ASidechainPortOnlyWhenTheSecondInputIsMono)
{
    // Accepts matching mono or stereo mains, no aux output and a sidechain from the list;
    // Set::disabled() in the list means running without the sidechain is also accepted.
    auto sidechainIs = [] (std::vector<Set> accepted)
    {
        return [accepted] (const juce::AudioProcessor::BusesLayout& l)
        {
            // A missing bus reads as disabled, so the same rule works for processors built without
            // the sidechain or aux bus.
            const auto sidechain = l.inputBuses.size() > 1 ? l.getChannelSet (true, 1) : Set::disabled();
            const auto aux = l.outputBuses.size() > 1 ? l.getChannelSet (false, 1) : Set::disabled();
            return matchingMonoOrStereoMains (l) && aux.isDisabled()
                && std::find (accepted.begin(), accepted.end(), sidechain) != accepted.end();
        };
    };

    auto auxIs = [] (bool enabled)
    {
        return [enabled] (const juce::AudioProcessor::BusesLayout& l)
        {
            // With enabled true the aux output must be on, with false it must be off; the rule
            // reads bus 1 unchecked, and only rows with an aux bus use it.
            return matchingMonoOrStereoMains (l) && l.getChannelSet (false, 1).isDisabled() != enabled;
        };
    };

    // In the rows, the sidechain port is real only when a mono sidechain is accepted; a processor
    // that insists on a stereo sidechain gets no component at all.
    const struct
    {
        const char* what;
        bool sidechainBus, auxBus;
        StandInProcessor::LayoutRule processor;
        bool sidechainPort;
        size_t components;
        std::vector<aax::AuxOutputStem> stereoAux;
    } cases[] {
        { "a mono sidechain taken",           true,  false, sidechainIs ({ Set::mono(), Set::disabled() }),  true,  2, {} },
        { "only a stereo or no sidechain",    true,  false, sidechainIs ({ Set::stereo(), Set::disabled() }), false, 2, {} },
        { "no sidechain bus",                 false, false, sidechainIs ({ Set::disabled() }),                false, 2, {} },
        { "a stereo sidechain required",      true,  false, sidechainIs ({ Set::stereo() }),                  false, 0, {} },
        { "aux output like the main",         false, true,  auxIs (true),                                     false, 2, { { StemFormat::stereo, "Aux" } } },
        { "aux output refused",               false, true,  auxIs (false),                                    false, 2, {} },
    };

    for (const auto& c : cases)
    {
        const auto d = describe ({ StemFormat::mono, StemFormat::stereo },
                                 [&] { return new StandInProcessor (c.sidechainBus, c.auxBus, c.processor); });
        ASSERT_EQ (d.components.size(), c.components) << c.what;

        for (const auto& component : d.components)
        {
            // Every component declares the same fields, with placeholders where it has nothing.
            ASSERT_EQ (component.ports.size(), productPorts.size()) << c.what;

            for (size_t i = 0; i < productPorts.size(); ++i)
                EXPECT_EQ (component.ports[i].field, productPorts[i].field) << c.what;

            EXPECT_EQ (component.ports[6], (Port { Kind::privateData, Field::meterTapBuffers })) << c.what;
            // Without an accepted mono sidechain, slot 7 keeps its field but becomes private data.
            EXPECT_EQ (component.ports[7].kind, c.sidechainPort ? Kind::sideChainIn : Kind::privateData) << c.what;
            // The support flag is left out, reading -1 through property(), rather than set to 0.
            EXPECT_EQ (property (component, Property::supportsSideChainInput), c.sidechainPort ? 1 : -1) << c.what;
        }

        // The aux stem appears only on the last component, the stereo one, named after the
        // processor's "Aux" bus.
        if (! c.stereoAux.empty())
        {
            const auto& stereo = d.components.back().auxOutputStems;
            ASSERT_EQ (stereo.size(), 1u) << c.what;
            EXPECT_EQ (stereo[0].format, c.stereoAux[0].format) << c.what;
            EXPECT_EQ (stereo[0].name, c.stereoAux[0].name) << c.what;
        }
        else
        {
            for (const auto& component : d.components)
                EXPECT_TRUE (component.auxOutputStems.empty()) << c.what;
        }
    }
}
