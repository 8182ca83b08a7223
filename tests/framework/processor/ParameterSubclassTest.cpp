/*
 * Tests the parameter subclasses for frequency, logarithmic, decibel, discrete and boolean values.
 * Each subclass fixes some constructor arguments, such as precision, flags or unit, and changes
 * how values map to normalised positions, texts and engine values. The logarithmic types map by
 * the log ratio between the range ends and fall back to linear when an end is not positive. The
 * frequency type switches to kHz texts and rounds its engine value to its stored text. The decibel
 * type hands the engine the gain of its rounded level.
 */
#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DecibelParameter.h"
#include "framework/processor/Decibels.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/LogParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (ParameterSubclasses, TypeNamesAndFixedArguments)
{
    DiscreteParameter discrete ("d", "", "", 0, 3, 1, "", 0);
    BooleanParameter boolean ("b", "", "", true, "Off|On", 0);
    DecibelParameter decibel ("g", "", "dB", -24.0, 24.0, 0.0, "");
    LogParameter log ("l", "", "ms", 1.0, 100.0, 10.0, 1, "");
    FrequencyParameter frequency ("f", "", 20.0, 20000.0, 1000.0, "");

    EXPECT_EQ (discrete.getTypeName(), juce::String ("DiscreteParameter"));
    EXPECT_EQ (boolean.getTypeName(), juce::String ("TimeParameter"));
    EXPECT_EQ (decibel.getTypeName(), juce::String ("DecibelParameter"));
    EXPECT_EQ (log.getTypeName(), juce::String ("Parameter"));
    EXPECT_EQ (frequency.getTypeName(), juce::String ("FrequencyParameter"));

    // None of these constructors takes a precision: discrete and boolean fix it at 0, decibel at
    // 1, and frequency at 2, with Hz as its unit.
    EXPECT_EQ (discrete.getPrecision(), 0);
    EXPECT_EQ (boolean.getPrecision(), 0);
    EXPECT_DOUBLE_EQ (boolean.getValue(), 1.0);
    EXPECT_EQ (decibel.getPrecision(), 1);
    EXPECT_EQ (decibel.getFlags(), (int) ParameterFlags::Decibel);
    // Log and frequency set the sample-rate flag on their own.
    EXPECT_EQ (log.getFlags(), (int) ParameterFlags::SampleRateDependent);
    EXPECT_EQ (frequency.getFlags(), (int) ParameterFlags::SampleRateDependent);
    EXPECT_EQ (frequency.getUnit(), juce::String ("Hz"));
    EXPECT_EQ (frequency.getPrecision(), 2);

    struct Case { const Parameter& p; int steps; bool linear; };

    // A discrete range of 0 to 3 has four steps and a boolean has two. The continuous types report
    // 0 steps, and only the first two types are linear.
    for (const auto& c : { Case { discrete, 4, true }, Case { boolean, 2, true }, Case { decibel, 0, false },
                           Case { log, 0, false }, Case { frequency, 0, false } })
    {
        SCOPED_TRACE (c.p.getTypeName());
        EXPECT_EQ (c.p.getNumSteps(), c.steps);
        EXPECT_EQ (c.p.isLinear(), c.linear);
    }
}

TEST (ParameterSubclasses, DiscreteOptionsAreChoiceNamesNotEndTexts)
{
    DiscreteParameter shapes ("shape", "", "", 0, 3, 0, "Bell|Low Shelf|High Shelf", 0);
    // The option string supplies choice names, so the minimum, centre and maximum texts stay
    // empty.
    EXPECT_TRUE (shapes.getMinimumText().isEmpty());
    EXPECT_TRUE (shapes.getCentreText().isEmpty());
    EXPECT_TRUE (shapes.getMaximumText().isEmpty());
    EXPECT_EQ (shapes.getText (2.0), juce::String ("High Shelf"));

    // The engine gets the value unrounded.
    shapes.setValue (1.4, false);
    // The engine value is the held value unchanged; dspValueOf gives the same mapping for a value
    // the parameter does not hold.
    EXPECT_DOUBLE_EQ (shapes.getDspValue(), 1.4);
    EXPECT_DOUBLE_EQ (shapes.dspValueOf (2.6), 2.6);
}

