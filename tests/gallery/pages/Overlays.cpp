/*
 * Registers a gallery page of the overlay dialogs, info banners and preset box at the sheet's
 * scale. Each widget is built on the stack, given the scale, sized from its size at scale 1
 * through scaledInt or sheet.px, and handed to the sheet with a caption, while rows group them.
 * Real dialog windows are built only when a display exists. For that block the overlay look is
 * made the default and is cleared again before the block ends. The preset box uses the toolbar
 * look, drawn over the strip's colour as its backdrop.
 */
#include "Gallery.h"

#include "framework/editor/InfoBanner.h"
#include "framework/editor/PresetComboBox.h"
#include "framework/editor/WQXDialog.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "support/DesktopWindows.h"

namespace
{
    // The toolbar strip's background, under the banner and the preset box.
    const juce::Colour strip (0xff26292d);

    // A dialog's panel with texts drawn as the dialogs draw theirs, sized as the preset dialogs.
    class TextOverlay : public WindowOverlay
    {
    public:
        TextOverlay() : WindowOverlay ("CREATE USER PRESET") {}

        // The base setScale runs first, and then the panel is sized from the new scale, so every
        // scale change also resizes it.
        void setScale (float newScale) override
        {
            WindowOverlay::setScale (newScale);
            setSize (scaledInt (newScale, 360.5f), scaledInt (newScale, 140.5f));
        }

        // The base paint draws the panel first so the texts land on top of it. Every position is
        // given at scale 1 and passed through scaledInt, and the text width leaves a margin on
        // each side.
        void paint (juce::Graphics& g) override
        {
            WindowOverlay::paint (g);

            drawText (g, "Enter a name for the new preset. It is stored with your other user presets.", contentX,
                      contentY + scaledInt (scale, 30.5f), getWidth() - 2 * margin, juce::Colour (0xff333333));
            // The two boxes differ only in their flags and colour. The first has a colour and both
            // flags set; the second has both flags false and an empty colour, which its caption
            // calls greyed.
            drawTextBox (g, "Name in use", contentX, scaledInt (scale, 70.5f), scaledInt (scale, 150.5f), scaledInt (scale, 20.5f),
                         true, juce::Justification::centredLeft, true, juce::Colour (0xffcc3333), 14.0f * scale);
            drawTextBox (g, "(greyed without a colour)", contentX, scaledInt (scale, 95.5f), getWidth() - 2 * margin,
                         scaledInt (scale, 20.5f), false, juce::Justification::centredLeft, false, {}, 14.0f * scale);
        }
    };

    void build (gallery::Sheet& sheet)
    {
        const float scale = sheet.getScale();

        sheet.row ("Dialog panel: an empty overlay at 420 x 200, and one with embossed texts");
        // A plain WindowOverlay is sized by hand here. TextOverlay sizes itself inside setScale,
        // so texts needs only the scale.
        WindowOverlay empty ("EMPTY");
        empty.setScale (scale);
        empty.setSize (scaledInt (scale, 420.5f), scaledInt (scale, 200.5f));
        sheet.add ("empty overlay", empty);

        TextOverlay texts;
        texts.setScale (scale);
        sheet.add ("texts", texts);

        // A real desktop window, drawn with the overlay look as the default, as while an editor is
        // open.
        if (testing_support::hasDisplay())
        {
            sheet.row ("Dialog window: own title bar (30, 38, 45 px) with the close button");
            LookAndFeelOverlay defaultLook;
            defaultLook.scale = scale;
            // The default look now points at this local object, so it has to be reset before
            // defaultLook is destroyed at the end of this block.
            juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

            // Each pass builds one dialog, which goes out of scope at the end of that pass.
            for (const bool withTexts : { false, true })
            {
                std::unique_ptr<WindowOverlay> overlay;

                if (withTexts)
                {
                    overlay = std::make_unique<TextOverlay>();
                }
                else
                {
                    // Unlike TextOverlay, this overlay sets no size of its own, so it is sized to
                    // 420 x 200 at the sheet's scale.
                    overlay = std::make_unique<WindowOverlay> ("SETTINGS");
                    overlay->setSize (scaledInt (scale, 420.5f), scaledInt (scale, 200.5f));
                }

                // The dialog takes ownership of the overlay together with its title and the scale.
                WQXDialog dialog (overlay->getTitle(), std::move (overlay), scale);
                sheet.add (withTexts ? "preset dialog" : "empty dialog", dialog);
            }

            // Puts back JUCE's own default look before defaultLook leaves scope.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        sheet.row ("Info banners over the toolbar strip (400 x 28 at 100 %)");
        // Each row pairs a caption with the colour, text and action string passed to InfoBanner.
        // Only the first row names an action; the others pass an empty one.
        const struct
        {
            const char* caption;
            juce::Colour colour;
            const char* text;
            const char* action;
        } banners[] {
            { "update", juce::Colour (0xff9acd32), "Version 1.2 now available! Click here to open the product page.", "updateNotificationBanner_download" },
            { "latency", juce::Colour (0xffadff2f).withSaturation (0.5f), "Plugin latency changed to 512 samples.", "" },
            { "black", juce::Colour (0xff000000), "Black paints as grey 170", "" },
        };

        for (const auto& b : banners)
        {
            InfoBanner banner (b.colour, b.text, b.action, 0);
            // setSize lays the banner out at the old scale. After setScale, resized is called by
            // hand so the banner's parts are placed for the new scale.
            banner.setSize (sheet.px (400), sheet.px (28));
            banner.setScale (scale);
            banner.resized();
            sheet.add (b.caption, banner);
        }

        sheet.row ("Preset box (toolbar look, 214 x 22)");
        // The rows from here on are drawn over the toolbar strip's colour, as the box sits in the
        // editor.
        sheet.setBackdrop (strip);
        LookAndFeelToolbar toolbarLook;
        toolbarLook.scale = scale;
        PresetComboBox presets;
        presets.setLookAndFeel (&toolbarLook);
        presets.setEditableText (false);
        presets.setJustificationType (juce::Justification::centredLeft);
        // Item ids start at 1, so id 2 selects the second preset, and it is set without a change
        // notification.
        presets.addItemList ({ "Default", "Gentle de-esser", "Bright vocals" }, 1);
        presets.setSelectedId (2, juce::dontSendNotification);
        presets.setSize (sheet.px (214), sheet.px (22));
        presets.setScale (scale);
        sheet.add ("preset box", presets);
        // The same box is added again after being disabled, which gives the disabled state a
        // picture of its own.
        presets.setEnabled (false);
        sheet.add ("disabled", presets);
        // Detaches the box from the local look before build returns.
        presets.setLookAndFeel (nullptr);
    }

    // Registers build under the page name "overlays" when this file's statics are initialised.
    const gallery::PageRegistration page ("overlays", build);
}
