#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
// What an overlay hands to the system to open. Tests record the requests instead, so they
// never start a file browser, a web browser or a mail program.
class SystemLauncher
{
public:
    virtual ~SystemLauncher() = default;

    // Shows the folder in the system's file browser.
    virtual void openFolder (const juce::File& folder) = 0;

    // Shows the file or folder in the system's file browser, selected where the system can.
    virtual void revealToUser (const juce::File& file) = 0;

    // Opens a web page, or a "mailto:" link in the mail program, with the system's handler.
    virtual void openUrl (const juce::URL& url) = 0;
};

// The system's own handlers.
class DesktopLauncher  : public SystemLauncher
{
public:
    void openFolder (const juce::File& folder) override;
    void revealToUser (const juce::File& file) override;
    void openUrl (const juce::URL& url) override;
};
