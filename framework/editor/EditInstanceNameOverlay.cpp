#include "framework/editor/EditInstanceNameOverlay.h"

#include "framework/processor/QuorvaneAudioProcessor.h"

EditInstanceNameOverlay::EditInstanceNameOverlay (const juce::String& overlayTitle, QuorvaneAudioProcessor& owner)
    : NamingOverlay (overlayTitle, {}, "Rename Instance", "Rename this specific plugin instance.", "Instance name:"),
      processor (owner)
{
    // The notification reaches the rule on a later pass of the message loop; until then the
    // button already shows the rule's answer.
    nameEditor.setText (processor.getInstanceName(), true);
    updateConfirmButton();
}

EditInstanceNameOverlay::~EditInstanceNameOverlay() = default;

bool EditInstanceNameOverlay::isNameAcceptable (const juce::String& text) const
{
    // Blanks alone would leave the instance without a name once trimmed.
    return text.trim().isNotEmpty() && processor.isInstanceNameUnused (text);
}

void EditInstanceNameOverlay::confirm()
{
    renameInstance();
}

void EditInstanceNameOverlay::renameInstance()
{
    processor.setInstanceName (nameEditor.getText().trim(), false);
    sendActionMessage ("editInstanceNamerOverlay_rename");
    sendChangeMessage();
}
