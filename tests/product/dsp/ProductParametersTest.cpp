/*
 * Checks the product's parameter list, as filled by addProductParameters, against a table
 * transcribed in the test. The band-1 rows and the master bypass are written out literally. The
 * band-2 and band-3 twins are derived from band 1 by expectedRows and optionsOf, so a change to a
 * band-1 row carries over to its twins. Further tests check that each default's text parses back
 * to that default and that choice texts select the right index. Another checks that
 * bandParameterIndex and bandOfParameter map kinds and bands to the list's indices.
 */
#include "product/dsp/ProductParameters.h"

#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DecibelParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/LogParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
    // One expected parameter. className names the exact dynamic type that isExactly checks, and
    // flags is compared bit for bit with getFlags.
    struct ExpectedRow
    {
        int index;
        std::string key, name, unit, className;
        double minimum, maximum, defaultValue;
        int precision, flags;
    };

    // Band 1 and the global parameters, transcribed from the product's parameter table.
    const ExpectedRow bandOneRows[] {
        { 0, "freq", "Frequency", "Hz", "FrequencyParameter", 20, 20000, 4000, 2, 0x8 },
        { 1, "bypass", "Bypass", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 2, "analyserIn", "Analyser In", "", "BooleanParameter", 0, 1, 1, 0, 0x14 },
        { 3, "analyserOut", "Analyser Out", "", "BooleanParameter", 0, 1, 1, 0, 0x14 },
        { 4, "even", "Even", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 5, "odd", "Odd", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 6, "bw", "BW", "", "LogParameter", 1, 100, 10, 1, 0x8 },
        { 7, "shelfQ", "Shelf Q", "", "LogParameter", 0.2, 3, 0.5, 2, 0x8 },
        { 8, "range", "Range", "dB", "DecibelParameter", -18, 6, 0, 1, 0x800 },
        { 9, "shape", "Shape", "", "DiscreteParameter", 0, 3, 0, 0, 0 },
        { 10, "timing", "Timing", "", "Parameter", 0, 1, 0.5, 2, 0x8 },
        { 11, "targetSlope", "Target Slope (old)", "dB/Oct", "DiscreteParameter", 0, 6, 0, 0, 0x8 },
        { 12, "precision", "Precision", "", "DiscreteParameter", 0, 2, 1, 0, 0 },
        { 13, "stereoMode", "Stereo Mode", "", "DiscreteParameter", 0, 7, 1, 0, 0 },
        { 14, "sidechain", "Sidechain Source", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 15, "solo", "Solo", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 16, "delta", "Delta", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 17, "outputGain", "Output Gain", "dB", "DecibelParameter", -12, 12, 0, 1, 0x800 },
        { 18, "modulationParam", "Modulation Target", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 19, "useEqualLoudnessBypass", "Use Equal Loudness Bypass", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 20, "filterEnergyFactor", "Filtered Energy Factor (old)", "%", "DiscreteParameter", 0, 11, 8, 0, 0 },
        { 21, "analyzerSmoothing", "Analyzer Smoothing", "", "DiscreteParameter", 0, 2, 1, 0, 0 },
        { 22, "targetSlopeNew", "Target Slope", "dB/Oct", "Parameter", 3, 6, 4.5, 1, 0x8 },
        { 23, "filterEnergyFactorNew", "Filtered Energy Factor", "%", "Parameter", 0, 200, 100, 1, 0 },
        { 24, "bandActive", "Band 1 Active", "", "DiscreteParameter", 0, 1, 1, 0, 0 },
        { 25, "bandBypass", "Band 1 Bypass", "", "BooleanParameter", 0, 1, 0, 0, 0 },
        { 26, "selectedBand", "Selected Band", "", "DiscreteParameter", 0, 2, 0, 0, 0 },
    };

    // The master bypass comes last, at 51, after the 27 band-1 rows and the 24 twins at 27 to 50.
    const ExpectedRow masterBypassRow { 51, "MasterBypass", "MasterBypass", "", "BooleanParameter", 0, 1, 0, 0, 0x1410 };

    // Keyed by band-1 key and joined with "|", as the test joins getOptions; a key missing here,
    // such as freq, expects an empty option list.
    const std::map<std::string, std::string> optionTexts {
        { "bypass", "Off|On" }, { "analyserIn", "Off|On" }, { "analyserOut", "Off|On" }, { "even", "Off|On" },
        { "odd", "Off|On" }, { "solo", "Off|On" }, { "delta", "Off|On" }, { "useEqualLoudnessBypass", "Off|On" },
        { "bandActive", "Off|On" }, { "bandBypass", "Off|On" }, { "MasterBypass", "Off|On" },
        { "shape", "Bell|Low Shelf|High Shelf|Flat Top" },
        { "targetSlope", "3.0|3.5|4.0|4.5|5.0|5.5|6.0" },
        { "precision", "Eco|Precise|Insane" },
        { "stereoMode", "Mono|Stereo|Sum/Diff|Sum|Diff|Left|Right|Dual Mono" },
        { "sidechain", "Int|Ext" },
        { "modulationParam", "Band|Wideband" },
        { "filterEnergyFactor", "2|5|10|15|20|25|50|75|100|125|150|200" },
        { "analyzerSmoothing", "Raw|1/12 oct|Human" },
    };

    // The per-band kinds in the order of their twins: band 2 at 27 to 38, band 3 at 39 to 50.
    const char* const twinKinds[] { "freq", "bw", "shelfQ", "range", "shape", "timing", "modulationParam",
                                    "bandActive", "even", "odd", "filterEnergyFactorNew", "bandBypass" };

    // The twins follow from band 1 by the table's rule.
    std::vector<ExpectedRow> expectedRows()
    {
        // Rows 0 to 26 are band 1 as written; the twins are appended after them in index order.
        std::vector<ExpectedRow> rows (std::begin (bandOneRows), std::end (bandOneRows));

        for (int band = 2; band <= 3; ++band)
        {
            for (int k = 0; k < 12; ++k)
            {
                // The twin starts value-initialised; a kind missing from bandOneRows would leave
                // an empty row that fails every comparison.
                ExpectedRow twin {};

                for (const auto& r : bandOneRows)
                    if (r.key == twinKinds[k])
                        twin = r;

                // For example, band 3's shape (k = 4) gets index 27 + 12 + 4 = 43.
                twin.index = 27 + (band - 2) * 12 + k;
                // The key gets the band number as a suffix, for example "shape3".
                twin.key += std::to_string (band);

                // Only the frequency default differs per band: 4000 in band 1, 200 in band 2 and
                // 800 in band 3.
                if (twin.key == "freq2")       twin.defaultValue = 200;
                if (twin.key == "freq3")       twin.defaultValue = 800;
                // rfind at position 0 is a prefix test. Band 1 is active by default and the twins
                // start off, each named with its own band number.
                if (twin.key.rfind ("bandActive", 0) == 0)
                {
                    twin.defaultValue = 0;
                    twin.name = "Band " + std::to_string (band) + " Active";
                }
                if (twin.key.rfind ("bandBypass", 0) == 0)
                    twin.name = "Band " + std::to_string (band) + " Bypass";

                rows.push_back (twin);
            }
        }

        rows.push_back (masterBypassRow);
        return rows;
    }

    std::string optionsOf (const std::string& key)
    {
        // A twin carries the options of its band-1 kind.
        std::string kind = key;

        // Stripping the band digit maps "shape3" to "shape", giving "Bell|Low Shelf|High
        // Shelf|Flat Top"; band-1 keys end in no digit and are left as they are.
        if (kind != "MasterBypass" && ! kind.empty() && (kind.back() == '2' || kind.back() == '3'))
            kind.pop_back();

        const auto it = optionTexts.find (kind);
        return it != optionTexts.end() ? it->second : std::string();
    }

    // Compares the exact type, so a subclass of the named class does not match; an unknown class
    // name returns false, which makes a table typo fail.
    bool isExactly (const Parameter& p, const std::string& className)
    {
        const std::type_info& t = typeid (p);

        if (className == "FrequencyParameter")  return t == typeid (FrequencyParameter);
        if (className == "LogParameter")        return t == typeid (LogParameter);
        if (className == "DecibelParameter")    return t == typeid (DecibelParameter);
        if (className == "DiscreteParameter")   return t == typeid (DiscreteParameter);
        if (className == "BooleanParameter")    return t == typeid (BooleanParameter);
        if (className == "Parameter")           return t == typeid (Parameter);
        return false;
    }

    struct ProductParametersTest : ::testing::Test
    {
        // The list member is built before this body runs, so addProductParameters fills a list
        // already sized to ProductParameter::count.
        ProductParametersTest()     { addProductParameters (list); }

        ParamList list { ProductParameter::count };
    };
}

