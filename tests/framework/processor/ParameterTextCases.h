/*
 * Tables of formatting and parsing expectations for plain, decibel, frequency and discrete
 * parameters, with the loops that run them under gtest. Each table function builds fresh
 * parameters and returns the cases. The check functions compare results as std::string so that any
 * difference in bytes fails, whatever the current locale. checkTextCases exercises getText and
 * getTextWithUnit, and checkParseCases exercises parseText, including what it writes when parsing
 * fails.
 */
#pragma once

#include "framework/processor/DecibelParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/Parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Text and parse cases shared by the plain run and the run under a comma-decimal locale, so
// both must give the same bytes.
namespace parameter_text_cases
{
    // One formatting expectation: the parameter is asked for the text of value, with and without
    // its unit. The description is used as the trace label.
    struct TextCase
    {
        const char* what;
        std::shared_ptr<Parameter> parameter;
        double value;
        const char* text;
        const char* textWithUnit;
    };

    // One parsing expectation: input is given to parseText, whose result must equal parsed and
    // whose output value must equal expected.
    struct ParseCase
    {
        const char* what;
        std::shared_ptr<Parameter> parameter;
        const char* input;
        bool parsed;
        double expected;   // the current value when the text does not parse
    };

    // Range -10..10 with default 3, which is why every failed parse on these parameters expects
    // 3.0.
    inline std::shared_ptr<Parameter> linear (int precision, const char* unit = "dB", const char* options = "")
    {
        return std::make_shared<Parameter> ("p", "", unit, -10.0, 10.0, 3.0, precision, options, 0);
    }

    // Range 20..20000 Hz with default 1000, the value a failed frequency parse must report.
    inline std::shared_ptr<Parameter> frequency()
    {
        return std::make_shared<FrequencyParameter> ("freq", "Frequency", 20.0, 20000.0, 1000.0, "");
    }

    // threeTexts spans 0..2 so that each of its three option texts falls on a whole value; shapes
    // and counter are discrete, one with choice names and one without.
    inline std::vector<TextCase> textCases()
    {
        auto threeTexts = std::make_shared<Parameter> ("p", "", "x", 0.0, 2.0, 0.0, 0, "Low|Mid|High", 0);
        auto unrounded = std::make_shared<Parameter> ("p", "", "", 0.0, 1.0, 0.0, 2, "", ParameterFlags::Unrounded);
        auto decibel = std::make_shared<DecibelParameter> ("gain", "Gain", "dB", -24.0, 24.0, 0.0, "");
        auto shapes = std::make_shared<DiscreteParameter> ("shape", "", "", 0, 3, 0,
                                                           "Bell|Low Shelf|High Shelf|Flat Top", 0);
        auto counter = std::make_shared<DiscreteParameter> ("n", "", "", 0, 10, 0, "", 0);

        // Rounding is half up at the precision: -2.25 at one decimal gives -2.2 and -2.5 at none
        // gives -2. End texts print without the unit and the centre text with it. Frequencies
        // print whole Hz up to 2500 and above that as kHz at one decimal, while the plain text
        // rounds to the matching 100 Hz.
        return {
            { "two decimals", linear (2), 1.5, "1.50", "1.50 dB" },
            { "rounded half up before printing", linear (2), 0.125, "0.13", "0.13 dB" },
            { "negative", linear (1), -2.25, "-2.2", "-2.2 dB" },
            { "precision 0 rounds half up", linear (0), 2.5, "3", "3 dB" },
            { "precision 0 negative", linear (0), -2.5, "-2", "-2 dB" },
            { "unrounded keeps the printf tie rule", unrounded, 0.125, "0.12", "0.12" },
            { "minimum text", threeTexts, 0.0, "Low", "Low" },
            { "centre text gets the unit", threeTexts, 1.0, "Mid", "Mid x" },
            { "maximum text", threeTexts, 2.0, "High", "High" },
            { "near the centre is a number", threeTexts, 0.6, "1", "1 x" },
            { "decibels", decibel, -6.0, "-6.0", "-6.0 dB" },
            { "choice name", shapes, 1.0, "Low Shelf", "Low Shelf" },
            { "choice name rounds the index", shapes, 1.4, "Low Shelf", "Low Shelf" },
            { "choice outside the list", shapes, 5.0, "", "" },
            { "integer without choices", counter, 2.4, "2", "2" },
            { "whole Hz", frequency(), 440.4, "440", "440 Hz" },
            { "2500 Hz stays in Hz", frequency(), 2500.0, "2500", "2500 Hz" },
            { "kHz with one decimal", frequency(), 2549.0, "2500", "2.5 kHz" },
            { "kHz rounds up", frequency(), 2551.0, "2600", "2.6 kHz" },
            { "top of the range", frequency(), 20000.0, "20000", "20.0 kHz" },
        };
    }

