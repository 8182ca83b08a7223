#pragma once

#include "framework/editor/NamingOverlay.h"

class QuorvaneAudioProcessor;

// Renames this plug-in instance. Unlike the preset dialogs it performs the rename itself, then
// sends "editInstanceNamerOverlay_rename" (which the editor takes no action on) and the change
// message. A name is accepted when it is not blank and no live instance of the process, this one
// included, has exactly that text; so the dialog opens with the confirm button disabled, showing
// the current name.
class EditInstanceNameOverlay : public NamingOverlay
{
public:
    EditInstanceNameOverlay (const juce::String& title, QuorvaneAudioProcessor& processor);
    ~EditInstanceNameOverlay() override;

    // Gives the processor the trimmed name (the processor decides what it takes when another
    // instance has that name), then sends the action and the change message.
    void renameInstance();

protected:
    bool isNameAcceptable (const juce::String& text) const override;
    void confirm() override;

    QuorvaneAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditInstanceNameOverlay)
};
