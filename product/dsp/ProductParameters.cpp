/*
 * Builds the product's 52 parameters from one constant table. Each row holds the constructor
 * arguments of one parameter; createProductParameter picks the parameter class from the row's kind
 * and hands it those arguments, and addProductParameters puts row i into list slot i. The table
 * must therefore stay in the order of ProductParameter::Index, or every index-keyed lookup lands
 * on the wrong parameter. Flag sets and option lists that many rows share are named once in the
 * anonymous namespace.
 */
#include "product/dsp/ProductParameters.h"

#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DecibelParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/LogParameter.h"

namespace
{
    using K = ProductParameterRow::Kind;

    // Shared flag sets. Each row's flags must equal what the built parameter reports through
    // getFlags, which createProductParameter asserts, so a class that fixes its own flags must
    // agree with these.
    constexpr int rateDependent = ParameterFlags::SampleRateDependent;
    constexpr int decibel = ParameterFlags::Decibel;
    // Used only by the analyserIn and analyserOut rows.
    constexpr int analyserFlags = ParameterFlags::NotAutomatable | ParameterFlags::NoUndo;
    // Used only by the MasterBypass row, the one row with NotStored, matching the header's rule
    // that the host's bypass is never stored.
    constexpr int hostBypassFlags = ParameterFlags::Bypass | ParameterFlags::NotStored | ParameterFlags::NoUndo;

    // Option lists are labels joined by '|', one per choice from the minimum up: shapes has four
    // labels for the shape range 0 to 3. Likewise stereoMode's eight labels cover 0 to 7.
    constexpr const char* offOn = "Off|On";
    constexpr const char* shapes = "Bell|Low Shelf|High Shelf|Flat Top";
    constexpr const char* bandOrWideband = "Band|Wideband";
}

