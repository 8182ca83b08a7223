/*
 * Stands between the editor, the host and a ParamManager. Edits, preset choices, A/B switches,
 * copies and renames go through here, so the undo history, the status flags and the settings file
 * stay in step with the values. Most methods take lock, push an undo entry from the state before
 * the change, change the manager, then call refreshStatus and set a bit in changeFlags; a failed
 * operation drops the entry it pushed. Undo and redo capture an inverse entry from the current
 * state before applying one, so each step can be walked back. Settings-file access is also held
 * under presetLock; where both locks are held, lock is taken first.
 */
#include "framework/processor/ParamController.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Measured from the newest entry's time to now.
    constexpr juce::uint32 mergeWindowMs = 50;      // edits closer than this form one entry
    constexpr juce::uint32 refreshWindowMs = 1000;  // the same control again within this: same entry
    // Seconds, passed to the ramps at construction.
    constexpr double rampTimeSeconds = 0.1;

    const juce::String quote ("\"");

    juce::String quoted (const juce::String& text)
    {
        return quote + text + quote;
    }
}

//==============================================================================
ParamController::ParamController (ParamManager* managerToOwn, const juce::String& fileName)
    : params (nullptr),
      manager (managerToOwn != nullptr ? managerToOwn : new ParamManager (0, 0, 0)),
      settingsFileName (fileName),
      settings (fileName),
      ramps (manager->size(), rampTimeSeconds),
      clock ([] { return platform::millisecondCounter(); }),
      history (manager->size(), [this] { return clock != nullptr ? clock() : 0u; })
{
    // A null managerToOwn is replaced by a newly made manager, so manager and params are never
    // null once construction ends.
    params = manager.get();
    // One gesture flag per parameter, indexed like the manager.
    gestureActive.assign (static_cast<size_t> (manager->size()), false);

    // true applies a stored default at construction; restoreAllPresets passes false.
    loadStoredPresets (true);
}

ParamController::~ParamController() = default;

void ParamController::setClock (Clock newClock)
{
    // history reads the clock through its lambda while lock is held, so the clock is swapped only
    // under the same lock.
    const juce::ScopedLock sl (lock);
    clock = std::move (newClock);
}

bool ParamController::isUsableValue (float normalised) noexcept
{
    // Rejects NaN and infinities; the range is left to the parameter.
    return std::isfinite (normalised);
}

void ParamController::refreshStatus()
{
    // Recomputed from the manager, unlike the edit paths, which set the flags directly.
    valuesEqualInactiveState = manager->equalsInactiveState();
    currentPresetModified = manager->isCurrentPresetModified();
}

std::vector<double> ParamController::currentValues() const
{
    std::vector<double> values (static_cast<size_t> (manager->size()));

    // Plain values, not normalised ones.
    for (int i = 0; i < manager->size(); ++i)
        values[static_cast<size_t> (i)] = parameter (i).getValue();

    return values;
}

//==============================================================================
void ParamController::setParameterWithUndo (int index, float normalised)
{
    const juce::ScopedLock sl (lock);

    if (! params->isValidIndex (index) || ! isUsableValue (normalised))
        return;

    auto& p = parameter (index);
    const float old = p.getNormalisedValue();

    // Nothing is recorded during a gesture (its start value was pushed by beginParameterGesture),
    // for NoUndo parameters, or when the value does not change.
    if (! gestureActive[static_cast<size_t> (index)] && undoEnabled
         && (p.getFlags() & ParameterFlags::NoUndo) == 0 && old != normalised)
    {
        bool recorded = false;

        if (history.canUndo())
        {
            const auto& newest = history.entryBeforeCursor();
            // Unsigned subtraction survives the counter's wrap: a newest time of 0xFFFFFFF0 and a
            // now of 0x10 give an age of 32.
            const juce::uint32 age = history.now() - newest.time;   // wraps like the counter
            const bool isEdit = newest.kind == UndoEntry::Kind::parameterChange
                             || newest.kind == UndoEntry::Kind::multiParameterChange;

            // Two edits on any parameters 30 ms apart end up in one entry, and one undo reverts
            // both.
            if (isEdit && age < mergeWindowMs)
            {
                history.mergeIntoLastEntry (index, old);
                markHistoryChanged();   // a merge can change the entry's description
                recorded = true;
            }
            else if (((newest.kind == UndoEntry::Kind::parameterChange && newest.parameter == index)
                       || (newest.kind == UndoEntry::Kind::multiParameterChange && newest.parameterValues.count (index) != 0))
                     && age < refreshWindowMs)
            {
                history.touchLastEntry();
                recorded = true;
            }
        }

        if (! recorded)
        {
            // The entry holds the value from before this edit.
            history.pushParameterChange (index, old);
            markHistoryChanged();
        }
    }

    // The flags are set without asking the manager: any edit counts as leaving the inactive state
    // and modifying the preset.
    p.setNormalisedValue (normalised, true, ChangeBits::AllChanges);
    valuesEqualInactiveState = false;
    currentPresetModified = true;
    // fetch_or keeps bits set by other operations that no one has read yet.
    changeFlags.fetch_or (parameterEdited);
}

