/*
 * Tests ParamController through a fixture that builds it on a fresh manager from the shared preset
 * support, inside a scoped data folder. The fixture's clock returns the now field, so each test
 * sets the time by hand. The tests cover how edits merge into undo entries by time and by gesture,
 * undo and redo across every kind of entry, the text of undo descriptions, preset selection and
 * naming, change flags, sample rate ramps, host order, real-time host automation, and saving and
 * restoring state. Snapshot captures what a user can see, so the tests can compare it before and
 * after each step.
 */
#include "PresetTestSupport.h"

#include "framework/processor/ParamController.h"

#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace preset_test;

namespace
{
    class ControllerTest : public ::testing::Test
    {
    protected:
        // Some tests call this again to start over: the new controller replaces the old one, while
        // the data folder and now stay as they were.
        void SetUp() override
        {
            controller = std::make_unique<ParamController> (makeManager().release(), settingsFileName);
            // The lambda captures this, so every read of the clock sees the current value of now.
            controller->setClock ([this] { return now; });
        }

        ParamManager& manager()                 { return controller->getManager(); }
        Parameter& p (int index)                { return manager().getParameterOrInvalid (index); }
        const UndoHistory& history()            { return controller->getHistory(); }
        int undoSteps()                         { return history().getNumUndoSteps(); }

        // An editor edit to a plain value.
        void edit (int index, double value)
        {
            // Converts the plain value through the parameter's own mapping, just as the editor
            // hands in a normalised position.
            controller->setParameterWithUndo (index, p (index).valueToNormalised (value));
        }

        testing_support::ScopedDataFolder dataFolder;
        // Tests move this forward to land inside or outside the merge and refresh windows.
        juce::uint32 now = 5000;
        std::unique_ptr<ParamController> controller;
    };

    // What a user sees of the state: every position, the preset, its name, A/B.
    struct Snapshot
    {
        std::vector<float> positions;
        int preset = 0;
        juce::String name;
        bool bActive = false, linked = true, modified = false;

        bool operator== (const Snapshot& o) const
        {
            return positions == o.positions && preset == o.preset && name == o.name
                && bActive == o.bActive && linked == o.linked && modified == o.modified;
        }
    };

    Snapshot snapshotOf (ParamManager& m)
    {
        Snapshot s;

        for (int i = 0; i < m.size(); ++i)
            s.positions.push_back (m.getParameterOrInvalid (i).getNormalisedValue());

        s.preset = m.getCurrentPreset();
        s.name = m.getPresetName (s.preset);
        s.bActive = m.isBActive();
        s.linked = m.isLinked();
        s.modified = m.isCurrentPresetModified();
        return s;
    }

    // Lets gtest print a Snapshot when a comparison fails.
    void PrintTo (const Snapshot& s, std::ostream* os)
    {
        *os << "preset " << s.preset << " \"" << s.name << "\" B " << s.bActive << " linked " << s.linked
            << " modified " << s.modified << " positions";

        for (auto v : s.positions)
            *os << ' ' << v;
    }
}

//==============================================================================
TEST_F (ControllerTest, EditsMergeWithin50msAndRefreshWithin1000ms)
{
    const float freqBefore = p (freq).getNormalisedValue();
    const float bwBefore = p (bw).getNormalisedValue();

    // The edits run at 5000, 5030, 5040, 5640, 6540 and 7740. Each gap to the entry's latest stamp
    // stays under 1000, until the last gap of 1200.
    edit (freq, 2000.0);
    now += 30;
    edit (freq, 3000.0);                 // 30 ms later: the same entry, the first old value
    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (history().entryBeforeCursor().kind, UndoEntry::Kind::parameterChange);
    EXPECT_EQ (history().entryBeforeCursor().oldValue, freqBefore);

    now += 10;
    edit (bw, 2.0);                      // another control within 50 ms: one entry for both
    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (history().entryBeforeCursor().kind, UndoEntry::Kind::multiParameterChange);
    EXPECT_EQ (history().entryBeforeCursor().parameterValues,
               (std::map<int, float> { { freq, freqBefore }, { bw, bwBefore } }));

    now += 600;
    edit (bw, 3.0);                      // 600 ms later: the same entry, stamp refreshed
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (history().entryBeforeCursor().time, now);

    now += 900;
    edit (bw, 4.0);                      // 900 ms after the refresh (1500 after the merge)
    EXPECT_EQ (undoSteps(), 1);

    now += 1200;
    edit (bw, 5.0);                      // 1200 ms later: a new entry
    ASSERT_EQ (undoSteps(), 2);
    EXPECT_EQ (history().entryBeforeCursor().parameter, (int) bw);
    // The new entry's old value is bw's position at 4.0, the value left by the merged entry.
    EXPECT_EQ (history().entryBeforeCursor().oldValue, p (bw).valueToNormalised (4.0));

    // Undo restores positions; the plain values follow them within the float resolution.
    ASSERT_TRUE (controller->undo());
    EXPECT_NEAR (p (bw).getValue(), 4.0, 1e-5);
    ASSERT_TRUE (controller->undo());
    // freq returns to 1000 because the merged entry kept freq's value from before the first edit.
    EXPECT_NEAR (p (freq).getValue(), 1000.0, 1e-3);
    EXPECT_EQ (p (bw).getNormalisedValue(), bwBefore);
}

