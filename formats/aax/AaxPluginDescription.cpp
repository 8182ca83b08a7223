/*
 * Builds an AAX plug-in's description from a temporary processor. It adds the names and fixed
 * resources first, then one meter description per meter parameter. Then, for each pair of main
 * input and output formats that the host supports, it derives a full bus layout the processor
 * accepts and adds one component for it, or two when the legacy id rule differs. The meter ids are
 * found once and shared by every component. The native ids of all components are collected so that
 * a repeated one is caught.
 */
#include "formats/aax/AaxPluginDescription.h"

#include "formats/aax/AaxEffectParameters.h"
#include "framework/processor/ProcessWideState.h"

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;
    using aax::Field;
    using aax::Port;
    using aax::Property;
    using aax::StemFormat;

    aax::TypeId meterId (int index) noexcept
    {
        // Numbers upward from the 'Metr' code: the meter with index 2 gets fourCharCode ("Metr") +
        // 2.
        return aax::fourCharCode ("Metr") + static_cast<aax::TypeId> (index);
    }

    // An AAX host gives the formats of the main buses only; the other buses follow from them:
    // a mono sidechain when the processor takes one (AAX sidechains are mono), else none, and
    // aux outputs like the main output when the processor takes that, else off.
    std::optional<Layout> getFullLayout (const juce::AudioProcessor& processor, StemFormat input, StemFormat output)
    {
        const int numInputs = processor.getBusCount (true);
        const int numOutputs = processor.getBusCount (false);
        const auto mainInput = aax::getChannelSet (input);
        const auto mainOutput = aax::getChannelSet (output);

        Layout layout;

        // Only bus 0 takes the host's format; every other bus starts disabled and is chosen by the
        // loops below.
        for (int i = 0; i < numInputs; ++i)
            layout.inputBuses.add (i == 0 ? mainInput : juce::AudioChannelSet::disabled());

        for (int i = 0; i < numOutputs; ++i)
            layout.outputBuses.add (i == 0 ? mainOutput : juce::AudioChannelSet::disabled());

        // Tries four candidates in order: a mono sidechain with aux outputs like the main output,
        // a mono sidechain with aux outputs off, no sidechain with aux outputs like main, and no
        // sidechain with aux outputs off. The first candidate the processor accepts is returned.
        for (const auto& sidechain : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() })
        {
            for (const bool auxLikeMain : { true, false })
            {
                // Copied afresh each time, so no candidate inherits what an earlier rejected one
                // set.
                auto candidate = layout;

                // Only input bus 1 is treated as the sidechain; input buses past it stay disabled
                // in every candidate.
                if (numInputs > 1)
                    candidate.inputBuses.getReference (1) = sidechain;

                // Every aux output takes the whole main output set; no per-bus choice is tried.
                for (int i = 1; i < numOutputs; ++i)
                    candidate.outputBuses.getReference (i) = auxLikeMain ? mainOutput : juce::AudioChannelSet::disabled();

                if (processor.checkBusesLayoutSupported (candidate))
                    return candidate;
            }
        }

        // No candidate was accepted, so the caller skips this pair of formats.
        return std::nullopt;
    }

    // Returns the meters' ids, in the order described.
    std::vector<aax::TypeId> describeMeters (const juce::AudioProcessor& processor, aax::EffectDescriptor& descriptor)
    {
        std::vector<aax::TypeId> ids;

        for (auto* parameter : processor.getParameters())
        {
            if (! isAaxMeter (*parameter))
                continue;

            // The index is the count of meters found so far, so non-meter parameters leave no
            // gaps. For parameters gain, meter, meter, the two meters get the base code + 0 and +
            // 1.
            ids.push_back (meterId (static_cast<int> (ids.size())));
            // The meter type is the category's low 16 bits: a category of 0x20003 gives type 3.
            descriptor.addMeterDescription ({ ids.back(),
                                              parameter->getName (1024),
                                              { { Property::meterType, static_cast<int> (parameter->getCategory()) & 0xffff },
                                                { Property::meterOrientation, aax::meterOrientationTopRight } } });
        }

        return ids;
    }

    // Adds one component for a full bus layout; its native plug-in id goes onto pluginIds. The
    // ids come from the framework's standard rule, or with legacy from the processor's own rule
    // (its getAAXPluginIDForMainBusConfig).
    void addComponent (aax::EffectDescriptor& descriptor, const Layout& layout, juce::AudioProcessor& processor,
                       const std::vector<aax::TypeId>& meterIds, juce::Array<juce::int32>& pluginIds, bool legacy)
    {
        const auto in = layout.getMainInputChannelSet();
        const auto out = layout.getMainOutputChannelSet();

        aax::ComponentDescriptor component;
        // The six fixed ports follow the order of aax::Field, so the meter and sidechain ports
        // added after them keep that order too.
        component.addPort (Port::Kind::audioIn, Field::inputChannels);
        component.addPort (Port::Kind::audioOut, Field::outputChannels);
        component.addPort (Port::Kind::audioBufferLength, Field::bufferSize);
        component.addPort (Port::Kind::dataIn, Field::bypass);
        component.addPort (Port::Kind::privateData, Field::pluginInstance);
        component.addPort (Port::Kind::privateData, Field::preparedFlag);

        // Without meters the field still needs a port, because the host allows no gaps; it gets a
        // private-data placeholder instead.
        if (! meterIds.empty())
        {
            component.addMeters (Field::meterTapBuffers, meterIds);
        }
        else
        {
            component.addPort (Port::Kind::privateData, Field::meterTapBuffers);
        }

        // With legacy, the call dispatches to the processor's override. Without it, the qualified
        // name skips any override and runs the base AudioProcessor rule.
        auto pluginId = [&] (bool audioSuite)
        {
            return legacy ? processor.getAAXPluginIDForMainBusConfig (in, out, audioSuite)
                          : processor.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (in, out, audioSuite);
        };

        const auto nativeId = pluginId (false);
        // Two components with one native id could not be told apart; the check runs in debug
        // builds only.
        jassert (! pluginIds.contains (nativeId));
        pluginIds.add (nativeId);

        aax::PropertyMap properties {
            { Property::manufacturerId, JucePlugin_AAXManufacturerCode },
            { Property::productId, JucePlugin_AAXProductId },
            { Property::canBypass, 1 },
            { Property::inputStemFormat, static_cast<juce::int32> (aax::getStemFormat (in).value_or (StemFormat::none)) },
            { Property::outputStemFormat, static_cast<juce::int32> (aax::getStemFormat (out).value_or (StemFormat::none)) },
            { Property::plugInIdNative, nativeId },
            { Property::plugInIdAudioSuite, pluginId (true) },
            { Property::multiMonoSupport, 1 }
        };

        // A layout with fewer than two input buses reads bus 1 as an empty set, so it counts as
        // having no sidechain.
        if (layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono())
        {
            component.addPort (Port::Kind::sideChainIn, Field::sideChainBuffers);
            properties[Property::supportsSideChainInput] = 1;
        }
        else
        {
            component.addPort (Port::Kind::privateData, Field::sideChainBuffers);
        }

        // Clamps to aux buses 1 to 15. With 20 output buses lastAux is 15. With one output bus, or
        // none (where size() - 1 is -1), it is 0, and the loop does not run.
        const int lastAux = juce::jlimit (0, 15, layout.outputBuses.size() - 1);

        for (int bus = 1; bus <= lastAux; ++bus)
        {
            const auto set = layout.getChannelSet (false, bus);

            // Stops at the first disabled aux bus, so aux buses after it are never offered, even
            // if they are enabled.
            if (set.isDisabled())
                break;

            // Picked by channel count alone: a 3-channel aux bus becomes LCR whatever its
            // speakers. A count with no format skips that bus, and the loop goes on.
            const auto format = aax::getStemFormatForChannelCount (set.size());

            if (format.has_value() && *format != StemFormat::none)
                component.addAuxOutputStem (*format, processor.getBus (false, bus)->getName());
        }

        // Added last so that the sidechain property set just above is included.
        component.addProcessProcNative (properties);
        descriptor.addComponent (std::move (component));
    }
}

