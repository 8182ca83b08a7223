#include "framework/processor/SettingsStore.h"

const juce::String snapSection ("snap");

namespace
{
    // Bookkeeping beside configXml, guarded by configLock.
    FileStamp loadedStamp;              // the file as of the last load or own write
    FileStamp refusedStamp;             // the unusable file last tried, so it is not re-read until it changes
    bool hasRefusedStamp = false;
    juce::uint32 seenSettingsFileWrites = 0;

    // Writes of the settings file made in this process. Two writes within one tick of the file
    // system's clock can leave the time unchanged, so in-process writes are counted as well.
    std::atomic<juce::uint32> settingsFileWrites { 0 };

    bool writeCountedSettingsFile (const juce::XmlElement& root, const juce::File& file, FileStamp* written)
    {
        if (! writeSettingsFile (root, file, written))
            return false;

        ++settingsFileWrites;
        return true;
    }
}

bool readConfigValueWithFallback (const juce::XmlElement& root, const juce::String& section,
                                  const juce::String& key, const juce::String& fallbackKey,
                                  juce::String& value)
{
    const auto* element = findChildIgnoringCase (root, section);

    if (element == nullptr)
        return false;

    for (const auto& name : { key, fallbackKey })
    {
        if (name.isNotEmpty() && element->hasAttribute (name))
        {
            value = element->getStringAttribute (name);
            return true;
        }
    }

    return false;
}

bool readConfigValue (const juce::XmlElement& root, const juce::String& section,
                      const juce::String& key, juce::String& value)
{
    return readConfigValueWithFallback (root, section, key, {}, value);
}

bool writeConfigValue (juce::XmlElement& root, const juce::String& section,
                       const juce::String& key, const juce::String& value)
{
    if (! juce::XmlElement::isValidXmlName (section) || ! juce::XmlElement::isValidXmlName (key))
        return false;

    auto* element = findChildIgnoringCase (root, section);

    if (element == nullptr)
        element = root.createNewChildElement (section);

    element->setAttribute (key, value);
    return true;
}

bool saveConfigXml (const juce::XmlElement& root, const juce::File& file)
{
    return writeCountedSettingsFile (root, file, nullptr);
}

bool loadConfigFile (const juce::String& fileName, juce::String& fullPath)
{
    if (! ensureDataFolder())
        return false;

    const juce::File file (getLocalDataPath (fileName));
    fullPath = file.getFullPathName();

    auto document = readSettingsDocument (file);

    switch (document.status)
    {
        case SettingsDocument::Status::noContent:
            configXml = std::make_unique<juce::XmlElement> (settingsRootTag);
            return true;

        case SettingsDocument::Status::parsed:
            if (isSettingsRoot (document.root.get()))
            {
                configXml = std::move (document.root);
                return true;
            }
            break;

        case SettingsDocument::Status::unusable:
            break;
    }

    // Neither reads nor writes use a file that is not ours or cannot be read, so it is never
    // overwritten; the callers keep their defaults until the file changes.
    configXml.reset();
    return false;
}

//==============================================================================================
SettingsStore::SettingsStore (const juce::String& fileName)
    : settingsFileName (fileName),
      settingsFilePath (getLocalDataPath (fileName))
{
}

void SettingsStore::reloadConfigIfChanged()
{
    const juce::ScopedLock configScope (configLock);

    if (settingsFileWrites.load() == seenSettingsFileWrites)
    {
        const auto stamp = getFileStamp (settingsFilePath);

        if (configXml != nullptr ? stamp == loadedStamp
                                 : (hasRefusedStamp && stamp == refusedStamp))
            return;
    }

    const juce::ScopedLock presetScope (presetLock);

    // Taken before reading, so a change made while the file is read is caught by the next check.
    const auto writes = settingsFileWrites.load();
    const auto stamp = getFileStamp (getLocalDataPath (settingsFileName));

    if (loadConfigFile (settingsFileName, settingsFilePath))
    {
        loadedStamp = stamp;
        configFileTime = stamp.time;
        seenSettingsFileWrites = writes;
        hasRefusedStamp = false;
        ++configChangeCount;
    }
    else if (configXml == nullptr && stamp.time != 0)
    {
        refusedStamp = stamp;
        hasRefusedStamp = true;
        seenSettingsFileWrites = writes;
    }
}

bool SettingsStore::getConfigValue (const juce::String& section, const juce::String& key, juce::String& value)
{
    return getConfigValueWithFallback (section, key, {}, value);
}

bool SettingsStore::getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                                const juce::String& fallbackKey, juce::String& value)
{
    const juce::ScopedLock configScope (configLock);
    reloadConfigIfChanged();

    return configXml != nullptr
        && readConfigValueWithFallback (*configXml, section, key, fallbackKey, value);
}

void SettingsStore::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    updateConfig ([&] (juce::XmlElement& root)
    {
        juce::String stored;

        if (readConfigValue (root, section, key, stored) && stored == value)
            return false;

        return writeConfigValue (root, section, key, value);
    });
}

bool SettingsStore::updateConfig (const std::function<bool (juce::XmlElement& root)>& edit)
{
    const juce::ScopedLock configScope (configLock);

    // Held from the reload to the write, so no preset operation of this process can write the
    // file in between and have its change overwritten by the cache.
    const juce::ScopedLock presetScope (presetLock);

    // Picks up edits made by other processes (and the user) first, so they are not lost.
    reloadConfigIfChanged();

    if (configXml == nullptr || ! edit (*configXml))
        return false;

    const juce::File file (settingsFilePath);
    file.getParentDirectory().createDirectory();

    FileStamp written;
    const bool ok = writeCountedSettingsFile (*configXml, file, &written);

    if (ok)
    {
        loadedStamp = written;
        configFileTime = written.time;
        seenSettingsFileWrites = settingsFileWrites.load();
    }

    // A failed write keeps the edited cache; the next change of the file reloads it.
    ++configChangeCount;
    return ok;
}

bool SettingsStore::hasConfigChanged()
{
    const int count = configChangeCount.load();
    return seenConfigChangeCount.exchange (count) != count;
}

void SettingsStore::releaseConfig()
{
    const juce::ScopedLock configScope (configLock);
    configXml.reset();
    hasRefusedStamp = false;
}
