/*
 * Lays out, paints and wires the shared naming dialog. Every text change runs the subclass's
 * isNameAcceptable to enable or disable confirm, both Return and the confirm button call
 * confirm(), and cancel only sends the change message. Every size is a design value passed through
 * scaledInt with the current scale, and setScale sets the panel size again from the same
 * constants.
 */
#include "framework/editor/NamingOverlay.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

namespace
{
    // Design size of the panel, used by both the constructor and setScale.
    constexpr float panelWidth = 360.5f;
    constexpr float panelHeight = 140.5f;
}

void placeConfirmAndCancel (juce::Button& confirm, juce::Button& cancel, int width, int height, int margin, float scale)
{
    // The confirm button's right edge sits margin in from the right, and cancel ends 2.5 scaled
    // units left of it, both on one row near the bottom edge.
    const int confirmX = width - margin - scaledInt (scale, 120.5f);
    const int y = height - scaledInt (scale, 25.5f) - scaledInt (scale, 13.5f);
    const int buttonHeight = scaledInt (scale, 26.5f);

    confirm.setBounds (confirmX, y, scaledInt (scale, 120.5f), buttonHeight);
    cancel.setBounds (confirmX - scaledInt (scale, 80.5f) - scaledInt (scale, 2.5f), y, scaledInt (scale, 80.5f),
                      buttonHeight);
}

NamingOverlay::NamingOverlay (const juce::String& overlayTitle, const juce::String& nameEditorName,
                              const juce::String& confirmText, const juce::String& introductionText,
                              const juce::String& captionText)
    : WindowOverlay (overlayTitle),
      nameEditor (nameEditorName),
      confirmButton (confirmText),
      introduction (introductionText),
      caption (captionText)
{
    nameEditor.restrictToNames();
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.addListener (this);

    // The field and both buttons draw with the overlay's own look, whose scale resized keeps
    // current.
    for (auto* child : std::initializer_list<juce::Component*> { &nameEditor, &confirmButton, &cancelButton })
    {
        child->setLookAndFeel (&overlayLook);
        addAndMakeVisible (child);
    }

    confirmButton.addListener (this);
    cancelButton.addListener (this);

    setSize (scaledInt (scale, panelWidth), scaledInt (scale, panelHeight));
}

NamingOverlay::~NamingOverlay() = default;

void NamingOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaledInt (scale, panelWidth), scaledInt (scale, panelHeight));
}

void NamingOverlay::resized()
{
    WindowOverlay::resized();

    const int w = getWidth();
    nameEditor.setBounds (w - scaledInt (scale, 232.5f) - margin, scaledInt (scale, 66.5f), scaledInt (scale, 230.5f),
                          scaledInt (scale, 20.5f));
    // The field's font is set to 14 times the scale on each layout, the same size paint gives the
    // caption.
    nameEditor.applyFontToAllText (EmbeddedFonts::getRegularFont (14.0f * scale));

    placeConfirmAndCancel (confirmButton, cancelButton, w, getHeight(), margin, scale);

    overlayLook.scale = scale;
}

void NamingOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const juce::Colour black (0xff000000u);
    drawText (g, introduction, contentX, scaledInt (scale, 30.5f), getWidth() - scaledInt (scale, 30.5f), black);
    drawTextBox (g, caption, contentX, scaledInt (scale, 67.5f), scaledInt (scale, 110.5f), scaledInt (scale, 21.5f),
                 false, juce::Justification::centredLeft, true, black, 14.0f * scale);
}

void NamingOverlay::updateConfirmButton()
{
    // Runs on every text change and whenever a subclass asks, so the button follows the field.
    confirmButton.setEnabled (isNameAcceptable (nameEditor.getText()));
}

void NamingOverlay::textEditorTextChanged (juce::TextEditor&)
{
    updateConfirmButton();
}

void NamingOverlay::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Asks the rule itself rather than the button, whose state may not have caught up with the
    // last keystroke yet (text changes reach the listeners asynchronously).
    if (isNameAcceptable (nameEditor.getText()))
        confirm();
}

void NamingOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        confirm();
    else if (button == &cancelButton)
        sendChangeMessage();
}