//==============================================================================
std::unique_ptr<juce::AudioProcessor> createAaxProcessor (const std::function<juce::AudioProcessor*()>& createProcessor)
{
    struct ScopedAaxCreation
    {
        // Each processor made while this object lives reports wrapperType_AAX; the destructor
        // resets the type even if createProcessor throws.
        ScopedAaxCreation()     { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX); }
        ~ScopedAaxCreation()    { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
    };

    const ScopedAaxCreation aaxCreation;
    // Takes ownership of the raw pointer that createProcessor returns.
    return std::unique_ptr<juce::AudioProcessor> (createProcessor());
}

void describeAaxPlugin (aax::EffectDescriptor& descriptor,
                        const aax::HostFeatureInfo& host,
                        const std::function<juce::AudioProcessor*()>& createProcessor)
{
    // Lives only until describeAaxPlugin returns; every query below runs on this one instance.
    const auto processor = createAaxProcessor (createProcessor);

    // The plug-in name goes first. removeDuplicates with case-sensitive matching then drops later
    // repeats, so an alternate equal to the name is not added twice.
    auto names = processor->getAlternateDisplayNames();
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    for (const auto& name : names)
        descriptor.addName (name);

    descriptor.addCategory (JucePlugin_AAXCategory);
    descriptor.addResourceInfo (aax::ResourceType::pageTable, JucePlugin_AAXPageTableFile);
    descriptor.addProcPtr (aax::ProcPtr::createEffectGui);
    descriptor.addProcPtr (aax::ProcPtr::createEffectParameters);

    // Described once, before any component, so every component carries the same meter ids.
    const auto meterIds = describeMeters (*processor, descriptor);

    // Read after the temporary processor has read the settings.
    const bool useLegacyPluginId = aaxUseLegacyPluginId.load();

    // A processor without input buses, or without output buses, offers only none on that side, so
    // that loop runs once. host.supports always accepts none.
    const std::vector<StemFormat> noFormat { StemFormat::none };
    const auto& inputs = processor->getBusCount (true) > 0 ? aax::getMainStemFormats() : noFormat;
    const auto& outputs = processor->getBusCount (false) > 0 ? aax::getMainStemFormats() : noFormat;
    juce::Array<juce::int32> pluginIds;

    for (const auto input : inputs)
    {
        for (const auto output : outputs)
        {
            if (! (host.supports (input) && host.supports (output)))
                continue;

            const auto layout = getFullLayout (*processor, input, output);

            if (! layout.has_value())
                continue;

            // Read back from the full layout, since that is the layout whose ids and formats the
            // components use.
            const auto in = layout->getMainInputChannelSet();
            const auto out = layout->getMainOutputChannelSet();

            // Sessions saved under the processor's own ids, where they differ from the standard
            // ones, find the plug-in again through a component of their own.
            if (useLegacyPluginId
                && processor->getAAXPluginIDForMainBusConfig (in, out, false)
                       != processor->juce::AudioProcessor::getAAXPluginIDForMainBusConfig (in, out, false))
            {
                // The legacy component is added only where the ids differ. Where they are the
                // same, a second component would repeat the native id.
                addComponent (descriptor, *layout, *processor, meterIds, pluginIds, true);
            }

            // Every accepted layout gets a component with the standard id, with or without a
            // legacy one.
            addComponent (descriptor, *layout, *processor, meterIds, pluginIds, false);
        }
    }
}