TEST_F (ControllerTest, MergeAndRefreshWindowsAreHalfOpen)
{
    struct Case
    {
        juce::uint32 start, gap;
        int second;
        int expectedSteps;
    };

    // A gap of 49 merges a second control and 50 does not; for the same control, 999 refreshes and
    // 1000 starts a new entry. In the wrap case, 0xfffffff0 plus 30 wraps to 14, and the unsigned
    // difference is still 30, so the edits merge.
    const Case cases[] = {
        { 5000, 49, gain, 1 },   { 5000, 50, gain, 2 },
        { 5000, 999, bw, 1 },    { 5000, 1000, bw, 2 },
        { 0xfffffff0u, 30, gain, 1 },   // the counter wraps between the two edits
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.gap << " ms, parameter " << c.second);
        // Rebuilds the controller, so each case starts with an empty history.
        SetUp();
        now = c.start;
        edit (bw, 2.0);
        now += c.gap;
        edit (c.second, 3.0);
        EXPECT_EQ (undoSteps(), c.expectedSteps);
    }
}

// An edit to the value it already has adds no entry and sets no history change. It still sets
// every change bit, marks the preset modified, clears the equal-to-inactive state and reports
// parameterEdited.
TEST_F (ControllerTest, AnUnchangedEditRecordsNothingYetMarksTheChange)
{
    edit (gain, 2.0);
    controller->copyAToB();                              // makes the values equal the inactive state
    controller->takeHistoryChanged();
    controller->takeChangeFlags();
    // Clears gain's bits, so the check further on sees only bits set by the repeated edit.
    p (gain).takeChangeBits (ChangeBits::AllChanges);
    ASSERT_TRUE (controller->getValuesEqualInactiveState());
    controller->setCurrentPresetModified (false);
    const int steps = undoSteps();

    now += 5000;
    edit (gain, 2.0);

    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (controller->takeHistoryChanged());
    EXPECT_EQ (p (gain).getChangeBits() & ChangeBits::AllChanges, ChangeBits::AllChanges);
    EXPECT_FALSE (controller->getValuesEqualInactiveState());
    EXPECT_TRUE (controller->isCurrentPresetModified());
    EXPECT_EQ (controller->takeChangeFlags(), (int) ParamController::parameterEdited);
}

// During a gesture the edits collapse into one entry that holds the value from before the drag,
// even with 2000 between them. A gesture that ends where it started leaves no entry.
TEST_F (ControllerTest, GestureRecordsTheStartAndDropsAReturnToIt)
{
    const float start = p (freq).getNormalisedValue();

    controller->beginParameterGesture (freq);
    for (double f : { 1200.0, 1500.0, 900.0 })
    {
        now += 2000;                                     // no merge or refresh rule applies in a drag
        edit (freq, f);
    }
    controller->endParameterGesture (freq);

    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (history().entryBeforeCursor().oldValue, start);

    now += 2000;
    controller->beginParameterGesture (gain);
    edit (gain, 4.0);
    edit (gain, -1.0);                                   // back where the drag started
    // Clears the flag first, so the check below shows that ending the gesture reports a history
    // change even though it drops the entry.
    controller->takeHistoryChanged();
    controller->endParameterGesture (gain);

    EXPECT_EQ (undoSteps(), 1);
    EXPECT_TRUE (controller->takeHistoryChanged());

    EXPECT_TRUE (controller->undo());
    EXPECT_EQ (p (freq).getNormalisedValue(), start);
}

