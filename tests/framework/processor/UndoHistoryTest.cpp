/*
 * Tests the undo ring and its purge of a deleted preset through public calls only, reading the
 * ring back by moving its cursor. Each test builds a fresh history whose clock returns the shared
 * fixedNow, so a test sets entry times by assigning that variable. The helpers walk the ring with
 * peekUndoEntry and stepBackAndStore, which is how the tests observe what the ring holds.
 */
#include "framework/processor/UndoHistory.h"

#include <gtest/gtest.h>

namespace
{
    // Shared by every test through the clock lambda and never reset, so a test that checks times
    // must set it before pushing.
    juce::uint32 fixedNow = 0;

    // valuesPerEntry is passed through unchanged; every test here uses the default.
    UndoHistory makeHistory (int valuesPerEntry = 3)
    {
        return UndoHistory (valuesPerEntry, [] { return fixedNow; });
    }

    // Undoes every step through the raw ring (storing empty inverses) and lists the parameter
    // of each undone entry, newest first.
    std::vector<int> undoAllParameters (UndoHistory& h)
    {
        std::vector<int> seen;
        UndoEntry e;

        while (h.peekUndoEntry (e))
        {
            seen.push_back (e.parameter);
            // Storing an empty entry leaves the redo entries blank, so afterwards tests only count
            // redo steps and never redo through them.
            h.stepBackAndStore (UndoEntry());
        }

        return seen;
    }

    UndoEntry edit (int parameter)
    {
        UndoEntry e;
        e.kind = UndoEntry::Kind::parameterChange;
        e.parameter = parameter;
        return e;
    }

    UndoEntry selection (int previousPreset)
    {
        UndoEntry e;
        e.kind = UndoEntry::Kind::presetChange;
        e.preset = previousPreset;
        return e;
    }

    UndoEntry ofKind (UndoEntry::Kind kind)
    {
        UndoEntry e;
        e.kind = kind;
        return e;
    }

    // The kinds (and presets of selections) left in the ring, oldest first.
    std::vector<std::pair<UndoEntry::Kind, int>> contents (UndoHistory& h)
    {
        std::vector<std::pair<UndoEntry::Kind, int>> list;
        UndoEntry e;

        while (h.peekUndoEntry (e))
        {
            // Prepending while walking from newest to oldest gives oldest first; a selection
            // reports its preset, and every other kind reports its parameter field.
            list.insert (list.begin(), { e.kind, e.kind == UndoEntry::Kind::presetChange ? e.preset : e.parameter });
            // Each entry is stored back as it was read, so the walk leaves the contents as they
            // were.
            h.stepBackAndStore (e);
        }

        // Redoing everything puts the cursor back at the end, so the history can still be checked
        // or used after it has been listed.
        while (h.canRedo())
            h.storeAndStepForward (h.entryAtCursor());

        return list;
    }
}

// 300 pushes into a ring that holds 255 entries drop the 300 − 255 = 45 oldest, so parameters 45
// to 299 remain and come back newest first when undone.
TEST (UndoHistory, RingKeepsTheNewest255Of300Pushes)
{
    auto h = makeHistory();

    for (int i = 0; i < 300; ++i)
        h.pushParameterChange (i, 0.0f);

    EXPECT_EQ (h.getNumUndoSteps(), 255);
    EXPECT_EQ (h.getNumRedoSteps(), 0);

    const auto undone = undoAllParameters (h);
    ASSERT_EQ (undone.size(), 255u);
    EXPECT_EQ (undone.front(), 299);
    EXPECT_EQ (undone.back(), 45);   // the 45 oldest are gone
    EXPECT_FALSE (h.canUndo());
    EXPECT_EQ (h.getNumRedoSteps(), 255);
}

TEST (UndoHistory, PushAfterUndoDiscardsTheRedoEntries)
{
    auto h = makeHistory();
    h.pushParameterChange (1, 0.1f);
    h.pushParameterChange (2, 0.2f);
    ASSERT_TRUE (h.stepBackAndStore (edit (7)));
    EXPECT_TRUE (h.canRedo());

    // Undoing edit 2 left one redo entry (the stored edit 7); this push overwrites it, so the undo
    // path reads 3 and then 1.
    h.pushParameterChange (3, 0.3f);
    EXPECT_FALSE (h.canRedo());
    EXPECT_EQ (undoAllParameters (h), (std::vector<int> { 3, 1 }));
}

