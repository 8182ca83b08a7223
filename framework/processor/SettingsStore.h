#pragma once

#include "framework/processor/ProcessWideState.h"
#include "framework/processor/SettingsFiles.h"

#include <atomic>
#include <functional>
#include <memory>

// The product's settings file (named by the product's identity), cached once per process in
// configXml: text values addressed by a section (a child element of the root, tag matched
// ignoring case) and a key (an attribute of that element, matched exactly). The same file holds
// the user presets in its "presets" element, which the preset operations read and write on their
// own under presetLock. The cache and its locks are in ProcessWideState.h, with the lock order.

// Section of the per-parameter snap lists.
extern const juce::String snapSection;

// Element functions on a settings root --------------------------------------------------------

// Reads section/key, else section/fallbackKey; on success value := the text and true. Otherwise
// false and value untouched, so the caller's default stays.
bool readConfigValueWithFallback (const juce::XmlElement& root, const juce::String& section,
                                  const juce::String& key, const juce::String& fallbackKey,
                                  juce::String& value);

bool readConfigValue (const juce::XmlElement& root, const juce::String& section,
                      const juce::String& key, juce::String& value);

// Sets section/key := value, appending the section after the root's children when it is new.
// Names that are not valid XML names are refused (false): written, they would make the whole
// file unreadable.
bool writeConfigValue (juce::XmlElement& root, const juce::String& section,
                       const juce::String& key, const juce::String& value);

// Writes a settings or preset document to the product's settings file (atomically, with
// configXmlFormat). Every write of that file in this process goes through here, so that the
// cache notices it even when the file's time did not move. Callers hold presetLock.
bool saveConfigXml (const juce::XmlElement& root, const juce::File& file);

// Loads the settings file named fileName into configXml (fullPath := its path). A missing or
// empty file gives an empty root; a file that cannot be used gives a null configXml. Returns
// true when configXml now holds a settings root. Callers hold configLock and presetLock.
bool loadConfigFile (const juce::String& fileName, juce::String& fullPath);

//==============================================================================================
// One instance's access to the cached settings file; the processor's ParamController owns one
// and forwards its settings operations to it.
class SettingsStore
{
public:
    explicit SettingsStore (const juce::String& settingsFileName);

    // Reloads configXml when it is not loaded or the file changed since the last load or own
    // write. Callers hold configLock.
    void reloadConfigIfChanged();

    // Reads section/key from the (reloaded when changed) cache; false keeps the caller's default.
    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& value);

    bool getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& value);

    // Stores section/key := value and rewrites the file, unless the file already holds exactly
    // that value or cannot be used (then it is left as it is).
    void setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);

    // Runs edit on the up-to-date cached root; when it reports a change, the whole file is
    // rewritten and the change counter moves. False when nothing was written (no usable file,
    // no change, or the write failed).
    bool updateConfig (const std::function<bool (juce::XmlElement& root)>& edit);

    // True once each time configChangeCount moved since this instance last asked.
    bool hasConfigChanged();

    const juce::String& getSettingsFileName() const noexcept   { return settingsFileName; }

    // The file's full path as of construction or the last load. Callers hold configLock.
    const juce::String& getSettingsFilePath() const noexcept   { return settingsFilePath; }

    // Frees the process-wide cache (the last processor does this); the next access reloads.
    static void releaseConfig();

private:
    const juce::String settingsFileName;
    juce::String settingsFilePath;
    std::atomic<int> seenConfigChangeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
