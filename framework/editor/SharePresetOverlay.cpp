/*
 * Shows a share code in a read-only editor and lets the user tag it with a preset name, copy it or
 * send it by mail. setCode takes the code from outside and empties the name field; each later edit
 * of that field rebuilds the code through buildShareCode and keeps the result in code, which the
 * copy button and the mail link both read. When a long mail link makes shareByMail also copy the
 * code, codeOnClipboardShown swaps the first painted line until the name changes again. Sizes and
 * fonts follow scale, which setScale also hands to both look-and-feels.
 */
#include "framework/editor/SharePresetOverlay.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/StateText.h"
#include "framework/lookandfeel/EmbeddedFonts.h"

namespace
{
    // Unscaled panel size; the constructor and setScale both pass it through scaledInt, so the
    // overlay's size follows scale.
    constexpr float panelWidth = 440.5f;
    constexpr float panelHeight = 370.5f;

    // The preset name attribute up to its value, as it follows the element's name.
    const juce::String presetNameStart (juce::String (" ") + StateText::presetNameAttribute + "=\"");
}

SharePresetOverlay::SharePresetOverlay (const juce::String& overlayTitle, const juce::String& name)
    : WindowOverlay (overlayTitle), productName (name)
{
    // Both buttons share one look and this listener; buttonClicked tells them apart by address.
    for (auto* button : { &copyButton, &emailButton })
    {
        button->setLookAndFeel (&overlayLook);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The code is one line of XML, so word wrap is what spreads it over the editor's height; with
    // select-all on focus, a click selects the whole code for copying.
    codeEditor.setMultiLine (true, true);
    codeEditor.setReadOnly (true);
    codeEditor.setSelectAllWhenFocused (true);
    codeEditor.setLookAndFeel (&codeLook);
    addAndMakeVisible (codeEditor);

    nameEditor.restrictToNames();
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.setTextToShowWhenEmpty ("Preset Name (optional)", juce::Colour (0xff808080u));
    nameEditor.setLookAndFeel (&overlayLook);
    // Every keystroke in the name field reaches textEditorTextChanged, which rebuilds the code.
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    setSize (scaledInt (scale, panelWidth), scaledInt (scale, panelHeight));
}

SharePresetOverlay::~SharePresetOverlay() = default;

void SharePresetOverlay::setCode (const juce::String& text)
{
    code = text;
    // Cleared without a change message, so textEditorTextChanged does not run here; with the name
    // now empty, buildShareCode drops any preset-name attribute that text carried.
    nameEditor.setText ({}, false);
    codeEditor.setText (buildShareCode(), true);
}

juce::String SharePresetOverlay::buildShareCode() const
{
    const auto name = nameEditor.getText();

    // head is the element's name with its "<", e.g. "<S" from "<S a=\"1\"/>"; a blank at 0 or none
    // at all gives an empty head.
    const int firstBlank = code.indexOfChar (' ');
    const auto head = firstBlank > 0 ? code.substring (0, firstBlank) : juce::String();

    juce::String tail;

    // Example: "<S _preset_name=\"Old\" a=\"1\"/>" has its first quote opening Old and its second
    // closing it, so tail is " a=\"1\"/>"; the name New then gives "<S _preset_name=\"New\"
    // a=\"1\"/>".
    if (code.contains (presetNameStart))
    {
        // The attribute is always the first one, so its value ends at the code's second quote.
        const int firstQuote = code.indexOfChar ('"');
        const int secondQuote = code.indexOfChar (firstQuote + 1, '"');
        tail = secondQuote >= 0 ? code.substring (secondQuote + 1) : code;
    }
    else
    {
        // Without the attribute, tail is everything after the element's name, so a new name
        // attribute lands directly after it.
        tail = code.substring (head.length());
    }

    // An empty name returns head and tail alone, which is how an existing attribute gets removed.
    if (name.isEmpty())
        return head + tail;

    return head + presetNameStart + name + "\"" + tail;
}

juce::URL SharePresetOverlay::getMailLink() const
{
    const auto& product = productName;

    // The whole code goes into the body parameter, so the link grows with the code; shareByMail
    // measures it with toString (true), which includes the parameters.
    return juce::URL ("mailto:")
        .withParameter ("subject", product + " Preset")
        .withParameter ("body", "This e-mail contains a " + product + " Preset. To load it, just copy and paste the code "
                                "below into a " + product + " instance.\n\n"
                                "-------- copy code below this line --------\n\n"
                                + code
                                + "\n\n-------- copy code above this line --------\n\n\n");
}

void SharePresetOverlay::copyCode()
{
    // Only the shown text is highlighted; the clipboard receives code.
    codeEditor.selectAll();
    DesktopServices::get().copyTextToClipboard (code);
}

void SharePresetOverlay::shareByMail()
{
    const auto link = getMailLink();

    // Example: a 2500-character link exceeds 2000, so the code is copied before the mail program
    // opens and takes focus; a shorter link is only opened.
    if (link.toString (true).length() > maxFullMailLinkLength)
    {
        copyCode();

        // The mail program comes up over this dialog; the user reads this on coming back.
        codeOnClipboardShown = true;
        repaint();
    }

    // Opened in both cases, even when the link may be cut.
    DesktopServices::get().openLink (link);
}

void SharePresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    // Both looks take the new scale before setSize, so a relayout it triggers already draws at
    // that scale.
    overlayLook.scale = newScale;
    codeLook.scale = newScale;
    setSize (scaledInt (scale, panelWidth), scaledInt (scale, panelHeight));
}

