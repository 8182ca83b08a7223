/*
 * Unit tests that pin down how a Parameter behaves. They cover how constructor arguments are split
 * into key, alternative key and end texts, and how values map to 0..1 positions, including
 * inversion, clamping to the visible range and breakpoint curves. They also check when value,
 * default and range changes raise change bits, and how snap lists are built from default and
 * textual specifications. Text formatting and parsing cases live in ParameterTextCases.h so that
 * the same list can be run again under a comma-decimal locale. Each test builds its own Parameter,
 * so no state carries from one test to another.
 */
#include "framework/processor/Parameter.h"

#include "ParameterTextCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Copies the snap values into a std::vector so that EXPECT_EQ can compare them against a
    // braced list of expected doubles and print both sides on failure.
    std::vector<double> snapValuesOf (const Parameter& p)
    {
        return { p.getSnapValues().begin(), p.getSnapValues().end() };
    }

    // Gives tests access to the breakpoint curve, which only a subclass may install.
    struct CurvedParameter : Parameter
    {
        // Uses a 0..1 range with default 0 and precision 3, so value and fraction coincide and the
        // curve alone decides the normalised position.
        CurvedParameter (std::vector<CurvePoint> points)
            : Parameter ("c", "", "", 0.0, 1.0, 0.0, 3, "", 0)
        {
            setCurve (std::move (points));
        }
    };
}

//==============================================================================
TEST (Parameter, ConstructorSplitsKeyAtTheFirstBar)
{
    struct Case { const char* argument; const char* key; const char* alternative; };

    // The last case shows that only the first bar separates: "a|b|c" gives key "a" and keeps "b|c"
    // whole as the alternative.
    for (const auto& c : { Case { "freq", "freq", "" },
                           Case { "freq|frequency", "freq", "frequency" },
                           Case { "|old", "", "old" },
                           Case { "a|b|c", "a", "b|c" } })
    {
        SCOPED_TRACE (c.argument);
        // The name argument is empty here, which is why the name is expected to be the whole key
        // argument, bars included.
        Parameter p (c.argument, "", "", 0.0, 1.0, 0.0, 0, "", 0);
        EXPECT_EQ (p.getKey(), juce::String (c.key));
        EXPECT_EQ (p.getAlternativeKey(), juce::String (c.alternative));
        EXPECT_EQ (p.hasAlternativeKey(), juce::String (c.alternative).isNotEmpty());
        EXPECT_EQ (p.getName(), juce::String (c.argument));   // an empty name is the key argument as passed
    }

    Parameter named ("freq|f", "Frequency", "Hz", 0.0, 1.0, 0.0, 0, "", 0);
    EXPECT_EQ (named.getName(), juce::String ("Frequency"));
    EXPECT_EQ (named.getTypeName(), juce::String ("Parameter"));
}

TEST (Parameter, ConstructorSplitsOptionsIntoEndAndCentreTexts)
{
    struct Case { const char* options; int count; const char* minText; const char* centreText; const char* maxText; };

    // Three options fill minimum, centre and maximum texts; two fill only the ends; one fills only
    // the minimum; four fill none of them. A quoted bar does not split, so the quoted case counts
    // two options.
    for (const auto& c : { Case { "Low|Mid|High", 3, "Low", "Mid", "High" },
                           Case { "Off|On", 2, "Off", "", "On" },
                           Case { "-inf", 1, "-inf", "", "" },
                           Case { "a|b|c|d", 4, "", "", "" },
                           Case { "\"x|y\"|z", 2, "\"x|y\"", "", "z" },
                           Case { "", 0, "", "", "" } })
    {
        SCOPED_TRACE (c.options);
        Parameter p ("k", "", "", 0.0, 2.0, 0.0, 0, c.options, 0);
        EXPECT_EQ (p.getOptions().size(), c.count);
        EXPECT_EQ (p.getMinimumText(), juce::String (c.minText));
        EXPECT_EQ (p.getCentreText(), juce::String (c.centreText));
        EXPECT_EQ (p.getMaximumText(), juce::String (c.maxText));
    }
}