void ParamController::setParametersWithUndo (const std::map<int, float>& normalisedValues)
{
    const juce::ScopedLock sl (lock);

    // One entry collects the old values of the whole batch, so one undo reverts all of them.
    UndoEntry entry;
    entry.kind = UndoEntry::Kind::multiParameterChange;
    bool changed = false;

    for (const auto& [index, normalised] : normalisedValues)
    {
        if (! params->isValidIndex (index) || ! isUsableValue (normalised))
            continue;

        auto& p = parameter (index);
        const float old = p.getNormalisedValue();

        if (old == normalised)
            continue;

        // NoUndo parameters are still written, just not recorded.
        if ((p.getFlags() & ParameterFlags::NoUndo) == 0)
            entry.mergeParameterChange (index, old);

        p.setNormalisedValue (normalised, true, ChangeBits::AllChanges);
        changed = true;
    }

    if (! changed)
        return;

    // When every changed parameter is NoUndo, the values change but no entry is pushed.
    if (undoEnabled && ! entry.parameterValues.empty())
    {
        history.push (entry);
        markHistoryChanged();
    }

    // Recomputed from the manager, then currentPresetModified is forced true whatever the manager
    // reports.
    refreshStatus();
    currentPresetModified = true;
    changeFlags.fetch_or (parameterEdited);
}

void ParamController::beginParameterGesture (int index)
{
    const juce::ScopedLock sl (lock);

    if (! params->isValidIndex (index))
        return;

    const auto& p = parameter (index);

    if (undoEnabled && (p.getFlags() & ParameterFlags::NoUndo) == 0)
    {
        // The start value is pushed now; while the flag is set, setParameterWithUndo records
        // nothing, so the whole drag becomes this one entry.
        history.pushParameterChange (index, p.getNormalisedValue());
        markHistoryChanged();
    }

    // Set even for NoUndo parameters or with undo disabled, so the flag always pairs with
    // endParameterGesture.
    gestureActive[static_cast<size_t> (index)] = true;
}

void ParamController::endParameterGesture (int index)
{
    const juce::ScopedLock sl (lock);

    if (! params->isValidIndex (index))
        return;

    const auto& p = parameter (index);

    if (undoEnabled && history.canUndo() && (p.getFlags() & ParameterFlags::NoUndo) == 0)
    {
        const auto& newest = history.entryBeforeCursor();

        // A drag that ended where it started leaves nothing to undo.
        if (newest.kind == UndoEntry::Kind::parameterChange && newest.parameter == index
             && p.getNormalisedValue() == newest.oldValue)
        {
            history.dropLastEntry();
            // Only the inactive-state flag is recomputed; currentPresetModified stays as the drag
            // left it.
            valuesEqualInactiveState = manager->equalsInactiveState();
            markHistoryChanged();
        }
    }

    gestureActive[static_cast<size_t> (index)] = false;
}

void ParamController::setParameterValue (int index, float normalised)
{
    const juce::ScopedLock sl (lock);

    if (! params->isValidIndex (index) || ! isUsableValue (normalised))
        return;

    auto& p = parameter (index);

    if (p.getNormalisedValue() == normalised)
        return;

    // Records no undo and leaves EngineChange out of the change bits; the valueSetWithoutUndo bit
    // tells readers it came this way.
    p.setNormalisedValue (normalised, false, ChangeBits::AllChanges & ~ChangeBits::EngineChange);
    valuesEqualInactiveState = false;
    currentPresetModified = true;
    changeFlags.fetch_or (valueSetWithoutUndo);
}

