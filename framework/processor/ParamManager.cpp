/*
 * Keeps the preset bank on top of the parameter list: factory slots first, then user slots. Beside
 * the bank it keeps a reference copy (the content after factory setup), a stored copy (what the
 * settings file held for each slot when last read or written) and the two A/B states. Selecting,
 * switching or copying first captures the live values into the current preset and the active
 * state, then applies the target to the parameters. In the settings file, presets are elements
 * under a presets child of the root, numbered by program number. Deleting only marks an element,
 * and readers take the first live element of each number. initialisePresets and setFactoryPresets
 * each reset the reference and stored copies to the bank as it then is.
 */
#include "framework/processor/ParamManager.h"

#include "framework/processor/NumberText.h"
#include "framework/processor/SettingsFiles.h"
#include "framework/processor/SettingsStore.h"

#include <cmath>

namespace
{
    const char* const presetsTag = "presets";
    const char* const presetTag = "preset";
    const char* const logicalTag = "logical";
    // Tag of a child that, when a factory-list preset element has one, supplies the values in
    // place of the preset element itself.
    const char* const factoryValuesTag = "Quorvane";
    // Holds a program number (see programNumberToIndex), not a bank index.
    const char* const numberAttribute = "_No_";
    const char* const deletedAttribute = "_Deleted_";
    const char* const nameAttribute = "_Name_";
    const char* const partialAttribute = "_Partial_";

    // A stored flag is true when its text begins, after blanks, with 1, t, T, y or Y.
    bool readFlag (const juce::String& text)
    {
        // An empty or all-blank text gives the null character here, so it reads as false.
        const auto c = text.trimStart()[0];
        return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
    }

    bool isDeleted (const juce::XmlElement& preset)
    {
        return readFlag (preset.getStringAttribute (deletedAttribute));
    }

    bool isPresetElement (const juce::XmlElement& element)
    {
        return element.getTagName().equalsIgnoreCase (presetTag);
    }

    int readNumber (const juce::XmlElement& preset, int whenMissing)
    {
        // An attribute that is present is always parsed, however it reads. whenMissing applies
        // only when the attribute is absent.
        return preset.hasAttribute (numberAttribute)
                 ? NumberText::parseLeadingInteger (preset.getStringAttribute (numberAttribute))
                 : whenMissing;
    }

    // The first preset element of the given number (a missing number reads as 0).
    juce::XmlElement* findPreset (juce::XmlElement& presets, int number, bool liveOnly)
    {
        // With liveOnly false, deleted elements are found too, which lets writePresetToFile revive
        // one in place.
        for (auto* e : presets.getChildIterator())
            if (isPresetElement (*e) && readNumber (*e, 0) == number && ! (liveOnly && isDeleted (*e)))
                return e;

        return nullptr;
    }

    // The settings file as the preset operations see it: absent (or empty), a settings document,
    // or something that must be left alone (unreadable, refused, or another program's root).
    struct PresetDocument
    {
        enum class Status { absent, settings, unusable };

        Status status = Status::absent;
        std::unique_ptr<juce::XmlElement> root;
        juce::File file;

        juce::XmlElement* findPresets() const
        {
            return root != nullptr ? findChildIgnoringCase (*root, presetsTag) : nullptr;
        }
    };

    // Maps the raw read onto three cases. A parsed document whose root fails isSettingsRoot counts
    // as unusable, and the writers below then leave the file untouched.
    PresetDocument openPresetDocument (const juce::String& fileName)
    {
        PresetDocument doc;
        doc.file = juce::File (getLocalDataPath (fileName));

        auto read = readSettingsDocument (doc.file);

        switch (read.status)
        {
            case SettingsDocument::Status::noContent:
                doc.status = PresetDocument::Status::absent;
                break;

            case SettingsDocument::Status::parsed:
                if (isSettingsRoot (read.root.get()))
                {
                    doc.status = PresetDocument::Status::settings;
                    doc.root = std::move (read.root);
                }
                else
                {
                    doc.status = PresetDocument::Status::unusable;
                }
                break;

            case SettingsDocument::Status::unusable:
                doc.status = PresetDocument::Status::unusable;
                break;
        }

        return doc;
    }

