#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <utility>
#include <vector>

// The bits of a parameter's flag word; the other bits carry no meaning.
namespace ParameterFlags
{
    enum
    {
        Unrounded           = 0x1,    // roundToDecimals and roundToPrecision leave values as they are
        NotAutomatable      = 0x4,
        SampleRateDependent = 0x8,    // marked changed whenever the sample rate changes
        NoUndo              = 0x10,
        Inverted            = 0x20,   // normalised 0 is the maximum, 1 the minimum
        PresetExempt        = 0x100,
        Meta                = 0x200,  // reaches the engine after every processing chunk
        NotStored           = 0x400,
        Decibel             = 0x800,
        Bypass              = 0x1000
    };
}

// The bits of a parameter's change word. A value change raises all the low bits and each
// consumer takes only its own.
namespace ChangeBits
{
    enum
    {
        EngineChange       = 0x1,
        EditorChange       = 0x2,
        HostChange         = 0x4,
        AllChanges         = 0xffff,
        RangeChange        = 0x10000,
        VisibleRangeChange = 0x20000,
        DefaultChange      = 0x40000
    };
}

// Chooses a step of 1, 2, 5 or 10 times a power of ten that divides [low, high] into about
// count parts (count first halved until it is at most limit); returns the number of steps,
// which need not be whole. Degenerate input (no positive finite step) gives 1.
double niceDivisionCount (double count, double low, double high, double limit);

//==============================================================================
// One plug-in parameter: a plain value in its own unit and a normalised position in 0..1 kept
// consistent through a mapping that subclasses replace, display text both ways, snap positions
// for controls, and a word of change bits for the engine, the editors and the host.
//
// The value, its position, the range and the change bits are atomics: the audio thread reads
// them and takes its change bit while the message thread writes. The value and its position are
// written as one unit, so writers on different threads (host automation on the audio thread, an
// edit, a preset or a state on another) always leave a pair that belongs together. Text and snap
// operations allocate and belong to the message thread.
class Parameter
{
public:
    // A point of the breakpoint curve: a normalised position and the linear fraction it shows.
    struct CurvePoint
    {
        float normalised;
        float fraction;
    };

    // key may be "key|alternativeKey"; an empty name becomes the key argument as passed.
    // options are up to three texts split at "|": minimum[, centre], maximum.
    Parameter (const juce::String& key, const juce::String& name, const juce::String& unit,
               double minimum, double maximum, double defaultValue, int precision,
               const juce::String& options, int flags);

    virtual ~Parameter();

    virtual juce::String getTypeName() const;
    virtual juce::String getKey() const;
    virtual bool hasAlternativeKey() const;
    virtual juce::String getAlternativeKey() const;
    virtual juce::String getName() const;
    virtual juce::String getUnit() const;
    virtual int getFlags() const;

    // The position limited to the normalised positions of the visible range.
    virtual float getNormalisedValue() const;
    virtual void setNormalisedValue (float normalised, bool force, int changeMask);
    virtual float getNormalisedStep (bool visibleRange) const;

    virtual double roundToDecimals (double x, int decimals) const;
    virtual double roundToPrecision (double x) const;
    virtual int getNumSteps() const;

    virtual void setRange (double minimum, double maximum, double defaultValue, int precision, bool keepValue);
    virtual void setVisibleRange (double low, double high, double defaultValue, int precision);
    virtual void setLimits (double minimum, double maximum);

    // Stores x unclamped; every read clamps it to the visible range.
    virtual void setValue (double x, bool force);
    // The engine's value: dspValueOf the current value (a subclass changes dspValueOf only, so
    // one read of the value can give both).
    double getDspValue() const;
    // The engine's value for a value of this parameter (one read of the value can give both).
    virtual double dspValueOf (double x) const;
    virtual int getIntValue() const;
    virtual bool getBoolValue() const;
    virtual double getValue() const;

    virtual bool isAtMinimum (double x) const;
    virtual bool isAtMinimum() const;
    virtual bool isAtMaximum (double x) const;
    virtual bool isAtMaximum() const;
    virtual double getMinimum() const;
    virtual double getMaximum() const;
    virtual double getDefault() const;
    virtual void setDefaultNormalised (float normalised);
    virtual void setDefault (double x);
    virtual int getMinimumInt() const;
    virtual int getMaximumInt() const;
    virtual int getDefaultInt() const;

    virtual juce::String getValueText() const;
    virtual juce::String getValueTextWithUnit() const;
    virtual bool setValueFromText (const juce::String& text);