void ParamController::setParameterFromHost (int index, float normalised) noexcept
{
    // Takes no lock and records no undo, unlike the other setters.
    if (params == nullptr || ! params->isValidIndex (index) || ! isUsableValue (normalised))
        return;

    parameter (index).setNormalisedValue (normalised, true, ChangeBits::AllChanges);
    valuesEqualInactiveState = false;
    currentPresetModified = true;
    changeFlags.fetch_or (parameterEdited);
}

//==============================================================================
bool ParamController::undo()
{
    const juce::ScopedLock sl (lock);

    if (! undoEnabled || ! history.canUndo())
        return false;

    // Copied, because stepBackAndStore replaces the entry it refers to.
    const UndoEntry entry = history.entryBeforeCursor();
    // Undoing a change with old value 0.2 while the parameter is at 0.7 applies 0.2 and stores an
    // entry holding 0.7 in its place; a redo then applies 0.7 and stores 0.2 again.
    const UndoEntry inverse = captureInverseEntry (entry);
    applyUndoEntry (entry);
    history.stepBackAndStore (inverse);

    refreshStatus();
    markHistoryChanged();
    changeFlags.fetch_or (undone);
    return true;
}

bool ParamController::redo()
{
    const juce::ScopedLock sl (lock);

    if (! undoEnabled || ! history.canRedo())
        return false;

    // The entry at the cursor is the next one to redo.
    const UndoEntry entry = history.entryAtCursor();
    const UndoEntry inverse = captureInverseEntry (entry);
    applyUndoEntry (entry);
    history.storeAndStepForward (inverse);

    refreshStatus();
    markHistoryChanged();
    changeFlags.fetch_or (redone);
    return true;
}

bool ParamController::canUndo() const
{
    const juce::ScopedLock sl (lock);
    return undoEnabled && history.canUndo();
}

bool ParamController::canRedo() const
{
    const juce::ScopedLock sl (lock);
    return undoEnabled && history.canRedo();
}

juce::String ParamController::getUndoDescription() const
{
    const juce::ScopedLock sl (lock);
    return history.canUndo() ? describeUndoEntry (history.entryBeforeCursor()) : juce::String();
}

juce::String ParamController::getRedoDescription() const
{
    const juce::ScopedLock sl (lock);
    return history.canRedo() ? describeUndoEntry (history.entryAtCursor()) : juce::String();
}

UndoEntry ParamController::captureInverseEntry (const UndoEntry& entry) const
{
    // The inverse carries the current time.
    UndoEntry inverse (history.now());
    inverse.kind = entry.kind;

    auto stateValues = [this] (const ParamPreset& state)
    {
        std::vector<double> values (static_cast<size_t> (manager->size()));

        for (int i = 0; i < manager->size(); ++i)
            values[static_cast<size_t> (i)] = state.getValue (i);

        return values;
    };

    switch (entry.kind)
    {
        case UndoEntry::Kind::parameterChange:
            inverse.parameter = entry.parameter;
            // The inverse holds the parameter's value now, read before applyUndoEntry writes the
            // old one.
            inverse.oldValue = parameter (entry.parameter).getNormalisedValue();
            break;

        case UndoEntry::Kind::multiParameterChange:
            for (const auto& kv : entry.parameterValues)
                inverse.parameterValues[kv.first] = parameter (kv.first).getNormalisedValue();
            break;

        case UndoEntry::Kind::presetChange:
            inverse.preset = manager->getCurrentPreset();
            break;

        case UndoEntry::Kind::presetValues:
            // Values, name and text values are all saved, since applying a presetValues entry
            // restores all three.
            inverse.values = currentValues();
            inverse.label = manager->getPresetName (manager->getCurrentPreset());
            inverse.textValues = manager->getTextValues();
            break;

        case UndoEntry::Kind::stateSwitch:
            inverse.abState = manager->isBActive() ? 1 : 0;
            break;

        case UndoEntry::Kind::copyAToB:
        case UndoEntry::Kind::copyBToA:
            // When linked, no values are needed: the undo only relinks.
            inverse.initialState = manager->isLinked();

            if (! inverse.initialState)
            {
                // The state the copy overwrote: B for A>B, A for B>A.
                const auto& overwritten = entry.kind == UndoEntry::Kind::copyAToB ? manager->getStateB()
                                                                            : manager->getStateA();
                inverse.values = stateValues (overwritten);
                inverse.textValues = overwritten.textValues;
            }
            break;

        case UndoEntry::Kind::presetName:
            inverse.label = manager->getPresetName (manager->getCurrentPreset());
            break;

        case UndoEntry::Kind::textValues:
            for (const auto& kv : entry.textValues)
                inverse.textValues[kv.first] = manager->getTextValue (kv.first);
            break;

        case UndoEntry::Kind::empty:
            break;
    }

    return inverse;
}