    // A parameter still holds a stored value when the plain values agree or when its position
    // does: positions are what undo and the controls restore, and the round trip through a
    // position may move the plain value in its last bits.
    bool holdsValue (const Parameter& parameter, double stored)
    {
        // Example: a stored plain value that comes back a few last bits different after conversion
        // to a position and back still counts as held, because both give the same normalised
        // position.
        return parameter.getValue() == stored
            || parameter.getNormalisedValue() == parameter.valueToNormalised (stored);
    }
}

//==============================================================================
ParamManager::ParamManager (int parameterCount, int factoryPresetCount, int userPresetCount)
    : ParamList (parameterCount),
      bank (static_cast<size_t> (std::max (0, factoryPresetCount) + std::max (0, userPresetCount)), ParamPreset (parameterCount)),
      referenceBank (bank),
      storedBank (bank),
      factoryCount (std::max (0, factoryPresetCount)),
      userCount (std::max (0, userPresetCount)),
      stateA (parameterCount),
      stateB (parameterCount),
      emptyPreset (parameterCount)
{
}

ParamManager::~ParamManager() = default;

const ParamPreset& ParamManager::getPreset (int index) const noexcept
{
    // An index outside the bank yields emptyPreset, which is sized for the parameters, instead of
    // failing.
    return isValidPresetIndex (index) ? bank[static_cast<size_t> (index)] : emptyPreset;
}

ParamPreset& ParamManager::getPreset (int index) noexcept
{
    return isValidPresetIndex (index) ? bank[static_cast<size_t> (index)] : emptyPreset;
}

const ParamPreset& ParamManager::getReferencePreset (int index) const noexcept
{
    // The content after factory setup; restoreCurrentPreset and restoreAllPresets return slots to
    // it.
    return isValidPresetIndex (index) ? referenceBank[static_cast<size_t> (index)] : emptyPreset;
}

const ParamPreset& ParamManager::getStoredPreset (int index) const noexcept
{
    // What the settings file held for the slot at its last read or write. isCurrentPresetModified
    // compares against this.
    return isValidPresetIndex (index) ? storedBank[static_cast<size_t> (index)] : emptyPreset;
}

//==============================================================================
void ParamManager::initialisePresets()
{
    buildDefaultSnapLists();

    // textKeys fixes the text-value keys known at setup. The readers below take only these keys
    // from preset elements.
    for (const auto& kv : textValues)
        textKeys.insert (kv.first);

    // Every full (not partial) preset that is read starts from these text values.
    defaultTextValues = textValues;

    for (int i = 0; i < getNumPresets(); ++i)
    {
        auto& p = bank[static_cast<size_t> (i)];

        // Example with factoryCount 4: slot 0 is "Default", slots 1 to 3 are PRST001 to PRST003,
        // and slot 4 is USER001.
        if (i == 0)
            p.setName ("Default");
        else if (i < factoryCount)
            p.setName (juce::String::formatted ("PRST%03d", i));
        else
            p.setName (juce::String::formatted ("USER%03d", i - factoryCount + 1));

        // Every slot starts as a capture of the parameters' current values and text values.
        capturePreset (p);
    }

    for (auto& p : bank)
    {
        p.modified = false;
        // loadedValues records what a slot was loaded with. applyPreset turns them into the
        // parameters' defaults.
        p.loadedValues = p.values;
    }

    referenceBank = bank;
    storedBank = bank;

    if (! bank.empty())
    {
        stateA = bank[0];
        stateB = bank[0];
    }
}

void ParamManager::setFactoryPresets (const juce::XmlElement* presets)
{
    // A null list keeps the bank from initialisePresets.
    if (presets != nullptr)
        readPresetListXml (*presets);

    // Reading marks a slot used; for a factory slot that means nothing, except for slot 0,
    // where it means "a stored default state": the factory "Default" is not one.
    for (int i = 0; i < factoryCount && i < getNumPresets(); ++i)
        bank[static_cast<size_t> (i)].used = false;

    for (auto& p : bank)
    {
        p.modified = false;
        p.loadedValues = p.values;
    }

    // From here, the factory content read above is what every reset returns to.
    referenceBank = bank;
    storedBank = bank;

    if (bank.empty())
        return;

    applyPreset (currentPreset(), false, true);
    stateA = currentPreset();
    stateB = currentPreset();

    // Each parameter's default becomes slot 0's loaded value, whichever preset is current.
    for (int i = 0; i < size(); ++i)
        getParameterOrInvalid (i).setDefault (bank[0].getLoadedValue (i));
}