TEST (Parameter, DefaultOutsideTheRangeIsKeptButTheValueIsClamped)
{
    // Default 12 lies above the 0..10 range; the test expects the stored default to stay 12 while
    // the value reads as 10, the centre is the range midpoint 5, and construction raises no change
    // bits.
    Parameter p ("k", "", "", 0.0, 10.0, 12.0, 1, "", 0);
    EXPECT_DOUBLE_EQ (p.getValue(), 10.0);
    EXPECT_DOUBLE_EQ (p.getDefault(), 12.0);
    EXPECT_DOUBLE_EQ (p.getRangeDefault(), 12.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_DOUBLE_EQ (p.getCentre(), 5.0);
    EXPECT_EQ (p.getChangeBits(), 0);
}

TEST (Parameter, InvalidParameterIsANamedUnitRange)
{
    // invalidParameter is a shared object, not built here; the test fixes its key, name, 0..1
    // range, value 0 and empty flags.
    EXPECT_EQ (invalidParameter.getKey(), juce::String ("invalid"));
    EXPECT_EQ (invalidParameter.getName(), juce::String ("invalid"));
    EXPECT_DOUBLE_EQ (invalidParameter.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (invalidParameter.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (invalidParameter.getValue(), 0.0);
    EXPECT_EQ (invalidParameter.getFlags(), 0);
}

//==============================================================================
TEST (Parameter, LinearMappingAndInversion)
{
    Parameter plain ("k", "", "", -10.0, 30.0, 0.0, 2, "", 0);
    Parameter inverted ("k", "", "", -10.0, 30.0, 0.0, 2, "", ParameterFlags::Inverted);

    struct Case { double value; float normalised; };

    // Worked on -10..30 (span 40): 0 maps to (0 + 10) / 40 = 0.25 and 20 to 0.75. Values past
    // either end clamp to 0 or 1, and the inverted parameter mirrors each result as 1 - n.
    for (const auto& c : { Case { -10.0, 0.0f }, Case { 0.0, 0.25f }, Case { 20.0, 0.75f },
                           Case { 30.0, 1.0f }, Case { 50.0, 1.0f }, Case { -20.0, 0.0f } })
    {
        SCOPED_TRACE (c.value);
        EXPECT_FLOAT_EQ (plain.valueToNormalised (c.value), c.normalised);
        EXPECT_FLOAT_EQ (inverted.valueToNormalised (c.value), 1.0f - c.normalised);
    }

    // Inverted, 0.25 is read from the top: 30 - 0.25 * 40 = 20. Positions outside 0..1 clamp, so
    // inverted 1.5 gives the minimum -10.
    EXPECT_DOUBLE_EQ (plain.normalisedToValue (0.25f), 0.0);
    EXPECT_DOUBLE_EQ (inverted.normalisedToValue (0.25f), 20.0);
    EXPECT_DOUBLE_EQ (plain.normalisedToValue (-0.5f), -10.0);
    EXPECT_DOUBLE_EQ (plain.normalisedToValue (1.5f), 30.0);
    EXPECT_DOUBLE_EQ (inverted.normalisedToValue (1.5f), -10.0);
    EXPECT_FLOAT_EQ (inverted.getNormalisedValue(), 0.75f);
}

TEST (Parameter, ReadsAreClampedToTheVisibleRange)
{
    // Runs once plain and once with Inverted, so clamping to the visible range is checked in both
    // directions.
    for (int flags : { 0, (int) ParameterFlags::Inverted })
    {
        SCOPED_TRACE (flags);
        Parameter p ("k", "", "", 0.0, 10.0, 5.0, 1, "", flags);
        p.setVisibleRange (2.0, 8.0, 5.0, 1);
        // 9 lies outside the visible 2..8 and is expected to read back as 8. Its position, 0.8, is
        // still measured on the full 0..10 range, which is 0.2 when inverted.
        p.setValue (9.0, false);

        EXPECT_DOUBLE_EQ (p.getValue(), 8.0);
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), flags == 0 ? 0.8f : 0.2f);

        p.setValue (-3.0, false);
        EXPECT_DOUBLE_EQ (p.getValue(), 2.0);
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), flags == 0 ? 0.2f : 0.8f);
    }
}

