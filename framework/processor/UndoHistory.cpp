/*
 * Keeps the undo and redo steps in a fixed ring whose slots are reused in place. push discards the
 * redo side and appends, giving up the oldest entry when the ring would fill. Undo and redo
 * overwrite the entry they apply with its inverse, which the caller builds, so one slot serves
 * both directions. purgePreset rewrites the whole ring when a preset is deleted and packs the
 * survivors from slot 0. Every push, refresh and merge is stamped from the clock.
 */
#include "framework/processor/UndoHistory.h"

// Leaves the slot as an empty entry. The given time becomes its stamp, so purgePreset can wipe
// slots without restamping them.
void UndoEntry::clear (juce::uint32 now)
{
    label = {};
    parameter = 0;
    oldValue = 0.0f;
    values.clear();
    preset = 0;
    abState = 0;
    initialState = false;
    parameterValues.clear();
    textValues.clear();
    kind = Kind::empty;
    time = now;
}

void UndoEntry::mergeParameterChange (int index, float old)
{
    // A repeat edit of the same parameter changes nothing, so the oldest value wins. For example,
    // parameterChange(3, 0.2) merged with (5, 0.7) becomes {3: 0.2, 5: 0.7}, and a later (3, 0.9)
    // leaves 0.2. Entries of other kinds are left as they are.
    if (kind == Kind::parameterChange)
    {
        if (parameter == index)
            return;

        kind = Kind::multiParameterChange;
        parameterValues[parameter] = oldValue;
        parameter = 0;
        oldValue = 0.0f;
    }

    if (kind == Kind::multiParameterChange)
        parameterValues.emplace (index, old);   // an older value of the same parameter stays
}

//==============================================================================
UndoHistory::UndoHistory (int valuesPerEntryArg, Clock clockArg, int capacityArg)
    : entries (static_cast<size_t> (std::max (2, capacityArg))),
      capacity (std::max (2, capacityArg)),
      valuesPerEntry (std::max (0, valuesPerEntryArg)),
      clock (std::move (clockArg))
{
}

void UndoHistory::push (const UndoEntry& entry)
{
    // Setting end to cursor drops every redo entry before the new one is written.
    end = cursor;
    auto& slot = entries[static_cast<size_t> (end)];
    slot = entry;
    slot.time = now();
    end = wrap (end + 1);
    cursor = end;

    // cursor == oldest would read as "nothing to undo", so the oldest entry is given up. For
    // example, with capacity 4 and pushes from slot 0, the fourth push wraps cursor to 0, oldest
    // moves to 1 and three entries remain.
    if (cursor == oldest)
        oldest = wrap (oldest + 1);
}

void UndoHistory::pushParameterChange (int index, float old)
{
    UndoEntry e;
    e.kind = UndoEntry::Kind::parameterChange;
    e.parameter = index;
    e.oldValue = old;
    push (e);
}

void UndoHistory::pushPresetChange (int preset)
{
    UndoEntry e;
    e.kind = UndoEntry::Kind::presetChange;
    e.preset = preset;
    push (e);
}

void UndoHistory::pushPresetValues (const juce::String& label, const double* values,
                                    const std::map<juce::String, juce::String>& textValues)
{
    UndoEntry e;
    e.kind = UndoEntry::Kind::presetValues;
    e.label = label;

    // A null pointer leaves values empty; otherwise exactly valuesPerEntry doubles are read from
    // it.
    if (values != nullptr)
        e.values.assign (values, values + valuesPerEntry);

    e.textValues = textValues;
    push (e);
}

void UndoHistory::pushStateSwitch (int abState)
{
    UndoEntry e;
    e.kind = UndoEntry::Kind::stateSwitch;
    e.abState = abState;
    push (e);
}

void UndoHistory::pushCopy (UndoEntry::Kind kind, const double* values,
                            const std::map<juce::String, juce::String>& textValues, bool initialState)
{
    UndoEntry e;
    e.kind = kind;
    e.initialState = initialState;

    // Undoing the first copy (made while linked) only relinks the states: no values needed.
    if (! initialState)
    {
        if (values != nullptr)
            e.values.assign (values, values + valuesPerEntry);

        e.textValues = textValues;
    }

    push (e);
}

void UndoHistory::pushCopyAToB (const double* values, const std::map<juce::String, juce::String>& textValues,
                                bool initialState)
{
    pushCopy (UndoEntry::Kind::copyAToB, values, textValues, initialState);
}

void UndoHistory::pushCopyBToA (const double* values, const std::map<juce::String, juce::String>& textValues,
                                bool initialState)
{
    pushCopy (UndoEntry::Kind::copyBToA, values, textValues, initialState);
}