//==============================================================================
void ParamManager::applyPreset (const ParamPreset& p, bool selective, bool force)
{
    // Only a selective apply of a partial preset is limited to the included parameters. A
    // selective apply of any preset also skips PresetExempt parameters.
    const bool onlyIncluded = selective && p.partial;

    for (int i = 0; i < size(); ++i)
    {
        auto& parameter = getParameterOrInvalid (i);

        // invalidParameter stands for an empty slot and is never written.
        if (&parameter == &invalidParameter)
            continue;

        if (selective && (parameter.getFlags() & ParameterFlags::PresetExempt) != 0)
            continue;

        if (onlyIncluded && ! p.isIncluded (i))
            continue;

        // force is passed to the parameter unchanged. selectState is the only caller here that
        // passes false.
        parameter.setValue (p.getValue (i), force);
        parameter.setDefault (p.getLoadedValue (i));
    }

    // A partial preset merges its text values key by key. Any other apply replaces the whole map.
    if (onlyIncluded)
    {
        for (const auto& kv : p.textValues)
            textValues[kv.first] = kv.second;
    }
    else
    {
        textValues = p.textValues;
    }
}

void ParamManager::capturePreset (ParamPreset& p) const
{
    // The flag is true for every parameter, so a capture counts as including them all.
    for (int i = 0; i < size(); ++i)
        p.setValue (i, getParameterOrInvalid (i).getValue(), true);

    p.textValues = textValues;
}

void ParamManager::captureCurrentState()
{
    if (bank.empty())
        return;

    capturePreset (currentPreset());

    // linked is raised by restoreAllPresets and dropped by either copy. While it is raised, both A
    // and B follow the live values; afterwards only the active state does.
    if (linked)
    {
        capturePreset (stateA);
        capturePreset (stateB);
    }
    else
    {
        capturePreset (bActive ? stateB : stateA);
    }
}

void ParamManager::makeCurrent (int index)
{
    // currentChanged rises only when the index actually changes. presetSelected rises on every
    // call, including a reselect of the same preset.
    if (index != current.load())
    {
        current = index;
        currentChanged = true;
    }

    presetSelected = true;
}

void ParamManager::selectPreset (int index, bool selective)
{
    if (! isValidPresetIndex (index))
        return;

    // The outgoing preset and state are captured before the new preset overwrites the parameters,
    // so selecting back later finds the edits.
    captureCurrentState();
    applyPreset (bank[static_cast<size_t> (index)], selective, true);
    makeCurrent (index);
}

void ParamManager::selectState (bool b)
{
    captureCurrentState();
    applyPreset (b ? stateB : stateA, false, false);
    // Set only after the capture above, which uses bActive to pick the state being left. Setting
    // it first would write the live values into the target state.
    bActive = b;
}

void ParamManager::copyAToB()
{
    captureCurrentState();
    stateB = stateA;

    // When A is active the live values already are A's, so only an active B needs applying.
    if (bActive)
        applyPreset (stateB, false, true);

    linked = false;
}

void ParamManager::copyBToA()
{
    captureCurrentState();
    stateA = stateB;

    if (! bActive)
        applyPreset (stateA, false, true);

    linked = false;
}

bool ParamManager::restoreCurrentPreset()
{
    if (bank.empty())
        return false;

    const int index = current.load();
    const auto i = static_cast<size_t> (index);
    const auto oldName = bank[i].name;

    // storedBank is reset as well, so the slot no longer compares against file content.
    bank[i] = referenceBank[i];
    storedBank[i] = referenceBank[i];

    const bool nameChanged = bank[i].name != oldName;

    if (nameChanged)
        namesChanged = true;

    applyPreset (bank[i], false, true);

    // User slots and slot 0 always report true and become unused. Other factory slots report true
    // only when their name changed.
    if (index >= factoryCount || index == 0)
    {
        bank[i].modified = false;
        bank[i].used = false;
        return true;
    }

    return nameChanged;
}

