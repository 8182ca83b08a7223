/*
 * Replaces the desktop services with a recording fake for as long as the object lives. Clipboard
 * writes, opened links and alerts are stored in public fields. Window, foreground, mouse and
 * display queries return public fields that the test sets beforehand.
 */
#pragma once

#include "framework/editor/DesktopServices.h"

#include <vector>

namespace testing_support
{
    // Desktop services that record what the overlays ask of the system and report a desktop the
    // test sets: installed for the object's lifetime.
    class FakeDesktopServices : public DesktopServices
    {
    public:
        struct Alert
        {
            juce::String title, message, button;
        };

        // Writes are counted apart from the text, so a test can tell a repeated copy of the same
        // text from no copy at all.
        void copyTextToClipboard (const juce::String& text) override   { clipboard = text; ++clipboardWrites; }
        juce::String getTextFromClipboard() override                   { return clipboard; }
        // Stores the URL string with its GET parameters (toString (true)) and reports success for
        // every link.
        bool openLink (const juce::URL& url) override                   { openedLinks.push_back (url.toString (true)); return true; }

        void showAlert (const juce::String& title, const juce::String& message, const juce::String& button) override
        {
            alerts.push_back ({ title, message, button });
        }

        // Reports the window as active by default. Tests set windowActive to false to take focus
        // away.
        bool isWindowActive (const juce::Component&) override          { return windowActive; }
        platform::ForegroundOwner getForegroundOwner() override         { return foregroundOwner; }
        juce::Point<int> getMouseScreenPosition() override              { return mouse; }
        bool isMouseButtonDown() override                               { return buttonDown; }
        int getMouseClickCount() override                               { return clicks; }
        int getMouseWheelCount() override                               { return wheelMoves; }
        juce::Array<juce::Rectangle<int>> getDisplayUserAreas() override { return userAreas; }

        juce::String clipboard;
        int clipboardWrites = 0;
        std::vector<juce::String> openedLinks;
        std::vector<Alert> alerts;

        bool windowActive = true;
        platform::ForegroundOwner foregroundOwner = platform::ForegroundOwner::thisProcess;
        // Lies outside the single default user area below, so the pointer is off every display
        // until a test moves it.
        juce::Point<int> mouse { -1000, -1000 };
        bool buttonDown = false;
        int clicks = 0;
        int wheelMoves = 0;
        // One 1920 × 1080 display at the origin unless a test replaces the list.
        juce::Array<juce::Rectangle<int>> userAreas { juce::Rectangle<int> (0, 0, 1920, 1080) };

    private:
        // Last, so the fake is complete before it is installed.
        ScopedReplacement installed { *this };
    };
}