void UndoHistory::pushPresetNameChange (const juce::String& label)
{
    UndoEntry e;
    e.kind = UndoEntry::Kind::presetName;
    e.label = label;
    push (e);
}

bool UndoHistory::peekUndoEntry (UndoEntry& out) const
{
    if (! canUndo())
        return false;

    out = entryBeforeCursor();
    return true;
}

bool UndoHistory::peekRedoEntry (UndoEntry& out) const
{
    if (! canRedo())
        return false;

    out = entryAtCursor();
    return true;
}

bool UndoHistory::stepBackAndStore (const UndoEntry& entry)
{
    if (! canUndo())
        return false;

    // The applied entry's slot now holds its inverse, which the next redo of this step will apply.
    cursor = wrap (cursor - 1);
    entries[static_cast<size_t> (cursor)] = entry;
    return true;
}

bool UndoHistory::storeAndStepForward (const UndoEntry& entry)
{
    if (! canRedo())
        return false;

    // Mirror of stepBackAndStore: the inverse written here is what the next undo returns to.
    entries[static_cast<size_t> (cursor)] = entry;
    cursor = wrap (cursor + 1);
    return true;
}

void UndoHistory::dropLastEntry()
{
    // The redo entries go first, so that none of them can turn into an undo entry.
    end = cursor;

    // When nothing is left to undo, this only discards the redo entries.
    if (end != oldest)
    {
        end = wrap (end - 1);
        cursor = end;
    }
}

bool UndoHistory::touchLastEntry()
{
    if (! canUndo())
        return false;

    entryBeforeCursor().time = now();
    return true;
}

bool UndoHistory::mergeIntoLastEntry (int index, float old)
{
    if (! canUndo())
        return false;

    auto& e = entryBeforeCursor();
    e.mergeParameterChange (index, old);
    e.time = now();
    return true;
}

int UndoHistory::purgePreset (int deleted)
{
    end = cursor;

    // Walking back in time, p is the preset that was current when the visited entry was made.
    int p = deleted;
    int next = -1;

    // The walk goes from newest to oldest. A presetChange holds the preset current before its
    // selection, so every older entry was made under that preset. Entries newer than the last
    // selection were made under the deleted preset, which is why p starts as deleted. next is the
    // newest selected-from preset other than deleted.
    for (int i = end; i != oldest;)
    {
        i = wrap (i - 1);
        auto& e = entries[static_cast<size_t> (i)];

        switch (e.kind)
        {
            case UndoEntry::Kind::presetChange:
                p = e.preset;

                if (p == deleted)
                    e.clear (now());
                else if (next == -1)
                    next = p;
                break;

            case UndoEntry::Kind::parameterChange:
            case UndoEntry::Kind::multiParameterChange:
            case UndoEntry::Kind::presetValues:
            case UndoEntry::Kind::presetName:
                if (p == deleted)
                    e.clear (now());
                break;

            case UndoEntry::Kind::empty:
            case UndoEntry::Kind::stateSwitch:
            case UndoEntry::Kind::copyAToB:
            case UndoEntry::Kind::copyBToA:
            case UndoEntry::Kind::textValues:
                break;   // kept: they do not depend on the current preset
        }
    }

    // Selections that would re-select the preset already current at that point are useless now.
    int q = deleted;

    for (int i = end; i != oldest;)
    {
        i = wrap (i - 1);
        auto& e = entries[static_cast<size_t> (i)];

        if (e.kind != UndoEntry::Kind::presetChange)
            continue;

        // q is the preset that undoing up to this point leaves current, so a selection of q again
        // would do nothing.
        if (e.preset == q)
            e.clear (now());
        else
            q = e.preset;
    }

    std::vector<UndoEntry> kept;
    kept.reserve (static_cast<size_t> (capacity));

    // Surviving entries are gathered from oldest to newest, keeping their order.
    for (int i = oldest; i != end; i = wrap (i + 1))
        if (entries[static_cast<size_t> (i)].kind != UndoEntry::Kind::empty)
            kept.push_back (std::move (entries[static_cast<size_t> (i)]));

    // The caller selects next itself, so a final selection of it would be a no-op step.
    if (! kept.empty() && kept.back().kind == UndoEntry::Kind::presetChange && kept.back().preset == next)
        kept.pop_back();

    const int n = static_cast<int> (kept.size());

    // Every slot is emptied but keeps its time, then the survivors fill slots 0 to n - 1. That
    // leaves no redo entries and, because n is at most capacity - 1, a valid ring.
    for (auto& e : entries)
        e.clear (e.time);

    for (int i = 0; i < n; ++i)
        entries[static_cast<size_t> (i)] = std::move (kept[static_cast<size_t> (i)]);

    oldest = 0;
    end = cursor = n;
    // 0 when no usable selection was found.
    return next == -1 ? 0 : next;
}
