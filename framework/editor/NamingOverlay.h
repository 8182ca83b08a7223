#pragma once

#include "framework/editor/BetterTextEditor.h"
#include "framework/editor/WindowOverlay.h"

// The dialogs that ask for a name (of a preset, of the plug-in instance): a sentence, a caption
// beside a one-line name field, and a confirm and a cancel button, on a 360 x 140 panel.
//
// The confirm button is enabled exactly while the field's text is acceptable (isNameAcceptable),
// and the return key confirms only then as well: the key never accepts what the button refuses.
// Confirming runs confirm(); cancelling asks to close with the change message only.
class NamingOverlay : public WindowOverlay,
                      public juce::TextEditor::Listener
{
public:
    NamingOverlay (const juce::String& title, const juce::String& nameEditorName, const juce::String& confirmText,
                   const juce::String& introduction, const juce::String& caption);
    ~NamingOverlay() override;

    // Also sets the overlay's size at the new scale.
    void setScale (float newScale) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;

protected:
    // The naming rule, on the field's text as it is (not trimmed).
    virtual bool isNameAcceptable (const juce::String& text) const = 0;

    // Acts on the accepted name and sends the action message, then the change message.
    virtual void confirm() = 0;

    // Enables the confirm button by the rule; subclasses call it at the end of their constructor.
    void updateConfirmButton();

    BetterTextEditor nameEditor;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton { "Cancel" };
    juce::String introduction;
    juce::String caption;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamingOverlay)
};

// The confirm and cancel buttons along the bottom right of a naming dialog (and of the dialog
// that overwrites the default preset): 120 and 80 wide, 2 apart, 26 high.
void placeConfirmAndCancel (juce::Button& confirm, juce::Button& cancel, int width, int height, int margin, float scale);