TEST_F (ProductParametersTest, EveryRowMatchesTheTable)
{
    const auto rows = expectedRows();
    // 27 band-1 rows, 24 twins and the master bypass.
    ASSERT_EQ (rows.size(), 52u);

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.key);
        const auto& p = list.getParameterOrInvalid (r.index);

        EXPECT_EQ (p.getKey().toStdString(), r.key);
        EXPECT_FALSE (p.hasAlternativeKey());
        EXPECT_EQ (p.getName().toStdString(), r.name);
        EXPECT_EQ (p.getUnit().toStdString(), r.unit);
        EXPECT_TRUE (isExactly (p, r.className)) << typeid (p).name();
        EXPECT_DOUBLE_EQ (p.getMinimum(), r.minimum);
        EXPECT_DOUBLE_EQ (p.getMaximum(), r.maximum);
        EXPECT_DOUBLE_EQ (p.getDefault(), r.defaultValue);
        // A freshly filled list holds each default as its value.
        EXPECT_DOUBLE_EQ (p.getValue(), r.defaultValue);
        EXPECT_EQ (p.getPrecision(), r.precision);
        EXPECT_EQ (p.getFlags(), r.flags);
        EXPECT_EQ (p.getOptions().joinIntoString ("|").toStdString(), optionsOf (r.key));
    }
}