void ParamManager::restoreAllPresets()
{
    bank = referenceBank;
    storedBank = referenceBank;
    // Current becomes slot 0 and A becomes active.
    current = 0;
    bActive = false;

    // A host state load changes the current preset and may change every name: the editor's
    // preset list must follow.
    currentChanged = true;
    namesChanged = true;

    if (bank.empty())
        return;

    applyPreset (bank[0], false, true);
    stateA = bank[0];
    stateB = bank[0];
    // A and B follow the live values together again.
    linked = true;
}

bool ParamManager::isCurrentPresetModified() const
{
    if (bank.empty())
        return false;

    // Compared with what the slot holds in the settings file when it is stored there, else with
    // its reference content.
    const auto& reference = storedBank[static_cast<size_t> (current.load())];

    // A rename alone counts as a modification.
    if (currentPreset().name != reference.name)
        return true;

    for (int i = 0; i < size(); ++i)
        if (! holdsValue (getParameterOrInvalid (i), reference.getValue (i)))
            return true;

    return textValues != reference.textValues;
}

bool ParamManager::equalsInactiveState() const
{
    // Compares against the state that is not active: with B active, against A.
    const auto& s = bActive ? stateA : stateB;

    for (int i = 0; i < size(); ++i)
        if (! holdsValue (getParameterOrInvalid (i), s.getValue (i)))
            return false;

    return textValues == s.textValues;
}

bool ParamManager::renamePreset (int index, const juce::String& name)
{
    // Slot 0 can be renamed only after makeCurrent has raised presetSelected.
    if (! isValidPresetIndex (index) || (index == 0 && ! presetSelected))
        return false;

    const bool changed = bank[static_cast<size_t> (index)].setName (name);

    if (changed)
        namesChanged = true;

    return changed;
}

juce::String ParamManager::getPresetName (int index) const
{
    return isValidPresetIndex (index) ? bank[static_cast<size_t> (index)].name : juce::String();
}

bool ParamManager::isSelectable (int index) const
{
    // Factory slots are always selectable. User slots are selectable only once used.
    return isValidPresetIndex (index) && (index < factoryCount || bank[static_cast<size_t> (index)].used);
}

bool ParamManager::findNextPreset (int& index) const
{
    // Searches upward from the slot after current, without wrapping. At the last selectable slot
    // it returns false and leaves index unchanged.
    for (int i = current.load() + 1; i < getNumPresets(); ++i)
    {
        if (isSelectable (i))
        {
            index = i;
            return true;
        }
    }

    return false;
}

bool ParamManager::findPreviousPreset (int& index) const
{
    // The min keeps the start inside the bank if current lies beyond it.
    for (int i = std::min (current.load(), getNumPresets()) - 1; i >= 0; --i)
    {
        if (isSelectable (i))
        {
            index = i;
            return true;
        }
    }

    return false;
}

int ParamManager::getNextPresetIndex() const
{
    int index = -1;
    return findNextPreset (index) ? index : -1;
}

int ParamManager::getPreviousPresetIndex() const
{
    int index = -1;
    return findPreviousPreset (index) ? index : -1;
}

bool ParamManager::selectNextPreset()
{
    int index = -1;

    if (! findNextPreset (index))
        return false;

    // Stepping applies selectively: PresetExempt parameters keep their values, and a partial
    // preset sets only what it includes.
    selectPreset (index, true);
    return true;
}

bool ParamManager::selectPreviousPreset()
{
    int index = -1;

    if (! findPreviousPreset (index))
        return false;

    selectPreset (index, true);
    return true;
}

bool ParamManager::isEmptyUserSlot (int index) const
{
    if (index < factoryCount)
        return false;

    return ! getPreset (index).used;
}

int ParamManager::programNumberToIndex (int number) const noexcept
{
    // Factory presets are numbered from 1, user presets from 1000. Example with factoryCount 4:
    // number 3 is index 2, and number 1002 is index 6. indexToProgramNumber inverts this, so index
    // 4 gives 1000.
    return number > 999 ? factoryCount + number - 1000 : number - 1;
}

int ParamManager::indexToProgramNumber (int index) const noexcept
{
    return index < factoryCount ? index + 1 : index - factoryCount + 1000;
}

