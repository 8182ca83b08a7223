#pragma once

#include "framework/processor/ParamList.h"
#include "framework/processor/ParamManager.h"
#include "framework/processor/ParamSmoother.h"
#include "framework/processor/SettingsStore.h"
#include "framework/processor/UndoHistory.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GlobalParamList;

//==============================================================================
// The processor's coordinator of parameter state. Every change that the editor, a program
// change or a state restore makes to values, presets or A/B states goes through an operation
// here under one lock, so that they form one serial history: undo entries are recorded (rapid
// edits of one control merged into one entry), status flags and a word of change flags tell
// the editor and the engine dispatch what happened, and user presets reach the settings file.
//
// Threads: the message thread and the host's threads call the locked operations. Host
// automation may arrive on the audio thread; setParameterFromHost serves it with atomics only.
// The per-index accessors take no lock and allocate nothing: the engine reads through them.
//
// Locks: lock's place in the process-wide order is in ProcessWideState.h. The settings
// operations take no lock of this class, and nothing here takes the processor's callback lock.
class ParamController
{
public:
    using Clock = std::function<juce::uint32()>;

    // Bits of the change-flag word: what happened since the engine was last updated.
    enum ChangeFlag
    {
        presetSelected       = 0x2,
        allPresetsRestored   = 0x8,
        parameterEdited      = 0x10,
        presetReset          = 0x20,
        stateSwitched        = 0x40,
        undone               = 0x200,
        redone               = 0x400,
        nothingDispatched    = 0x800,
        valueSetWithoutUndo  = 0x1000
    };

    // Takes ownership of manager (built with its parameters and factory presets) and brings
    // the user presets stored in the settings file into its bank. A null manager gives an
    // empty one.
    ParamController (ParamManager* manager, const juce::String& settingsFileName);
    ~ParamController();

    //==============================================================================
    // Per-index access for the engine and the editors; an index outside the list addresses
    // invalidParameter.
    void setChangeBitsAll (int mask)                { if (params != nullptr) params->setChangeBitsAll (mask); }

    double getValue (int n) const                   { return parameter (n).getValue(); }
    double getDspValue (int n) const                { return parameter (n).getDspValue(); }
    double dspValueOf (int n, double x) const       { return parameter (n).dspValueOf (x); }
    int getIntValue (int n) const                   { return parameter (n).getIntValue(); }
    bool getBoolValue (int n) const                 { return parameter (n).getBoolValue(); }

    // Take the engine's change bit, then read; editor and host bits stay set.
    int takeIntValue (int n)
    {
        auto& p = parameter (n);
        p.takeChangeBits (ChangeBits::EngineChange);
        return p.getIntValue();
    }

    bool takeBoolValue (int n)
    {
        auto& p = parameter (n);
        p.takeChangeBits (ChangeBits::EngineChange);
        return p.getBoolValue();
    }

    bool takeChangeBits (int n, int mask)           { return parameter (n).takeChangeBits (mask); }

    double getMinimum (int n) const                 { return parameter (n).getMinimum(); }
    double getMaximum (int n) const                 { return parameter (n).getMaximum(); }
    int getMinimumInt (int n) const                 { return parameter (n).getMinimumInt(); }

    // The reset position an editor gives a control.
    float getRangeDefaultNormalised (int n) const
    {
        const auto& p = parameter (n);
        return p.valueToNormalised (p.getRangeDefault());
    }

    int getNumParameters() const noexcept           { return params != nullptr ? params->size() : 0; }

    // Reads a typed text for a parameter into its normalised position; false when the text
    // does not parse (normalised is then unusable).
    bool parseNormalisedText (int n, const juce::String& text, float& normalised) const
    {
        return parameter (n).parseTextNormalised (text, normalised);
    }

    //==============================================================================
    // Edits. An index outside the list changes nothing; a value that is not finite is refused.

    // An edit from the editor: recorded for undo (merged with the newest entry when it follows
    // within 50 ms, or refreshes it when the same control was edited within 1000 ms), then set.
    void setParameterWithUndo (int index, float normalised);