void ParamController::applyUndoEntry (const UndoEntry& entry)
{
    // An entry naming no parameter changes nothing (the shared fallback parameter is never
    // written).
    auto setNormalised = [this] (int index, float value)
    {
        if (params->isValidIndex (index))
            parameter (index).setNormalisedValue (value, true, ChangeBits::AllChanges);
    };

    auto setValues = [this] (const std::vector<double>& values)
    {
        // Stops at the shorter of the manager's size and the vector; later parameters keep their
        // values.
        for (int i = 0; i < manager->size() && i < static_cast<int> (values.size()); ++i)
            parameter (i).setValue (values[static_cast<size_t> (i)], true);
    };

    switch (entry.kind)
    {
        case UndoEntry::Kind::parameterChange:
            setNormalised (entry.parameter, entry.oldValue);
            break;

        case UndoEntry::Kind::multiParameterChange:
            for (const auto& kv : entry.parameterValues)
                setNormalised (kv.first, kv.second);
            break;

        case UndoEntry::Kind::presetChange:
            manager->selectPreset (entry.preset, true);
            break;

        case UndoEntry::Kind::presetValues:
            setValues (entry.values);
            manager->renamePreset (manager->getCurrentPreset(), entry.label);
            manager->setTextValues (entry.textValues);
            break;

        case UndoEntry::Kind::stateSwitch:
            manager->selectState (entry.abState != 0);
            break;

        case UndoEntry::Kind::copyAToB:
        case UndoEntry::Kind::copyBToA:
        {
            // The link is restored first; a linked entry carries no values to write.
            manager->setLinked (entry.initialState);

            if (entry.initialState)
                break;

            const bool targetIsB = entry.kind == UndoEntry::Kind::copyAToB;

            // When the overwritten state is the active one, its values go to the live parameters;
            // otherwise they go into the stored state.
            if (manager->isBActive() == targetIsB)
            {
                setValues (entry.values);
                manager->setTextValues (entry.textValues);
            }
            else
            {
                auto& target = targetIsB ? manager->getStateB() : manager->getStateA();

                for (int i = 0; i < manager->size(); ++i)
                    target.setValue (i, i < static_cast<int> (entry.values.size()) ? entry.values[static_cast<size_t> (i)] : 0.0, true);

                target.textValues = entry.textValues;
            }
            break;
        }

        case UndoEntry::Kind::presetName:
            manager->renamePreset (manager->getCurrentPreset(), entry.label);
            break;

        case UndoEntry::Kind::textValues:
            manager->setTextValues (entry.textValues);
            break;

        case UndoEntry::Kind::empty:
            break;
    }
}