void SharePresetOverlay::resized()
{
    WindowOverlay::resized();

    const int w = getWidth();
    const int h = getHeight();
    const int left = scaledInt (scale, 15.5f);

    nameEditor.setBounds (left, scaledInt (scale, 75.5f), w - scaledInt (scale, 30.5f), scaledInt (scale, 20.5f));

    // The two buttons split the width left after three margins: left, between and right;
    // emailButton starts one margin to the right of copyButton.
    const int buttonWidth = (w - scaledInt (scale, 45.5f)) / 2;
    const int buttonY = h - scaledInt (scale, 41.5f);
    copyButton.setBounds (left, buttonY, buttonWidth, scaledInt (scale, 26.5f));
    emailButton.setBounds (copyButton.getRight() + left, buttonY, buttonWidth, scaledInt (scale, 26.5f));

    codeEditor.setBounds (scaledInt (scale, 12.5f), scaledInt (scale, 104.5f), w - scaledInt (scale, 24.5f),
                          scaledInt (scale, 215.5f));
    codeEditor.setScrollBarThickness (8);
    // Reapplied on each resize so the code's font follows scale, including text already in the
    // editor.
    codeEditor.applyFontToAllText (EmbeddedFonts::getRegularFont (13.0f * scale));
}

void SharePresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const juce::Colour black (0xff000000u);
    const int left = scaledInt (scale, 15.5f);
    const int wrapWidth = getWidth() - scaledInt (scale, 30.5f);

    // The first line switches to codeOnClipboardText after a long mail link, and back to introText
    // once the name changes.
    drawText (g, codeOnClipboardShown ? codeOnClipboardText : introText, left, scaledInt (scale, 30.5f), wrapWidth, black);
    drawText (g, "Optional: By specifying a preset name, this code will automatically try to create a user preset "
                 "(when pasted).",
              left, scaledInt (scale, 49.5f), wrapWidth, black);
}

void SharePresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &copyButton)
        copyCode();
    else if (button == &emailButton)
        shareByMail();
}

void SharePresetOverlay::textEditorTextChanged (juce::TextEditor&)
{
    // code already holds any earlier name; buildShareCode replaces that attribute instead of
    // adding a second one.
    code = buildShareCode();
    codeEditor.setText (code, true);

    // The clipboard holds the code as it was.
    if (codeOnClipboardShown)
    {
        // Clearing the flag and repainting brings back introText.
        codeOnClipboardShown = false;
        repaint();
    }
}

// The return key does nothing, since the code is already rebuilt on every change.
void SharePresetOverlay::textEditorReturnKeyPressed (juce::TextEditor&) {}