TEST (Parameter, BreakpointCurveInterpolatesBothWays)
{
    CurvedParameter one ({ { 0.5f, 0.25f } });

    struct Case { float normalised; float fraction; };

    // With the single point (0.5, 0.25): 0.25 lies halfway to the point, giving 0.125; 0.75 lies
    // halfway from the point to (1, 1), giving 0.25 + 0.5 * 0.75 = 0.625. The inverse mapping must
    // return each position.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.25f, 0.125f }, Case { 0.5f, 0.25f },
                           Case { 0.75f, 0.625f }, Case { 1.0f, 1.0f } })
    {
        SCOPED_TRACE (c.normalised);
        EXPECT_FLOAT_EQ (one.normalisedToFraction (c.normalised), c.fraction);
        EXPECT_FLOAT_EQ (one.fractionToNormalised (c.fraction), c.normalised);
    }

    // Outside 0..1 the curve leaves the input alone.
    EXPECT_FLOAT_EQ (one.normalisedToFraction (-0.5f), -0.5f);
    EXPECT_FLOAT_EQ (one.normalisedToFraction (1.5f), 1.5f);

    CurvedParameter two ({ { 0.2f, 0.1f }, { 0.6f, 0.7f } });
    // Between (0.2, 0.1) and (0.6, 0.7), 0.4 is halfway, giving 0.1 + 0.5 * 0.6 = 0.4. Below the
    // first point 0.1 halves to 0.05, and 0.8 gives 0.7 + 0.5 * 0.3 = 0.85.
    EXPECT_FLOAT_EQ (two.normalisedToFraction (0.4f), 0.4f);
    EXPECT_FLOAT_EQ (two.normalisedToFraction (0.1f), 0.05f);
    EXPECT_FLOAT_EQ (two.normalisedToFraction (0.8f), 0.85f);
    EXPECT_FLOAT_EQ (two.fractionToNormalised (0.85f), 0.8f);

    // The value mapping goes through the curve.
    EXPECT_FLOAT_EQ (one.valueToNormalised (0.25), 0.5f);
    // On the 0..1 range a value equals its fraction, so value 0.25 goes through the curve to
    // position 0.5 and back.
    EXPECT_DOUBLE_EQ (one.normalisedToValue (0.5f), 0.25);
}

