#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

// One step of the undo history: what to restore to get back to the state before an operation.
// Which fields count depends on the kind.
class UndoEntry
{
public:
    enum class Kind
    {
        empty                = 0,   // a free or purged slot
        parameterChange      = 1,   // parameter, oldValue (normalised)
        presetChange         = 2,   // preset: the preset current before a selection
        presetValues         = 3,   // values (plain), label (preset name), textValues
        stateSwitch          = 4,   // abState: the A/B state active before a switch (0 = A, 1 = B)
        copyAToB             = 5,   // state B before A was copied over it, or only initialState
        copyBToA             = 6,   // state A before B was copied over it, or only initialState
        presetName           = 7,   // label: the current preset's name before a rename
        multiParameterChange = 8,   // parameterValues: normalised values before a burst of edits
        textValues           = 9    // textValues by key; an empty value means the key had none
    };

    explicit UndoEntry (juce::uint32 timeStamp = 0) noexcept : time (timeStamp) {}

    void clear (juce::uint32 now);

    // Folds an edit of parameter index (old normalised value) into a parameterChange or
    // multiParameterChange entry; the oldest value of each parameter is kept.
    void mergeParameterChange (int index, float old);

    juce::String label;
    int parameter = 0;
    float oldValue = 0.0f;
    std::vector<double> values;
    int preset = 0;
    int abState = 0;
    bool initialState = false;            // the A/B states were still linked when copied
    std::map<int, float> parameterValues;
    std::map<juce::String, juce::String> textValues;
    Kind kind = Kind::empty;
    juce::uint32 time = 0;                // milliseconds at creation or the last refresh
};

//==============================================================================
// The undo and redo memory: a ring of entries. Entries from oldest up to the cursor can be
// undone, entries from the cursor up to end can be redone. The ring holds at most capacity - 1
// entries; a push that would fill it gives up the oldest one.
//
// No lock of its own: the owning controller changes and reads it under its lock.
class UndoHistory
{
public:
    using Clock = std::function<juce::uint32()>;

    static constexpr int defaultCapacity = 256;

    // clock gives the millisecond stamps of pushed and refreshed entries.
    UndoHistory (int valuesPerEntry, Clock clock, int capacity = defaultCapacity);

    void setClock (Clock newClock)                       { clock = std::move (newClock); }

    // Discards the redo entries, then appends a copy of entry, stamped now.
    void push (const UndoEntry& entry);

    void pushParameterChange (int index, float old);
    void pushPresetChange (int preset);
    void pushPresetValues (const juce::String& label, const double* values,
                           const std::map<juce::String, juce::String>& textValues);
    void pushStateSwitch (int abState);
    void pushCopyAToB (const double* values, const std::map<juce::String, juce::String>& textValues,
                       bool initialState);
    void pushCopyBToA (const double* values, const std::map<juce::String, juce::String>& textValues,
                       bool initialState);
    void pushPresetNameChange (const juce::String& label);

    bool canUndo() const noexcept                        { return cursor != oldest; }
    bool canRedo() const noexcept                        { return cursor != end; }
    bool isEmpty() const noexcept                        { return end == oldest; }
    int getNumUndoSteps() const noexcept                 { return wrap (cursor - oldest); }
    int getNumRedoSteps() const noexcept                 { return wrap (end - cursor); }

    // The newest undoable entry and the next redoable one; only valid when canUndo / canRedo.
    UndoEntry& entryBeforeCursor() noexcept              { return entries[static_cast<size_t> (wrap (cursor - 1))]; }
    UndoEntry& entryAtCursor() noexcept                  { return entries[static_cast<size_t> (cursor)]; }
    const UndoEntry& entryBeforeCursor() const noexcept  { return entries[static_cast<size_t> (wrap (cursor - 1))]; }
    const UndoEntry& entryAtCursor() const noexcept      { return entries[static_cast<size_t> (cursor)]; }

    // Copies of the entry undo / redo would apply; false (out untouched) when there is none.
    bool peekUndoEntry (UndoEntry& out) const;
    bool peekRedoEntry (UndoEntry& out) const;

    // Undo side: moves the cursor back and stores entry (what redo will apply) in that slot.
    bool stepBackAndStore (const UndoEntry& entry);

    // Redo side: stores entry (what undo will apply) at the cursor and moves the cursor on.
    bool storeAndStepForward (const UndoEntry& entry);

    // Forgets the newest entry (and the redo entries).
    void dropLastEntry();

    // Restamps the newest undoable entry; false when there is none.
    bool touchLastEntry();

    // mergeParameterChange on the newest undoable entry, then restamps it; false when none.
    bool mergeIntoLastEntry (int index, float old);

    // Removes the redo entries and every entry made while preset deleted was current, compacts
    // the ring from slot 0 and returns the preset to select instead (0 when no selection tells).
    int purgePreset (int deleted);

    int getCapacity() const noexcept                     { return capacity; }
    int getValuesPerEntry() const noexcept               { return valuesPerEntry; }
    int getEnd() const noexcept                          { return end; }
    int getCursor() const noexcept                       { return cursor; }
    int getOldest() const noexcept                       { return oldest; }
    juce::uint32 now() const                             { return clock != nullptr ? clock() : 0u; }

private:
    int wrap (int position) const noexcept
    {
        const int r = position % capacity;
        return r < 0 ? r + capacity : r;
    }

    void pushCopy (UndoEntry::Kind kind, const double* values, const std::map<juce::String, juce::String>& textValues,
                   bool initialState);

    std::vector<UndoEntry> entries;
    int capacity;
    int valuesPerEntry;
    int end = 0;
    int cursor = 0;
    int oldest = 0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};