juce::String ParamController::describeUndoEntry (const UndoEntry& entry) const
{
    // juce::CriticalSection is re-entrant, so taking it here is fine when the caller already holds
    // it.
    const juce::ScopedLock sl (lock);

    auto valueText = [this] (int index, float value)
    {
        const auto& p = parameter (index);
        auto text = quoted (p.getName()) + " to " + p.getTextForNormalised (value);

        if (p.getUnit().isNotEmpty())
            text << " " << p.getUnit();

        return text;
    };

    switch (entry.kind)
    {
        case UndoEntry::Kind::parameterChange:
        {
            const auto& p = parameter (entry.parameter);
            // For a parameter named Gain with unit dB this reads: Change "Gain" parameter value
            // back to <value text> dB.
            auto text = "Change " + quoted (p.getName()) + " parameter value back to "
                      + p.getTextForNormalised (entry.oldValue);

            if (p.getUnit().isNotEmpty())
                text << " " << p.getUnit();

            return text;
        }

        case UndoEntry::Kind::presetChange:
            return "Change the current preset back to " + quoted (manager->getPresetName (entry.preset));

        case UndoEntry::Kind::presetValues:
            return "Restore " + quoted (entry.label) + " preset values";

        case UndoEntry::Kind::stateSwitch:
            // abState 0 stands for A, as pushed by selectStateA and selectStateB.
            return juce::String ("Restore A/B back to ") + (entry.abState == 0 ? "A" : "B");

        case UndoEntry::Kind::copyAToB:
            return entry.initialState ? "Revert A>B to initial state"
                                      : "Restore overwritten values by copy A>B operation";

        case UndoEntry::Kind::copyBToA:
            return entry.initialState ? "Revert B>A to initial state"
                                      : "Restore overwritten values by copy B>A operation";

        case UndoEntry::Kind::presetName:
            return "Restore the preset name back to " + quoted (entry.label);

        case UndoEntry::Kind::multiParameterChange:
        {
            juce::String text;
            int items = 0;

            for (const auto& kv : entry.parameterValues)
            {
                text << (items == 0 ? "Change " : " and ") << valueText (kv.first, kv.second);

                // At most six parameters are listed; reaching the sixth appends " <...>".
                if (++items == 6)
                {
                    text << " <...>";
                    break;
                }
            }

            return text;
        }

        case UndoEntry::Kind::textValues:
        {
            juce::String text;
            int items = 0;

            for (const auto& kv : entry.textValues)
            {
                if (kv.second.isNotEmpty())
                {
                    // Values of 32 characters or more show their first 32 followed by "...".
                    const auto shown = kv.second.length() >= 32 ? kv.second.substring (0, 32) + "..."
                                                                : kv.second;
                    text << (items == 0 ? "Set " : " and set ") << quoted (kv.first)
                         << " parameter value back to " << quoted (shown);
                }
                else
                {
                    text << (items == 0 ? "Remove " : " and remove ") << quoted (kv.first) << " parameter value";
                }

                // At most seven keys are listed.
                if (++items == 7)
                {
                    text << " <...>";
                    break;
                }
            }

            return text;
        }

        case UndoEntry::Kind::empty:
            break;
    }

    return {};
}

//==============================================================================
void ParamController::selectPreset (int index)
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        // The preset current before the change, so undo selects it again.
        history.pushPresetChange (manager->getCurrentPreset());
        markHistoryChanged();
    }

    manager->selectPreset (index, true);
    refreshStatus();
    changeFlags.fetch_or (presetSelected);
}

void ParamController::selectPresetIfAvailable (int index)
{
    const juce::ScopedLock sl (lock);

    // selectPreset takes the re-entrant lock again.
    if (manager->isSelectable (index))
        selectPreset (index);
}

bool ParamController::selectNextPreset()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        history.pushPresetChange (manager->getCurrentPreset());
        markHistoryChanged();
    }

    const bool found = manager->selectNextPreset();

    // The entry is pushed before knowing whether a next preset exists and dropped when there is
    // none.
    if (! found && undoEnabled)
        history.dropLastEntry();

    refreshStatus();
    changeFlags.fetch_or (presetSelected);
    return found;
}

bool ParamController::selectPreviousPreset()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        history.pushPresetChange (manager->getCurrentPreset());
        markHistoryChanged();
    }

    const bool found = manager->selectPreviousPreset();

    if (! found && undoEnabled)
        history.dropLastEntry();

    refreshStatus();
    changeFlags.fetch_or (presetSelected);
    return found;
}

void ParamController::selectStateA()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        // Saves the side that was active before, even when it is already A.
        history.pushStateSwitch (manager->isBActive() ? 1 : 0);
        markHistoryChanged();
    }

    manager->selectState (false);
    refreshStatus();
    changeFlags.fetch_or (stateSwitched);
}

void ParamController::selectStateB()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        history.pushStateSwitch (manager->isBActive() ? 1 : 0);
        markHistoryChanged();
    }

    manager->selectState (true);
    refreshStatus();
    changeFlags.fetch_or (stateSwitched);
}

