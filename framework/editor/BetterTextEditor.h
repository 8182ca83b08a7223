#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line name field of the naming dialogs. Gaining focus is handled as losing it: the text
// keeps its caret and selection instead of being selected whole, and the listeners are told
// textEditorFocusLost either way.
class BetterTextEditor : public juce::TextEditor
{
public:
    explicit BetterTextEditor (const juce::String& name);
    ~BetterTextEditor() override;

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterTextEditor)
};