TEST_F (ProductParametersTest, DefaultTextsReadBackAsTheDefaults)
{
    // A state written with the defaults must restore them: each text parses to its own value.
    for (int i = 0; i < ProductParameter::count; ++i)
    {
        const auto& p = list.getParameterOrInvalid (i);
        const auto text = p.getText (p.getDefault());
        // -1000 lies outside every range in the table, so a parse that reports success without
        // writing v fails the check below.
        double v = -1000.0;

        EXPECT_TRUE (p.parseText (text, v)) << p.getKey() << " \"" << text << "\"";
        EXPECT_DOUBLE_EQ (v, p.getDefault()) << p.getKey() << " \"" << text << "\"";
    }
}

TEST_F (ProductParametersTest, ChoiceTextsSelectTheirChoices)
{
    const struct
    {
        int index;
        const char* text;
        double choice;
    } cases[] {
        { ProductParameter::targetSlope, "4.5", 3 },
        { ProductParameter::targetSlope, "3.0", 0 },
        { ProductParameter::filterEnergyFactor, "100", 8 },
        { ProductParameter::filterEnergyFactor, "2", 0 },
        { ProductParameter::filterEnergyFactor, "200", 11 },
        { ProductParameter::shape3, "flat top", 3 },
        { ProductParameter::stereoMode, "Dual Mono", 7 },
        { ProductParameter::analyzerSmoothing, "1/12 oct", 1 },
        { ProductParameter::bandActive2, "On", 1 },
        { ProductParameter::sidechain, "Ext", 1 },
        { ProductParameter::modulationParam, "Wideband", 1 },
    };

    for (const auto& c : cases)
    {
        // -1 is no valid choice, so it shows a parse that wrote nothing.
        double v = -1.0;
        EXPECT_TRUE (list.getParameterOrInvalid (c.index).parseText (c.text, v)) << c.text;
        EXPECT_EQ (v, c.choice) << c.text;
    }
}

TEST (BandParameterIndexTest, FindsEachKindsParameterPerBand)
{
    ParamList list (ProductParameter::count);
    addProductParameters (list);
    const std::vector<std::string> perBand (std::begin (twinKinds), std::end (twinKinds));

    // Walks the 27 band-1 kinds; a kind without twins must map to its own index in all three
    // bands.
    for (int kind = 0; kind < 27; ++kind)
    {
        const auto key = list.getParameterOrInvalid (kind).getKey().toStdString();
        const bool twinned = std::find (perBand.begin(), perBand.end(), key) != perBand.end();

        for (int band = 0; band < 3; ++band)
        {
            const int index = bandParameterIndex[kind][band];
            // Bands are counted from 0 here, while the suffix counts from 1: band 1 gives "freq2".
            const auto expectedKey = twinned && band > 0 ? key + std::to_string (band + 1) : key;

            EXPECT_EQ (list.getParameterOrInvalid (index).getKey().toStdString(), expectedKey)
                << "kind " << kind << " band " << band;

            if (twinned)
            {
                // bandOfParameter is checked only for twinned kinds, whose index really belongs to
                // one band.
                EXPECT_EQ (bandOfParameter (index), band) << key;
            }
        }
    }

    for (int band = 0; band < 3; ++band)
        EXPECT_EQ (bandParameterIndex[13][band], 13);

    // The first and last index of each band's block; 26, the selected band, still counts as band
    // 0.
    const struct { int index, band; } bands[] { { 0, 0 }, { 26, 0 }, { 27, 1 }, { 38, 1 }, { 39, 2 }, { 50, 2 } };

    for (const auto& b : bands)
        EXPECT_EQ (bandOfParameter (b.index), b.band) << b.index;
}