void ParamController::copyAToB()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        // State B as stored now, before the manager stores the current values.
        const auto& b = manager->getStateB();
        // The linked flag is saved too, so undo can restore it.
        history.pushCopyAToB (b.values.data(), b.textValues, manager->isLinked());
        markHistoryChanged();
    }

    manager->copyAToB();
    refreshStatus();
}

void ParamController::copyBToA()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        const auto& a = manager->getStateA();
        history.pushCopyBToA (a.values.data(), a.textValues, manager->isLinked());
        markHistoryChanged();
    }

    manager->copyBToA();
    refreshStatus();
}

void ParamController::renamePreset (int index, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    // Only renaming the current preset is undoable.
    const bool isCurrent = index == manager->getCurrentPreset();

    if (isCurrent && undoEnabled)
    {
        history.pushPresetNameChange (manager->getPresetName (index));
        markHistoryChanged();
    }

    const bool changed = manager->renamePreset (index, name);

    // When renamePreset reports no change, the entry pushed for it is dropped.
    if (isCurrent && ! changed && undoEnabled)
        history.dropLastEntry();

    // Any name change, of the current preset or another, is a change of the state to save.
    if (changed)
        currentPresetModified = true;
}

void ParamController::renameCurrentPreset (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    renamePreset (manager->getCurrentPreset(), name);
}

juce::String ParamController::getPresetName (int index) const
{
    const juce::ScopedLock sl (lock);
    const auto name = manager->getPresetName (index);
    // "N/A" stands in for an empty name here, unlike getCurrentPresetName.
    return name.isEmpty() ? juce::String ("N/A") : name;
}

juce::String ParamController::getCurrentPresetName() const
{
    const juce::ScopedLock sl (lock);
    return manager->getPresetName (manager->getCurrentPreset());
}

bool ParamController::isPresetNameInUse (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    // Compared without case: "Warm" and "warm" count as the same name.
    const auto wanted = name.toLowerCase();

    for (int i = 0; i < manager->getNumPresets(); ++i)
        if (manager->getPresetName (i).toLowerCase() == wanted)
            return true;

    return false;
}

//==============================================================================
bool ParamController::storeUserPreset (int slot, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    if (! manager->isUserIndex (slot))
        return false;

    // presetLock covers the settings-file write; followStoredPresets takes it to read the same
    // file.
    const juce::ScopedLock presetScope (presetLock);

    if (! manager->storeUserPreset (settingsFileName, slot, name))
        return false;

    refreshStatus();
    return true;
}

bool ParamController::saveCurrentPreset()
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock presetScope (presetLock);

    if (! manager->saveCurrentPresetToFile (settingsFileName))
        return false;

    // Only saving the current preset clears the modified flag directly; the other store paths
    // recompute it through refreshStatus.
    currentPresetModified = false;
    return true;
}

bool ParamController::saveAsDefaultPreset()
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock presetScope (presetLock);

    if (! manager->saveAsDefaultPreset (settingsFileName))
        return false;

    refreshStatus();
    return true;
}

void ParamController::pushPresetValuesEntry()
{
    // One entry restores the values, the preset name and the text values together; callers hold
    // lock.
    const auto values = currentValues();
    history.pushPresetValues (manager->getPresetName (manager->getCurrentPreset()), values.data(),
                              manager->getTextValues());
    markHistoryChanged();
}

bool ParamController::revertDefaultPresetToFactory()
{
    const juce::ScopedLock sl (lock);

    // Pushed before the revert and dropped if it fails.
    if (undoEnabled)
        pushPresetValuesEntry();

    bool reverted = false;

    {
        const juce::ScopedLock presetScope (presetLock);
        reverted = manager->revertDefaultPresetToFactory (settingsFileName);
    }

    if (! reverted)
    {
        if (undoEnabled)
            history.dropLastEntry();

        return false;
    }

    refreshStatus();
    changeFlags.fetch_or (presetReset);
    return true;
}

