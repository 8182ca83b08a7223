/*
 * Exercises StateText, which writes a processor's parameter state as a one-line XML element and
 * reads such text back into normalised parameter values plus a preset name. Each test builds a
 * real processor inside a temporary data folder and applies the values it reads through
 * setParametersWithUndo. Round trips, undo grouping, and the refusal or clamping of hostile input
 * are therefore checked against real parameter ranges.
 */
#include "framework/editor/StateText.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
    class StateTextTest : public testing::Test
    {
    protected:
        ParamController& controller()           { return processor->getParamController(); }
        juce::String tag()                      { return processor->getStateTag(); }
        juce::String write()                    { return StateText::write (controller(), tag()); }

        void set (int index, double plain)
        {
            // Converts a plain value to 0..1 with the parameter's own range and sets it as an
            // undoable edit, so tests can give values in plain units.
            controller().setParameterWithUndo (index, controller().getManager().getParameterOrInvalid (index)
                                                                   .valueToNormalised (plain));
        }

        // Declared before the processor, so the temporary folder exists when the processor is
        // built and is destroyed only after it.
        testing_support::ScopedDataFolder dataFolder;
        std::unique_ptr<WqxHalcyraAudioProcessor> processor = std::make_unique<WqxHalcyraAudioProcessor>();
    };

    // The billion laughs: ten levels of ten references each.
    juce::String billionLaughs()
    {
        // Each level refers ten times to the one below, so l9 would expand to 10^9 copies of
        // "lol", three billion characters, from text of under a kilobyte.
        juce::String text ("<?xml version=\"1.0\"?><!DOCTYPE WQXVelunor [<!ENTITY l0 \"lol\">");

        for (int i = 1; i < 10; ++i)
        {
            text << "<!ENTITY l" << i << " \"";

            for (int j = 0; j < 10; ++j)
                text << "&l" << (i - 1) << ";";

            text << "\">";
        }

        return text + "]><WQXVelunor freq=\"&l9;\" range=\"-3.0\"/>";
    }
}

TEST_F (StateTextTest, IsOneLineOfTheStateElementWithoutDeclaration)
{
    const auto text = write();

    EXPECT_TRUE (text.startsWith ("<WQXVelunor "));
    EXPECT_TRUE (text.endsWith ("/>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_TRUE (text.contains ("freq=\""));
}

TEST_F (StateTextTest, CopyThenPasteRestoresTheStateExactly)
{
    // Four parameters are moved off their defaults so the copied text differs from a reset state.
    set (ProductParameter::freq, 1234.0);
    set (ProductParameter::range, -7.5);
    set (ProductParameter::shape2, 2.0);
    set (ProductParameter::bypass, 1.0);
    const auto copied = write();

    controller().restoreAllPresets();
    // Guards the round trip: if the reset left the text unchanged, the final equality would prove
    // nothing.
    ASSERT_NE (write(), copied);

    const auto pasted = StateText::read (copied, tag(), controller());
    ASSERT_TRUE (pasted.has_value());
    controller().setParametersWithUndo (pasted->values);

    EXPECT_EQ (write(), copied);
}

TEST_F (StateTextTest, PastedValuesFormOneUndoStep)
{
    const auto before = write();
    // Values may carry a unit suffix such as "500 Hz"; three known ids give three entries.
    auto pasted = StateText::read ("<WQXVelunor freq=\"500 Hz\" range=\"-6\" shape=\"2\"/>", tag(), controller());
    ASSERT_TRUE (pasted.has_value());
    EXPECT_EQ (pasted->values.size(), 3u);

    controller().setParametersWithUndo (pasted->values);
    // All three values count as a single undo step, so one undo restores the text written before.
    EXPECT_EQ (controller().getHistory().getNumUndoSteps(), 1);
    EXPECT_NEAR (controller().getManager().getParameterOrInvalid (ProductParameter::freq).getValue(), 500.0, 0.5);

    EXPECT_TRUE (controller().undo());
    EXPECT_EQ (write(), before);
}

