/*
 * Checks the number text helpers. parseLeadingNumber is tested against a table of edge cases and
 * against strtod on random scientific texts. formatFixed is compared with printf's %.*f. The
 * integer reader and the rounding helpers are checked for saturating at the int limits. The tables
 * use SCOPED_TRACE so a failure names its input, and the random tests use fixed seeds so every run
 * sees the same texts.
 */
#include "framework/processor/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

TEST (NumberText, LeadingNumberReadsLikeScanfButOnlyFiniteDecimals)
{
    struct Case { const char* text; bool parsed; double value; };

    // A number is taken from the start of the text: optional whitespace, one sign, digits with an
    // optional point and an optional exponent. Reading stops at the first character outside that
    // form, so "1e3Hz" gives 1000 and "7e" gives 7. NaN and infinity names, hex floats and values
    // that overflow a double such as "1e400" are refused. EXPECT_EQ compares with ==, so "-0"
    // passes for either sign of zero.
    for (const auto& c : { Case { "1.5", true, 1.5 },
                           Case { "  \t-2.25 dB", true, -2.25 },
                           Case { "+3", true, 3.0 },
                           Case { "5.", true, 5.0 },
                           Case { ".25", true, 0.25 },
                           Case { "1e3Hz", true, 1000.0 },
                           Case { "7e", true, 7.0 },
                           Case { "-0", true, 0.0 },
                           Case { "1,5", true, 1.0 },       // no comma here: callers convert it first
                           Case { "", false, 0.0 },
                           Case { "   ", false, 0.0 },
                           Case { "dB 3", false, 0.0 },
                           Case { "-", false, 0.0 },
                           Case { "+-3", false, 0.0 },
                           Case { "- 3", false, 0.0 },
                           Case { "nan", false, 0.0 },
                           Case { "NaN(123)", false, 0.0 },
                           Case { "inf", false, 0.0 },
                           Case { "-infinity", false, 0.0 },
                           Case { "0x1p3", false, 0.0 },
                           Case { "-0X10", false, 0.0 },
                           Case { "1e400", false, 0.0 } })
    {
        SCOPED_TRACE (c.text);
        // A sentinel that no accepted case yields, so the check below can see that a refused text
        // leaves the output alone.
        double v = 42.0;
        EXPECT_EQ (NumberText::parseLeadingNumber (c.text, v), c.parsed);
        EXPECT_EQ (v, c.parsed ? c.value : 42.0);   // untouched on failure
    }
}

TEST (NumberText, LeadingNumberAgreesWithStrtodOnDecimalTexts)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> mantissa (-1000.0, 1000.0);
    std::uniform_int_distribution<int> exponent (-20, 20), digits (0, 17);

    for (int i = 0; i < 2000; ++i)
    {
        char text[64];
        // Gives texts such as "-3.14e+05" (two digits after the point). A mantissa below 1000
        // times a power of ten between -20 and 20 stays finite, so every text must parse. Exact
        // equality with strtod means the result must be correctly rounded.
        std::snprintf (text, sizeof (text), "%.*e", digits (random), mantissa (random) * std::pow (10.0, exponent (random)));

        double v = 0.0;
        ASSERT_TRUE (NumberText::parseLeadingNumber (text, v)) << text;
        EXPECT_EQ (v, std::strtod (text, nullptr)) << text;   // the test runs in the C locale
    }
}

TEST (NumberText, FixedTextAgreesWithPrintf)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<double> values (-30000.0, 30000.0);

    for (int i = 0; i < 2000; ++i)
    {
        // Dividing by 1 to 7 spreads the values over several magnitudes, and the number of
        // decimals cycles from 0 to 4.
        const double x = values (random) / (i % 7 + 1);
        const int decimals = i % 5;

        char expected[64];
        std::snprintf (expected, sizeof (expected), "%.*f", decimals, x);
        EXPECT_EQ (NumberText::formatFixed (x, decimals).toStdString(), std::string (expected));
    }

    struct Case { double x; int decimals; const char* text; };

    // A negative decimals count gives six decimals, as the 1/3 case shows. 1e20 checks that large
    // values stay in plain digits with no exponent.
    for (const auto& c : { Case { 0.125, 2, "0.12" },   // exact ties go to even, as printf does
                           Case { 2.5, 0, "2" },
                           Case { -0.0, 1, "-0.0" },
                           Case { 1.0 / 3.0, -1, "0.333333" },
                           Case { 1e20, 1, "100000000000000000000.0" } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (NumberText::formatFixed (c.x, c.decimals).toStdString(), std::string (c.text));
    }
}

TEST (NumberText, IntegersSaturateInsteadOfOverflowing)
{
    struct Case { const char* text; int value; };

    // Reading stops at the first non-digit, such as the trailing S. Text with no digits gives 0,
    // and values past the int range clamp to its limits.
    for (const auto& c : { Case { "12S", 12 }, Case { " -3S", -3 }, Case { "+7", 7 }, Case { "S", 0 },
                           Case { "", 0 }, Case { "99999999999S", std::numeric_limits<int>::max() },
                           Case { "-99999999999", std::numeric_limits<int>::min() } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (NumberText::parseLeadingInteger (c.text), c.value);
    }

    // Halves round towards positive infinity, so 2.5 gives 3 and -2.5 gives -2. Out-of-range
    // values saturate and NaN gives 0.
    EXPECT_EQ (NumberText::roundHalfUp (2.5), 3);
    EXPECT_EQ (NumberText::roundHalfUp (-2.5), -2);
    EXPECT_EQ (NumberText::roundHalfUp (1e300), std::numeric_limits<int>::max());
    EXPECT_EQ (NumberText::roundHalfUp (-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ (NumberText::roundHalfUp (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (NumberText::formatRounded (-7.4), juce::String ("-7"));
}