TEST (ParameterSubclasses, BooleanKeepsItsRangeAndStateTexts)
{
    BooleanParameter p ("b", "", "", false, "Off|On", 0);
    // The state text switches at 0.5: 0.49 reads "Off" and 0.5 reads "On".
    EXPECT_EQ (p.getText (0.49), juce::String ("Off"));
    EXPECT_EQ (p.getText (0.5), juce::String ("On"));

    // The requested range of -5 to 5 is ignored, and the boolean stays at 0 to 1.
    p.setRange (-5.0, 5.0, 1.0, 0, false);
    EXPECT_DOUBLE_EQ (p.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (p.getMaximum(), 1.0);

    double v = 0.0;
    // State texts are matched regardless of case.
    EXPECT_TRUE (p.parseText ("ON", v));
    EXPECT_DOUBLE_EQ (v, 1.0);

    BooleanParameter bare ("b", "", "", false, "", 0);
    // Without an option string, no state text is produced.
    EXPECT_TRUE (bare.getText (1.0).isEmpty());
}

TEST (ParameterSubclasses, DecibelEngineValueIsTheGainOfTheRoundedLevel)
{
    struct Case { double dB; double shown; };

    // The level is rounded to precision 1 before conversion: -6.04 becomes -6.0 and 12.36 becomes
    // 12.4, so the engine gets 10^(-6/20) and 10^(12.4/20).
    for (const auto& c : { Case { -6.0, -6.0 }, Case { -6.04, -6.0 }, Case { 0.0, 0.0 }, Case { 12.36, 12.4 },
                           Case { -23.95, -23.9 } })
    {
        SCOPED_TRACE (c.dB);
        DecibelParameter p ("g", "", "dB", -24.0, 24.0, c.dB, "");
        EXPECT_NEAR (p.getDspValue(), std::pow (10.0, c.shown / 20.0), 1e-12);

        // The same for a value the parameter does not hold.
        DecibelParameter other ("g", "", "dB", -24.0, 24.0, 3.0, "");
        // The comparison is exact, so dspValueOf must produce the very same double as the
        // held-value path.
        EXPECT_EQ (other.dspValueOf (c.dB), p.getDspValue());
    }

    DecibelParameter p ("g", "", "dB", -24.0, 24.0, -6.0, "");
    // -6 dB gives 10^(-0.3) = 0.501187.
    EXPECT_NEAR (p.getDspValue(), 0.501187, 1e-6);
}

TEST (ParameterSubclasses, DecibelHelpersMatchPowersOfTen)
{
    for (double dB : { -120.0, -6.0, -0.1, 0.0, 3.0, 24.0 })
    {
        SCOPED_TRACE (dB);
        // Dividing keeps the tolerance relative, since -120 dB is a gain of only 1e-6.
        EXPECT_NEAR (decibelsToGain (dB) / std::pow (10.0, dB / 20.0), 1.0, 1e-14);
        EXPECT_NEAR (gainToDecibels (std::pow (10.0, dB / 20.0)), dB, 1e-12);
    }
}

TEST (ParameterSubclasses, LogarithmicMapping)
{
    LogParameter log ("l", "", "", 1.0, 100.0, 10.0, 1, "");
    // With a range of 1 to 100 and a default of 10, the position is log(10 / 1) / log(100 / 1) =
    // 0.5.
    EXPECT_FLOAT_EQ (log.getNormalisedValue(), 0.5f);
    EXPECT_NEAR (log.normalisedToValue (0.5f), 10.0, 1e-5);
    EXPECT_DOUBLE_EQ (log.normalisedToValue (0.0f), 1.0);
    EXPECT_DOUBLE_EQ (log.normalisedToValue (1.0f), 100.0);

    FrequencyParameter frequency ("f", "", 20.0, 20000.0, 1000.0, "");
    const double expected = std::log (50.0) / std::log (1000.0);   // 0.566323
    EXPECT_NEAR (frequency.getNormalisedValue(), expected, 1e-6);
    EXPECT_NEAR (frequency.getNormalisedValue(), 0.566323, 1e-6);

    for (double hz : { 20.0, 63.0, 440.0, 5000.0, 20000.0 })
    {
        SCOPED_TRACE (hz);
        // The expected position is log(hz / 20) / log(20000 / 20). The reverse mapping passes
        // through a float, hence the relative 1e-5 tolerance.
        const double position = std::log (hz / 20.0) / std::log (1000.0);
        EXPECT_NEAR (frequency.valueToNormalised (hz), position, 1e-6);
        EXPECT_NEAR (frequency.normalisedToValue ((float) position) / hz, 1.0, 1e-5);
    }

    // The range moves the logarithms with it.
    log.setRange (10.0, 1000.0, 100.0, 1, true);
    // After the range change to 10 to 1000, the value 100 sits at log 10 / log 100 = 0.5.
    EXPECT_NEAR (log.valueToNormalised (100.0), 0.5, 1e-6);
}

TEST (ParameterSubclasses, LogarithmicRangeWithoutPositiveEndsFallsBackToLinear)
{
    LogParameter zero ("l", "", "", 0.0, 10.0, 5.0, 1, "");
    // 0 is not positive, so the mapping is linear: 5 in 0 to 10 gives 0.5, and position 0.25 gives
    // 2.5.
    EXPECT_FLOAT_EQ (zero.getNormalisedValue(), 0.5f);
    EXPECT_DOUBLE_EQ (zero.normalisedToValue (0.25f), 2.5);

    LogParameter empty ("l", "", "", 4.0, 4.0, 4.0, 1, "");
    // An empty range maps to position 0, and every snap value is the single value 4.
    EXPECT_FLOAT_EQ (empty.getNormalisedValue(), 0.0f);
    empty.buildDefaultSnapValues();
    for (double v : empty.getSnapValues())
        EXPECT_DOUBLE_EQ (v, 4.0);
}

TEST (ParameterSubclasses, FrequencyTextsAndEngineValue)
{
    FrequencyParameter p ("f", "", 20.0, 20000.0, 1000.0, "");
    const FrequencyParameter other ("f", "", 20.0, 20000.0, 1000.0, "");

    struct Case { double hz; const char* display; const char* stored; double engine; };

    // 999.6 rounds to 1000 Hz. Above 2500 the texts switch to kHz with one decimal, so 2549 shows
    // "2.5 kHz" and is stored as 2500, while 2551 gives 2600 and 12345 gives 12300. The engine
    // receives the stored value.
    for (const auto& c : { Case { 999.6, "1000 Hz", "1000", 1000.0 },
                           Case { 2500.0, "2500 Hz", "2500", 2500.0 },
                           Case { 2549.0, "2.5 kHz", "2500", 2500.0 },
                           Case { 2551.0, "2.6 kHz", "2600", 2600.0 },
                           Case { 12345.0, "12.3 kHz", "12300", 12300.0 } })
    {
        SCOPED_TRACE (c.hz);
        p.setValue (c.hz, false);
        EXPECT_EQ (p.getValueTextWithUnit(), juce::String (c.display));
        EXPECT_EQ (p.getValueText(), juce::String (c.stored));
        EXPECT_DOUBLE_EQ (p.getDspValue(), c.engine);
        EXPECT_DOUBLE_EQ (other.dspValueOf (c.hz), c.engine);
    }

    FrequencyParameter withTexts ("f", "", 20.0, 20000.0, 1000.0, "Off|Max");
    // Option texts replace the display at the range ends, and parsing accepts them regardless of
    // case.
    EXPECT_EQ (withTexts.getTextWithUnit (20.0), juce::String ("Off"));
    EXPECT_EQ (withTexts.getText (20000.0), juce::String ("Max"));
    double v = 0.0;
    EXPECT_TRUE (withTexts.parseText ("off", v));
    EXPECT_DOUBLE_EQ (v, 20.0);

    // With true the text is in kHz ("3.0"); with false it is in Hz ("3000").
    EXPECT_EQ (p.getFrequencyText (3000.0, true), juce::String ("3.0"));
    EXPECT_EQ (p.getFrequencyText (3000.0, false), juce::String ("3000"));
}

TEST (ParameterSubclasses, LenientFrequencyParsingReadsSmallNumbersAsKiloHertz)
{
    FrequencyParameter p ("f", "", 20.0, 20000.0, 1000.0, "");
    const FrequencyParameter other ("f", "", 20.0, 20000.0, 1000.0, "");

    struct Case { const char* text; double strict; double lenient; };

    // Lenient parsing multiplies by 1000 only when the plain number is below the range and the
    // product falls inside it. So 2 and 2,5 become kHz, while 0.01 × 1000 = 10 is still below 20
    // and stays. 50000 is above the range and stays, and a k suffix already yields Hz. A decimal
    // comma is accepted by both parsers.
    for (const auto& c : { Case { "2", 2.0, 2000.0 },
                           Case { "2,5", 2.5, 2500.0 },
                           Case { "30", 30.0, 30.0 },        // already in range
                           Case { "0.01", 0.01, 0.01 },      // 10 Hz is still too small
                           Case { "25", 25.0, 25.0 },
                           Case { "50000", 50000.0, 50000.0 },
                           Case { "1.5k", 1500.0, 1500.0 } })
    {
        SCOPED_TRACE (c.text);
        double v = 0.0;
        EXPECT_TRUE (p.parseText (c.text, v));
        EXPECT_DOUBLE_EQ (v, c.strict);
        EXPECT_TRUE (p.parseTextLenient (c.text, v));
        EXPECT_DOUBLE_EQ (v, c.lenient);
    }

    float n = 0.0f;
    EXPECT_TRUE (p.parseTextNormalisedLenient ("2", n));
    EXPECT_FLOAT_EQ (n, p.valueToNormalised (2000.0));
    EXPECT_TRUE (p.parseTextNormalised ("2", n));
    // The strict parse clamps 2 Hz to the range start, position 0.
    EXPECT_FLOAT_EQ (n, 0.0f);   // 2 Hz is below the range
}

TEST (ParameterSubclasses, FrequencyDefaultSnapListIsInWholeHertz)
{
    // Ten steps of 0.1001 on the log scale, whole Hz below 2500 and 0.1 kHz above, then the
    // maximum; checked with an independent script.
    FrequencyParameter p ("freq", "", 20.0, 20000.0, 1000.0, "");
    p.buildDefaultSnapValues();

    // For example, the second value is 20 × 1000^0.1001 ≈ 39.9, which rounds to 40.
    const std::vector<double> expected { 20, 40, 80, 159, 318, 635, 1267, 2500, 5100, 10100, 20000 };
    EXPECT_EQ (std::vector<double> (p.getSnapValues().begin(), p.getSnapValues().end()), expected);
    // The text form joins the same values with commas and no spaces.
    EXPECT_EQ (p.getSnapValuesText(), juce::String ("20,40,80,159,318,635,1267,2500,5100,10100,20000"));
}

TEST (ParameterSubclasses, LogarithmicSnapStepsFollowTheScale)
{
    struct Case { const char* spec; std::vector<double> expected; };

    // "2S" splits the log scale into two equal parts, putting 10 in the middle. "10" takes the
    // normalised distance of the first step from 1 to 11, about 0.52, so a second step would pass
    // the end. "25L" adds 25 in plain steps until 101 would exceed 100.
    for (const auto& c : { Case { ":1:100:2S", { 1, 10, 100 } },      // equal normalised segments
                           Case { ":1:100:10", { 1, 11 } },           // the first step's normalised distance
                           Case { ":1:100:25L", { 1, 26, 51, 76 } } }) // plain steps
    {
        SCOPED_TRACE (c.spec);
        LogParameter p ("l", "", "", 1.0, 100.0, 10.0, 0, "");
        p.setSnapValues (c.spec);
        const auto& values = p.getSnapValues();
        ASSERT_EQ ((size_t) values.size(), c.expected.size());

        // The tolerance is relative because the values span two decades.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR (values[(int) i], c.expected[i], 1e-4 * c.expected[i]);
    }

    // A step too small to move the position is refused.
    LogParameter tiny ("l", "", "", 1.0, 100.0, 10.0, 0, ""), reference ("l", "", "", 1.0, 100.0, 10.0, 0, "");
    tiny.setSnapValues (":1:100:1e-12");
    // The default list is built separately, so the refused spec can be compared against it.
    reference.buildDefaultSnapValues();
    EXPECT_EQ (std::vector<double> (tiny.getSnapValues().begin(), tiny.getSnapValues().end()),
               std::vector<double> (reference.getSnapValues().begin(), reference.getSnapValues().end()));
}
