#include "framework/editor/SystemLauncher.h"

void DesktopLauncher::openFolder (const juce::File& folder)
{
    // Opening a folder as a document shows it in the file browser.
    folder.startAsProcess();
}

void DesktopLauncher::revealToUser (const juce::File& file)
{
    file.revealToUser();
}

void DesktopLauncher::openUrl (const juce::URL& url)
{
    url.launchInDefaultBrowser();
}