TEST_F (ControllerTest, NoUndoParametersNeverEnterTheHistory)
{
    // analyserIn and masterBypass are left out of the history through both gestures and plain
    // edits, yet masterBypass still takes its new value.
    controller->beginParameterGesture (analyserIn);
    controller->setParameterWithUndo (analyserIn, 0.0f);
    controller->endParameterGesture (analyserIn);
    now += 2000;
    controller->setParameterWithUndo (analyserIn, 1.0f);
    controller->setParameterWithUndo (masterBypass, 1.0f);

    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (controller->canUndo());
    EXPECT_TRUE (p (masterBypass).getBoolValue());
}

TEST_F (ControllerTest, IndicesOutsideTheListAndNonFiniteValuesChangeNothing)
{
    controller->takeChangeFlags();

    // parameterCount is one past the last valid index.
    for (int index : { -1, (int) parameterCount, 1000 })
    {
        controller->setParameterWithUndo (index, 0.5f);
        controller->setParameterValue (index, 0.5f);
        controller->setParameterFromHost (index, 0.5f);
        controller->beginParameterGesture (index);
        controller->endParameterGesture (index);
    }

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        controller->setParameterWithUndo (gain, bad);
        controller->setParameterValue (gain, bad);
        controller->setParameterFromHost (gain, bad);
    }

    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (controller->getChangeFlags(), 0);
    // Gain keeps its starting value of -1 and the invalid parameter stays at 0, so no bad call
    // wrote anywhere.
    EXPECT_DOUBLE_EQ (p (gain).getValue(), -1.0);
    EXPECT_DOUBLE_EQ (invalidParameter.getValue(), 0.0);
}

//==============================================================================
TEST_F (ControllerTest, UndoAndRedoWalkEveryKindOfStepBothWays)
{
    using Step = std::function<void()>;
    // Steps run 2000 apart, so no two of them merge. The two edits inside "edit two at once" are
    // 10 apart and form one entry. So each step adds exactly one entry.
    const std::vector<std::pair<const char*, Step>> steps {
        { "edit",              [&] { edit (gain, 3.5); } },
        { "select preset",     [&] { controller->selectPreset (1); } },
        { "edit two at once",  [&] { edit (bw, 6.0); now += 10; edit (shape, 3.0); } },
        { "rename",            [&] { controller->renameCurrentPreset ("Renamed"); } },
        { "first copy A>B",    [&] { controller->copyAToB(); } },
        { "switch to B",       [&] { controller->selectStateB(); } },
        { "edit on B",         [&] { edit (freq, 250.0); } },
        { "copy B>A",          [&] { controller->copyBToA(); } },
        { "switch to A",       [&] { controller->selectStateA(); } },
        { "copy A>B",          [&] { controller->copyAToB(); } },
        { "reset",             [&] { controller->resetToOriginalState(); } },
        { "previous preset",   [&] { controller->selectPreviousPreset(); } },
    };

    std::vector<Snapshot> before;

    for (const auto& step : steps)
    {
        now += 2000;
        before.push_back (snapshotOf (manager()));
        step.second();
    }

    const auto end = snapshotOf (manager());
    ASSERT_EQ (undoSteps(), (int) steps.size());

    // Counts i down from size-1 to 0; testing i-- > 0 keeps the unsigned index from wrapping.
    for (size_t i = steps.size(); i-- > 0;)
    {
        SCOPED_TRACE (steps[i].first);
        ASSERT_TRUE (controller->undo());
        EXPECT_EQ (snapshotOf (manager()), before[i]);
    }

    EXPECT_FALSE (controller->undo());

    for (size_t i = 1; i <= steps.size(); ++i)
    {
        SCOPED_TRACE (steps[i - 1].first);
        ASSERT_TRUE (controller->redo());
        // Redoing step i-1 should give the snapshot taken before step i. After the last step it
        // should give the final state.
        EXPECT_EQ (snapshotOf (manager()), i < steps.size() ? before[i] : end);
    }

    EXPECT_FALSE (controller->redo());
}