juce::String ParamManager::getTextValue (const juce::String& key) const
{
    const auto it = textValues.find (key);
    return it != textValues.end() ? it->second : juce::String();
}

void ParamManager::setTextValues (const std::map<juce::String, juce::String>& values)
{
    // Merges: keys absent from values keep their current text.
    for (const auto& kv : values)
        textValues[kv.first] = kv.second;
}

//==============================================================================
void ParamManager::writePresetXml (const ParamPreset& p, juce::XmlElement& element, bool withLogical) const
{
    // A name that is not a valid XML name would make the whole file unreadable: never written.
    auto canWrite = [] (const juce::String& name) { return juce::XmlElement::isValidXmlName (name); };

    for (int i = 0; i < size(); ++i)
    {
        const auto& parameter = getParameterOrInvalid (i);

        // The element holds each parameter's display text under its key. Parameters flagged
        // NotStored are skipped.
        if ((parameter.getFlags() & ParameterFlags::NotStored) == 0 && canWrite (parameter.getKey()))
            element.setAttribute (parameter.getKey(), parameter.getText (p.getValue (i)));
    }

    for (const auto& kv : p.textValues)
        if (canWrite (kv.first))
            element.setAttribute (kv.first, kv.second);

    if (! withLogical)
        return;

    // An existing logical child is reused, so rewriting an element leaves one logical child.
    auto* logical = findChildIgnoringCase (element, logicalTag);

    if (logical == nullptr)
        logical = element.createNewChildElement (logicalTag);

    for (int i = 0; i < size(); ++i)
    {
        const auto& parameter = getParameterOrInvalid (i);

        // The logical child repeats the plain numbers. readParameterValue falls back to it when
        // the display text no longer parses.
        if ((parameter.getFlags() & ParameterFlags::NotStored) == 0 && canWrite (parameter.getKey()))
            logical->setAttribute (parameter.getKey(), juce::String (p.getValue (i)));
    }
}

bool ParamManager::readParameterValue (const Parameter& parameter, const juce::XmlElement& element,
                                       const juce::XmlElement* logical, double& value) const
{
    auto readByKey = [&] (const juce::String& key)
    {
        if (key.isEmpty())
            return false;

        // The display text wins over the plain number; texts that do not parse, and numbers that
        // are not finite, count as missing.
        if (element.hasAttribute (key))
        {
            double parsed = 0.0;

            if (parameter.parseText (element.getStringAttribute (key), parsed) && std::isfinite (parsed))
            {
                value = parsed;
                return true;
            }
        }

        if (logical != nullptr && logical->hasAttribute (key))
        {
            double parsed = 0.0;

            if (NumberText::parseLeadingNumber (logical->getStringAttribute (key), parsed))
            {
                value = parsed;
                return true;
            }
        }

        return false;
    };

    // Tries the main key, then the alternative key. Each is tried as display text first, then in
    // the logical child. value is left unchanged when neither is found.
    return readByKey (parameter.getKey())
        || (parameter.hasAlternativeKey() && readByKey (parameter.getAlternativeKey()));
}

void ParamManager::readPresetXml (ParamPreset& p, const juce::XmlElement& element) const
{
    const auto* logical = findChildIgnoringCase (element, logicalTag);
    // Only an explicit partial flag makes a partial preset.
    p.partial = readFlag (element.getStringAttribute (partialAttribute));

    for (int i = 0; i < size(); ++i)
    {
        double v = p.getValue (i);
        const bool found = readParameterValue (getParameterOrInvalid (i), element, logical, v);
        // A full preset marks every parameter included; parameters it does not name keep what p
        // held. A partial preset includes only the parameters found.
        p.setValue (i, v, ! p.partial || found);
    }

    // Text values start from the setup defaults for a full preset and empty for a partial one.
    // Only the textKeys known at setup are then read.
    p.textValues = p.partial ? std::map<juce::String, juce::String>() : defaultTextValues;

    for (const auto& key : textKeys)
        if (element.hasAttribute (key))
            p.textValues[key] = element.getStringAttribute (key);

    p.used = true;
}

