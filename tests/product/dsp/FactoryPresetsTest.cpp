/*
 * Checks the factory preset resource at three levels: its raw text layout, the XML tree that
 * FactoryPresets::parseDocument builds from it, and the values FactoryPresets::read takes from
 * that tree using a ParamList filled by addProductParameters. The expected texts come from a
 * 51-entry default table and, for each later preset, only the keys it changes, so a preset's
 * expectation is the default table with its changes written over it. The tests rely on document
 * order: child 0 is "Default" and child n is otherPresets[n - 1]. gtest builds the fixture anew
 * for each test, so a parameter value changed in one test does not reach the others.
 */
#include "product/dsp/FactoryPresets.h"
#include "product/dsp/ProductParameters.h"

#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // One preset's name and only the key/text pairs that differ from defaultTexts; every key must
    // also appear in defaultTexts, because EveryTextIsTheTablesText writes over it with map::at,
    // which throws on an unknown key.
    struct PresetDifferences
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> texts;
    };

    // Transcribed from the factory preset tables.
    // "Default", all 51 values
    const std::pair<const char*, const char*> defaultTexts[] {
        { "freq", "4000" },
        { "bypass", "Off" },
        { "analyserIn", "On" },
        { "analyserOut", "On" },
        { "even", "Off" },
        { "odd", "Off" },
        { "bw", "10.0" },
        { "shelfQ", "0.50" },
        { "range", "0.0" },
        { "shape", "Bell" },
        { "timing", "0.5" },
        { "targetSlope", "4.5" },
        { "precision", "Precise" },
        { "stereoMode", "Stereo" },
        { "sidechain", "Int" },
        { "solo", "Off" },
        { "delta", "Off" },
        { "outputGain", "0.0" },
        { "modulationParam", "Band" },
        { "useEqualLoudnessBypass", "Off" },
        { "filterEnergyFactor", "100" },
        { "analyzerSmoothing", "1/12 oct" },
        { "targetSlopeNew", "4.5" },
        { "filterEnergyFactorNew", "100.0" },
        { "bandActive", "On" },
        { "bandBypass", "Off" },
        { "selectedBand", "0" },
        { "freq2", "200" },
        { "bw2", "10.0" },
        { "shelfQ2", "0.50" },
        { "range2", "0.0" },
        { "shape2", "Bell" },
        { "timing2", "0.50" },
        { "modulationParam2", "Band" },
        { "bandActive2", "Off" },
        { "even2", "Off" },
        { "odd2", "Off" },
        { "filterEnergyFactorNew2", "100.0" },
        { "bandBypass2", "Off" },
        { "freq3", "800" },
        { "bw3", "10.0" },
        { "shelfQ3", "0.50" },
        { "range3", "0.0" },
        { "shape3", "Bell" },
        { "timing3", "0.50" },
        { "modulationParam3", "Band" },
        { "bandActive3", "Off" },
        { "even3", "Off" },
        { "odd3", "Off" },
        { "filterEnergyFactorNew3", "100.0" },
        { "bandBypass3", "Off" },
    };

    // Sixteen entries in document order after "Default", which makes the seventeen presets the
    // tests expect.
    const PresetDifferences otherPresets[] {
        { "Smooth DeEsser", { { "freq", "5000" }, { "bw", "14.0" }, { "range", "-8.0" }, { "timing", "0.30" }, { "targetSlope", "3.0" } } },
        { "Fast DeEsser", { { "freq", "5000" }, { "bw", "7.0" }, { "range", "-8.0" }, { "timing", "0.70" }, { "targetSlope", "3.0" } } },
        { "Sunset", { { "freq", "3000" }, { "shelfQ", "0.40" }, { "range", "-8.0" }, { "shape", "High Shelf" }, { "timing", "0.40" }, { "targetSlope", "3.0" } } },
        { "Smile", { { "freq", "680" }, { "even", "On" }, { "bw", "80.0" }, { "shelfQ", "0.40" }, { "range", "-5.0" }, { "timing", "0.10" }, { "targetSlope", "3.0" }, { "outputGain", "1.0" } } },
        { "De-Box", { { "freq", "800" }, { "even", "On" }, { "odd", "On" }, { "bw", "60.0" }, { "shelfQ", "0.40" }, { "range", "-5.0" }, { "timing", "0.40" }, { "targetSlope", "3.0" }, { "outputGain", "1.0" } } },
        { "Plosive Removal", { { "freq", "60" }, { "bw", "1.0" }, { "shelfQ", "0.40" }, { "range", "-8.0" }, { "shape", "Flat Top" }, { "timing", "0.50" }, { "targetSlope", "3.0" } } },
        { "Low-Frequency Balance", { { "freq", "145" }, { "even", "On" }, { "bw", "1.0" }, { "shelfQ", "0.40" }, { "range", "-8.0" }, { "shape", "Low Shelf" }, { "timing", "0.00" }, { "targetSlope", "3.0" } } },
        { "Vacuum Cleaner", { { "freq", "50" }, { "odd", "On" }, { "bw", "1.0" }, { "shelfQ", "2.00" }, { "range", "-10.0" }, { "shape", "Low Shelf" }, { "timing", "0.30" }, { "targetSlope", "3.0" } } },
        { "Smooth LF", { { "freq", "140" }, { "even", "On" }, { "odd", "On" }, { "bw", "8.0" }, { "shelfQ", "2.00" }, { "range", "-9.0" }, { "timing", "0.50" }, { "targetSlope", "3.0" } } },
        { "Smooth HF", { { "freq", "7700" }, { "even", "On" }, { "odd", "On" }, { "bw", "40.0" }, { "shelfQ", "2.00" }, { "range", "-9.0" }, { "timing", "0.60" }, { "targetSlope", "3.0" } } },
        { "Depth Charge", { { "freq", "44" }, { "bw", "8.4" }, { "range", "1.5" }, { "timing", "0.30" }, { "freq2", "64" }, { "bw2", "2.0" }, { "range2", "2.0" }, { "timing2", "0.40" }, { "bandActive2", "On" }, { "freq3", "150" }, { "bw3", "3.0" }, { "range3", "-2.9" }, { "timing3", "0.40" }, { "bandActive3", "On" } } },
        { "High Frequency Balance", { { "freq", "50" }, { "bw", "4.1" }, { "range", "-6.0" }, { "timing", "0.20" }, { "freq2", "100" }, { "bw2", "4.0" }, { "range2", "2.1" }, { "timing2", "0.60" }, { "bandActive2", "On" } } },
        { "LF Workout", { { "freq", "127" }, { "even", "On" }, { "bw", "6.0" }, { "range", "1.0" }, { "timing", "0.71" }, { "freq2", "45" }, { "range2", "-1.5" }, { "timing2", "0.60" }, { "bandActive2", "On" }, { "even2", "On" } } },
        { "Forward", { { "freq", "220" }, { "bw", "4.0" }, { "range", "-5.0" }, { "timing", "0.20" }, { "freq2", "580" }, { "bw2", "8.0" }, { "range2", "2.0" }, { "timing2", "0.60" }, { "bandActive2", "On" }, { "freq3", "4000" }, { "bw3", "25.1" }, { "shelfQ3", "0.83" }, { "range3", "1.0" }, { "shape3", "High Shelf" }, { "timing3", "0.90" }, { "bandActive3", "On" } } },
        { "Lift Up", { { "freq", "108" }, { "shelfQ", "0.60" }, { "range", "1.0" }, { "shape", "Low Shelf" }, { "timing", "0.00" }, { "freq2", "679" }, { "bw2", "100.0" }, { "range2", "1.0" }, { "bandActive2", "On" }, { "freq3", "3500" }, { "shelfQ3", "0.60" }, { "range3", "1.0" }, { "shape3", "High Shelf" }, { "bandActive3", "On" } } },
        { "Lift Down", { { "freq", "108" }, { "shelfQ", "0.60" }, { "range", "-1.0" }, { "shape", "Low Shelf" }, { "timing", "0.00" }, { "selectedBand", "1" }, { "freq2", "679" }, { "bw2", "100.0" }, { "range2", "-1.0" }, { "bandActive2", "On" }, { "freq3", "3500" }, { "shelfQ3", "0.60" }, { "range3", "-1.0" }, { "shape3", "High Shelf" }, { "bandActive3", "On" } } },
    };

    // Returns the raw resource bytes without parsing them, so line ends and indentation are still
    // there to check; gives an empty string when the lookup returns null, which the first test's
    // isNotEmpty assertion reports.
    juce::String resourceText()
    {
        int size = 0;
        const char* data = lookupResource ("presets_xml", size);
        return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
    }

    struct FactoryPresetsTest : ::testing::Test
    {
        // The list must hold every product parameter, so that parameter(i) resolves for each index
        // from 0 to ProductParameter::count - 1 and read can give every preset a full set of
        // values.
        FactoryPresetsTest()
        {
            addProductParameters (list);
            document = FactoryPresets::parseDocument();
        }

        const Parameter& parameter (int i) const    { return list.getParameterOrInvalid (i); }

        // read gives each preset 52 values, one more than the 51 attributes in the file; the extra
        // one, MasterBypass, is never in a preset and keeps its current value.
        ParamList list { ProductParameter::count };
        std::unique_ptr<juce::XmlElement> document;
    };
}