//==============================================================================
TEST (Parameter, SetValueAnnouncesOnlyRealChanges)
{
    // The value equals the default 4, so an unforced set of 4 is expected to raise nothing, while
    // a forced one raises every consumer's bit.
    Parameter p ("k", "", "", 0.0, 10.0, 4.0, 1, "", 0);

    p.setValue (4.0, false);
    EXPECT_EQ (p.getChangeBits(), 0);

    p.setValue (4.0, true);
    EXPECT_EQ (p.getChangeBits(), ChangeBits::AllChanges);
    // Clears the bits so that the next set is checked from an empty mask.
    EXPECT_TRUE (p.takeChangeBits (ChangeBits::AllChanges));

    p.setValue (12.0, false);   // stored unclamped, read clamped
    EXPECT_EQ (p.getChangeBits(), ChangeBits::AllChanges);
    EXPECT_DOUBLE_EQ (p.getValue(), 10.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
}

TEST (Parameter, SteppedParameterMovedWithinOneStepIsStoredQuietly)
{
    struct Stepped : Parameter
    {
        // Overrides getNumSteps to 11 over 0..10, so steps fall on the whole numbers and a move
        // smaller than a step changes no stepped value.
        Stepped() : Parameter ("k", "", "", 0.0, 10.0, 2.0, 0, "", 0) {}
        int getNumSteps() const override { return 11; }
    };

    Stepped p;
    p.setNormalisedValue (0.22f, false, ChangeBits::AllChanges);   // 2.2 rounds to the same 2
    EXPECT_EQ (p.getChangeBits(), 0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 0.22f);
    EXPECT_NEAR (p.getValue(), 2.2, 1e-6);

    // 0.3 gives 3, a different step, so the change is announced, but only with the bits passed in,
    // here EditorChange.
    p.setNormalisedValue (0.3f, false, ChangeBits::EditorChange);
    EXPECT_EQ (p.getChangeBits(), ChangeBits::EditorChange);

    p.setNormalisedValue (0.3f, false, ChangeBits::AllChanges);   // unchanged: nothing
    EXPECT_EQ (p.getChangeBits(), ChangeBits::EditorChange);

    // The forced call ORs its HostChange bit onto the pending EditorChange rather than replacing
    // it.
    p.setNormalisedValue (0.31f, true, ChangeBits::HostChange);   // forced: announced
    EXPECT_EQ (p.getChangeBits(), ChangeBits::EditorChange | ChangeBits::HostChange);
}

TEST (Parameter, ChangeBitsAreTakenPerConsumer)
{
    Parameter p ("k", "", "", 0.0, 1.0, 0.0, 2, "", 0);
    p.setChangeBits (ChangeBits::AllChanges);

    // takeChangeBits reports whether the bit was pending and clears it, so a second take of the
    // same bit is false.
    EXPECT_TRUE (p.takeChangeBits (ChangeBits::EngineChange));
    EXPECT_FALSE (p.takeChangeBits (ChangeBits::EngineChange));
    EXPECT_TRUE (p.testChangeBits (ChangeBits::EditorChange));
    EXPECT_TRUE (p.testChangeBits (ChangeBits::EditorChange));   // testing does not take
    EXPECT_EQ (p.getChangeBits(), ChangeBits::AllChanges & ~ChangeBits::EngineChange);
}

TEST (Parameter, DefaultChangesRaiseTheirOwnBit)
{
    Parameter p ("k", "", "", 0.0, 10.0, 4.0, 1, "", 0);

    // Setting the default to the value it already has raises no bit; a real change raises only
    // DefaultChange, and the range default stays at the constructor's 4.
    p.setDefault (4.0);
    EXPECT_EQ (p.getChangeBits(), 0);

    p.setDefault (6.0);
    EXPECT_EQ (p.getChangeBits(), ChangeBits::DefaultChange);
    EXPECT_DOUBLE_EQ (p.getDefault(), 6.0);
    EXPECT_DOUBLE_EQ (p.getRangeDefault(), 4.0);

    p.takeChangeBits (ChangeBits::DefaultChange);
    // 0.25 of 0..10 is 2.5, and the integer view of 2.5 is expected to round half up to 3.
    p.setDefaultNormalised (0.25f);
    EXPECT_DOUBLE_EQ (p.getDefault(), 2.5);
    EXPECT_EQ (p.getChangeBits(), ChangeBits::DefaultChange);
    EXPECT_EQ (p.getDefaultInt(), 3);
}

//==============================================================================
TEST (Parameter, SetRangeKeepsPositionOrValue)
{
    Parameter byPosition ("k", "", "", 0.0, 10.0, 5.0, 1, "", 0);
    // Without keepValue the position is kept: 5 sat at 0.5 of 0..10 and becomes 10 at 0.5 of
    // 0..20. The new default 3 and precision 2 are taken, and both the value and range bits are
    // raised.
    byPosition.setRange (0.0, 20.0, 3.0, 2, false);
    EXPECT_DOUBLE_EQ (byPosition.getValue(), 10.0);
    EXPECT_FLOAT_EQ (byPosition.getNormalisedValue(), 0.5f);
    EXPECT_DOUBLE_EQ (byPosition.getDefault(), 3.0);
    EXPECT_DOUBLE_EQ (byPosition.getRangeDefault(), 3.0);
    EXPECT_EQ (byPosition.getPrecision(), 2);
    EXPECT_DOUBLE_EQ (byPosition.getCentre(), 5.0);   // the centre stays the constructor's
    EXPECT_EQ (byPosition.getChangeBits(), ChangeBits::AllChanges | ChangeBits::RangeChange);

    Parameter byValue ("k", "", "", 0.0, 10.0, 5.0, 1, "", 0);
    // With keepValue the value 5 stays, so its position moves to 5 / 20 = 0.25.
    byValue.setRange (0.0, 20.0, 3.0, 1, true);
    EXPECT_DOUBLE_EQ (byValue.getValue(), 5.0);
    EXPECT_FLOAT_EQ (byValue.getNormalisedValue(), 0.25f);

    byValue.takeChangeBits (~0);
    byValue.setRange (0.0, 20.0, 3.0, 1, false);   // the same range: nothing
    EXPECT_EQ (byValue.getChangeBits(), 0);
}

TEST (Parameter, SetVisibleRangeAnnouncesValueChangesOnly)
{
    Parameter p ("k", "", "", 0.0, 10.0, 5.0, 1, "", 0);

    p.setVisibleRange (-5.0, 8.0, 2.0, 0);   // the value stays inside
    EXPECT_EQ (p.getChangeBits(), ChangeBits::VisibleRangeChange);
    EXPECT_DOUBLE_EQ (p.getVisibleMinimum(), 0.0);   // never beyond the full range
    EXPECT_DOUBLE_EQ (p.getVisibleMaximum(), 8.0);
    EXPECT_DOUBLE_EQ (p.getRangeDefault(), 2.0);
    EXPECT_DOUBLE_EQ (p.getDefault(), 5.0);
    EXPECT_EQ (p.getPrecision(), 0);

    p.takeChangeBits (~0);
    p.setVisibleRange (0.0, 4.0, 2.0, 0);    // clips the value
    // The value 5 is clipped to the new visible maximum 4, so the value bits are raised along with
    // VisibleRangeChange.
    EXPECT_EQ (p.getChangeBits(), ChangeBits::VisibleRangeChange | ChangeBits::AllChanges);
    EXPECT_DOUBLE_EQ (p.getValue(), 4.0);
}

TEST (Parameter, RoundingAndIntegerViews)
{
    Parameter p ("k", "", "", -10.0, 10.0, 0.0, 2, "", 0);
    // Rounding is half up: -1.235 at one decimal gives -1.2, and 0.125 at this parameter's
    // precision 2 gives 0.13.
    EXPECT_DOUBLE_EQ (p.roundToDecimals (1.2345, 2), 1.23);
    EXPECT_DOUBLE_EQ (p.roundToDecimals (-1.235, 1), -1.2);
    EXPECT_DOUBLE_EQ (p.roundToPrecision (0.125), 0.13);

    // The DSP value is the value rounded to precision 2 (2.556 to 2.56), and the integer view
    // rounds 2.556 to 3.
    p.setValue (2.556, false);
    EXPECT_DOUBLE_EQ (p.getDspValue(), 2.56);
    EXPECT_DOUBLE_EQ (p.dspValueOf (-1.234), -1.23);    // any value, not only the current one
    EXPECT_EQ (p.getIntValue(), 3);
    EXPECT_TRUE (p.getBoolValue());

    p.setValue (-0.5, false);
    EXPECT_EQ (p.getIntValue(), 0);   // floor (x + 0.5)
    EXPECT_FALSE (p.getBoolValue());

    Parameter unrounded ("k", "", "", 0.0, 1.0, 0.333, 1, "", ParameterFlags::Unrounded);
    // With Unrounded the DSP value keeps all digits even though precision is 1.
    EXPECT_DOUBLE_EQ (unrounded.getDspValue(), 0.333);

    // A value beyond the maximum counts as at the maximum. With no argument the current value -0.5
    // is tested, which is not the minimum.
    EXPECT_TRUE (p.isAtMaximum (10.0));
    EXPECT_TRUE (p.isAtMaximum (11.0));
    EXPECT_FALSE (p.isAtMaximum (9.999));
    EXPECT_TRUE (p.isAtMinimum (-10.0));
    EXPECT_FALSE (p.isAtMinimum());
    EXPECT_EQ (p.getMinimumInt(), -10);
    EXPECT_EQ (p.getMaximumInt(), 10);
}

//==============================================================================
TEST (Parameter, NiceDivisionCountChoosesOneTwoFiveSteps)
{
    struct Case { double count, low, high, limit, expected; };

    // Worked by hand: 100 halves to 12.5 (limit 15), step 0.08 -> 0.1, so 10 steps.
    for (const auto& c : { Case { 100.0, 0.0, 1.0, 15.0, 10.0 },
                           Case { 100.0, 0.0, 1.0, 90.0, 50.0 },
                           Case { 240.0, -18.0, 6.0, 15.0, 12.0 },
                           Case { 1998000.0, 20.0, 20000.0, 15.0, 9.99 },
                           Case { 7.0, 0.0, 7.0, 15.0, 7.0 },
                           Case { 3.0, 0.0, 10.0, 15.0, 5.0 } })   // 3.33 is nearer 2 than 5
    {
        SCOPED_TRACE (testing::Message() << c.count << " " << c.low << ".." << c.high << " " << c.limit);
        // Further cases by the same arithmetic: -18..6 in 12 divisions is steps of 2, and
        // 20..20000 in 9.99 divisions is steps of 2000, so the result need not be a whole number.
        EXPECT_NEAR (niceDivisionCount (c.count, c.low, c.high, c.limit), c.expected, 1e-12);
    }
}

TEST (Parameter, NiceDivisionCountSurvivesDegenerateInput)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case { double count, low, high, limit; };

    for (const auto& c : { Case { 0.0, 5.0, 5.0, 15.0 },      // empty range
                           Case { 0.0, 0.0, 1.0, 15.0 },      // no count
                           Case { -60.0, 8.0, 2.0, 90.0 },    // inverted visible range
                           Case { -5.0, 0.0, 1.0, 15.0 },
                           Case { inf, 0.0, 1.0, 15.0 },
                           Case { nan, 0.0, 1.0, 15.0 },
                           Case { 10.0, 0.0, inf, 15.0 },
                           Case { 100.0, 0.0, 1.0, -1.0 } })  // a limit no count can meet
    {
        SCOPED_TRACE (testing::Message() << c.count << " " << c.low << ".." << c.high << " " << c.limit);
        // Every degenerate input is expected to give exactly 1 division rather than zero, a
        // negative count, infinity or NaN.
        EXPECT_EQ (niceDivisionCount (c.count, c.low, c.high, c.limit), 1.0);
    }
}

