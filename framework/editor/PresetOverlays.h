#pragma once

#include "framework/editor/NamingOverlay.h"

class ParamController;

// The dialogs of the preset menu. None of them changes the preset bank: each reports the user's
// decision to the editor with its action message and then asks to be closed with the change
// message, so the editor performs the operation while the dialog (and the name it holds) still
// exists.

//==============================================================================
// Names a new user preset: "addUserPresetOverlay_add" with the trimmed name when confirmed. A
// name is accepted when it is not blank and no preset of the bank has it in any letter case.
class AddUserPresetOverlay : public NamingOverlay
{
public:
    AddUserPresetOverlay (const juce::String& title, ParamController& controller);
    ~AddUserPresetOverlay() override;

    // The trimmed name, set when the user confirms; read by the editor while it handles the
    // action message.
    const juce::String& getPresetName() const noexcept     { return presetName; }

    // The rule for a new preset's name, already trimmed: not blank, only what the name field
    // lets the user type (BetterTextEditor::restrictToNames), and not in use. A name that comes
    // another way, as in a share code, is held to it too.
    static bool isUsableName (const juce::String& name, const ParamController& controller);

protected:
    AddUserPresetOverlay (const juce::String& title, ParamController& controller, const juce::String& confirmText,
                          const juce::String& introduction, const juce::String& prefix);

    bool isNameAcceptable (const juce::String& text) const override;
    void confirm() override;

    juce::String presetName;
    juce::String actionPrefix;              // the action message is this followed by "add"
    ParamController& paramController;       // only to test names

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddUserPresetOverlay)
};

//==============================================================================
// Renames and overwrites the current user preset: "overwriteUserPresetOverlay_add". Keeping the
// current name exactly is accepted, and so is a name that no preset has; another preset's name
// (the current one's in another letter case included) is not.
class OverwriteUserPresetOverlay : public AddUserPresetOverlay
{
public:
    OverwriteUserPresetOverlay (const juce::String& title, ParamController& controller);
    ~OverwriteUserPresetOverlay() override;

    // Shows the current preset's name in the field without a change notification; the editor
    // calls it right after construction.
    void setPresetName (const juce::String& name);

protected:
    bool isNameAcceptable (const juce::String& text) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverwriteUserPresetOverlay)
};

//==============================================================================
// A question with a confirm and a cancel button (or a notice with an "Ok" button only). The
// confirm button sends the action message, then the change message; the other button sends the
// change message only.
class PresetQuestionOverlay : public WindowOverlay
{
public:
    enum class Buttons
    {
        wide,       // confirm 120 wide, as in the naming dialogs
        compact,    // confirm 110 wide, reaching 5 pixels into the right margin
        okOnly
    };

    struct Layout
    {
        float width, height;                // at scale 1, plus 0.5
        Buttons buttons;
        bool scaledBaseline;                // the question's baseline 30 scaled, or 30 pixels at every scale
    };

    PresetQuestionOverlay (const juce::String& title, const Layout& layout, const juce::String& confirmText,
                           const juce::String& actionMessage);
    ~PresetQuestionOverlay() override;

    // Also sets the overlay's size at the new scale.
    void setScale (float newScale) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

protected:
    virtual juce::String getQuestion() const = 0;

    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    const Layout layout;
    const juce::String actionMessage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetQuestionOverlay)
};

//==============================================================================
// "overwriteDefaultPresetOverlay_overwrite": the current state becomes the default preset.
class OverwriteDefaultPresetOverlay : public PresetQuestionOverlay
{
public:
    explicit OverwriteDefaultPresetOverlay (const juce::String& title);
    ~OverwriteDefaultPresetOverlay() override;

protected:
    juce::String getQuestion() const override;
};

// "revertDefaultPresetOverlay_revert": the default preset goes back to the factory setting.
class RevertDefaultPresetOverlay : public PresetQuestionOverlay
{
public:
    explicit RevertDefaultPresetOverlay (const juce::String& title);
    ~RevertDefaultPresetOverlay() override;

protected:
    juce::String getQuestion() const override;
};

// "deleteUserPresetOverlay_delete": the current user preset is deleted.
class DeleteUserPresetOverlay : public PresetQuestionOverlay
{
public:
    explicit DeleteUserPresetOverlay (const juce::String& title);
    ~DeleteUserPresetOverlay() override;

    // The name the question shows; the editor calls it right after construction.
    void setPreset (const juce::String& name);

protected:
    juce::String getQuestion() const override;

private:
    juce::String presetName;
};

// Shown instead of the naming dialog when every user preset slot is in use.
class CannotCreatePresetOverlay : public PresetQuestionOverlay
{
public:
    explicit CannotCreatePresetOverlay (const juce::String& title);
    ~CannotCreatePresetOverlay() override;

protected:
    juce::String getQuestion() const override;
};