TEST_F (ControllerTest, UndoThenRedoGivesBackTheEntryAndTheEdit)
{
    edit (gain, 4.0);
    // Takes a copy, because entryBeforeCursor names a different entry once the cursor moves.
    const UndoEntry original = history().entryBeforeCursor();

    ASSERT_TRUE (controller->undo());
    EXPECT_NEAR (p (gain).getValue(), -1.0, 1e-5);
    EXPECT_FALSE (controller->isCurrentPresetModified());   // back at the preset's value
    ASSERT_TRUE (controller->redo());
    EXPECT_NEAR (p (gain).getValue(), 4.0, 1e-5);

    const auto& again = history().entryBeforeCursor();
    EXPECT_EQ (again.kind, original.kind);
    EXPECT_EQ (again.parameter, original.parameter);
    EXPECT_EQ (again.oldValue, original.oldValue);

    ASSERT_TRUE (controller->undo());
    now += 2000;
    edit (bw, 2.0);                      // a new edit after an undo: nothing to redo any more
    EXPECT_FALSE (controller->canRedo());
    EXPECT_FALSE (controller->redo());
}

// The first copy made while A and B are linked only unlinks them. Undoing it relinks them and
// leaves gain at 4.
TEST_F (ControllerTest, UndoingTheFirstCopyOnlyRelinksTheStates)
{
    edit (gain, 2.0);
    controller->selectStateB();
    now += 2000;
    edit (gain, 4.0);
    controller->copyAToB();              // linked: A and B both hold 4 already
    ASSERT_FALSE (manager().isLinked());
    EXPECT_EQ (controller->getUndoDescription(), "Revert A>B to initial state");

    ASSERT_TRUE (controller->undo());
    EXPECT_TRUE (manager().isLinked());
    EXPECT_NEAR (p (gain).getValue(), 4.0, 1e-5);

    // Redo copies again, over state B as it is now.
    EXPECT_EQ (controller->getRedoDescription(), "Restore overwritten values by copy A>B operation");
    ASSERT_TRUE (controller->redo());
    EXPECT_FALSE (manager().isLinked());
}