TEST (Parameter, NormalisedStepOfFullAndVisibleRange)
{
    Parameter p ("k", "", "", 0.0, 1.0, 0.0, 2, "", 0);
    // The expected step over the full 0..1 range at precision 2 is 0.02.
    EXPECT_FLOAT_EQ (p.getNormalisedStep (false), 0.02f);

    p.setVisibleRange (0.0, 0.5, 0.0, 2);   // 50 steps over 0..0.5 scaled by 0.5
    EXPECT_FLOAT_EQ (p.getNormalisedStep (true), 0.01f);
}

TEST (Parameter, EmptyAndInvertedRangesStayFinite)
{
    // An empty range must not divide by zero: every value maps to position 0 and every position to
    // 5.
    Parameter empty ("k", "", "", 5.0, 5.0, 5.0, 1, "", 0);
    EXPECT_FLOAT_EQ (empty.valueToNormalised (5.0), 0.0f);
    EXPECT_DOUBLE_EQ (empty.normalisedToValue (0.5f), 5.0);
    EXPECT_TRUE (std::isfinite (empty.getNormalisedValue()));
    EXPECT_TRUE (std::isfinite (empty.getNormalisedStep (true)));
    empty.buildDefaultSnapValues();
    EXPECT_EQ (snapValuesOf (empty), (std::vector<double> { 5.0, 5.0 }));   // both ends of an empty range

    // Minimum 10 above maximum 0: the test asks only that the default snap list stays within
    // maxSnapValues and the step stays finite.
    Parameter inverted ("k", "", "", 10.0, 0.0, 5.0, 1, "", 0);
    inverted.buildDefaultSnapValues();
    EXPECT_LE (inverted.getSnapValues().size(), Parameter::maxSnapValues);
    EXPECT_TRUE (std::isfinite (inverted.getNormalisedStep (false)));

    Parameter visible ("k", "", "", 0.0, 10.0, 5.0, 1, "", 0);
    visible.setVisibleRange (8.0, 2.0, 5.0, 1);
    EXPECT_TRUE (std::isfinite (visible.getNormalisedStep (true)));
}

