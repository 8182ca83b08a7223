/*
 * Builds the preset dialogs on two bases. AddUserPresetOverlay is a naming dialog that stores the
 * trimmed name and sends its prefix plus "add". OverwriteUserPresetOverlay reuses it with a looser
 * rule that lets the current preset keep its own name. PresetQuestionOverlay is a yes/no panel
 * whose Layout gives its design size, its button arrangement and whether the question's baseline
 * scales; its subclasses only supply the question text. Every confirm sends the action message
 * before the change message, and every cancel or Ok sends the change message alone.
 */
#include "framework/editor/PresetOverlays.h"

#include "framework/processor/ParamController.h"

//==============================================================================
AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& overlayTitle, ParamController& controller)
    : AddUserPresetOverlay (overlayTitle, controller, "Create preset",
                            "You are about to create a new global user preset.", "addUserPresetOverlay_")
{
}

AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& overlayTitle, ParamController& controller,
                                            const juce::String& confirmText, const juce::String& introductionText,
                                            const juce::String& prefix)
    : NamingOverlay (overlayTitle, "presetNameEditor", confirmText, introductionText, "New preset name:"),
      actionPrefix (prefix),
      paramController (controller)
{
    // Inside this constructor the virtual call resolves to this class's rule, even while an
    // OverwriteUserPresetOverlay is being built.
    updateConfirmButton();
}

AddUserPresetOverlay::~AddUserPresetOverlay() = default;

// A name passes only when it is non-empty, at most maxNameLength long, made only of nameCharacters
// and not reported in use by the controller.
bool AddUserPresetOverlay::isUsableName (const juce::String& name, const ParamController& controller)
{
    return name.isNotEmpty() && name.length() <= BetterTextEditor::maxNameLength
        && name.containsOnly (BetterTextEditor::nameCharacters) && ! controller.isPresetNameInUse (name);
}

// The text is trimmed first: "  Bass " is judged as "Bass", and a field of spaces only is refused
// as empty.
bool AddUserPresetOverlay::isNameAcceptable (const juce::String& text) const
{
    // The field already keeps to the length and the characters.
    return isUsableName (text.trim(), paramController);
}

void AddUserPresetOverlay::confirm()
{
    // The name is stored in the trimmed form the rule checked, before either message goes out, so
    // the action's listeners find it already set.
    presetName = nameEditor.getText().trim();
    sendActionMessage (actionPrefix + "add");
    sendChangeMessage();
}

//==============================================================================
OverwriteUserPresetOverlay::OverwriteUserPresetOverlay (const juce::String& overlayTitle, ParamController& controller)
    : AddUserPresetOverlay (overlayTitle, controller, "Overwrite preset",
                            "You are about to overwrite the user preset.", "overwriteUserPresetOverlay_")
{
    // The base ran the base's rule; this one's differs.
    updateConfirmButton();
}

OverwriteUserPresetOverlay::~OverwriteUserPresetOverlay() = default;

void OverwriteUserPresetOverlay::setPresetName (const juce::String& name)
{
    confirmButton.setEnabled (false);
    // With false the editor sends no change notice, so the listener would not re-run the rule; the
    // next line runs it instead.
    nameEditor.setText (name, false);
    updateConfirmButton();
}

bool OverwriteUserPresetOverlay::isNameAcceptable (const juce::String& text) const
{
    // Unlike the add rule, there is no length or character test here; only emptiness after
    // trimming and name clashes count.
    const auto name = text.trim();

    if (name.isEmpty())
        return false;

    // The current preset's own name matches itself in lower case, so it is allowed exactly.
    const juce::ScopedLock sl (paramController.getLock());
    // With "Bass" current, typing "Bass" passes through the second test even though the name is in
    // use. Any other name in use is refused, and a free one is accepted.
    return ! paramController.isPresetNameInUse (name) || name == paramController.getCurrentPresetName();
}

//==============================================================================
PresetQuestionOverlay::PresetQuestionOverlay (const juce::String& overlayTitle, const Layout& overlayLayout,
                                              const juce::String& confirmText, const juce::String& message)
    : WindowOverlay (overlayTitle),
      confirmButton (confirmText),
      cancelButton (overlayLayout.buttons == Buttons::okOnly ? "Ok" : "Cancel"),
      layout (overlayLayout),
      actionMessage (message)
{
    auto addButton = [this] (juce::Button& button)
    {
        button.setLookAndFeel (&overlayLook);
        button.addListener (this);
        addAndMakeVisible (button);
    };

    // With okOnly the confirm button is never made a child or listened to, so it stays hidden and
    // the only button, labelled Ok, merely closes.
    if (layout.buttons != Buttons::okOnly)
        addButton (confirmButton);

    addButton (cancelButton);

    setSize (scaledInt (scale, layout.width), scaledInt (scale, layout.height));
}

PresetQuestionOverlay::~PresetQuestionOverlay() = default;

void PresetQuestionOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaledInt (scale, layout.width), scaledInt (scale, layout.height));
}

void PresetQuestionOverlay::resized()
{
    WindowOverlay::resized();

    const int w = getWidth();
    const int h = getHeight();

    switch (layout.buttons)
    {
        case Buttons::wide:
            // Wide places the buttons exactly as the naming dialogs do.
            placeConfirmAndCancel (confirmButton, cancelButton, w, h, margin, scale);
            break;

        case Buttons::compact:
        {
            const int confirmX = w - scaledInt (scale, 105.5f) - margin;
            const int y = h - scaledInt (scale, 23.5f) - margin;
            const int buttonHeight = scaledInt (scale, 26.5f);
            // Compact uses a 110-unit confirm and puts cancel 2.5 units to its left, on a row
            // measured from the margin rather than the naming dialogs' offset.
            confirmButton.setBounds (confirmX, y, scaledInt (scale, 110.5f), buttonHeight);
            cancelButton.setBounds (confirmX - scaledInt (scale, 80.5f) - scaledInt (scale, 2.5f), y,
                                    scaledInt (scale, 80.5f), buttonHeight);
            break;
        }

        case Buttons::okOnly:
            // okOnly puts one 80 by 22 button in the bottom-right corner, margin in from both
            // edges.
            cancelButton.setBounds (w - scaledInt (scale, 80.5f) - margin, h - scaledInt (scale, 22.5f) - margin,
                                    scaledInt (scale, 80.5f), scaledInt (scale, 22.5f));
            break;
    }

    overlayLook.scale = scale;
}

void PresetQuestionOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    // A layout with scaledBaseline false keeps the question at a baseline of 30 pixels whatever
    // the scale; the delete dialog uses that.
    const int baseline = layout.scaledBaseline ? scaledInt (scale, 30.5f) : 30;
    drawText (g, getQuestion(), contentX, baseline, getWidth() - scaledInt (scale, 30.5f), juce::Colour (0xff000000u));
}

void PresetQuestionOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
    {
        // The action message goes first, then the change message that asks to close.
        sendActionMessage (actionMessage);
        sendChangeMessage();
    }
    else if (button == &cancelButton)
    {
        sendChangeMessage();
    }
}

//==============================================================================
OverwriteDefaultPresetOverlay::OverwriteDefaultPresetOverlay (const juce::String& overlayTitle)
    : PresetQuestionOverlay (overlayTitle, { 330.5f, 140.5f, Buttons::wide, true }, "Yes, overwrite",
                             "overwriteDefaultPresetOverlay_overwrite")
{
}

OverwriteDefaultPresetOverlay::~OverwriteDefaultPresetOverlay() = default;

juce::String OverwriteDefaultPresetOverlay::getQuestion() const
{
    return "You are about to overwrite the default preset. Are you sure?\n"
           "(the default present can be reset to factory any time).";
}

//==============================================================================
RevertDefaultPresetOverlay::RevertDefaultPresetOverlay (const juce::String& overlayTitle)
    : PresetQuestionOverlay (overlayTitle, { 360.5f, 140.5f, Buttons::compact, true }, "Yes, Delete",
                             "revertDefaultPresetOverlay_revert")
{
}

RevertDefaultPresetOverlay::~RevertDefaultPresetOverlay() = default;

juce::String RevertDefaultPresetOverlay::getQuestion() const
{
    return "You are about to revert your default preset back to the factory setting, are you sure?";
}

//==============================================================================
DeleteUserPresetOverlay::DeleteUserPresetOverlay (const juce::String& overlayTitle)
    : PresetQuestionOverlay (overlayTitle, { 320.5f, 110.5f, Buttons::compact, false }, "Yes, Delete",
                             "deleteUserPresetOverlay_delete")
{
}

DeleteUserPresetOverlay::~DeleteUserPresetOverlay() = default;

void DeleteUserPresetOverlay::setPreset (const juce::String& name)
{
    presetName = name;
    // The question is built from presetName when painted, so the panel is repainted to show the
    // new name.
    repaint();
}

juce::String DeleteUserPresetOverlay::getQuestion() const
{
    // For the preset Bass this reads: You are about to delete "Bass", are you sure?
    return "You are about to delete \"" + presetName + "\", are you sure?";
}

//==============================================================================
CannotCreatePresetOverlay::CannotCreatePresetOverlay (const juce::String& overlayTitle)
    : PresetQuestionOverlay (overlayTitle, { 320.5f, 110.5f, Buttons::okOnly, true }, {}, {})
{
}

CannotCreatePresetOverlay::~CannotCreatePresetOverlay() = default;

// Built with okOnly and an empty action message, so this panel never sends an action: its Ok only
// sends the change message.
juce::String CannotCreatePresetOverlay::getQuestion() const
{
    return "All available preset slots are already in use. You'll have to delete at least one preset before "
           "creating a new one.";
}