//==============================================================================
TEST_F (ControllerTest, DescriptionsOfEveryKind)
{
    // Builds an entry of one kind with every other field left at its default.
    auto entry = [] (UndoEntry::Kind kind) { UndoEntry e; e.kind = kind; return e; };

    UndoEntry gainChange = entry (UndoEntry::Kind::parameterChange);
    gainChange.parameter = gain;
    gainChange.oldValue = p (gain).valueToNormalised (-6.0);

    UndoEntry shapeChange = entry (UndoEntry::Kind::parameterChange);
    shapeChange.parameter = shape;
    shapeChange.oldValue = p (shape).valueToNormalised (2.0);

    UndoEntry selection = entry (UndoEntry::Kind::presetChange);
    selection.preset = 1;

    UndoEntry values = entry (UndoEntry::Kind::presetValues);
    values.label = "Warm";

    UndoEntry switchToB = entry (UndoEntry::Kind::stateSwitch);
    switchToB.abState = 1;

    UndoEntry linkedCopy = entry (UndoEntry::Kind::copyAToB);
    linkedCopy.initialState = true;
    UndoEntry copyBack = entry (UndoEntry::Kind::copyBToA);
    UndoEntry linkedCopyBack = entry (UndoEntry::Kind::copyBToA);
    linkedCopyBack.initialState = true;

    UndoEntry rename = entry (UndoEntry::Kind::presetName);
    rename.label = "Old";

    UndoEntry burst = entry (UndoEntry::Kind::multiParameterChange);
    burst.parameterValues = { { bw, p (bw).valueToNormalised (2.5) }, { gain, p (gain).valueToNormalised (3.0) } };

    // Each kind has its own phrasing. Shape's 2.0 shows as "High Shelf", preset 1 is "Bright", and
    // a default abState reads as A. initialState picks the "initial state" wording.
    // Multi-parameter entries list parameters in index order, so Gain comes before Bandwidth. An
    // empty entry has no text.
    const std::vector<std::pair<UndoEntry, juce::String>> cases {
        { gainChange,   "Change \"Gain\" parameter value back to -6.0 dB" },
        { shapeChange,  "Change \"Shape\" parameter value back to High Shelf" },
        { selection,    "Change the current preset back to \"Bright\"" },
        { values,       "Restore \"Warm\" preset values" },
        { switchToB,    "Restore A/B back to B" },
        { entry (UndoEntry::Kind::stateSwitch), "Restore A/B back to A" },
        { linkedCopy,   "Revert A>B to initial state" },
        { entry (UndoEntry::Kind::copyAToB), "Restore overwritten values by copy A>B operation" },
        { linkedCopyBack, "Revert B>A to initial state" },
        { copyBack,     "Restore overwritten values by copy B>A operation" },
        { rename,       "Restore the preset name back to \"Old\"" },
        { burst,        "Change \"Gain\" to 3.0 dB and \"Bandwidth\" to 2.50" },
        { entry (UndoEntry::Kind::empty), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (controller->describeUndoEntry (c.first), c.second);
}

TEST_F (ControllerTest, LongListsAreCutAfterSixChangesAndSevenTexts)
{
    // The list shows at most six parameters, then " <...>", also when exactly six were changed.
    for (int count : { 5, 6, 7 })
    {
        UndoEntry burst;
        burst.kind = UndoEntry::Kind::multiParameterChange;

        // Keys 0 to count-1 are parameter indices, and index 5 is Analyser In, which appears only
        // once six are listed.
        for (int i = 0; i < count; ++i)
            burst.parameterValues[i] = 0.0f;

        const auto text = controller->describeUndoEntry (burst);
        SCOPED_TRACE (text);
        EXPECT_EQ (text.endsWith (" <...>"), count >= 6);
        EXPECT_EQ (text.contains ("\"Analyser In\""), count >= 6);
        EXPECT_FALSE (text.contains ("\"Master Bypass\""));
        EXPECT_TRUE (text.startsWith ("Change \"Frequency\" to 20 Hz and \"Gain\" to -18.0 dB and "));
    }

    UndoEntry texts;
    texts.kind = UndoEntry::Kind::textValues;

    // Eight keys give seven phrases and then the cut. An empty value reads as a removal of that
    // value.
    for (char key = 'a'; key <= 'h'; ++key)
        texts.textValues[juce::String::charToString (key)] = key == 'b' ? "" : "v";

    EXPECT_EQ (controller->describeUndoEntry (texts),
               "Set \"a\" parameter value back to \"v\" and remove \"b\" parameter value"
               " and set \"c\" parameter value back to \"v\" and set \"d\" parameter value back to \"v\""
               " and set \"e\" parameter value back to \"v\" and set \"f\" parameter value back to \"v\""
               " and set \"g\" parameter value back to \"v\" <...>");
}

TEST_F (ControllerTest, LongTextValuesAreShownAsTheirFirst32Characters)
{
    const juce::String e (juce::CharPointer_UTF8 ("\xc3\xa9"));   // one character, two bytes

    struct Case { juce::String value, shown; };
    // Length is counted in characters, not bytes, as the two-byte é case shows. Texts of 31
    // characters appear whole; texts of 32 or more show their first 32 characters followed by
    // "...".
    const Case cases[] = {
        { juce::String::repeatedString ("x", 31), juce::String::repeatedString ("x", 31) },
        { juce::String::repeatedString ("x", 32), juce::String::repeatedString ("x", 32) + "..." },
        { juce::String::repeatedString ("y", 40), juce::String::repeatedString ("y", 32) + "..." },
        { juce::String::repeatedString (e, 33), juce::String::repeatedString (e, 32) + "..." },
    };

    for (const auto& c : cases)
    {
        UndoEntry texts;
        texts.kind = UndoEntry::Kind::textValues;
        texts.textValues["note"] = c.value;
        EXPECT_EQ (controller->describeUndoEntry (texts),
                   "Set \"note\" parameter value back to \"" + c.shown + "\"");
    }

    UndoEntry removal;
    removal.kind = UndoEntry::Kind::textValues;
    removal.textValues["note"] = "";
    EXPECT_EQ (controller->describeUndoEntry (removal), "Remove \"note\" parameter value");
}

TEST_F (ControllerTest, DescriptionsFollowTheCursor)
{
    // With no history both texts are empty. After an undo the redo text describes a return to 3.0
    // dB.
    EXPECT_EQ (controller->getUndoDescription(), "");
    EXPECT_EQ (controller->getRedoDescription(), "");

    edit (gain, 3.0);
    EXPECT_EQ (controller->getUndoDescription(), "Change \"Gain\" parameter value back to -1.0 dB");

    ASSERT_TRUE (controller->undo());
    EXPECT_EQ (controller->getUndoDescription(), "");
    EXPECT_EQ (controller->getRedoDescription(), "Change \"Gain\" parameter value back to 3.0 dB");
}

//==============================================================================
TEST_F (ControllerTest, NextPresetAtTheEndLeavesTheHistoryAsItWas)
{
    // At the last preset selectNextPreset fails and adds no entry, but it still reports a history
    // change. At preset 0 selectPreviousPreset fails the same way.
    controller->selectPreset (16);
    const int steps = undoSteps();
    controller->takeHistoryChanged();

    EXPECT_FALSE (controller->selectNextPreset());
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_TRUE (controller->takeHistoryChanged());
    EXPECT_EQ (manager().getCurrentPreset(), 16);

    controller->selectPreset (0);
    EXPECT_FALSE (controller->selectPreviousPreset());
    EXPECT_TRUE (controller->selectNextPreset());
    EXPECT_EQ (manager().getCurrentPreset(), 1);
}

TEST_F (ControllerTest, RenamingRecordsOnlyRealChangesOfTheCurrentPresetAndMarksAnyAsModified)
{
    controller->renamePreset (0, "X");                   // nothing selected yet: preset 0 keeps its name
    EXPECT_EQ (controller->getCurrentPresetName(), "Default");
    EXPECT_EQ (undoSteps(), 0);

    controller->selectPreset (2);
    const int steps = undoSteps();
    controller->renamePreset (2, "Dark");                // its own name
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_FALSE (controller->isCurrentPresetModified());

    controller->renamePreset (5, "Other");               // not the current preset: no entry
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (controller->getPresetName (5), "Other");
    EXPECT_TRUE (controller->isCurrentPresetModified());  // but a change of the state to save

    controller->setCurrentPresetModified (false);
    controller->renamePreset (5, "Other");               // no change of any name
    EXPECT_FALSE (controller->isCurrentPresetModified());

    controller->renamePreset (2, "Darker");
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_TRUE (controller->isCurrentPresetModified());
    EXPECT_EQ (controller->getUndoDescription(), "Restore the preset name back to \"Dark\"");
}

// Empty names and indices outside the list read as "N/A". Matching names is case-insensitive, as
// "default" shows.
TEST_F (ControllerTest, PresetNamesForTheHost)
{
    controller->selectPreset (3);
    controller->renamePreset (4, "");

    EXPECT_EQ (controller->getPresetName (4), "N/A");
    EXPECT_EQ (controller->getPresetName (1), "Bright");
    EXPECT_EQ (controller->getPresetName (99), "N/A");
    EXPECT_TRUE (controller->isPresetNameInUse ("default"));
    EXPECT_TRUE (controller->isPresetNameInUse ("USER030"));
    EXPECT_FALSE (controller->isPresetNameInUse ("Defaults"));
}

TEST_F (ControllerTest, ProgramChangesSelectOnlyFactoryPresetsAndUsedSlots)
{
    // Indices that are negative, point to unused slots or lie outside the list are ignored and add
    // no entry. A factory preset is selected and adds one entry.
    for (int index : { -1, 20, 47 })
        controller->selectPresetIfAvailable (index);

    EXPECT_EQ (manager().getCurrentPreset(), 0);
    EXPECT_EQ (undoSteps(), 0);

    controller->selectPresetIfAvailable (2);
    EXPECT_EQ (manager().getCurrentPreset(), 2);
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (ControllerTest, ChangeFlagsTellWhatHappened)
{
    EXPECT_EQ (controller->takeChangeFlags(), (int) ParamController::nothingDispatched);

    // Each action sets exactly its own flag. takeChangeFlags empties them, since each case sees
    // only its own. The 2000 gaps keep the edits in separate entries.
    struct Case { const char* what; std::function<void()> run; int flag; };
    const Case cases[] = {
        { "select",         [&] { controller->selectPreset (1); },          ParamController::presetSelected },
        { "next",           [&] { controller->selectNextPreset(); },        ParamController::presetSelected },
        { "edit",           [&] { edit (gain, 1.0); },                      ParamController::parameterEdited },
        { "host",           [&] { controller->setParameterFromHost (gain, 0.2f); }, ParamController::parameterEdited },
        { "reset",          [&] { controller->resetToOriginalState(); },    ParamController::presetReset },
        { "state B",        [&] { controller->selectStateB(); },            ParamController::stateSwitched },
        { "undo",           [&] { controller->undo(); },                    ParamController::undone },
        { "redo",           [&] { controller->redo(); },                    ParamController::redone },
        { "restore",        [&] { controller->restoreAllPresets(); },       ParamController::allPresetsRestored },
        { "value",          [&] { controller->setParameterValue (bw, 0.9f); }, ParamController::valueSetWithoutUndo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        now += 2000;
        c.run();
        EXPECT_EQ (controller->takeChangeFlags(), c.flag);
    }
}

// A value set without undo marks the editor and host bits but leaves the engine bit clear.
TEST_F (ControllerTest, ValueWithoutUndoLeavesTheEngineBitToTheDispatch)
{
    p (bw).takeChangeBits (ChangeBits::AllChanges);
    controller->setParameterValue (bw, p (bw).valueToNormalised (5.0));

    EXPECT_NEAR (p (bw).getValue(), 5.0, 1e-6);
    EXPECT_FALSE (p (bw).testChangeBits (ChangeBits::EngineChange));
    EXPECT_TRUE (p (bw).testChangeBits (ChangeBits::EditorChange | ChangeBits::HostChange));
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (ControllerTest, SampleRateRetunesTheRampsOncePerRate)
{
    // A manager of two parameters in which only the first depends on the sample rate, so only it
    // should get an engine change.
    auto* m = new ParamManager (2);
    m->setParameter (0, std::make_unique<Parameter> ("rate", "", "", 0.0, 1.0, 0.0, 2, "",
                                                     ParameterFlags::SampleRateDependent));
    m->setParameter (1, std::make_unique<Parameter> ("plain", "", "", 0.0, 1.0, 0.0, 2, "", 0));
    m->initialisePresets();
    ParamController c (m, settingsFileName);

    // Clears the bits first, so only bits set by setSampleRate are counted.
    for (int i = 0; i < 2; ++i)
        c.takeChangeBits (i, ChangeBits::AllChanges);

    c.setSampleRate (44100.0);
    EXPECT_TRUE (c.takeChangeBits (0, ChangeBits::EngineChange));
    EXPECT_FALSE (c.takeChangeBits (1, ChangeBits::EngineChange));

    // Setting the same rate again is not a change and sets no bit.
    c.setSampleRate (44100.0);
    EXPECT_FALSE (c.takeChangeBits (0, ChangeBits::EngineChange));

    for (int i = 0; i < c.getRamps().size(); ++i)
    {
        // At 44100 a ramp has 4410 steps, a tenth of a second, each step 1/4410 in size. At 96000
        // it has 9600 steps.
        EXPECT_EQ (c.getRamps()[i].stepCount, 4410u);
        EXPECT_DOUBLE_EQ (c.getRamps()[i].stepSize, 1.0 / 4410.0);
    }

    c.setSampleRate (96000.0);
    EXPECT_EQ (c.getRamps()[1].stepCount, 9600u);
}

TEST_F (ControllerTest, HostOrderMapsBothWays)
{
    EXPECT_FALSE (controller->isHostOrderSet());
    EXPECT_EQ (controller->getHostIndexForParameter (3), 3);

    // Position in the list is the host index and the entry is the parameter index. Parameter 0
    // sits at position 1, so its host index is 1. Values pass through unchanged in both
    // directions.
    controller->setHostParameterOrder ({ 2, 0, 1, 6, 5, 4, 3 });
    EXPECT_TRUE (controller->isHostOrderSet());
    EXPECT_EQ (controller->getParameterIndexForHost (0), 2);
    EXPECT_EQ (controller->getHostIndexForParameter (2), 0);
    EXPECT_EQ (controller->getHostIndexForParameter (0), 1);
    EXPECT_EQ (controller->getHostIndexForParameter (3), 6);
    EXPECT_FLOAT_EQ (controller->toHostValue (1, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ (controller->fromHostValue (1, 0.75f), 0.75f);
}

//==============================================================================
TEST_F (ControllerTest, HostAutomationNeverFillsTheUndoHistory)
{
    // Only the copy adds an entry. Host automation changes values, marks the preset modified and
    // clears the equal-to-inactive state, but it never records history or reports a history
    // change.
    edit (gain, 2.0);
    const int steps = undoSteps();
    controller->copyAToB();
    controller->setCurrentPresetModified (false);
    controller->takeHistoryChanged();

    for (int i = 0; i < 100; ++i)
    {
        now += 2000;
        controller->setParameterFromHost (bw, (float) i / 100.0f);
        controller->setParameterFromHost (analyserIn, (float) (i % 2));
    }

    EXPECT_EQ (undoSteps(), steps + 1);                 // the copy only
    EXPECT_FALSE (controller->takeHistoryChanged());
    EXPECT_FLOAT_EQ (p (bw).getNormalisedValue(), 0.99f);
    EXPECT_FALSE (controller->getValuesEqualInactiveState());
    EXPECT_TRUE (controller->isCurrentPresetModified());
}

TEST_F (ControllerTest, HostAutomationNeitherAllocatesNorWaitsForTheLock)
{
    std::atomic<bool> held { false }, release { false };

    // Holds the controller's lock from another thread until release is set.
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (controller->getLock());
        held = true;

        while (! release)
            std::this_thread::yield();
    });

    while (! held)
        std::this_thread::yield();

    auto done = std::async (std::launch::async, [&]
    {
        // Counts allocations on this thread only while host automation runs with the lock held
        // elsewhere.
        testing_support::ScopedAllocationCounter allocations;

        for (int i = 0; i < 1000; ++i)
            controller->setParameterFromHost (gain, (float) (i % 100) / 100.0f);

        return allocations.count();
    });

    // The lock is released whatever the wait's outcome, so the holder thread can always be joined.
    const bool finished = done.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    release = true;
    holder.join();

    ASSERT_TRUE (finished) << "host automation waited for the controller's lock";
    EXPECT_EQ (done.get(), 0u);
}

//==============================================================================
TEST_F (ControllerTest, StateRestoreResetsThenAppliesTheElement)
{
    // Builds up state that restoreState has to throw away: preset 2, state B, an edit, and set
    // change flags.
    controller->selectPreset (2);
    controller->selectStateB();
    edit (timing, 80.0);
    manager().takeCurrentPresetChanged();
    manager().takePresetNamesChanged();
    controller->takeChangeFlags();

    const auto state = juce::parseXML (R"(<wqxvelunor freq="4.0 kHz" bw="3.00" shape="bogus" MasterBypass="On"/>)");
    // Restoring resets to preset 0 on state A, linked, and then applies the attributes by
    // parameter name. The tag is matched without regard to case. "4.0 kHz" reads as 4000. Values
    // that cannot be parsed, such as "bogus", and names that are missing keep preset 0's values.
    controller->restoreState (state.get(), "WQXVelunor");

    EXPECT_EQ (manager().getCurrentPreset(), 0);
    EXPECT_FALSE (manager().isBActive());
    EXPECT_TRUE (manager().isLinked());
    EXPECT_TRUE (manager().takeCurrentPresetChanged());
    EXPECT_TRUE (manager().takePresetNamesChanged());
    EXPECT_EQ (controller->takeChangeFlags(), (int) ParamController::allPresetsRestored);

    EXPECT_DOUBLE_EQ (p (freq).getValue(), 4000.0);
    EXPECT_DOUBLE_EQ (p (bw).getValue(), 3.0);
    EXPECT_TRUE (p (masterBypass).getBoolValue());
    EXPECT_EQ (p (shape).getIntValue(), 0);            // unparsable: preset 0's value
    EXPECT_DOUBLE_EQ (p (timing).getValue(), 10.0);    // not named: preset 0's value
    EXPECT_DOUBLE_EQ (p (gain).getValue(), -1.0);
    EXPECT_DOUBLE_EQ (p (freq).getDefault(), 1000.0);
    EXPECT_TRUE (controller->isCurrentPresetModified());

    const auto other = juce::parseXML (R"(<Other freq="300"/>)");
    // An element with another tag is not applied: the reset still happens, so freq returns to 1000
    // and the preset is no longer modified. A null element resets in the same way.
    controller->restoreState (other.get(), "WQXVelunor");
    EXPECT_DOUBLE_EQ (p (freq).getValue(), 1000.0);
    EXPECT_FALSE (controller->isCurrentPresetModified());

    controller->restoreState (nullptr, "WQXVelunor");
    EXPECT_DOUBLE_EQ (p (bw).getValue(), 1.0);
}

TEST_F (ControllerTest, StateWrittenIsStateRead)
{
    edit (freq, 5000.0);
    now += 2000;
    edit (shape, 3.0);
    now += 2000;
    edit (timing, 33.3);

    juce::XmlElement state ("WQXVelunor");
    controller->writeStateXml (state);
    const auto text = state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    // A new controller reads the saved text back, so the values can only come from the written
    // state.
    SetUp();
    controller->restoreState (juce::parseXML (text).get(), "WQXVelunor");

    EXPECT_DOUBLE_EQ (p (freq).getValue(), 5000.0);
    EXPECT_EQ (p (shape).getIntValue(), 3);
    EXPECT_DOUBLE_EQ (p (timing).getValue(), 33.3);
}