TEST (FactoryPresetTextTest, IsCrlfTextWithoutDeclarationIndentedByTwoSpaces)
{
    const auto text = resourceText();
    ASSERT_TRUE (text.isNotEmpty());

    // The root tag must be the very first text, with no XML declaration before it.
    EXPECT_TRUE (text.startsWith ("<presets>\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_TRUE (text.endsWith ("</presets>\r\n"));

    // Every line ends in CR LF: no bare LF and no bare CR.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);

    // The framework's line split counts the empty line after the last line end too.
    const auto lines = juce::StringArray::fromLines (text);
    // There are 53 text lines: the opening <presets>, three lines for each of the 17 presets
    // (<preset>, the values element, </preset>) and the closing </presets>, so 1 + 51 + 1 = 53,
    // plus the empty line after the last CR LF.
    ASSERT_EQ (lines.size(), 54);
    EXPECT_TRUE (lines[53].isEmpty());

    for (int i = 0; i < 53; ++i)
    {
        const auto& line = lines[i];
        const int depth = (i == 0 || i == 52) ? 0 : ((i - 1) % 3 == 1 ? 2 : 1);
        const auto indent = juce::String::repeatedString (" ", 2 * depth);

        EXPECT_TRUE (line.startsWith (indent + "<")) << i << ": " << line.substring (0, 40);
    }
}

TEST_F (FactoryPresetsTest, DocumentHoldsSeventeenNamedPresetsOfFiftyOneParameterTexts)
{
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("presets"));
    EXPECT_EQ (document->getNumAttributes(), 0);
    ASSERT_EQ (document->getNumChildElements(), 17);

    std::vector<std::string> expectedNames { "Default" };

    for (const auto& p : otherPresets)
        expectedNames.push_back (p.name);

    for (int n = 0; n < 17; ++n)
    {
        const auto* preset = document->getChildElement (n);
        SCOPED_TRACE (expectedNames[(size_t) n]);

        EXPECT_TRUE (preset->hasTagName ("preset"));
        ASSERT_EQ (preset->getNumAttributes(), 1);
        // _Name_ must be the only attribute on a preset; the parameter texts live on its single
        // child.
        EXPECT_EQ (preset->getAttributeName (0), "_Name_");
        EXPECT_EQ (preset->getAttributeValue (0).toStdString(), expectedNames[(size_t) n]);
        ASSERT_EQ (preset->getNumChildElements(), 1);

        const auto* values = preset->getChildElement (0);
        EXPECT_TRUE (values->hasTagName ("Quorvane"));
        ASSERT_EQ (values->getNumAttributes(), 51);

        for (int i = 0; i < 51; ++i)
        {
            // The attributes must be in parameter index order, not just the right set of keys:
            // attribute i must be named after parameter i.
            EXPECT_EQ (values->getAttributeName (i), parameter (i).getKey());

            double v = 0.0;
            // Each text must be accepted by that parameter's own parseText, so a text the
            // parameter cannot read fails here even if its spelling matches the table.
            EXPECT_TRUE (parameter (i).parseText (values->getAttributeValue (i), v))
                << parameter (i).getKey() << "=\"" << values->getAttributeValue (i) << "\"";
        }
    }
}

TEST_F (FactoryPresetsTest, EveryTextIsTheTablesText)
{
    ASSERT_NE (document, nullptr);
    ASSERT_EQ (document->getNumChildElements(), 17);
    ASSERT_EQ (std::size (defaultTexts), 51u);

    for (int n = 0; n < 17; ++n)
    {
        // The map is rebuilt for each preset, so one preset's changes never carry over into the
        // next one's expectations.
        std::map<std::string, std::string> expected;

        for (const auto& [key, text] : defaultTexts)
            expected[key] = text;

        if (n > 0)
            for (const auto& [key, text] : otherPresets[n - 1].texts)
                expected.at (key) = text;

        const auto* values = document->getChildElement (n)->getChildElement (0);
        ASSERT_NE (values, nullptr);

        // The comparison is an exact string match over all 51 keys, so formatting matters:
        // Default's timing is "0.5" while its timing2 is "0.50".
        for (const auto& [key, text] : expected)
            EXPECT_EQ (values->getStringAttribute (key).toStdString(), text)
                << document->getChildElement (n)->getStringAttribute ("_Name_") << " " << key;
    }
}

TEST_F (FactoryPresetsTest, DefaultPresetHoldsTheParameterDefaultsButForTheOldTargetSlope)
{
    ASSERT_NE (document, nullptr);
    const auto presets = FactoryPresets::read (*document, list);
    ASSERT_EQ (presets.size(), 17u);
    ASSERT_EQ (presets[0].values.size(), 52u);

    for (int i = 0; i < ProductParameter::count; ++i)
    {
        // targetSlope is skipped because the preset text and the parameter default are different
        // choices, as the lines below check.
        if (i == ProductParameter::targetSlope)
            continue;

        EXPECT_DOUBLE_EQ (presets[0].values[(size_t) i], parameter (i).getDefault()) << parameter (i).getKey();
    }

    // Built with choice 0 ("3.0"); the preset says "4.5", choice 3.
    EXPECT_EQ (parameter (ProductParameter::targetSlope).getDefault(), 0.0);
    // read stores the choice index rather than the number in the text; this is also why Smile's
    // targetSlope text "3.0" reads back as 0.0 in the next test.
    EXPECT_EQ (presets[0].values[ProductParameter::targetSlope], 3.0);
}

TEST_F (FactoryPresetsTest, ReadsPresetValuesByIndex)
{
    ASSERT_NE (document, nullptr);
    const auto presets = FactoryPresets::read (*document, list);
    ASSERT_EQ (presets.size(), 17u);

    using namespace ProductParameter;

    // preset is the document index, with Default at 0, so Smile is 4 and otherPresets[3]. Choice
    // texts read as indices: "Low Shelf" gives 1, "High Shelf" 2 and "Flat Top" 3. "On" reads as
    // 1.0.
    const struct
    {
        int preset;
        const char* name;
        int index;
        double value;
    } cases[] {
        { 4, "Smile", outputGain, 1.0 },
        { 4, "Smile", even, 1.0 },
        { 4, "Smile", freq, 680.0 },
        { 4, "Smile", bw, 80.0 },
        { 4, "Smile", range, -5.0 },
        { 4, "Smile", targetSlope, 0.0 },
        { 6, "Plosive Removal", shape, 3.0 },
        { 7, "Low-Frequency Balance", shape, 1.0 },
        { 7, "Low-Frequency Balance", timing, 0.0 },
        { 11, "Depth Charge", range3, -2.9 },
        { 11, "Depth Charge", bandActive3, 1.0 },
        { 13, "LF Workout", even2, 1.0 },
        { 13, "LF Workout", timing, 0.71 },
        { 14, "Forward", shape3, 2.0 },
        { 14, "Forward", bw3, 25.1 },
        { 14, "Forward", shelfQ3, 0.83 },
        { 14, "Forward", freq3, 4000.0 },
        { 16, "Lift Down", selectedBand, 1.0 },
        { 16, "Lift Down", bw2, 100.0 },
        // never in a preset: keeps its current value
        { 16, "Lift Down", MasterBypass, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (presets[(size_t) c.preset].name, c.name);
        EXPECT_DOUBLE_EQ (presets[(size_t) c.preset].values[(size_t) c.index], c.value)
            << c.name << " " << parameter (c.index).getKey();
    }

    // No factory preset depends on the migration of old states.
    for (const auto& p : presets)
    {
        // The text "100" of the old filterEnergyFactor reads back as 8.0 in every preset, while
        // targetSlopeNew and the per-band filterEnergyFactorNew values keep the numbers written in
        // their texts.
        EXPECT_EQ (p.values[filterEnergyFactor], 8.0) << p.name;
        EXPECT_EQ (p.values[targetSlopeNew], 4.5) << p.name;

        // bandParameterIndex[parameter][band] gives the index of a per-band parameter for each of
        // the three bands.
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (p.values[(size_t) bandParameterIndex[filterEnergyFactorNew][band]], 100.0) << p.name;
    }
}

TEST_F (FactoryPresetsTest, UnparsableOrMissingTextsKeepTheCurrentValue)
{
    // The tag names differ in case ("PRESET", "quorvane"), an unrelated <other/> sits between the
    // presets, and preset B has no child element. The two results show that read accepts these
    // spellings and skips <other/>.
    const auto doc = juce::XmlDocument::parse (
        "<presets><PRESET _Name_=\"A\"><quorvane freq=\"abc\" bw=\"20.0\"/></PRESET>"
        "<other/><preset _Name_=\"B\" range=\"-3.0\"/></presets>");
    ASSERT_NE (doc, nullptr);

    // Set before read so the test can tell a kept value from a parsed one: A's freq text "abc"
    // cannot be parsed and leaves 1234.
    list.getParameterOrInvalid (ProductParameter::freq).setValue (1234.0, true);
    const auto presets = FactoryPresets::read (*doc, list);
    ASSERT_EQ (presets.size(), 2u);

    EXPECT_EQ (presets[0].name, "A");
    EXPECT_DOUBLE_EQ (presets[0].values[ProductParameter::freq], 1234.0);
    EXPECT_DOUBLE_EQ (presets[0].values[ProductParameter::bw], 20.0);
    // A has no range attribute, so it keeps the list's current value of 0.0.
    EXPECT_DOUBLE_EQ (presets[0].values[ProductParameter::range], 0.0);

    // Without a "Quorvane" child the values sit on the preset element itself.
    EXPECT_EQ (presets[1].name, "B");
    EXPECT_DOUBLE_EQ (presets[1].values[ProductParameter::range], -3.0);
}
