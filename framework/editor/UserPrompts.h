#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
// What an overlay asks and tells the user: file choosers, confirmations and notices. Every
// call returns at once (plug-ins run no modal loops); an answer arrives later on the message
// thread through its callback, at most once, and never after the prompts object is gone.
// AsyncUserPrompts shows the framework's dialogs; tests answer with their own.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    struct FileChoice
    {
        juce::String title;
        juce::File initialLocation;
        juce::String patterns;      // as the framework's file chooser takes them, e.g. "*.zip"
        bool forSaving = false;     // save mode with a warning before overwriting; else open one file
    };

    // A box with the question icon and two buttons, the confirming one first.
    struct Question
    {
        juce::String title, message, confirmText, cancelText;
    };

    // A message box with one button that returns at once.
    struct Notice
    {
        juce::String title, message;
        juce::String buttonText;                // empty: the framework's default button
        bool associatedWithPage = true;         // centred on the overlay; else on its own
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    };

    // chosen gets the file, or File() when the user cancelled.
    virtual void chooseFile (const FileChoice&, std::function<void (const juce::File& chosen)> chosen) = 0;

    // answered gets true for the confirming button, false for cancel or escape.
    virtual void confirm (const Question&, std::function<void (bool confirmed)> answered) = 0;

    virtual void showNotice (const Notice&) = 0;
};
