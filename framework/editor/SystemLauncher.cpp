#include "framework/editor/SystemLauncher.h"

void DesktopLauncher::openFolder (const juce::File& folder)
{
    // Opening a folder as a document shows it in the file browser.
    folder.startAsProcess();
}
