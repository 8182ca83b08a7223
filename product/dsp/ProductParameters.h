#pragma once

#include "framework/processor/ParamList.h"

#include <cstdint>
#include <memory>

// The product's parameters at their fixed indices. The index is a parameter's identity in the
// engine dispatch, the editor bindings and preset value vectors; the ids are the attribute
// names of presets and of the state element.
namespace ProductParameter
{
    enum Index : int
    {
        // band 1 and the global parameters
        freq = 0,
        bypass,
        analyserIn,
        analyserOut,
        even,
        odd,
        bw,
        shelfQ,
        range,
        shape,
        timing,
        targetSlope,
        precision,
        stereoMode,
        sidechain,
        solo,
        delta,
        outputGain,
        modulationParam,
        useEqualLoudnessBypass,
        filterEnergyFactor,
        analyzerSmoothing,
        targetSlopeNew,
        filterEnergyFactorNew,
        bandActive,
        bandBypass,
        selectedBand,

        // band 2
        freq2 = 27,
        bw2,
        shelfQ2,
        range2,
        shape2,
        timing2,
        modulationParam2,
        bandActive2,
        even2,
        odd2,
        filterEnergyFactorNew2,
        bandBypass2,

        // band 3
        freq3 = 39,
        bw3,
        shelfQ3,
        range3,
        shape3,
        timing3,
        modulationParam3,
        bandActive3,
        even3,
        odd3,
        filterEnergyFactorNew3,
        bandBypass3,

        // the host's bypass; never stored
        MasterBypass = 51
    };

    constexpr int count = 52;

    // Band-1 indices 0 to 26 double as the parameter kinds of bandParameterIndex.
    constexpr int numKinds = 27;
    constexpr int numBands = 3;
}

// The parameter of a kind (a band-1 index) for band 0, 1 or 2, kind-major. Kinds without band
// twins give their own index for every band.
inline constexpr std::int32_t bandParameterIndex[ProductParameter::numKinds][ProductParameter::numBands] {
    { 0, 27, 39 },      // freq
    { 1, 1, 1 },        // bypass
    { 2, 2, 2 },        // analyserIn
    { 3, 3, 3 },        // analyserOut
    { 4, 35, 47 },      // even
    { 5, 36, 48 },      // odd
    { 6, 28, 40 },      // bw
    { 7, 29, 41 },      // shelfQ
    { 8, 30, 42 },      // range
    { 9, 31, 43 },      // shape
    { 10, 32, 44 },     // timing
    { 11, 11, 11 },     // targetSlope
    { 12, 12, 12 },     // precision
    { 13, 13, 13 },     // stereoMode
    { 14, 14, 14 },     // sidechain
    { 15, 15, 15 },     // solo
    { 16, 16, 16 },     // delta
    { 17, 17, 17 },     // outputGain
    { 18, 33, 45 },     // modulationParam
    { 19, 19, 19 },     // useEqualLoudnessBypass
    { 20, 20, 20 },     // filterEnergyFactor
    { 21, 21, 21 },     // analyzerSmoothing
    { 22, 22, 22 },     // targetSlopeNew
    { 23, 37, 49 },     // filterEnergyFactorNew
    { 24, 34, 46 },     // bandActive
    { 25, 38, 50 },     // bandBypass
    { 26, 26, 26 },     // selectedBand
};

// The band a parameter index belongs to; global parameters count as band 0.
constexpr int bandOfParameter (int index) noexcept
{
    return index >= ProductParameter::freq3 ? 2 : (index >= ProductParameter::freq2 ? 1 : 0);
}

//==============================================================================
// One row of the parameter table: the constructor arguments of one parameter.
struct ProductParameterRow
{
    enum class Kind
    {
        plain,          // Parameter
        boolean,        // BooleanParameter
        discrete,       // DiscreteParameter
        decibel,        // DecibelParameter
        logarithmic,    // LogParameter
        frequency       // FrequencyParameter
    };

    const char* key;
    const char* name;
    const char* unit;
    Kind kind;
    double minimum, maximum, defaultValue;
    int precision;
    int flags;
    const char* options;
};

// The 52 rows in index order.
extern const ProductParameterRow productParameterRows[ProductParameter::count];

// A new parameter built from a row.
std::unique_ptr<Parameter> createProductParameter (const ProductParameterRow& row);

// Fills slots 0 to 51 of the list (a list of at least 52 slots) with new parameters; a slot
// already filled is replaced.
void addProductParameters (ParamList& list);
