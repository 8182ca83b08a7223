#include "framework/editor/SystemLauncher.h"

#include "platform/Platform.h"

// The framework's own launches fork the host's whole process and never reap the child; these
// go through the platform layer, which does neither.

void DesktopLauncher::openFolder (const juce::File& folder)
{
    platform::openWithDefaultHandler (folder.getFullPathName().toStdString());
}

void DesktopLauncher::revealToUser (const juce::File& file)
{
    // File browsers are only asked to show folders: a file is shown in the folder holding it.
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();

    if (folder.isDirectory())
        openFolder (folder);
}

void DesktopLauncher::openUrl (const juce::URL& url)
{
    platform::openWithDefaultHandler (url.toString (true).toStdString());
}