// The array bound is the parameter count: an extra row fails to compile, and a missing row leaves
// trailing rows value-initialised, with null strings and kind plain. Band 2 and 3 rows follow
// their own index order (freq, bw, shelfQ, range, shape, timing, modulation, active, even, odd,
// energy, bypass), not band 1's. bandParameterIndex maps between the two orders.
const ProductParameterRow productParameterRows[ProductParameter::count] {
    // key                       name                            unit      kind            min    max      default  prec  flags          options
    { "freq",                    "Frequency",                    "Hz",     K::frequency,   20.0,  20000.0, 4000.0,  2,    rateDependent, "" },
    { "bypass",                  "Bypass",                       "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "analyserIn",              "Analyser In",                  "",       K::boolean,     0.0,   1.0,     1.0,     0,    analyserFlags, offOn },
    { "analyserOut",             "Analyser Out",                 "",       K::boolean,     0.0,   1.0,     1.0,     0,    analyserFlags, offOn },
    { "even",                    "Even",                         "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "odd",                     "Odd",                          "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "bw",                      "BW",                           "",       K::logarithmic, 1.0,   100.0,   10.0,    1,    rateDependent, "" },
    { "shelfQ",                  "Shelf Q",                      "",       K::logarithmic, 0.2,   3.0,     0.5,     2,    rateDependent, "" },
    { "range",                   "Range",                        "dB",     K::decibel,     -18.0, 6.0,     0.0,     1,    decibel,       "" },
    { "shape",                   "Shape",                        "",       K::discrete,    0.0,   3.0,     0.0,     0,    0,             shapes },
    { "timing",                  "Timing",                       "",       K::plain,       0.0,   1.0,     0.5,     2,    rateDependent, "" },
    // The "Default" factory preset later moves this default to choice 3.
    { "targetSlope",             "Target Slope (old)",           "dB/Oct", K::discrete,    0.0,   6.0,     0.0,     0,    rateDependent, "3.0|3.5|4.0|4.5|5.0|5.5|6.0" },
    { "precision",               "Precision",                    "",       K::discrete,    0.0,   2.0,     1.0,     0,    0,             "Eco|Precise|Insane" },
    { "stereoMode",              "Stereo Mode",                  "",       K::discrete,    0.0,   7.0,     1.0,     0,    0,             "Mono|Stereo|Sum/Diff|Sum|Diff|Left|Right|Dual Mono" },
    { "sidechain",               "Sidechain Source",             "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             "Int|Ext" },
    { "solo",                    "Solo",                         "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "delta",                   "Delta",                        "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "outputGain",              "Output Gain",                  "dB",     K::decibel,     -12.0, 12.0,    0.0,     1,    decibel,       "" },
    { "modulationParam",         "Modulation Target",            "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             bandOrWideband },
    { "useEqualLoudnessBypass",  "Use Equal Loudness Bypass",    "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "filterEnergyFactor",      "Filtered Energy Factor (old)", "%",      K::discrete,    0.0,   11.0,    8.0,     0,    0,             "2|5|10|15|20|25|50|75|100|125|150|200" },
    { "analyzerSmoothing",       "Analyzer Smoothing",           "",       K::discrete,    0.0,   2.0,     1.0,     0,    0,             "Raw|1/12 oct|Human" },
    { "targetSlopeNew",          "Target Slope",                 "dB/Oct", K::plain,       3.0,   6.0,     4.5,     1,    rateDependent, "" },
    { "filterEnergyFactorNew",   "Filtered Energy Factor",       "%",      K::plain,       0.0,   200.0,   100.0,   1,    0,             "" },
    { "bandActive",              "Band 1 Active",                "",       K::discrete,    0.0,   1.0,     1.0,     0,    0,             offOn },
    { "bandBypass",              "Band 1 Bypass",                "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "selectedBand",            "Selected Band",                "",       K::discrete,    0.0,   2.0,     0.0,     0,    0,             "" },

    { "freq2",                   "Frequency",                    "Hz",     K::frequency,   20.0,  20000.0, 200.0,   2,    rateDependent, "" },
    { "bw2",                     "BW",                           "",       K::logarithmic, 1.0,   100.0,   10.0,    1,    rateDependent, "" },
    { "shelfQ2",                 "Shelf Q",                      "",       K::logarithmic, 0.2,   3.0,     0.5,     2,    rateDependent, "" },
    { "range2",                  "Range",                        "dB",     K::decibel,     -18.0, 6.0,     0.0,     1,    decibel,       "" },
    { "shape2",                  "Shape",                        "",       K::discrete,    0.0,   3.0,     0.0,     0,    0,             shapes },
    { "timing2",                 "Timing",                       "",       K::plain,       0.0,   1.0,     0.5,     2,    rateDependent, "" },
    { "modulationParam2",        "Modulation Target",            "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             bandOrWideband },
    { "bandActive2",             "Band 2 Active",                "",       K::discrete,    0.0,   1.0,     0.0,     0,    0,             offOn },
    { "even2",                   "Even",                         "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "odd2",                    "Odd",                          "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "filterEnergyFactorNew2",  "Filtered Energy Factor",       "%",      K::plain,       0.0,   200.0,   100.0,   1,    0,             "" },
    { "bandBypass2",             "Band 2 Bypass",                "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },

    { "freq3",                   "Frequency",                    "Hz",     K::frequency,   20.0,  20000.0, 800.0,   2,    rateDependent, "" },
    { "bw3",                     "BW",                           "",       K::logarithmic, 1.0,   100.0,   10.0,    1,    rateDependent, "" },
    { "shelfQ3",                 "Shelf Q",                      "",       K::logarithmic, 0.2,   3.0,     0.5,     2,    rateDependent, "" },
    { "range3",                  "Range",                        "dB",     K::decibel,     -18.0, 6.0,     0.0,     1,    decibel,       "" },
    { "shape3",                  "Shape",                        "",       K::discrete,    0.0,   3.0,     0.0,     0,    0,             shapes },
    { "timing3",                 "Timing",                       "",       K::plain,       0.0,   1.0,     0.5,     2,    rateDependent, "" },
    { "modulationParam3",        "Modulation Target",            "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             bandOrWideband },
    { "bandActive3",             "Band 3 Active",                "",       K::discrete,    0.0,   1.0,     0.0,     0,    0,             offOn },
    { "even3",                   "Even",                         "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "odd3",                    "Odd",                          "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },
    { "filterEnergyFactorNew3",  "Filtered Energy Factor",       "%",      K::plain,       0.0,   200.0,   100.0,   1,    0,             "" },
    { "bandBypass3",             "Band 3 Bypass",                "",       K::boolean,     0.0,   1.0,     0.0,     0,    0,             offOn },

    { "MasterBypass",            "MasterBypass",                 "",       K::boolean,     0.0,   1.0,     0.0,     0,    hostBypassFlags, offOn },
};

// Not every parameter class takes every column. DecibelParameter and LogParameter get no flags,
// DecibelParameter and FrequencyParameter no precision, and FrequencyParameter no unit. The
// asserts at the end require the class's own value to match the row. For example, the freq row's
// "Hz", precision 2 and rateDependent must come from FrequencyParameter itself.
std::unique_ptr<Parameter> createProductParameter (const ProductParameterRow& row)
{
    // Every branch of the switch assigns p, so it is never null by the time the asserts
    // dereference it.
    std::unique_ptr<Parameter> p;

    // The default shares the plain branch, so any kind not listed builds a base Parameter with
    // every column passed through.
    switch (row.kind)
    {
        case K::boolean:
            // Any nonzero default means on. Precision is not passed, so the precision assert needs
            // every boolean row to hold 0, which all of them do.
            p = std::make_unique<BooleanParameter> (row.key, row.name, row.unit, row.defaultValue != 0.0,
                                                    row.options, row.flags);
            break;

        case K::discrete:
            // Minimum, maximum and default are truncated to int, so discrete rows must hold whole
            // numbers. bandActive rows, for instance, are discrete 0 to 1 with default 1 or 0.
            p = std::make_unique<DiscreteParameter> (row.key, row.name, row.unit, (int) row.minimum, (int) row.maximum,
                                                     (int) row.defaultValue, row.options, row.flags);
            break;

        case K::decibel:
            // No precision or flags are passed: the range and outputGain rows rely on
            // DecibelParameter reporting precision 1 and the Decibel flag by itself.
            p = std::make_unique<DecibelParameter> (row.key, row.name, row.unit, row.minimum, row.maximum,
                                                    row.defaultValue, row.options);
            break;

        case K::logarithmic:
            // Precision is passed but flags are not, so LogParameter must report rateDependent for
            // the bw and shelfQ rows by itself.
            p = std::make_unique<LogParameter> (row.key, row.name, row.unit, row.minimum, row.maximum,
                                                row.defaultValue, row.precision, row.options);
            break;

        case K::frequency:
            // Neither unit, precision nor flags are passed. The asserts expect "Hz", precision 2
            // and rateDependent from FrequencyParameter, as in every freq row.
            p = std::make_unique<FrequencyParameter> (row.key, row.name, row.minimum, row.maximum,
                                                      row.defaultValue, row.options);
            break;

        case K::plain:
        default:
            // The only branch that takes every column, so plain rows (timing, targetSlopeNew,
            // filterEnergyFactorNew) can never fail the asserts below.
            p = std::make_unique<Parameter> (row.key, row.name, row.unit, row.minimum, row.maximum,
                                             row.defaultValue, row.precision, row.options, row.flags);
            break;
    }

    // Classes that fix their own unit, precision or flags must agree with the row.
    jassert (p->getUnit() == juce::String (row.unit));
    // jassert checks only in debug builds. In a release build a mismatch goes unreported and the
    // parameter's own unit, precision and flags are what the rest of the program sees.
    jassert (p->getPrecision() == row.precision);
    jassert (p->getFlags() == row.flags);

    // Ownership passes to the caller; addProductParameters hands it straight to the list.
    return p;
}

void addProductParameters (ParamList& list)
{
    // The list must already have at least count slots; this function only fills them and never
    // grows the list.
    jassert (list.size() >= ProductParameter::count);

    // i is both the row index and the slot index, so row order alone decides each parameter's
    // identity: the last row, MasterBypass, lands in slot 51. A slot that already holds a
    // parameter gets a new one in its place.
    for (int i = 0; i < ProductParameter::count; ++i)
        list.setParameter (i, createProductParameter (productParameterRows[i]));
}
