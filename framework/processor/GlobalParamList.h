#pragma once

#include "framework/processor/ParamList.h"

#include <functional>

// The seven per-user settings that all of the maker's plug-ins share, kept in "global.conf" in
// the per-user data folder: one child element of the root "Quorvane" per setting, whose text is
// the setting's value text. Every processor owns one list; the editors read it, save it after
// the user changed a setting and let it reload the file when another program changed it.
// Message thread only (and the processor's constructor); instances meet only in the file.
class GlobalParamList : public ParamList
{
public:
    enum Index
    {
        sliderMode,                 // "velocity" or "linear"
        mouseSensitivity,           // 1..200
        useOpenGL,                  // "no" or "yes", as the three below
        checkForUpdate,
        showUpdateNotifications,
        cacheAnalyzedAudioFiles,
        id,                         // a random number identifying the user's installation
        numSettings
    };

    // Milliseconds since 1970; the real clock unless a test installs another.
    using WallClock = std::function<juce::int64()>;

    // The seven settings at their defaults, with a freshly drawn "id".
    GlobalParamList();
    ~GlobalParamList() override;

    // Remembers the file name and loads the file (creating it with the current values when it
    // is missing).
    void setFile (const juce::String& fileName);

    // Reads the settings from the file, or creates the file when it is missing. A file that
    // cannot be used changes nothing and is not rewritten here.
    void loadFromFile (const juce::String& fileName);

    // Writes every stored setting into the file, keeping the root's other children. A file that
    // cannot be used is first kept beside it as "<name>.bad", then replaced by a fresh root.
    bool saveToFile (const juce::String& fileName);

    // Saves the current values to the file. When another program changed the file since this
    // list last read or wrote it, the settings this list has not changed since take the file's
    // values first, so neither side's edits are lost.
    bool save();

    // Looks at the file's last-write time at most once per second of wall-clock time and loads
    // the file when the time changed.
    void reloadIfChanged();

    void readValues (const juce::XmlElement& root);
    void writeValues (juce::XmlElement& root) const;

    void setWallClock (WallClock clock);

    const juce::String& getFileName() const noexcept   { return fileName; }
    const juce::String& getFilePath() const noexcept   { return filePath; }
    juce::int64 getFileTime() const noexcept           { return fileTime; }

private:
    // Loads the file; returns the last-write time that goes with the values now held.
    juce::int64 load (const juce::String& name);
    bool write (const juce::String& name, juce::int64& writtenTime);
    void adoptUnchangedSettingsFromFile();
    void rememberStoredTexts();

    juce::String fileName, filePath;
    juce::int64 fileTime = 0, lastCheckTime = 0;

    // Each setting's value text as last read from or written to the file.
    juce::StringArray storedTexts;
    WallClock wallClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalParamList)
};