TEST (UndoHistory, StepsInADirectionWithoutEntriesChangeNothing)
{
    auto h = makeHistory();
    UndoEntry out = edit (42);

    // On an empty history every call reports failure, out keeps its parameter 42, and end, cursor
    // and oldest all stay at 0.
    EXPECT_FALSE (h.peekUndoEntry (out));
    EXPECT_FALSE (h.peekRedoEntry (out));
    EXPECT_FALSE (h.stepBackAndStore (edit (1)));
    EXPECT_FALSE (h.storeAndStepForward (edit (1)));
    EXPECT_FALSE (h.touchLastEntry());
    EXPECT_FALSE (h.mergeIntoLastEntry (1, 0.5f));
    h.dropLastEntry();

    EXPECT_EQ (out.parameter, 42);
    EXPECT_EQ (h.getEnd(), 0);
    EXPECT_EQ (h.getCursor(), 0);
    EXPECT_EQ (h.getOldest(), 0);
}

TEST (UndoHistory, DroppingTheNewestEntryNeverTurnsARedoEntryIntoAnUndoEntry)
{
    auto h = makeHistory();
    h.pushParameterChange (1, 0.0f);
    h.pushParameterChange (2, 0.0f);
    h.pushParameterChange (3, 0.0f);
    h.stepBackAndStore (edit (30));
    h.stepBackAndStore (edit (20));

    // The cursor now stands after entry 1 with two redo entries behind it; the drop removes entry
    // 1 and takes the redo entries with it, leaving nothing to undo or redo.
    h.dropLastEntry();

    EXPECT_FALSE (h.canRedo());
    EXPECT_EQ (undoAllParameters (h), std::vector<int>());
}

TEST (UndoHistory, PushesAndRefreshesTakeTheClock)
{
    auto h = makeHistory();
    // The clock is read on each push, touch and merge, so each step's time is whatever fixedNow
    // held at that call.
    fixedNow = 100;
    h.pushParameterChange (1, 0.5f);
    EXPECT_EQ (h.entryBeforeCursor().time, 100u);

    fixedNow = 180;
    ASSERT_TRUE (h.touchLastEntry());
    EXPECT_EQ (h.entryBeforeCursor().time, 180u);

    fixedNow = 200;
    ASSERT_TRUE (h.mergeIntoLastEntry (2, 0.25f));
    EXPECT_EQ (h.entryBeforeCursor().time, 200u);
}

TEST (UndoEntry, MergingKeepsTheOldestValueOfEachParameter)
{
    UndoEntry e = edit (3);
    e.oldValue = 0.3f;

    e.mergeParameterChange (3, 0.9f);       // the same parameter: nothing changes
    EXPECT_EQ (e.kind, UndoEntry::Kind::parameterChange);
    EXPECT_FLOAT_EQ (e.oldValue, 0.3f);

    // A second parameter turns the entry into a multi-parameter change: parameter and oldValue are
    // zeroed, and the map keeps each parameter's first old value, 3 → 0.3 and 5 → 0.5.
    e.mergeParameterChange (5, 0.5f);       // another one: both old values kept
    EXPECT_EQ (e.kind, UndoEntry::Kind::multiParameterChange);
    EXPECT_EQ (e.parameter, 0);
    EXPECT_FLOAT_EQ (e.oldValue, 0.0f);
    EXPECT_EQ (e.parameterValues, (std::map<int, float> { { 3, 0.3f }, { 5, 0.5f } }));

    e.mergeParameterChange (5, 0.7f);
    e.mergeParameterChange (3, 0.8f);
    EXPECT_EQ (e.parameterValues, (std::map<int, float> { { 3, 0.3f }, { 5, 0.5f } }));

    UndoEntry other = selection (4);
    // A merge into a preset selection leaves it untouched.
    other.mergeParameterChange (1, 0.1f);
    EXPECT_EQ (other.kind, UndoEntry::Kind::presetChange);
    EXPECT_TRUE (other.parameterValues.empty());
}

//==============================================================================
TEST (UndoHistoryPurge, SelectEditRenameOfTheDeletedPresetLeavesNothing)
{
    // The user was on preset 5, selected 17, edited two controls at once and renamed 17.
    auto h = makeHistory();
    // pushPresetChange stores the preset that was selected before, so this entry is the move from
    // 5 to 17; purging 17 removes it and everything after it, returns 5 as the preset to go back
    // to, and an emptied ring resets oldest and end to 0.
    h.pushPresetChange (5);
    UndoEntry burst = edit (0);
    burst.mergeParameterChange (1, 0.5f);
    h.push (burst);
    h.pushPresetNameChange ("USER001");

    EXPECT_EQ (h.purgePreset (17), 5);
    EXPECT_FALSE (h.canUndo());
    EXPECT_FALSE (h.canRedo());
    EXPECT_EQ (h.getOldest(), 0);
    EXPECT_EQ (h.getEnd(), 0);
}