void ParamManager::readPresetListXml (const juce::XmlElement& presets)
{
    // Unnumbered elements take the count of elements accepted so far plus one. Example: three
    // unnumbered elements get numbers 1, 2 and 3, which are slots 0, 1 and 2.
    int running = 1;

    for (auto* e : presets.getChildIterator())
    {
        if (! isPresetElement (*e) || isDeleted (*e))
            continue;

        const int index = programNumberToIndex (readNumber (*e, running));

        // Numbers outside the bank are skipped and do not advance the count.
        if (! isValidPresetIndex (index))
            continue;

        auto& p = bank[static_cast<size_t> (index)];

        if (p.setName (e->getStringAttribute (nameAttribute)))
            namesChanged = true;

        const auto* source = findChildIgnoringCase (*e, factoryValuesTag);
        readPresetXml (p, source != nullptr ? *source : *e);
        ++running;
    }
}

void ParamManager::writeCurrentStateXml (juce::XmlElement& element) const
{
    ParamPreset p (size());
    captureValues (p);
    // Written without the logical child.
    writePresetXml (p, element, false);
}

void ParamManager::applyStateXml (const juce::XmlElement& element)
{
    ParamPreset p (size());
    // Starting from the live values means parameters the element does not name keep them.
    captureValues (p);

    for (int i = 0; i < size(); ++i)
    {
        double v = p.getValue (i);

        if (readParameterValue (getParameterOrInvalid (i), element, nullptr, v))
            p.setValue (i, v, true);
    }

    p.textValues = defaultTextValues;

    // Text keys the element does not name fall back to the setup defaults, not to the live text.
    for (const auto& key : textKeys)
        if (element.hasAttribute (key))
            p.textValues[key] = element.getStringAttribute (key);

    // Plain value setters: a state carries values, not defaults.
    for (int i = 0; i < size(); ++i)
    {
        auto& parameter = getParameterOrInvalid (i);

        if (&parameter != &invalidParameter)
            parameter.setValue (p.getValue (i), true);
    }

    textValues = p.textValues;
}

//==============================================================================
bool ParamManager::writePresetToFile (const juce::String& fileName, int number, const ParamPreset& p) const
{
    if (! ensureDataFolder())
        return false;

    auto doc = openPresetDocument (fileName);

    // An unusable file is never overwritten; an absent one is started afresh below.
    if (doc.status == PresetDocument::Status::unusable)
        return false;

    if (doc.root == nullptr)
        doc.root = std::make_unique<juce::XmlElement> (settingsRootTag);

    auto* presets = doc.findPresets();

    if (presets == nullptr)
        presets = doc.root->createNewChildElement (presetsTag);

    // A deleted element of this number is revived in place rather than appended as a second
    // element of the same number.
    auto* element = findPreset (*presets, number, false);

    if (element != nullptr)
    {
        if (isDeleted (*element))
            element->setAttribute (deletedAttribute, "0");
    }
    else
    {
        element = presets->createNewChildElement (presetTag);
        element->setAttribute (numberAttribute, juce::String (number));
    }

    element->setAttribute (nameAttribute, p.name);
    writePresetXml (p, *element, true);

    return saveConfigXml (*doc.root, doc.file);
}

bool ParamManager::saveCurrentPresetToFile (const juce::String& fileName)
{
    if (bank.empty() || ! ensureDataFolder())
        return false;

    // The live values go into the bank slot first, and that slot is what gets written.
    captureCurrentState();

    const int index = current.load();

    if (! writePresetToFile (fileName, indexToProgramNumber (index), bank[static_cast<size_t> (index)]))
        return false;

    auto& p = bank[static_cast<size_t> (index)];

    // The first save of a slot marks it used and raises namesChanged.
    if (! p.used)
    {
        p.used = true;
        namesChanged = true;
    }

    p.modified = false;
    // storedBank now matches the live values, so isCurrentPresetModified reads false.
    storedBank[static_cast<size_t> (index)] = p;
    return true;
}