void ParamController::resetCurrentPreset()
{
    const int current = manager->getCurrentPreset();

    // A user slot, or slot 0 when marked used, is read back from the settings file; any other
    // preset is restored in memory. resetToOriginalState calls this under lock.
    if (manager->isUserIndex (current) || (current == 0 && manager->getPreset (0).used))
    {
        const juce::ScopedLock presetScope (presetLock);
        manager->loadCurrentPresetFromFile (settingsFileName);
    }
    else
    {
        manager->restoreCurrentPreset();
    }
}

void ParamController::resetToOriginalState()
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
        pushPresetValuesEntry();

    resetCurrentPreset();

    valuesEqualInactiveState = manager->equalsInactiveState();
    // Forced false after the reset, whatever the manager reports.
    currentPresetModified = false;
    changeFlags.fetch_or (presetReset);
}

bool ParamController::deleteCurrentUserPreset()
{
    const juce::ScopedLock sl (lock);
    const int deleted = manager->getCurrentPreset();

    // Only user presets can be deleted.
    if (! manager->isUserIndex (deleted))
        return false;

    const juce::ScopedLock presetScope (presetLock);

    if (! manager->deleteUserPreset (settingsFileName, deleted))
        return false;

    // Runs after the file deletion and pushes a presetValues entry when undo is enabled.
    resetToOriginalState();

    // The history is purged of the deleted preset and reports which preset to select next.
    const int next = history.purgePreset (deleted);
    manager->selectPreset (next, true);

    markHistoryChanged();
    refreshStatus();
    changeFlags.fetch_or (presetSelected);
    return true;
}

//==============================================================================
void ParamController::writeStateXml (juce::XmlElement& element) const
{
    const juce::ScopedLock sl (lock);
    manager->writeCurrentStateXml (element);
}

bool ParamController::followStoredPresets()
{
    const juce::File file (getLocalDataPath (settingsFileName));

    // Taken before reading, so a change made while the file is read is caught next time.
    const auto stamp = getFileStamp (file.getFullPathName());

    if (stamp == seenPresetsStamp)
        return false;

    // Stored even when the read below fails, so a bad file is not read again until it changes.
    seenPresetsStamp = stamp;
    SettingsDocument document;

    {
        // The file is read without the controller's lock; only the bank's update needs it.
        const juce::ScopedLock presetScope (presetLock);
        // Held under presetLock so the file is not read while this controller writes it.
        document = readSettingsDocument (file);
    }

    // A file that cannot be used tells nothing about what is stored.
    if (document.status == SettingsDocument::Status::unusable
        || (document.status == SettingsDocument::Status::parsed && ! isSettingsRoot (document.root.get())))
        return false;

    const juce::ScopedLock sl (lock);

    // When the sync reports false, the status flags are left as they were.
    if (! manager->syncStoredPresets (document.root.get()))
        return false;

    refreshStatus();
    return true;
}

void ParamController::loadStoredPresets (bool applyStoredDefault)
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock presetScope (presetLock);
    manager->loadStoredPresets (settingsFileName, applyStoredDefault);
}

void ParamController::restoreAllPresets()
{
    const juce::ScopedLock sl (lock);

    manager->restoreAllPresets();

    // Presets saved in the settings file stay available after a reset.
    loadStoredPresets (false);

    refreshStatus();
    changeFlags.fetch_or (allPresetsRestored);
}

void ParamController::restoreState (const juce::XmlElement* state, const juce::String& stateTag)
{
    const juce::ScopedLock sl (lock);

    // Presets are reset even when state is null or has another tag, so a refused state still
    // leaves the reset presets and the stored ones.
    restoreAllPresets();

    if (state != nullptr && state->getTagName().equalsIgnoreCase (stateTag))
    {
        manager->applyStateXml (*state);
        refreshStatus();
    }
}

//==============================================================================
bool ParamController::getConfigValue (const juce::String& section, const juce::String& key, juce::String& value)
{
    // The config calls go straight to settings, without lock.
    return settings.getConfigValue (section, key, value);
}

bool ParamController::getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                                  const juce::String& fallbackKey, juce::String& value)
{
    return settings.getConfigValueWithFallback (section, key, fallbackKey, value);
}

void ParamController::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    settings.setConfigValue (section, key, value);
}

int ParamController::findFreeUserSlot() const
{
    const juce::ScopedLock presetScope (presetLock);
    // Reads the settings file, so presetLock is held.
    return manager->findFreeUserSlot (settingsFileName);
}