TEST_F (StateTextTest, HostileTextIsRefusedOrOnlyClamped)
{
    // The reader recurses once per level: twenty thousand levels fit in the length cap.
    const auto deep = "<WQXVelunor>" + juce::String::repeatedString ("<a>", 20000) + "<a/>";
    // The pad alone is as long as the cap, so the whole text exceeds it by the element around the
    // pad.
    const juce::String huge = "<WQXVelunor freq=\"100\" pad=\"" + juce::String::repeatedString ("x", StateText::maxPastedLength) + "\"/>";

    const struct
    {
        const char* what;
        juce::String text;
        bool accepted;
        int index;          // checked when accepted
        double expected;
    } cases[] {
        { "billion laughs",           billionLaughs(),                                             false, 0, 0.0 },
        { "entity without DTD use",   "<!ENTITY x \"y\"><WQXVelunor freq=\"100\"/>",               false, 0, 0.0 },
        { "huge text",                huge,                                                        false, 0, 0.0 },
        { "deep nesting",             deep,                                                        false, 0, 0.0 },
        { "malformed reference",      "<WQXVelunor freq=\"&#xFFFFFFFFF;\" range=\"1\"/>",           false, 0, 0.0 },
        { "wrong root",               "<Other freq=\"100\"/>",                                     false, 0, 0.0 },
        { "root in other case",       "<wqxvelunor freq=\"100\"/>",                                false, 0, 0.0 },
        { "not XML",                  "hello freq=100",                                            false, 0, 0.0 },
        { "empty",                    "",                                                          false, 0, 0.0 },
        { "unclosed",                 "<WQXVelunor freq=\"100\"",                                  false, 0, 0.0 },
        { "unknown ids only",         "<WQXVelunor nothing=\"1\" _preset_name=\"A\"/>",            false, 0, 0.0 },
        { "NaN only",                 "<WQXVelunor freq=\"nan\" range=\"NaN\"/>",                  false, 0, 0.0 },
        { "infinite only",            "<WQXVelunor freq=\"1e999\" range=\"-inf\"/>",               false, 0, 0.0 },
        { "NaN beside a good value",  "<WQXVelunor freq=\"nan\" range=\"-3\"/>",                   true, ProductParameter::range, -3.0 },
        { "above the range",          "<WQXVelunor freq=\"99999\"/>",                              true, ProductParameter::freq, 20000.0 },
        { "below the range",          "<WQXVelunor range=\"-500\"/>",                              true, ProductParameter::range, -18.0 },
        { "unknown ids ignored",      "<WQXVelunor bogus=\"1\" range=\"2\" _preset_name=\"A\"/>",  true, ProductParameter::range, 2.0 },
        { "blanks around",            "  \n<WQXVelunor range=\"1\"/>\n ",                          true, ProductParameter::range, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pasted = StateText::read (c.text, tag(), controller());
        // Rows that hold no known id with a finite value are refused just like malformed XML,
        // while one good value beside bad ones is enough for acceptance.
        ASSERT_EQ (pasted.has_value(), c.accepted);

        if (! c.accepted)
            continue;

        ASSERT_EQ (pasted->values.count (c.index), 1u);
        const auto& parameter = controller().getManager().getParameterOrInvalid (c.index);
        // Expected values are in plain units with a tolerance of 0.1 percent plus 1e-6, e.g.
        // ±20.000001 around the clamped 20000.
        EXPECT_NEAR (parameter.normalisedToValue (pasted->values.at (c.index)), c.expected, 1.0e-3 * std::abs (c.expected) + 1.0e-6);

        // Every other accepted value must also be a finite normalised value in 0..1, so NaN and
        // out-of-range input never reach the parameters.
        for (const auto& [index, value] : pasted->values)
        {
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
        }
    }
}

TEST_F (StateTextTest, ReadsThePresetNameOfAShareCode)
{
    const auto pasted = StateText::read ("<WQXVelunor _preset_name=\"Kick 2\" range=\"1\"/>", tag(), controller());
    ASSERT_TRUE (pasted.has_value());
    // The _preset_name attribute that a share code carries comes back as presetName, kept apart
    // from the values.
    EXPECT_EQ (pasted->presetName, "Kick 2");
}
