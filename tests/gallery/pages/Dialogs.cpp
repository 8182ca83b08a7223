/*
 * Shows the editor's dialog overlays and help tips as they appear on a test processor. The preset
 * overlays share the processor's parameter controller, and typeName fills their name field the way
 * typing would, so each dialog is captured after its own reaction to the text. Help tips are laid
 * out against an editor-sized component with the desktop replaced, then drawn with their target
 * outlined. Setup order matters: the preset is selected and the instance named before the overlays
 * that read them are made.
 */
#include "Gallery.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/DynamicHelpTip.h"
#include "framework/editor/EditInstanceNameOverlay.h"
#include "framework/editor/HelpTexts.h"
#include "framework/editor/PresetOverlays.h"
#include "framework/editor/SharePresetOverlay.h"
#include "framework/processor/TestProcessor.h"

namespace
{
    // A name typed into a dialog's name field as the user would, its rule applied.
    void typeName (juce::Component& overlay, const juce::String& name)
    {
        // Only the first BetterTextEditor child is filled; an overlay without one is left
        // unchanged.
        for (auto* child : overlay.getChildren())
        {
            if (auto* field = dynamic_cast<BetterTextEditor*> (child))
            {
                // Selecting everything first makes the insert replace any text already in the
                // field.
                field->selectAll();
                field->insertTextAtCaret (name);

                // Calling the overlay's listener directly runs its response to the new text here,
                // before the overlay is added to the sheet.
                if (auto* listener = dynamic_cast<juce::TextEditor::Listener*> (&overlay))
                    listener->textEditorTextChanged (*field);

                return;
            }
        }
    }

    // A screen large enough for any tip, so the page does not depend on the display it is drawn on.
    struct LargeScreen : public DesktopServices
    {
        // One user area 20000 px square around the origin, far larger than any editor, so no
        // screen edge limits where the tip is placed.
        juce::Array<juce::Rectangle<int>> getDisplayUserAreas() override    { return { juce::Rectangle<int> (-10000, -10000, 20000, 20000) }; }
    };

    // The tip beside a control of an editor-sized area, as context help shows it.
    void addTip (gallery::Sheet& sheet, const juce::String& caption, const juce::String& id, int side,
                 juce::Rectangle<int> target)
    {
        const float scale = sheet.getScale();
        LargeScreen screen;
        // Declared after screen, so it is destroyed first and the replacement ends before the
        // screen object goes away.
        const DesktopServices::ScopedReplacement useScreen (screen);
        HelpSources texts;
        texts.loadBuiltInTexts();
        const auto text = texts.find (id);

        juce::Component editor;
        editor.setSize (sheet.px (420), sheet.px (360));

        DynamicHelpTip tip;
        tip.setReferenceComponent (&editor);
        // The tip is at most 360 px wide, otherwise the editor width over 2.4: 420 wide gives 175,
        // while 1050 wide gives 437, capped at 360.
        tip.setMaxWidth (juce::jmin (360, static_cast<int> (editor.getWidth() / 2.4)));
        tip.setScale (scale);
        tip.setHelpText (side, target, text.title, text.description);
        // The margin grows with the sheet scale, e.g. 14 px at scale 1 and 29 at scale 2.
        tip.setBounds (tip.updateBounds().expanded (static_cast<int> (14.5f * scale)));

        sheet.add (caption, editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (0xff26292d));
            g.setColour (juce::Colour (0xff99ccff));
            g.drawRect (target, 2);

            // Restores the origin once the tip has been drawn.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (tip.getPosition());
            tip.paintEntireComponent (g, true);
        });
    }

    void build (gallery::Sheet& sheet)
    {
        const float scale = sheet.getScale();
        processor_test::TestProcessor processor;
        auto& controller = processor.getParamController();
        // Selected before the overwrite overlay below reads the current preset name.
        controller.selectPreset (1);

        sheet.row ("Preset dialogs: create (empty, a new name, a name in use), overwrite/rename");
        AddUserPresetOverlay empty ("CREATE USER PRESET", controller);
        AddUserPresetOverlay named ("CREATE USER PRESET", controller);
        AddUserPresetOverlay inUse ("CREATE USER PRESET", controller);
        OverwriteUserPresetOverlay overwrite ("OVERWRITE USER PRESET", controller);
        overwrite.setPresetName (controller.getCurrentPresetName());

        for (auto* overlay : std::initializer_list<WindowOverlay*> { &empty, &named, &inUse, &overwrite })
            overlay->setScale (scale);

        // named receives a new name; inUse receives one that the row caption shows as already
        // taken.
        typeName (named, "Airy vocals (soft)");
        typeName (inUse, "bright");
        sheet.add ("create", empty);
        sheet.add ("create, new name", named);
        sheet.add ("create, name in use", inUse);
        sheet.add ("overwrite", overwrite);

        sheet.row ("Preset questions and the notice");
        OverwriteDefaultPresetOverlay overwriteDefault ("OVERWRITE DEFAULT PRESET");
        RevertDefaultPresetOverlay revert ("REVERT DEFAULT PRESET");
        DeleteUserPresetOverlay remove ("DELETE USER PRESET");
        // The same name as typed above, so the delete question names that preset.
        remove.setPreset ("Airy vocals (soft)");
        CannotCreatePresetOverlay full ("ALL USER PRESET SLOTS IN USE");

        for (auto* overlay : std::initializer_list<WindowOverlay*> { &overwriteDefault, &revert, &remove, &full })
            overlay->setScale (scale);

        sheet.add ("overwrite default", overwriteDefault);
        sheet.add ("revert default", revert);
        sheet.add ("delete", remove);
        sheet.add ("all slots in use", full);

        sheet.row ("Rename instance; share preset (empty name, with a name)");
        // Set before the rename overlay is made, so it opens with this name.
        processor.setInstanceName ("Lead vocal", false);
        EditInstanceNameOverlay rename ("RENAME INSTANCE", processor);
        rename.setScale (scale);
        sheet.add ("rename, own name", rename);

        juce::XmlElement state ("WQXVelunor");
        controller.writeStateXml (state);
        // The controller's state as one line of XML without a header, given to both share
        // overlays.
        const auto code = state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        SharePresetOverlay share ("SHARE PRESET", "WQX Velunor");
        share.setScale (scale);
        share.setCode (code);
        sheet.add ("share", share);

        SharePresetOverlay shareNamed ("SHARE PRESET", "WQX Velunor");
        shareNamed.setScale (scale);
        shareNamed.setCode (code);
        // Same code as the first share overlay; only the typed name differs.
        typeName (shareNamed, "Kick 2");
        sheet.add ("share, named", shareNamed);

        sheet.row ("Help tips beside their controls (outlined): below a toolbar button, right of a knob, above a knob");
        // Targets are in base units inside the 420 by 360 editor: the "below" target near the top
        // edge, the "above" one near the bottom.
        addTip (sheet, "below", "presetManagement", DynamicHelpTip::below,
                { sheet.px (80), sheet.px (10), sheet.px (150), sheet.px (22) });
        addTip (sheet, "right", "quality", DynamicHelpTip::right,
                { sheet.px (20), sheet.px (110), sheet.px (40), sheet.px (40) });
        addTip (sheet, "above", "frequency", DynamicHelpTip::above,
                { sheet.px (150), sheet.px (300), sheet.px (60), sheet.px (40) });
    }

    const gallery::PageRegistration page ("dialogs", build);
}
