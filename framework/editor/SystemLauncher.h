#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
// What an overlay hands to the system to open. Tests record the requests instead, so they
// never start a file browser.
class SystemLauncher
{
public:
    virtual ~SystemLauncher() = default;

    // Shows the folder in the system's file browser.
    virtual void openFolder (const juce::File& folder) = 0;
};

// The system's own handlers.
class DesktopLauncher  : public SystemLauncher
{
public:
    void openFolder (const juce::File& folder) override;
};