//==============================================================================
TEST (Parameter, DefaultSnapListsAreEvenlySpaced)
{
    struct Case { double minimum, maximum; int precision; int count; };

    // 0..1 is expected to give 11 values, 0.1 apart, and -18..6 to give 13 values, 2 apart. Each
    // value is checked against minimum + span * i / (count - 1).
    for (const auto& c : { Case { 0.0, 1.0, 2, 11 }, Case { -18.0, 6.0, 1, 13 } })
    {
        SCOPED_TRACE (testing::Message() << c.minimum << ".." << c.maximum);
        Parameter p ("k", "", "", c.minimum, c.maximum, c.minimum, c.precision, "", 0);
        p.buildDefaultSnapValues();

        const auto values = snapValuesOf (p);
        ASSERT_EQ ((int) values.size(), c.count);

        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR (values[(size_t) i], c.minimum + (c.maximum - c.minimum) * i / (c.count - 1), 1e-12);
    }
}

TEST (Parameter, ListSnapSpecificationAddsTheEnds)
{
    struct Case { const char* spec; std::vector<double> expected; };

    for (const auto& c : { Case { "2,5,8", { 0, 2, 5, 8, 10 } },
                           Case { "0,5", { 0, 5, 10 } },
                           Case { "0,10", { 0, 10 } },
                           Case { "x,5", { 5, 10 } },          // a first token that does not parse adds no minimum
                           Case { "2,nan,8", { 0, 2, 8, 10 } },
                           Case { "2,5;7", { 0, 2, 5, 10 } },    // trailing text ignored
                           Case { "", { 10 } } })
    {
        SCOPED_TRACE (c.spec);
        Parameter p ("k", "", "", 0.0, 10.0, 0.0, 0, "", 0);
        // A comma list gains the range ends 0 and 10 unless a listed value already equals one.
        // Tokens that do not parse, such as x and nan, are dropped, and parsing stops at text such
        // as ";7".
        p.setSnapValues (c.spec);
        EXPECT_EQ (snapValuesOf (p), c.expected);
    }

    Parameter p ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
    p.setSnapValues ("2,5,8");
    // Values print at the parameter's precision, here one decimal, joined by commas.
    EXPECT_EQ (p.getSnapValuesText(), juce::String ("0.0,2.0,5.0,8.0,10.0"));
}