    // numberedChoices and slopes have choice names that look like numbers, which tests whether a
    // name match beats reading the text as a number.
    inline std::vector<ParseCase> parseCases()
    {
        auto threeTexts = std::make_shared<Parameter> ("p", "", "x", 0.0, 2.0, 0.0, 0, "Low|Mid|High", 0);
        auto silence = std::make_shared<DecibelParameter> ("gain", "", "dB", -60.0, 0.0, -6.0, "-inf");
        auto shapes = std::make_shared<DiscreteParameter> ("shape", "", "", 0, 3, 0,
                                                           "Bell|Low Shelf|High Shelf|Flat Top", 0);
        // Default 7, which the failed ",5" parse must report.
        auto counter = std::make_shared<DiscreteParameter> ("n", "", "", 0, 10, 7, "", 0);
        auto numberedChoices = std::make_shared<DiscreteParameter> ("q", "", "", 0, 11, 0,
                                                                    "2|5|10|15|20|25|50|75|100|125|150|200", 0);
        auto slopes = std::make_shared<DiscreteParameter> ("targetSlope", "", "dB/Oct", 0, 6, 0,
                                                           "3.0|3.5|4.0|4.5|5.0|5.5|6.0", 0);

        // A real number is accepted unclamped, with a point, a comma or an exponent. NaN,
        // infinity, hex, overflow and double signs are refused. An end or choice text matches
        // regardless of case, and "-INF" is taken as the minimum text.
        return {
            { "decimal comma", linear (2), "1,5", true, 1.5 },
            { "decimal point with unit", linear (2), " 2.5 dB", true, 2.5 },
            { "plus sign", linear (2), "+4", true, 4.0 },
            { "leading point", linear (2), ".5", true, 0.5 },
            { "exponent", linear (2), "1e1", true, 10.0 },
            { "not clamped", linear (2), "-25", true, -25.0 },
            { "garbage fails with the current value", linear (2), "abc", false, 3.0 },
            { "empty fails", linear (2), "", false, 3.0 },
            { "nan refused", linear (2), "nan", false, 3.0 },
            { "inf refused", linear (2), "inf", false, 3.0 },
            { "infinity refused", linear (2), "-Infinity", false, 3.0 },
            { "hex refused", linear (2), "0x10", false, 3.0 },
            { "overflow refused", linear (2), "1e999", false, 3.0 },
            { "double sign refused", linear (2), "+-1", false, 3.0 },
            { "minimum text any case", threeTexts, "LOW", true, 0.0 },
            { "maximum text any case", threeTexts, "high", true, 2.0 },
            { "centre text any case", threeTexts, "mId", true, 1.0 },
            { "-inf is the minimum text, not a number", silence, "-INF", true, -60.0 },
            { "choice name in lower case", shapes, "flat top", true, 3.0 },
            { "choice index as number", shapes, "2", true, 2.0 },
            { "unknown choice", shapes, "Notch", false, 0.0 },
            { "no decimal comma for choices", counter, "2,5", true, 2.0 },
            { "comma first is no number", counter, ",5", false, 7.0 },
            { "a numbered choice wins over the number", numberedChoices, "5", true, 1.0 },
            { "a number without a choice stays", numberedChoices, "3", true, 3.0 },
            { "slope text selects its choice", slopes, "4.5", true, 3.0 },
            { "slope text 3.0", slopes, "3.0", true, 0.0 },
            { "Hz", frequency(), "440", true, 440.0 },
            { "kHz suffix", frequency(), "1.5k", true, 1500.0 },
            { "kHz with comma and capital K", frequency(), "1,5 K", true, 1500.0 },
            { "strict bare number", frequency(), "2", true, 2.0 },
            { "frequency garbage", frequency(), "loud", false, 1000.0 },
        };
    }

    inline void checkTextCases()
    {
        for (const auto& c : textCases())
        {
            SCOPED_TRACE (c.what);
            // Both forms are converted to std::string so that a locale-dependent separator would
            // show up as a byte difference.
            EXPECT_EQ (c.parameter->getText (c.value).toStdString(), std::string (c.text));
            EXPECT_EQ (c.parameter->getTextWithUnit (c.value).toStdString(), std::string (c.textWithUnit));
        }
    }

    inline void checkParseCases()
    {
        for (const auto& c : parseCases())
        {
            SCOPED_TRACE (std::string (c.what) + ": \"" + c.input + "\"");
            // v is seeded with a value no case expects, so a failed parse must actually write the
            // current value and cannot pass by leaving v untouched.
            double v = -12345.0;
            EXPECT_EQ (c.parameter->parseText (c.input, v), c.parsed);
            EXPECT_DOUBLE_EQ (v, c.expected);
        }
    }
}