    // Several values set as one edit with one undo entry (a pasted state); entries that name no
    // parameter or are not finite are skipped.
    void setParametersWithUndo (const std::map<int, float>& normalisedValues);

    // A control drag: begin records the value at its start; edits in between record nothing;
    // end drops the entry again when the value is back where it started.
    void beginParameterGesture (int index);
    void endParameterGesture (int index);

    // A value change without undo that the engine does not need to be told of separately
    // (every change bit but the engine's).
    void setParameterValue (int index, float normalised);

    // Host automation: sets the value and raises its change bits and the status flags with
    // atomics only. Never records undo, never waits for a lock, never allocates: safe on the
    // audio thread.
    void setParameterFromHost (int index, float normalised) noexcept;

    //==============================================================================
    // Undo and redo. The queries take the lock, so they are safe while other threads edit.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;

    // The tooltip text of an entry; the same text describes it as an undo and as a redo step.
    juce::String describeUndoEntry (const UndoEntry& entry) const;

    // True once after every change of the history.
    bool takeHistoryChanged() noexcept              { return historyChanged.exchange (false); }
    bool isUndoEnabled() const noexcept             { return undoEnabled.load(); }

    //==============================================================================
    // Presets and A/B states.
    void selectPreset (int index);
    void selectPresetIfAvailable (int index);
    bool selectNextPreset();
    bool selectPreviousPreset();
    void selectStateA();
    void selectStateB();
    void copyAToB();
    void copyBToA();
    void renamePreset (int index, const juce::String& name);
    void renameCurrentPreset (const juce::String& name);

    // The name, "N/A" when it is empty (or the index names no preset).
    juce::String getPresetName (int index) const;
    juce::String getCurrentPresetName() const;
    int getCurrentPresetIndex() const noexcept      { return manager->getCurrentPreset(); }
    bool isPresetNameInUse (const juce::String& name) const;

    // The settings-file operations report whether the file was written; on false the bank is
    // unchanged (nothing is marked saved) and the caller shows the failure.

    // The current values as a new user preset in slot (from findFreeUserSlot), which becomes
    // the current preset; the preset current before goes back to its stored content.
    bool storeUserPreset (int slot, const juce::String& name);

    // Overwrites the current preset's stored content with the current values.
    bool saveCurrentPreset();

    // The current values become the stored default preset (slot 0), selected.
    bool saveAsDefaultPreset();

    // Removes the stored default; slot 0 returns to the factory "Default" and is selected.
    bool revertDefaultPresetToFactory();

    // The current preset back to its stored content (a user preset or a stored default from the
    // settings file, a factory preset from the reference bank).
    void resetToOriginalState();

    // Deletes the current user preset from the settings file, removes its undo entries and
    // selects the preset the user came from. False when nothing was deleted (not a user preset,
    // or the file could not be written).
    bool deleteCurrentUserPreset();

    //==============================================================================
    // The state element: the current values as attributes.
    void writeStateXml (juce::XmlElement& element) const;

    // Returns the bank, the current preset and A/B to the reference state, then brings the
    // stored user presets back into the bank.
    void restoreAllPresets();

    // A host state restore as one step under the lock: restoreAllPresets, then, when state is an
    // element with tag stateTag (compared ignoring case), its values; parameters it does not
    // name keep the values of preset 0.
    void restoreState (const juce::XmlElement* state, const juce::String& stateTag);

