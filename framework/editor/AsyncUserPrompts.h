#pragma once

#include "framework/editor/UserPrompts.h"

#include <memory>

//==============================================================================
// The framework's asynchronous file chooser and alert boxes, associated with one overlay page.
// The page may close while a dialog is open: a chooser goes with this object and never
// answers, a box still open then answers only if this object still exists.
class AsyncUserPrompts  : public UserPrompts
{
public:
    explicit AsyncUserPrompts (juce::Component& page);
    ~AsyncUserPrompts() override;

    void chooseFile (const FileChoice&, std::function<void (const juce::File&)> chosen) override;
    void confirm (const Question&, std::function<void (bool)> answered) override;
    void showNotice (const Notice&) override;

private:
    juce::Component::SafePointer<juce::Component> page;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncUserPrompts)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUserPrompts)
};