TEST (Parameter, RangeSnapSpecificationFillsBetweenItsEnds)
{
    struct Case { const char* spec; std::vector<double> expected; };

    for (const auto& c : { Case { ":2:8:2", { 2, 4, 6, 8 } },
                           Case { "::", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
                           Case { ":0:10:4S", { 0, 2.5, 5, 7.5, 10 } },
                           Case { ":1:4:1.5L", { 1, 2.5, 4 } },
                           Case { ":8:2:2", {} },                                         // nothing between
                           Case { ":x:3", { 0, 1, 2, 3 } },                               // unparsable end: visible end
                           Case { ":0:10:nanL", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } } })  // no step: 1
    {
        SCOPED_TRACE (c.spec);
        Parameter p ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
        // ":start:end:step" fills from start to end inclusive. An S suffix gives a segment count,
        // so ":0:10:4S" is four segments of 2.5. Empty or unparsable ends take the visible ends,
        // and the range is not padded with the parameter's ends.
        p.setSnapValues (c.spec);
        EXPECT_EQ (snapValuesOf (p), c.expected);
    }

    // A segment count of 0 means 10.
    Parameter zero ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0), ten ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
    // Both specifications must yield identical lists, and at least 10 values.
    zero.setSnapValues (":0:10:0S");
    ten.setSnapValues (":0:10:10S");
    EXPECT_EQ (snapValuesOf (zero), snapValuesOf (ten));
    EXPECT_GE (zero.getSnapValues().size(), 10);
}

TEST (Parameter, SnapNormalisedPrefersEarlierCandidatesOnTies)
{
    Parameter p ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
    // Five segments of 2.5 from 2.5 to 7.5 keep only the two ends, which sit at positions 0.25 and
    // 0.75 on 0..10.
    p.setSnapValues (":2.5:7.5:5");   // positions 0.25 and 0.75
    ASSERT_EQ (snapValuesOf (p), (std::vector<double> { 2.5, 7.5 }));

    struct Case { float x; float snapped; int index; };

    // The range ends 0 and 1 also act as snap candidates. 0.5 is equidistant from 0.25 and 0.75,
    // and the earlier candidate wins, as the first tie case does.
    for (const auto& c : { Case { 0.5f, 0.25f, 0 },
                           Case { 0.125f, 0.0f, 0 },     // tie between 0 and 0.25: 0 wins
                           Case { 0.1f, 0.0f, 0 },
                           Case { 0.875f, 0.75f, 1 },    // tie between 0.75 and 1: the snap value wins
                           Case { 0.7f, 0.75f, 1 },
                           Case { 0.95f, 1.0f, 1 } })    // 1 without a value there: the last index
    {
        SCOPED_TRACE (c.x);
        EXPECT_FLOAT_EQ (p.snapNormalised (c.x), c.snapped);
        EXPECT_EQ (p.findSnapIndex (c.x), c.index);
    }

    // With no snap values only the ends remain: 0.5 ties and goes to 0. findSnapIndex is 0 when
    // snapping to 0 and -1 when snapping to 1.
    Parameter none ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
    EXPECT_FLOAT_EQ (none.snapNormalised (0.5f), 0.0f);
    EXPECT_FLOAT_EQ (none.snapNormalised (0.6f), 1.0f);
    EXPECT_EQ (none.findSnapIndex (0.2f), 0);
    EXPECT_EQ (none.findSnapIndex (0.6f), -1);
}

