#pragma once

#include "framework/processor/ParamList.h"
#include "framework/processor/ParamPreset.h"

#include <atomic>
#include <map>
#include <set>
#include <vector>

// The product's parameters together with everything that stores their values: the preset bank
// (factory slots, then user slots), the reference copy of the bank as set up, the content each
// slot last had in the settings file, the current preset, the A/B states and the text values.
//
// Nothing here locks: the owning ParamController calls every operation under its lock, and the
// file operations under presetLock as well. The flags and indices that an editor's frame reads
// without the lock are atomics.
class ParamManager : public ParamList
{
public:
    ParamManager (int parameterCount, int factoryPresetCount = 17, int userPresetCount = 30);
    ~ParamManager() override;

    //==============================================================================
    // Setting up the bank: names the slots and captures the parameters' current values (their
    // defaults) into every slot; the product calls it once all parameters are configured.
    void initialisePresets();

    // Reads the factory preset document into the bank and makes it the reference; "Default"
    // (slot 0) then defines every parameter's default.
    void setFactoryPresets (const juce::XmlElement* presets);

    //==============================================================================
    // Sets the parameters from p and moves their defaults to p's loaded values. Selective
    // application skips PresetExempt parameters and, for a partial preset, everything p does
    // not include.
    void applyPreset (const ParamPreset& p, bool selective, bool force);
    void capturePreset (ParamPreset& p) const;

    // The current values into the current preset and the active A/B state (both while linked).
    void captureCurrentState();

    void selectPreset (int index, bool selective);
    void selectState (bool b);
    void copyAToB();
    void copyBToA();

    // The current preset back to its reference content; a user slot or slot 0 becomes unused.
    // True for those, else whether the name changed.
    bool restoreCurrentPreset();

    // The whole bank, the current preset and A/B back to the reference state.
    void restoreAllPresets();

    bool isCurrentPresetModified() const;
    bool equalsInactiveState() const;

    bool renamePreset (int index, const juce::String& name);
    juce::String getPresetName (int index) const;

    bool findNextPreset (int& index) const;
    bool findPreviousPreset (int& index) const;
    int getNextPresetIndex() const;
    int getPreviousPresetIndex() const;
    bool selectNextPreset();
    bool selectPreviousPreset();

    bool isEmptyUserSlot (int index) const;

    // A factory index or a used user slot.
    bool isSelectable (int index) const;
    bool isUserIndex (int index) const noexcept     { return index >= factoryCount && index < getNumPresets(); }

    // Factory index i is program 1 + i; user index i is program 1000 + (i - factory count).
    int programNumberToIndex (int number) const noexcept;
    int indexToProgramNumber (int index) const noexcept;

    bool takeCurrentPresetChanged()                 { return currentChanged.exchange (false); }
    bool takePresetNamesChanged()                   { return namesChanged.exchange (false); }

    juce::String getTextValue (const juce::String& key) const;
    void setTextValues (const std::map<juce::String, juce::String>& values);
    const std::map<juce::String, juce::String>& getTextValues() const noexcept { return textValues; }

    //==============================================================================
    // Preset elements and the state element.
    void writePresetXml (const ParamPreset& p, juce::XmlElement& element, bool withLogical) const;
    void readPresetXml (ParamPreset& p, const juce::XmlElement& element) const;
    void readPresetListXml (const juce::XmlElement& presets);
    void captureValues (ParamPreset& p) const       { capturePreset (p); }
    void writeCurrentStateXml (juce::XmlElement& element) const;

    // Sets the parameters to the values the state element names and the text values to those it
    // holds; a parameter it does not name (or whose text does not parse) keeps its value.
    void applyStateXml (const juce::XmlElement& element);

    //==============================================================================
    // The user presets in the settings file named fileName (in the per-user data folder). A file
    // that exists but cannot be used is never written; the writers then report false.

    // Writes the current preset under its program number; the slot counts as saved (used) only
    // when the write succeeded.
    bool saveCurrentPresetToFile (const juce::String& fileName);

    // The current preset back to its content in the file; an empty slot when the file no longer
    // holds it; the content as last loaded or saved when the file cannot be read.
    void loadCurrentPresetFromFile (const juce::String& fileName);

    // Marks the preset's element deleted. True when the file no longer holds a live preset of
    // that number (also when there was none); false when the file could not be used or written.
    bool deleteUserPreset (const juce::String& fileName, int index);