    virtual double normalisedToValue (float normalised) const;
    virtual float valueToNormalised (double x) const;
    virtual juce::String getTextForNormalised (float normalised) const;
    virtual juce::String getTextWithUnitForNormalised (float normalised) const;
    virtual juce::String getText (double x) const;
    virtual juce::String getTextWithUnit (double x) const;

    // The parsers report the current value (or its position) when the text does not parse.
    virtual bool parseText (const juce::String& text, double& result) const;
    virtual bool parseTextLenient (const juce::String& text, double& result) const;
    virtual bool parseTextNormalised (const juce::String& text, float& normalised) const;
    virtual bool parseTextLenientNormalised (const juce::String& text, float& normalised) const;

    // The same operation under the name the editors use.
    bool parseTextNormalisedLenient (const juce::String& text, float& normalised) const
    {
        return parseTextLenientNormalised (text, normalised);
    }

    virtual bool testChangeBits (int mask) const;
    virtual bool takeChangeBits (int mask);
    virtual void setChangeBits (int mask);

    // Either a comma-separated list of values or ":low:high:step" (step ending in "S" for a
    // number of equal normalised segments, in "L" for a plain step whatever the mapping).
    // A snap definition that would never end or give more than maxSnapValues values is refused
    // and the default list is built instead.
    virtual void setSnapValues (const juce::String& spec);
    virtual juce::String getSnapValuesText() const;
    virtual void buildDefaultSnapValues();
    virtual bool isLinear() const;

    //==============================================================================
    float normalisedToFraction (float normalised) const;
    float fractionToNormalised (float fraction) const;

    // The nearest of 0, each snap position and 1; ties keep the earlier candidate.
    float snapNormalised (float normalised) const;

    // The index of the snap value nearest to a position; 0 below 0.5 and the last index
    // (-1 for an empty list) otherwise when the nearest candidate was an end without a value.
    int findSnapIndex (float normalised) const;

    double getCentre() const noexcept                      { return centre; }
    double getRangeDefault() const noexcept                { return rangeDefault; }
    double getVisibleMinimum() const noexcept              { return visibleMinimum; }
    double getVisibleMaximum() const noexcept              { return visibleMaximum; }
    int getPrecision() const noexcept                      { return precision; }
    int getChangeBits() const noexcept                     { return changeBits.load (std::memory_order_acquire); }
    const juce::StringArray& getOptions() const noexcept   { return options; }
    const juce::String& getMinimumText() const noexcept    { return minimumText; }
    const juce::String& getCentreText() const noexcept     { return centreText; }
    const juce::String& getMaximumText() const noexcept    { return maximumText; }
    const juce::Array<double>& getSnapValues() const noexcept { return snapValues; }

    static constexpr int maxSnapValues = 10000;

protected:
    // Installs a breakpoint curve; only while the parameter is being built, before it is shared.
    void setCurve (std::vector<CurvePoint> points);

    // Fills snapValues from a snap definition; false (and an empty list) when it is refused.
    bool fillSnapValues (const juce::String& spec);

    // Stores a value with its position. Never waits: a writer whose stores may have been
    // interleaved with another writer's (the write version moved on meanwhile) stores both again,
    // so once no write is in progress the pair is always one writer's.
    void storeValueAndPosition (double newValue, float newNormalised) noexcept;

    // The minimum's or the maximum's own text (ignoring case) gives that end of the range.
    bool parseRangeEndText (const juce::String& text, double& result) const;

    juce::String typeName;
    juce::String key;
    juce::String alternativeKey;
    juce::String name;
    juce::String unit;
    std::atomic<double> minimum, maximum;
    double centre;
    std::atomic<double> defaultValue;
    std::atomic<double> rangeDefault;
    std::atomic<double> visibleMinimum, visibleMaximum;
    std::atomic<int> precision;
    juce::StringArray options;
    juce::String minimumText, maximumText, centreText;
    int flags;
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<int> changeBits { 0 };
    juce::Array<double> snapValues;
    std::vector<CurvePoint> curve;
    std::atomic<double> value;

private:
    std::atomic<juce::uint32> writeVersion { 0 };

    bool fillSnapRange (const juce::String& rest);
    bool fillSnapList (const juce::String& spec);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameter)
};

// Stands in for every parameter looked up with an index outside its list: key "invalid",
// range 0..1, value 0. Callers only read it (its change bits may be taken).
extern Parameter invalidParameter;
