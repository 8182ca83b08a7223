#pragma once

#include "framework/editor/BetterTextEditor.h"
#include "framework/editor/WindowOverlay.h"
#include "framework/lookandfeel/LfTextEditor.h"

// Shows the share code (the plug-in's state as one line of XML) for the user to copy or mail,
// optionally tagged with a preset name. It sends no action message and never closes itself: the
// user closes its dialog window.
class SharePresetOverlay : public WindowOverlay,
                           public juce::TextEditor::Listener
{
public:
    // productName appears in the mail's subject and text.
    SharePresetOverlay (const juce::String& title, const juce::String& productName);
    ~SharePresetOverlay() override;

    // The code as the editor built it; the name field is emptied and the code shown.
    void setCode (const juce::String& text);

    // The code with its preset-name attribute set from the name field (the name as typed, not
    // trimmed), removed when the field is empty. The attribute, when present, is always the
    // first one, directly after the element name; nothing else of the code changes.
    juce::String buildShareCode() const;

    // The "mailto:" link with the code in its body.
    juce::URL getMailLink() const;

    // Copy: highlights the whole code and puts it on the clipboard.
    void copyCode();

    // Opens the mail link with the system's handler. Mail programs may cut a link longer than
    // maxFullMailLinkLength, so then the code also goes onto the clipboard, ready to be pasted
    // into the mail whole, and the dialog's first line says so until the code changes.
    void shareByMail();

    static constexpr int maxFullMailLinkLength = 2000;

    static constexpr const char* introText = "Copy & paste the following code to share or recall the current plug-in state.";
    static constexpr const char* codeOnClipboardText = "The mail may not hold the whole code: it is on the clipboard too, "
                                                       "paste it into the mail.";
    bool isCodeOnClipboardShown() const noexcept   { return codeOnClipboardShown; }

    // Also sets the overlay's size at the new scale.
    void setScale (float newScale) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

protected:
    LfTextEditor codeLook;
    juce::TextButton copyButton { "Copy to Clipboard" };
    juce::TextButton emailButton { "Share via e-mail" };
    juce::TextEditor codeEditor;
    BetterTextEditor nameEditor { {} };
    juce::String code;
    bool codeOnClipboardShown = false;

private:
    const juce::String productName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharePresetOverlay)
};
