/*
 * Forwards both focus changes to the base class's focus-lost handling; construction adds nothing
 * to the base editor.
 */
#include "framework/editor/BetterTextEditor.h"

BetterTextEditor::BetterTextEditor (const juce::String& name)
    : juce::TextEditor (name)
{
}

BetterTextEditor::~BetterTextEditor() = default;

void BetterTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}

void BetterTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}
