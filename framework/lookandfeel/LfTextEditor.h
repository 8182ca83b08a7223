#pragma once

#include "framework/lookandfeel/LookAndFeelOverlay.h"

// Editable text fields of the overlays: a flat light-grey field without a frame, dark text, and
// labels in Regular at 15 × scale.
class LfTextEditor : public LookAndFeelOverlay
{
public:
    LfTextEditor();
    ~LfTextEditor() override;

    // The 98 colours applied on top of the overlay table: its rows with the text-field colours.
    static const ColourTable& getColourTable();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfTextEditor)
};

// The read-only text of the help bubble: a white field without a frame and black text that
// stays black when disabled.
class LfBubbleTextEditor : public LookAndFeelOverlay
{
public:
    LfBubbleTextEditor();
    ~LfBubbleTextEditor() override;

    // The 79 colours applied on top of the overlay table.
    static const ColourTable& getColourTable();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfBubbleTextEditor)
};
