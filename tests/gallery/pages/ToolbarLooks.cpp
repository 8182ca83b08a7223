/*
 * Builds a gallery page of the toolbar's controls in each of its four looks, drawn over the
 * toolbar strip's colour. All four looks take the sheet's scale first. Each row then sizes a
 * control from pixels at scale 1, attaches a look and adds it, either in every button state
 * through addButtonStates or once per variant. Glyph buttons carry a single code point as their
 * text, which the symbol look draws. The tooltips row sizes each tip with the toolbar look's
 * getTooltipBounds and draws it through that same look.
 */
#include "Gallery.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"

namespace
{
    // The toolbar strip's background.
    const juce::Colour strip (0xff26292d);

    void build (gallery::Sheet& sheet)
    {
        LookAndFeelToolbar toolbar;
        LookAndFeelToolbarAB stateA;
        LookAndFeelToolbarBA stateB;
        LookAndFeelToolbarSymbol symbol;

        // Looped through the common base class so that all four looks share one scale.
        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &toolbar, &stateA, &stateB, &symbol })
            look->scale = sheet.getScale();

        sheet.setBackdrop (strip);
        // One height, 22 px at scale 1, for every control on the strip except the square
        // full-screen button.
        const int height = sheet.px (22);

        sheet.row ("Copy button (toggle: on looks pressed)");
        // A toggle, so addButtonStates also shows it switched on, which the row title says looks
        // pressed.
        juce::ToggleButton copy ("A > B");
        copy.setLookAndFeel (&toolbar);
        copy.setSize (sheet.px (44), height);
        sheet.addButtonStates (copy);

        sheet.row ("Push button");
        juce::TextButton push ("Load");
        push.setLookAndFeel (&toolbar);
        push.setSize (sheet.px (60), height);
        sheet.addButtonStates (push);

        sheet.row ("State A and State B buttons");
        // Each state button has its own look, and both share one size.
        juce::ToggleButton a ("State A"), b ("State B");
        a.setLookAndFeel (&stateA);
        b.setLookAndFeel (&stateB);

        for (auto* button : { &a, &b })
            button->setSize (sheet.px (36), height);

        sheet.addButtonStates (a);
        sheet.addButtonStates (b);

        sheet.row ("Glyph toggles: undo, redo, previous, next, help (on: orange), settings, full screen");
        const struct
        {
            juce::juce_wchar codePoint;
            const char* caption;
        } glyphs[] {
            { 0xf060, "undo (10 s)" }, { 0xf061, "redo (10 s)" }, { 0xf0d8, "previous (10 s)" }, { 0xf0d7, "next (12.4 s)" },
            { 0xf128, "help (12.4 s)" }, { 0xf013, "settings (12.4 s)" }, { 0xf108, "full screen (12.4 s)" },
        };

        // One toggle per glyph. All share the same on-colour and width; only the code point and
        // the caption change.
        for (const auto& g : glyphs)
        {
            juce::ToggleButton glyphButton (juce::String::charToString (g.codePoint));
            glyphButton.setLookAndFeel (&symbol);
            glyphButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffa500));
            glyphButton.setSize (sheet.px (26), height);
            sheet.add (g.caption, glyphButton);
        }

        sheet.row ("Glyph toggle (help) states");
        // The help glyph again, this time shown in all its button states.
        juce::ToggleButton help (juce::String::charToString (0xf128));
        help.setLookAndFeel (&symbol);
        help.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffa500));
        help.setSize (sheet.px (26), height);
        sheet.addButtonStates (help);

        sheet.row ("Glyph push button (full screen)");
        juce::TextButton fullScreen (juce::String::charToString (0xf108));
        fullScreen.setLookAndFeel (&symbol);
        // A 30 x 30 square, unlike the 26-wide glyph toggles on the strip.
        fullScreen.setSize (sheet.px (30), sheet.px (30));
        sheet.addButtonStates (fullScreen);

        sheet.row ("Preset box");
        juce::ComboBox presets;
        presets.setLookAndFeel (&toolbar);
        // Item ids start at 1, so id 2 selects the second preset, without a notification.
        presets.addItemList ({ "Default", "Gentle de-esser", "Bright vocals" }, 1);
        presets.setSelectedId (2, juce::dontSendNotification);
        presets.setSize (sheet.px (180), height);
        sheet.add ("preset box", presets);
        // The same box is added again once disabled, for a second picture.
        presets.setEnabled (false);
        sheet.add ("disabled", presets);

        sheet.row ("Label and text editor");
        juce::Label label ({}, "Band 2");
        label.setLookAndFeel (&toolbar);
        label.setSize (sheet.px (90), height);
        sheet.add ("label", label);
        // Disabled after the first add, so the second picture shows the disabled label.
        label.setEnabled (false);
        sheet.add ("label, disabled", label);
        juce::TextEditor editor;
        editor.setLookAndFeel (&toolbar);
        // The font size goes through sheet.px, so the text scales with the page.
        editor.setFont (EmbeddedFonts::getRegularFont (static_cast<float> (sheet.px (14))));
        editor.setText ("Preset name", false);
        editor.setSize (sheet.px (140), height);
        sheet.add ("text editor", editor);

        sheet.row ("Tooltips");

        for (const auto* tip : { "Copy A to B",
                                 "Linear: Control movement proportional to mouse movement. Velocity: Control movement "
                                 "depends on mouse speed; hold Shift for fine steps." })
        {
            // Measured against a 4000 x 4000 area so the screen edges do not limit the tip's size.
            // The size found here is the size the picture gets.
            const auto bounds = toolbar.getTooltipBounds (tip, {}, { 0, 0, 4000, 4000 });
            sheet.add ("tooltip", bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
            {
                // Drawn at the width and height measured above, through the same look that
                // measured them.
                toolbar.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
            });
        }
    }

    // Registers build under the page name "toolbar-looks".
    const gallery::PageRegistration page ("toolbar-looks", build);
}
