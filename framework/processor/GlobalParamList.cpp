/*
 * Keeps the shared per-user settings in step with a file on disk. setFile records the name and
 * path and loads the file. Before writing, save compares the file's last-write time with fileTime;
 * when another program wrote the file, settings unchanged since the last read or write (judged by
 * storedTexts) first take the file's values. reloadIfChanged polls the write time at most once per
 * checkIntervalMs. Each successful load or write refreshes storedTexts, and writing merges into
 * the existing root so other children survive.
 */
#include "framework/processor/GlobalParamList.h"

#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/SettingsFiles.h"

namespace
{
    constexpr juce::int64 checkIntervalMs = 1000;
    constexpr int idRange = 100000000;

    int drawInstallationId()
    {
        juce::Random random;
        // Seeded randomly, so each new list draws its own id; an "id" child in the file replaces
        // it on load.
        random.setSeedRandomly();
        return random.nextInt (idRange);
    }

    std::unique_ptr<Parameter> makeSetting (const char* key, int minimum, int maximum, int defaultValue,
                                            const char* options)
    {
        // Flags 0 leaves NotStored unset, so writeValues writes every one of these settings.
        return std::make_unique<DiscreteParameter> (key, juce::String(), juce::String(),
                                                    minimum, maximum, defaultValue, options, 0);
    }
}

GlobalParamList::GlobalParamList()
    : ParamList (numSettings),
      wallClock ([] { return juce::Time::currentTimeMillis(); })
{
    setParameter (sliderMode,              makeSetting ("sliderMode", 0, 1, 0, "velocity|linear"));
    setParameter (mouseSensitivity,        makeSetting ("mouseSensitivity", 1, 200, 100, ""));
    setParameter (useOpenGL,               makeSetting ("useOpenGL", 0, 1, 0, "no|yes"));
    setParameter (checkForUpdate,          makeSetting ("checkForUpdate", 0, 1, 0, "no|yes"));
    setParameter (showUpdateNotifications, makeSetting ("showUpdateNotifications", 0, 1, 0, "no|yes"));
    setParameter (cacheAnalyzedAudioFiles, makeSetting ("cacheAnalyzedAudioFiles", 0, 1, 0, "no|yes"));
    setParameter (id,                      makeSetting ("id", 0, idRange, drawInstallationId(), ""));

    // Gives a baseline for the defaults, so adoptUnchangedSettingsFromFile can tell local edits
    // apart even before any file was read.
    rememberStoredTexts();
}

GlobalParamList::~GlobalParamList() = default;

void GlobalParamList::setWallClock (WallClock clock)
{
    wallClock = std::move (clock);
}

void GlobalParamList::setFile (const juce::String& name)
{
    fileName = name;
    filePath = getLocalDataPath (name);
    fileTime = load (name);
}

void GlobalParamList::loadFromFile (const juce::String& name)
{
    load (name);
}

juce::int64 GlobalParamList::load (const juce::String& name)
{
    if (name.isEmpty())
        return 0;

    const juce::File file (getLocalDataPath (name));

    // Taken before reading, so a change made meanwhile is caught by the next check.
    auto time = getFileLastWriteTime (file.getFullPathName());
    auto document = readSettingsDocument (file);

    switch (document.status)
    {
        case SettingsDocument::Status::noContent:
            // On success, write replaces time with the stamp of the file it wrote. On failure,
            // time becomes 0, so a later check will not take the file as current.
            if (! write (name, time))
                time = 0;
            break;

        case SettingsDocument::Status::parsed:
            if (isSettingsRoot (document.root.get()))
                readValues (*document.root);
            break;

        // Values stay as they are and the earlier time is kept, so reloadIfChanged rereads this
        // file only after it changes again.
        case SettingsDocument::Status::unusable:
            break;
    }

    rememberStoredTexts();
    return time;
}

bool GlobalParamList::saveToFile (const juce::String& name)
{
    // The stamp is dropped and fileTime is untouched, so a later reloadIfChanged may reload a file
    // written here.
    juce::int64 ignored = 0;
    return write (name, ignored);
}

bool GlobalParamList::write (const juce::String& name, juce::int64& writtenTime)
{
    if (name.isEmpty() || ! ensureDataFolder())
        return false;

    const juce::File file (getLocalDataPath (name));
    // The file is read again so that root children this list does not own are kept.
    auto document = readSettingsDocument (file);
    auto root = std::move (document.root);

    if (! isSettingsRoot (root.get()))
    {
        // Other plug-ins keep their settings in this file too: what cannot be read is kept
        // beside it rather than lost, and nothing is replaced when no copy could be made.
        if (document.status != SettingsDocument::Status::noContent && ! keepBackupCopy (file))
            return false;

        root = std::make_unique<juce::XmlElement> (settingsRootTag);
    }

    writeValues (*root);

    FileStamp written;

    if (! writeSettingsFile (*root, file, &written))
        return false;

    writtenTime = written.time;
    rememberStoredTexts();
    return true;
}

bool GlobalParamList::save()
{
    // This runs before write, so the write that follows carries the merged values.
    if (getFileLastWriteTime (filePath) != fileTime)
        adoptUnchangedSettingsFromFile();

    juce::int64 writtenTime = 0;

    if (! write (fileName, writtenTime))
        return false;

    // Recording the written stamp keeps reloadIfChanged from reloading the file this list just
    // wrote.
    fileTime = writtenTime;
    return true;
}

void GlobalParamList::adoptUnchangedSettingsFromFile()
{
    const auto document = readSettingsDocument (juce::File (filePath));

    if (! isSettingsRoot (document.root.get()))
        return;

    for (int i = 0; i < size(); ++i)
    {
        auto& setting = getParameterOrInvalid (i);

        // A setting whose text differs from storedTexts was changed here and keeps its value;
        // storedTexts holds one entry per setting, in list order.
        if (setting.getValueText() != storedTexts[i])
            continue;

        if (const auto* child = findChildIgnoringCase (*document.root, setting.getKey()))
            setting.setValueFromText (child->getAllSubText());
    }
}

void GlobalParamList::reloadIfChanged()
{
    const auto now = wallClock();
    const auto elapsed = now - lastCheckTime;

    // A clock that stepped back counts as elapsed, or the checks would stop until it caught up.
    if (elapsed >= 0 && elapsed < checkIntervalMs)
        return;

    lastCheckTime = now;

    if (getFileLastWriteTime (filePath) != fileTime)
        fileTime = load (fileName);
}

void GlobalParamList::readValues (const juce::XmlElement& root)
{
    for (int i = 0; i < size(); ++i)
    {
        auto& setting = getParameterOrInvalid (i);

        if (const auto* child = findChildIgnoringCase (root, setting.getKey()))
            setting.setValueFromText (child->getAllSubText());
    }
}

void GlobalParamList::writeValues (juce::XmlElement& root) const
{
    for (int i = 0; i < size(); ++i)
    {
        const auto& setting = getParameterOrInvalid (i);

        if ((setting.getFlags() & ParameterFlags::NotStored) != 0)
            continue;

        if (auto* child = findChildIgnoringCase (root, setting.getKey()))
        {
            // Only text nodes are replaced, so the child's attributes and element children stay.
            child->deleteAllTextElements();
            child->addTextElement (setting.getValueText());
        }
        else
        {
            root.createNewChildElement (setting.getKey())->addTextElement (setting.getValueText());
        }
    }
}

void GlobalParamList::rememberStoredTexts()
{
    storedTexts.clearQuick();

    for (int i = 0; i < size(); ++i)
        storedTexts.add (getParameterOrInvalid (i).getValueText());
}