void ParamManager::loadCurrentPresetFromFile (const juce::String& fileName)
{
    if (bank.empty())
        return;

    const int index = current.load();
    const auto i = static_cast<size_t> (index);
    auto doc = openPresetDocument (fileName);

    if (doc.status == PresetDocument::Status::unusable)
    {
        // The file cannot tell what is stored: the slot keeps what it last had in the file.
        if (bank[i].name != storedBank[i].name)
            namesChanged = true;

        bank[i] = storedBank[i];
        applyPreset (bank[i], false, true);
        return;
    }

    // The slot first returns to its reference content, which it keeps when the file is absent or
    // holds no live element of its number.
    restoreCurrentPreset();

    if (doc.status != PresetDocument::Status::settings)
        return;

    if (auto* presets = doc.findPresets())
    {
        if (auto* element = findPreset (*presets, indexToProgramNumber (index), true))
        {
            auto& p = bank[i];

            if (p.setName (element->getStringAttribute (nameAttribute)))
                namesChanged = true;

            readPresetXml (p, *element);
            p.modified = false;
            storedBank[i] = p;
        }
    }

    // Applied again so the parameters take the content read from the file.
    applyPreset (bank[i], false, true);
}

bool ParamManager::deleteUserPreset (const juce::String& fileName, int index)
{
    auto doc = openPresetDocument (fileName);

    if (doc.status == PresetDocument::Status::unusable)
        return false;

    auto* presets = doc.findPresets();

    // With no presets element there is nothing to delete; true is returned and nothing is written.
    if (presets == nullptr)
        return true;

    if (auto* element = findPreset (*presets, indexToProgramNumber (index), false))
        element->setAttribute (deletedAttribute, "1");

    return saveConfigXml (*doc.root, doc.file);
}

int ParamManager::findFreeUserSlot (const juce::String& fileName) const
{
    if (userCount == 0)
        return -1;

    const auto doc = openPresetDocument (fileName);
    const auto* presets = doc.findPresets();

    // Without a readable presets element (absent or unusable file), the first user slot is
    // offered.
    if (presets == nullptr)
        return factoryCount;

    std::vector<bool> taken (bank.size(), false);

    for (const auto* e : presets->getChildIterator())
    {
        if (! isPresetElement (*e) || isDeleted (*e))
            continue;

        // Elements without a number take no slot here. Example with factoryCount 4: live numbers
        // 1000 and 1001 take slots 4 and 5, so 6 is returned.
        const int number = readNumber (*e, -1);
        const int index = number == -1 ? -1 : programNumberToIndex (number);

        if (isValidPresetIndex (index))
            taken[static_cast<size_t> (index)] = true;
    }

    for (int i = factoryCount; i < getNumPresets(); ++i)
        if (! taken[static_cast<size_t> (i)])
            return i;

    return -1;
}

void ParamManager::loadStoredPresets (const juce::String& fileName, bool applyStoredDefault)
{
    const auto doc = openPresetDocument (fileName);
    const auto* presets = doc.findPresets();

    if (presets == nullptr || bank.empty())
        return;

    std::vector<bool> seen (bank.size(), false);

    for (const auto* e : presets->getChildIterator())
    {
        // Unlike readPresetListXml, an element without a number is skipped instead of being given
        // a running one.
        if (! isPresetElement (*e) || isDeleted (*e) || ! e->hasAttribute (numberAttribute))
            continue;

        const int index = programNumberToIndex (readNumber (*e, 0));

        // User slots and the stored default; the first live element of a number counts, as for
        // every other reader of the file.
        if (! (isUserIndex (index) || index == 0) || seen[static_cast<size_t> (index)])
            continue;

        seen[static_cast<size_t> (index)] = true;

        const auto i = static_cast<size_t> (index);
        // Starting from the reference content means values a partial element omits come from the
        // reference.
        auto p = referenceBank[i];
        p.setName (e->getStringAttribute (nameAttribute));
        readPresetXml (p, *e);
        p.modified = false;

        bank[i] = p;
        storedBank[i] = p;
        namesChanged = true;
    }

    // The stored default reaches the parameters only when asked and slot 0 is current.
    if (applyStoredDefault && seen[0] && current.load() == 0)
    {
        applyPreset (bank[0], false, true);
        stateA = bank[0];
        stateB = bank[0];
    }
}