TEST (Parameter, BadSnapSpecificationsFallBackToTheDefaultList)
{
    // The default list for 0..10 at precision 1 has 11 values, and every bad specification below
    // must leave exactly that list.
    Parameter reference ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
    reference.buildDefaultSnapValues();
    const auto defaultList = snapValuesOf (reference);
    ASSERT_EQ (defaultList.size(), 11u);

    juce::String longList;

    // Builds 20000 list tokens, a plain list longer than any snap cap, which must fall back like
    // the over-cap segment count.
    for (int i = 0; i < 20000; ++i)
        longList << "5,";

    for (const auto& spec : { juce::String (":0:10:-1"),       // negative plain step
                              juce::String (":0:10:-1L"),
                              juce::String (":0:10:-3S"),      // negative segment count
                              juce::String (":0:10:1e-300"),   // would never reach the end
                              juce::String (":0:10:1e-300L"),
                              juce::String (":0:10:99999S"),   // more values than the cap
                              juce::String (":5:5:2S"),        // no span to divide
                              longList })
    {
        SCOPED_TRACE (spec.substring (0, 40));
        Parameter p ("k", "", "", 0.0, 10.0, 0.0, 1, "", 0);
        // The parameter is fresh each time, so the fallback is checked from an empty list rather
        // than from an earlier case's result.
        p.setSnapValues (spec);
        EXPECT_EQ (snapValuesOf (p), defaultList);
    }
}

//==============================================================================
TEST (Parameter, TextsFollowPrecisionAndEndTexts)
{
    // The cases live in the shared header so that a run under a comma-decimal locale can check the
    // same expected bytes.
    parameter_text_cases::checkTextCases();
}

TEST (Parameter, ParsingAcceptsCommaAndEndTextsAndRefusesNonFiniteNumbers)
{
    parameter_text_cases::checkParseCases();
}

TEST (Parameter, SetValueFromTextChangesNothingOnFailure)
{
    // The value 3 equals the default, so no change bits are pending before the first parse.
    Parameter p ("k", "", "dB", -10.0, 10.0, 3.0, 1, "Off", 0);

    EXPECT_FALSE (p.setValueFromText ("loud"));
    EXPECT_DOUBLE_EQ (p.getValue(), 3.0);
    EXPECT_EQ (p.getChangeBits(), 0);

    // A decimal comma and the unit are accepted; the value prints back with a point at precision
    // 1.
    EXPECT_TRUE (p.setValueFromText ("-2,5 dB"));
    EXPECT_DOUBLE_EQ (p.getValue(), -2.5);
    EXPECT_EQ (p.getChangeBits(), ChangeBits::AllChanges);
    EXPECT_EQ (p.getValueTextWithUnit(), juce::String ("-2.5 dB"));

    // "Off" is the only option, so it becomes the minimum text. It matches regardless of case and
    // sets the minimum -10, and the minimum value prints as that text.
    EXPECT_TRUE (p.setValueFromText ("OFF"));
    EXPECT_DOUBLE_EQ (p.getValue(), -10.0);
    EXPECT_EQ (p.getValueText(), juce::String ("Off"));

    // n starts at -1 to show that the failed parse still writes a position: current value -10 on
    // -10..10 gives 0. The lenient parse of 5 gives (5 + 10) / 20 = 0.75.
    float n = -1.0f;
    EXPECT_FALSE (p.parseTextNormalised ("?", n));
    EXPECT_FLOAT_EQ (n, 0.0f);   // the position of the current value
    EXPECT_TRUE (p.parseTextNormalisedLenient ("5", n));
    EXPECT_FLOAT_EQ (n, 0.75f);
}