TEST (UndoHistoryPurge, APresetNeverMentionedLosesOnlyWhatWasMadeWhileItWasCurrent)
{
    // Edit on 0, go to 4, edit, go to 9 (never named by an entry), edit twice there, and undo
    // the last edit so that one redo entry exists.
    auto h = makeHistory();
    h.push (edit (1));
    h.pushPresetChange (0);
    h.push (edit (2));
    h.pushPresetChange (4);
    h.push (edit (3));
    h.push (edit (4));
    // Purging 9 removes the selection from 4 to 9, edits 3 and 4 and the redo entry, and returns
    // 4; everything made before that selection stays.
    h.stepBackAndStore (edit (40));

    EXPECT_EQ (h.purgePreset (9), 4);
    EXPECT_FALSE (h.canRedo());

    using K = UndoEntry::Kind;
    const std::vector<std::pair<K, int>> expected { { K::parameterChange, 1 },
                                                    { K::presetChange, 0 },
                                                    { K::parameterChange, 2 } };
    EXPECT_EQ (contents (h), expected);
    EXPECT_EQ (h.getOldest(), 0);
}

TEST (UndoHistoryPurge, WithoutAnySelectionEverythingGoesAndPresetZeroIsNext)
{
    auto h = makeHistory();
    h.push (edit (1));
    h.push (edit (2));

    // With no selection in the ring, every entry counts as made on the deleted preset, and 0 is
    // returned.
    EXPECT_EQ (h.purgePreset (9), 0);
    EXPECT_FALSE (h.canUndo());
}

TEST (UndoHistoryPurge, SelectionsThatWouldReselectTheCurrentPresetAreRemoved)
{
    // On 3: select 17, back to 3, 17 again; then 17 is deleted.
    auto h = makeHistory();
    // The entries hold 3, 17 and 3 as previous presets; removing the moves into and out of 17
    // would leave a selection of 3 while 3 is current, so all three go and 3 is returned.
    h.pushPresetChange (3);
    h.pushPresetChange (17);
    h.pushPresetChange (3);

    EXPECT_EQ (h.purgePreset (17), 3);
    EXPECT_FALSE (h.canUndo());
}

TEST (UndoHistoryPurge, StateAndTextEntriesSurvive)
{
    auto h = makeHistory();
    h.pushPresetChange (2);
    h.pushStateSwitch (0);
    h.push (edit (1));
    h.push (ofKind (UndoEntry::Kind::copyAToB));
    h.push (ofKind (UndoEntry::Kind::textValues));
    h.push (ofKind (UndoEntry::Kind::presetValues));

    // Of the entries made after the selection from 2 to 20, the parameter edit and the
    // preset-values entry are removed, while the state switch, copy and text entries stay.
    EXPECT_EQ (h.purgePreset (20), 2);

    using K = UndoEntry::Kind;
    // The selection stays: the last kept entry is not a selection of the preset returned.
    const auto kept = contents (h);
    ASSERT_EQ (kept.size(), 4u);
    EXPECT_EQ (kept[0], std::make_pair (K::presetChange, 2));
    EXPECT_EQ (kept[1].first, K::stateSwitch);
    EXPECT_EQ (kept[2].first, K::copyAToB);
    EXPECT_EQ (kept[3].first, K::textValues);
}

TEST (UndoHistoryPurge, TheRingIsCompactedFromSlotZeroAfterWrapping)
{
    auto h = makeHistory();

    for (int i = 0; i < 250; ++i)
        h.push (edit (i));

    // 271 pushes overflow the 255 slots, so the 16 oldest edits are gone and the oldest slot is no
    // longer 0.
    h.pushPresetChange (1);

    for (int i = 0; i < 20; ++i)
        h.push (edit (1000 + i));

    ASSERT_NE (h.getOldest(), 0);
    EXPECT_EQ (h.purgePreset (30), 1);
    EXPECT_EQ (h.getOldest(), 0);
    EXPECT_EQ (h.getNumUndoSteps(), 234);   // 255 held, minus the 20 edits and the selection
    // After compaction the newest kept entry is edit 249, the last one pushed before the
    // selection.
    EXPECT_EQ (h.entryBeforeCursor().parameter, 249);
}