bool ParamManager::syncStoredPresets (const juce::XmlElement* settingsRoot)
{
    if (bank.empty())
        return false;

    // The first live element of each stored slot's number, as every reader of the file takes it.
    std::vector<const juce::XmlElement*> live (bank.size(), nullptr);

    if (const auto* presets = settingsRoot != nullptr ? findChildIgnoringCase (*settingsRoot, presetsTag) : nullptr)
    {
        for (const auto* e : presets->getChildIterator())
        {
            if (! isPresetElement (*e) || isDeleted (*e) || ! e->hasAttribute (numberAttribute))
                continue;

            const int index = programNumberToIndex (readNumber (*e, 0));

            if ((isUserIndex (index) || index == 0) && live[static_cast<size_t> (index)] == nullptr)
                live[static_cast<size_t> (index)] = e;
        }
    }

    const auto sameStoredContent = [] (const ParamPreset& a, const ParamPreset& b)
    {
        return a.used == b.used && a.name == b.name && a.partial == b.partial && a.values == b.values
            && a.included == b.included && a.textValues == b.textValues;
    };

    bool changed = false;

    for (int index = 0; index < getNumPresets(); ++index)
    {
        const auto i = static_cast<size_t> (index);

        // The current slot is skipped, so its live edits are never replaced behind the editor.
        if (! (isUserIndex (index) || index == 0) || index == current.load())
            continue;

        if (live[i] == nullptr)
        {
            // Gone from the file: back to the slot's reference content, unused.
            if (! storedBank[i].used)
                continue;

            bank[i] = referenceBank[i];
            storedBank[i] = referenceBank[i];
            changed = true;
            continue;
        }

        auto p = referenceBank[i];
        p.setName (live[i]->getStringAttribute (nameAttribute));
        readPresetXml (p, *live[i]);
        p.modified = false;

        // Content identical to the last read leaves the slot alone and reports no change.
        if (storedBank[i].used && sameStoredContent (p, storedBank[i]))
            continue;

        bank[i] = p;
        storedBank[i] = p;
        changed = true;
    }

    if (changed)
        namesChanged = true;

    return changed;
}

bool ParamManager::storeUserPreset (const juce::String& fileName, int slot, const juce::String& name)
{
    if (! isValidPresetIndex (slot))
        return false;

    // Written first, so that a failed write leaves the bank as it was.
    ParamPreset stored (bank[static_cast<size_t> (slot)]);
    capturePreset (stored);
    stored.setName (name);

    if (! writePresetToFile (fileName, indexToProgramNumber (slot), stored))
        return false;

    auto& p = bank[static_cast<size_t> (slot)];
    // The live values are captured into the slot before the previous preset is restored below,
    // because restoring overwrites the parameters.
    capturePreset (p);
    p.setName (name);

    // The preset current so far goes back to its stored content; a stored default (a used
    // slot 0) comes from the file like a user preset.
    const int previous = current.load();

    if (previous >= factoryCount || (previous == 0 && bank[0].used))
        loadCurrentPresetFromFile (fileName);
    else
        restoreCurrentPreset();

    // Not selective, so every parameter takes the new preset's values.
    selectPreset (slot, false);
    // Records the selected preset's values into the active state, or into both states while
    // linked.
    captureCurrentState();

    p.used = true;
    p.modified = false;
    storedBank[static_cast<size_t> (slot)] = p;
    namesChanged = true;
    return true;
}

bool ParamManager::saveAsDefaultPreset (const juce::String& fileName)
{
    if (bank.empty())
        return false;

    ParamPreset stored (bank[0]);
    capturePreset (stored);

    // Written first; a failed write leaves slot 0 and the bank unchanged.
    if (! writePresetToFile (fileName, indexToProgramNumber (0), stored))
        return false;

    capturePreset (bank[0]);
    // The preset current so far and the A/B states also take the live values before slot 0 is
    // selected.
    captureCurrentState();
    applyPreset (bank[0], false, true);
    makeCurrent (0);

    bank[0].used = true;
    bank[0].modified = false;
    storedBank[0] = bank[0];
    return true;
}

bool ParamManager::revertDefaultPresetToFactory (const juce::String& fileName)
{
    if (bank.empty())
        return false;

    // Program number 1 is marked deleted. A failed write leaves everything as it was.
    if (! deleteUserPreset (fileName, 0))
        return false;

    captureCurrentState();
    applyPreset (bank[0], false, true);
    makeCurrent (0);
    // Runs after makeCurrent (0), so slot 0 goes back to its reference content, unused, and its
    // values are applied.
    restoreCurrentPreset();
    return true;
}