    // The first user index that the file does not hold a live preset for, -1 when all are taken.
    int findFreeUserSlot (const juce::String& fileName) const;

    // Brings the file's stored user presets (and a stored default, program 1) into the bank.
    // With applyStoredDefault, a stored default is also applied when slot 0 is current.
    void loadStoredPresets (const juce::String& fileName, bool applyStoredDefault);

    // Brings the stored slots (user slots and a stored default) in line with a settings
    // document read from the file (null: the file holds nothing), for a file changed by someone
    // else: a slot whose stored content the document changed takes it, a stored slot the
    // document no longer holds becomes empty, and every other slot keeps what it has, unsaved
    // edits included. The current preset is left alone. True when a slot changed.
    bool syncStoredPresets (const juce::XmlElement* settingsRoot);

    // The current values as a new user preset in slot, named name: written to the file first;
    // only when that succeeded does the slot take the preset and become current. The preset
    // current before goes back to its stored content.
    bool storeUserPreset (const juce::String& fileName, int slot, const juce::String& name);

    // The current values as the stored default (slot 0, program 1), selected; false (nothing
    // changed) when the write failed.
    bool saveAsDefaultPreset (const juce::String& fileName);

    // Removes the stored default from the file, then slot 0 returns to its factory content and
    // is selected; false (nothing changed) when the file could not be written.
    bool revertDefaultPresetToFactory (const juce::String& fileName);

    //==============================================================================
    int getFactoryCount() const noexcept            { return factoryCount; }
    int getUserCount() const noexcept               { return userCount; }
    int getNumPresets() const noexcept              { return static_cast<int> (bank.size()); }
    int getCurrentPreset() const noexcept           { return current.load(); }
    bool isBActive() const noexcept                 { return bActive.load(); }
    bool isLinked() const noexcept                  { return linked.load(); }
    void setLinked (bool isLinked) noexcept         { linked = isLinked; }
    bool isPresetSelected() const noexcept          { return presetSelected.load(); }
    void setPresetSelected (bool selected) noexcept { presetSelected = selected; }
    void raisePresetNamesChanged() noexcept         { namesChanged = true; }
    void raiseCurrentPresetChanged() noexcept       { currentChanged = true; }

    // Bank slots; an index outside the bank gives an empty preset.
    const ParamPreset& getPreset (int index) const noexcept;
    ParamPreset& getPreset (int index) noexcept;
    const ParamPreset& getReferencePreset (int index) const noexcept;
    const ParamPreset& getStoredPreset (int index) const noexcept;
    ParamPreset& getStateA() noexcept               { return stateA; }
    ParamPreset& getStateB() noexcept               { return stateB; }
    const ParamPreset& getStateA() const noexcept   { return stateA; }
    const ParamPreset& getStateB() const noexcept   { return stateB; }
    const std::set<juce::String>& getTextKeys() const noexcept { return textKeys; }

private:
    bool isValidPresetIndex (int index) const noexcept { return index >= 0 && index < getNumPresets(); }
    ParamPreset& currentPreset() noexcept           { return bank[static_cast<size_t> (current.load())]; }
    const ParamPreset& currentPreset() const noexcept { return bank[static_cast<size_t> (current.load())]; }

    // Makes index the current preset (raising the flag when it moves) and marks a selection.
    void makeCurrent (int index);

    // The attribute rules shared by preset and state elements; true when a value was found.
    bool readParameterValue (const Parameter& parameter, const juce::XmlElement& element,
                             const juce::XmlElement* logical, double& value) const;

    // Writes p as the preset of the given program number into the file.
    bool writePresetToFile (const juce::String& fileName, int number, const ParamPreset& p) const;

    std::set<juce::String> textKeys;
    std::map<juce::String, juce::String> textValues;
    std::map<juce::String, juce::String> defaultTextValues;
    std::vector<ParamPreset> bank;
    std::vector<ParamPreset> referenceBank;
    std::vector<ParamPreset> storedBank;      // each slot as last read from or written to the file
    int factoryCount;
    int userCount;
    std::atomic<int> current { 0 };
    std::atomic<bool> presetSelected { false };
    ParamPreset stateA, stateB;
    std::atomic<bool> bActive { false };
    std::atomic<bool> linked { true };
    std::atomic<bool> namesChanged { false };
    std::atomic<bool> currentChanged { true };
    ParamPreset emptyPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamManager)
};