int ParamController::getNumUserSlots() const
{
    return manager->getUserCount();
}

void ParamController::loadSnapList (int index, const juce::String& defaultText)
{
    if (! params->isValidIndex (index))
        return;

    auto& p = parameter (index);
    // text starts as defaultText and is what setSnapValues gets when the lookup leaves it
    // unchanged.
    auto text = defaultText;
    settings.getConfigValueWithFallback (snapSection, p.getKey(),
                                         p.hasAlternativeKey() ? p.getAlternativeKey() : juce::String(), text);
    p.setSnapValues (text);
}

void ParamController::storeMissingSnapLists()
{
    // The lambda returns true only when it wrote a value.
    settings.updateConfig ([this] (juce::XmlElement& root)
    {
        bool written = false;

        for (int i = 0; i < manager->size(); ++i)
        {
            const auto& p = parameter (i);

            // Skips the shared fallback that parameter() returns for a bad index, and parameters
            // with no snap values.
            if (&p == &invalidParameter || p.getSnapValues().isEmpty())
                continue;

            juce::String stored;

            // Writes only where neither key is stored, so lists already in the settings are kept.
            // writeConfigValue runs before the || so every missing list is written, even after an
            // earlier write set written.
            if (! readConfigValueWithFallback (root, snapSection, p.getKey(),
                                               p.hasAlternativeKey() ? p.getAlternativeKey() : juce::String(), stored))
                written = writeConfigValue (root, snapSection, p.getKey(), p.getSnapValuesText()) || written;
        }

        return written;
    });
}

//==============================================================================
void ParamController::setHostParameterOrder (const std::vector<int>& order)
{
    // For order {2, 0, 1}: hostToParameter becomes {2, 0, 1} and parameterToHost {1, 2, 0}. A host
    // slot past the order's end maps to itself, and a parameter missing from the order maps to
    // host slot 0.
    const int count = manager->size();
    hostToParameter.assign (static_cast<size_t> (count), 0);
    parameterToHost.assign (static_cast<size_t> (count), 0);

    for (int i = 0; i < count; ++i)
    {
        hostToParameter[static_cast<size_t> (i)] = i < static_cast<int> (order.size()) ? order[static_cast<size_t> (i)] : i;

        const auto found = std::find (order.begin(), order.end(), i);

        if (found != order.end())
            parameterToHost[static_cast<size_t> (i)] = static_cast<int> (found - order.begin());
    }

    hostOrderSet = true;
}

int ParamController::getParameterIndexForHost (int hostIndex) const noexcept
{
    if (! hostOrderSet)
        return hostIndex;

    // Once an order is set, an out-of-range index gives -1; before that every index passes through
    // unchecked.
    return hostIndex >= 0 && hostIndex < static_cast<int> (hostToParameter.size())
             ? hostToParameter[static_cast<size_t> (hostIndex)] : -1;
}

int ParamController::getHostIndexForParameter (int parameterIndex) const noexcept
{
    if (! hostOrderSet)
        return parameterIndex;

    return parameterIndex >= 0 && parameterIndex < static_cast<int> (parameterToHost.size())
             ? parameterToHost[static_cast<size_t> (parameterIndex)] : -1;
}

float ParamController::toHostValue (int index, float normalised) const
{
    const auto it = hostScale.find (index);

    if (it == hostScale.end())
        return normalised;

    // With a scale of 0.5, a normalised 0.25 becomes 0.5 and 0.75 becomes 1.5, clamped to 1;
    // fromHostValue multiplies back without clamping.
    const float r = normalised / it->second;
    return r < 0.0f ? 0.0f : std::min (1.0f, r);
}

float ParamController::fromHostValue (int index, float hostValue) const
{
    const auto it = hostScale.find (index);
    return it != hostScale.end() ? hostValue * it->second : hostValue;
}

//==============================================================================
void ParamController::setSampleRate (double rate)
{
    // An identical rate changes nothing; any other marks the sample-rate-dependent parameters
    // before the ramps take the new rate.
    if (rate == rampSampleRate)
        return;

    params->markSampleRateDependent();
    ramps.setSampleRate (rate);
    rampSampleRate = rate;
}