    //==============================================================================
    // The settings file.
    void reloadConfigIfChanged()                    { settings.reloadConfigIfChanged(); }
    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& value);
    bool getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& value);
    void setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);
    bool hasConfigChanged()                         { return settings.hasConfigChanged(); }
    int findFreeUserSlot() const;
    int getNumUserSlots() const;

    // The stored presets follow the settings file when someone else changed it (an import, a
    // deletion of the data folder, another process): re-read whenever the file's last-write
    // time or size differs from the last look, whichever way the time moved. Message thread;
    // an editor calls it once per frame. True when the bank changed.
    bool followStoredPresets();

    // A parameter's snap list from the "snap" section, else defaultText.
    void loadSnapList (int index, const juce::String& defaultText);

    // Writes the snap list of every parameter that has one and is missing from the file.
    void storeMissingSnapLists();

    static void releaseConfig()                     { SettingsStore::releaseConfig(); }

    const juce::String& getSettingsFileName() const noexcept   { return settingsFileName; }

    //==============================================================================
    // The host's parameter order (installed once by the processor's constructor) and value scale.
    void setHostParameterOrder (const std::vector<int>& order);
    bool isHostOrderSet() const noexcept            { return hostOrderSet; }
    int getParameterIndexForHost (int hostIndex) const noexcept;
    int getHostIndexForParameter (int parameterIndex) const noexcept;
    float toHostValue (int index, float normalised) const;
    float fromHostValue (int index, float hostValue) const;

    //==============================================================================
    // Smoothing ramps, tuned to the sample rate.
    void setSampleRate (double rate);
    ParamSmootherArray& getRamps() noexcept         { return ramps; }

    //==============================================================================
    // Status for the editor's frame and the engine dispatch.
    bool getValuesEqualInactiveState() const noexcept   { return valuesEqualInactiveState.load(); }
    bool isCurrentPresetModified() const noexcept       { return currentPresetModified.load(); }
    void setCurrentPresetModified (bool modified) noexcept { currentPresetModified = modified; }
    int getChangeFlags() const noexcept                 { return changeFlags.load(); }
    int takeChangeFlags() noexcept                      { return changeFlags.exchange (0); }

    void setGlobalParams (GlobalParamList* list) noexcept { globalParams = list; }
    GlobalParamList* getGlobalParams() const noexcept    { return globalParams; }

    // The manager, the lock and the history, for editors that read several things in a row:
    // take getLock() around such reads.
    ParamManager& getManager() noexcept                  { return *manager; }
    const ParamManager& getManager() const noexcept      { return *manager; }
    juce::CriticalSection& getLock() const noexcept      { return lock; }
    const UndoHistory& getHistory() const noexcept       { return history; }

    // Replaces the millisecond clock behind the undo time stamps.
    void setClock (Clock newClock);

protected:
    Parameter& parameter (int n) const noexcept
    {
        return params != nullptr ? params->getParameterOrInvalid (n) : invalidParameter;
    }

    ParamList* params;

private:
    static bool isUsableValue (float normalised) noexcept;

    // valuesEqualInactiveState and currentPresetModified from the values as they are now.
    void refreshStatus();

    void markHistoryChanged() noexcept                  { historyChanged = true; }
    void pushPresetValuesEntry();
    void resetCurrentPreset();
    void loadStoredPresets (bool applyStoredDefault);

    UndoEntry captureInverseEntry (const UndoEntry& entry) const;
    void applyUndoEntry (const UndoEntry& entry);
    std::vector<double> currentValues() const;

    std::unique_ptr<ParamManager> manager;
    mutable juce::CriticalSection lock;
    juce::String settingsFileName;
    SettingsStore settings;
    std::atomic<bool> valuesEqualInactiveState { false };
    std::atomic<bool> currentPresetModified { false };
    std::vector<bool> gestureActive;
    std::atomic<bool> historyChanged { false };
    double rampSampleRate = 0.0;
    ParamSmootherArray ramps;
    GlobalParamList* globalParams = nullptr;
    Clock clock;
    UndoHistory history;
    std::atomic<bool> undoEnabled { true };
    std::atomic<int> changeFlags { nothingDispatched };
    bool hostOrderSet = false;
    std::vector<int> hostToParameter;
    std::vector<int> parameterToHost;
    std::map<int, float> hostScale;
    FileStamp seenPresetsStamp;                 // the settings file as followStoredPresets last saw it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamController)
};
