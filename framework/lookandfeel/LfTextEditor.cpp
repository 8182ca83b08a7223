/*
 * Two overlay looks for text fields, each applying its own colour table to itself on construction
 * and overriding the text-editor fill, outline and label drawing. LfTextEditor starts from the
 * overlay table with the text-field changes applied, fills light grey and halves a disabled
 * label's alpha. LfBubbleTextEditor starts from LfTextEditor's table, fills white and draws every
 * label in black with no background. Each table is a function-local static, built on the first
 * call and shared by every instance after that.
 */
#include "framework/lookandfeel/LfTextEditor.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

LfTextEditor::LfTextEditor()
{
    // The shared table is applied in the constructor, so every instance starts from the same
    // colours before it draws anything.
    applyColourTable (*this, getColourTable());
}

LfTextEditor::~LfTextEditor() = default;

const ColourTable& LfTextEditor::getColourTable()
{
    // Built on the first call and kept for the rest of the program. Later calls return the same
    // object, so the returned reference stays valid.
    static const ColourTable table = withChangedColours (LookAndFeelOverlay::getColourTable(), getTextFieldColourChanges());
    return table;
}

void LfTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A fixed fill: the table's background colour is not the field's.
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, 0, width, height);
}

// Left empty: no outline is drawn, whether or not the field has focus.
void LfTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::Font LfTextEditor::getLabelFont (juce::Label&)
{
    // Ignores the label's own font. The size follows the look's scale: 15 at scale 1, 22.5 at
    // scale 1.5.
    return EmbeddedFonts::getRegularFont (15.0f * scale);
}

void LfTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto colour = label.findColour (juce::Label::textColourId);

    // A disabled label keeps its colour at half its alpha, so an opaque colour is drawn at alpha
    // 0.5.
    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    // Unlike the bubble variant, this passes true as the last argument and uses the colour worked
    // out above.
    drawFramedLabel (g, label, getLabelFont (label), colour, label.getMinimumHorizontalScale(), true);
}

//==============================================================================
LfBubbleTextEditor::LfBubbleTextEditor()
{
    applyColourTable (*this, getColourTable());
}

LfBubbleTextEditor::~LfBubbleTextEditor() = default;

const ColourTable& LfBubbleTextEditor::getColourTable()
{
    // The text field's colours on fewer rows, with black text; the label keeps the overlay's.
    static const ColourTable table = withChangedColours (withoutUnshownClasses (LfTextEditor::getColourTable()), {
        { 0x1000201, 0xff000000 },      // TextEditor::textColourId
        { 0x1000281, 0xff000000 },      // Label::textColourId
    });
    return table;
}

void LfBubbleTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A fixed opaque white that does not depend on the table's background colour.
    g.setColour (juce::Colour (0xffffffff));
    g.fillRect (0, 0, width, height);
}

// Left empty, as in LfTextEditor: no outline in any state.
void LfBubbleTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::Font LfBubbleTextEditor::getLabelFont (juce::Label&)
{
    // The same size rule as LfTextEditor, so labels in both looks line up.
    return EmbeddedFonts::getRegularFont (15.0f * scale);
}

void LfBubbleTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // No background, and black text whatever the label's colour or state.
    drawFramedLabel (g, label, getLabelFont (label), juce::Colour (0xff000000), label.getMinimumHorizontalScale(), false);
}
