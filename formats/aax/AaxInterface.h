#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

// What the AAX registration hands to an AAX host, as plain records: the parameters of an
// instance, the packets of its processing callback, and the plug-in's description with one
// component per channel configuration. An adapter to the AAX SDK turns each record into the
// SDK call of the same name; everything here is our own and is filled and tested without it.
namespace aax
{
    // A four-character code: 'Metr' is "Metr" as a big-endian 32-bit number.
    using TypeId = juce::uint32;

    constexpr TypeId fourCharCode (const char (&code)[5]) noexcept
    {
        return (TypeId (juce::uint8 (code[0])) << 24) | (TypeId (juce::uint8 (code[1])) << 16)
             | (TypeId (juce::uint8 (code[2])) << 8) | TypeId (juce::uint8 (code[3]));
    }

    //==============================================================================
    // Parameters.

    enum class ParameterType { continuous, discrete };

    // Control-surface orientations: the usual minimum at the left or bottom, or the minimum at
    // the right and top with the rotary's single dot starting at the right.
    constexpr int defaultOrientation = 0;
    constexpr int invertedOrientation = 0x13;

    // Older control surfaces cannot cope with more steps than this.
    constexpr int maxParameterSteps = 2048;

    struct Parameter
    {
        juce::String id;
        juce::String name;
        juce::String shortName;
        float normalisedDefault = 0.0f;
        bool automatable = true;
        int numSteps = 0;
        ParameterType type = ParameterType::continuous;
        int orientation = defaultOrientation;
    };

    // An instance's parameters, in the order they were added; ids are unique.
    class ParameterManager
    {
    public:
        void addParameter (Parameter parameter);
        Parameter* getParameterById (const juce::String& id);
        const Parameter* getParameterById (const juce::String& id) const;
        const std::vector<Parameter>& getParameters() const noexcept    { return parameters; }

        // For updating records in place; their ids stay as added.
        std::vector<Parameter>& getParameters() noexcept                { return parameters; }

    private:
        std::vector<Parameter> parameters;
    };

    // The fields of the processing callback's context, in the order every component gives them:
    // the host allows no gaps, so a field a configuration does not use still gets a placeholder.
    enum class Field
    {
        inputChannels,
        outputChannels,
        bufferSize,
        bypass,
        pluginInstance,
        preparedFlag,
        meterTapBuffers,
        sideChainBuffers
    };

    // Parameters whose changes reach the processing callback as packets into a field.
    struct Packet
    {
        juce::String parameterId;
        Field field;
    };

    class PacketDispatcher
    {
    public:
        void registerPacket (const juce::String& parameterId, Field field)  { packets.push_back ({ parameterId, field }); }
        const std::vector<Packet>& getPackets() const noexcept              { return packets; }

    private:
        std::vector<Packet> packets;
    };

    //==============================================================================
    // Channel formats of a bus ("stem formats").

    enum class StemFormat
    {
        none,
        mono,
        stereo,
        lcr,
        lcrs,
        quad,
        surround5_0,
        surround5_1,
        surround6_0,
        surround6_1,
        surround7_0Sdds,
        surround7_1Sdds,
        surround7_0Dts,
        surround7_1Dts,
        surround7_0_2,
        surround7_1_2,
        ambisonic1,
        ambisonic2,
        ambisonic3
    };

    // Every format a main bus can take, in the order configurations are offered.
    const std::vector<StemFormat>& getMainStemFormats();

    juce::AudioChannelSet getChannelSet (StemFormat format);

    // The format of exactly this layout; none for a disabled bus, nothing for a layout no
    // format has.
    std::optional<StemFormat> getStemFormat (const juce::AudioChannelSet& set);

    // The usual format for a bus of this many channels, whatever its layout; nothing when no
    // format has that many.
    std::optional<StemFormat> getStemFormatForChannelCount (int numChannels);

    // The formats the host can run, as its feature information tells.
    struct HostFeatureInfo
    {
        std::set<StemFormat> supportedStemFormats;

        bool supports (StemFormat format) const     { return format == StemFormat::none || supportedStemFormats.count (format) != 0; }
    };

    //==============================================================================
    // The description.

    enum class Property
    {
        manufacturerId,
        productId,
        canBypass,
        inputStemFormat,
        outputStemFormat,
        plugInIdNative,
        plugInIdAudioSuite,
        multiMonoSupport,
        supportsSideChainInput,
        meterType,
        meterOrientation
    };

    using PropertyMap = std::map<Property, juce::int32>;

    // Meters grow towards the top or the right.
    constexpr juce::int32 meterOrientationTopRight = 1;

    // What a component declares in its context, in order.
    struct Port
    {
        enum class Kind { audioIn, audioOut, audioBufferLength, dataIn, privateData, meters, sideChainIn };

        Kind kind;
        Field field;

        bool operator== (const Port& other) const noexcept   { return kind == other.kind && field == other.field; }
    };

    struct AuxOutputStem
    {
        StemFormat format;
        juce::String name;
    };

    // One channel configuration of the plug-in.
    struct ComponentDescriptor
    {
        void addPort (Port::Kind kind, Field field)                     { ports.push_back ({ kind, field }); }
        void addMeters (Field field, std::vector<TypeId> ids)           { addPort (Port::Kind::meters, field); meterIds = std::move (ids); }
        void addAuxOutputStem (StemFormat format, const juce::String& name)  { auxOutputStems.push_back ({ format, name }); }
        void addProcessProcNative (const PropertyMap& properties)       { nativeProcessProperties = properties; }

        std::vector<Port> ports;
        std::vector<TypeId> meterIds;
        std::vector<AuxOutputStem> auxOutputStems;

        // The properties travel with the native processing callback; nothing until it is added.
        std::optional<PropertyMap> nativeProcessProperties;
    };

    enum class ResourceType { pageTable };
    enum class ProcPtr { createEffectGui, createEffectParameters };

    struct MeterDescription
    {
        TypeId id;
        juce::String name;
        PropertyMap properties;
    };

    struct EffectDescriptor
    {
        void addName (const juce::String& name)                         { names.add (name); }
        void addCategory (juce::int32 category)                         { categories.push_back (category); }
        void addResourceInfo (ResourceType type, const juce::String& file)  { resources.push_back ({ type, file }); }
        void addProcPtr (ProcPtr proc)                                  { procPtrs.push_back (proc); }
        void addMeterDescription (MeterDescription meter)               { meters.push_back (std::move (meter)); }
        void addComponent (ComponentDescriptor component)               { components.push_back (std::move (component)); }

        juce::StringArray names;
        std::vector<juce::int32> categories;
        std::vector<std::pair<ResourceType, juce::String>> resources;
        std::vector<ProcPtr> procPtrs;
        std::vector<MeterDescription> meters;
        std::vector<ComponentDescriptor> components;
    };
}
