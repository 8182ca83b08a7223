/*
 * Shows the overlay looks on the overlays' light panel: buttons and toggles in several looks,
 * labels and text editors in three looks, a combo box and a bar slider, alert windows and a dialog
 * title bar. Controls are set up, sized through sheet.px and added, often more than once with a
 * state change between adds, so the order of steps decides what each caption shows. Alert windows
 * are made only when a display exists, with the overlay look installed as the default only while
 * each window exists.
 */
#include "Gallery.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/LfTextEditor.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelOverlayButton.h"
#include "support/DesktopWindows.h"

namespace
{
    // The overlays' panel, on which these looks are seen.
    const juce::Colour panel (0xffeeeeee);

    // Turns a single code point into a one-character string for glyph button text.
    juce::String glyph (juce::juce_wchar codePoint)
    {
        return juce::String::charToString (codePoint);
    }

    void addTextEditors (gallery::Sheet& sheet, juce::LookAndFeel& look, const juce::String& name)
    {
        juce::TextEditor editor;
        editor.setLookAndFeel (&look);
        // The font size passes through sheet.px and is cast to float, from a base of 15.
        editor.setFont (EmbeddedFonts::getRegularFont (static_cast<float> (sheet.px (15))));
        editor.setSize (sheet.px (180), sheet.px (28));
        // One editor shows three states in turn; each add comes before the change that makes the
        // next state.
        editor.setText ("My preset", false);
        sheet.add (name, editor);
        editor.setText ({}, false);
        sheet.add (name + ", empty", editor);
        editor.setText ("Read-only text", false);
        // Read-only and disabled together make the third state.
        editor.setReadOnly (true);
        editor.setEnabled (false);
        sheet.add (name + ", disabled", editor);
    }

    void addLabels (gallery::Sheet& sheet, juce::LookAndFeel& look, const juce::String& name)
    {
        juce::Label label ({}, "Sensitivity");
        label.setLookAndFeel (&look);
        label.setSize (sheet.px (140), sheet.px (26));
        sheet.add (name, label);
        label.setEnabled (false);
        sheet.add (name + ", disabled", label);
    }

    void addAlert (gallery::Sheet& sheet, LookAndFeelOverlay& look, const juce::String& caption, const juce::String& message,
                   juce::StringArray buttons, juce::MessageBoxIconType icon)
    {
        // Laid out as the editor shows them: with this look as the default one.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        // buttons[1] and buttons[2] give empty strings when the list is shorter, and the button
        // count is the list's size, e.g. 2 for "Delete" and "Cancel".
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ("Local data", message, buttons[0], buttons[1], buttons[2],
                                                                          icon, buttons.size(), nullptr));
        // Taken off the desktop, the window is left as a plain component for the sheet.
        alert->removeFromDesktop();
        sheet.add (caption, *alert);
        // The window is destroyed while the overlay look is still the default, and only then is
        // the default cleared, so later controls do not pick up this look.
        alert.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void build (gallery::Sheet& sheet)
    {
        // Declared before any control, so every look outlives the components that point to it.
        LookAndFeelOverlay overlay;
        LookAndFeelOverlayCheckbox checkbox;
        LookAndFeelOverlaySymbol symbol;
        LookAndFeelOverlayButton overlayButton;
        LookAndFeelBigLabel bigLabel;
        LfTextEditor textField;
        LfBubbleTextEditor bubble;

        // All seven looks convert to juce::ScalableLookAndFeel, so one loop sets their scale.
        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &overlay, &checkbox, &symbol, &overlayButton,
                                                                              &bigLabel, &textField, &bubble })
            look->scale = sheet.getScale();

        // Every later cell sits on the panel colour, the background these looks are drawn for.
        sheet.setBackdrop (panel);

        sheet.row ("Overlay look: push button");
        juce::TextButton button ("Save");
        button.setLookAndFeel (&overlay);
        button.setSize (sheet.px (90), sheet.px (26));
        sheet.addButtonStates (button);

        sheet.row ("Overlay look: toggle button (round tick box)");
        juce::ToggleButton toggle ("Velocity");
        toggle.setLookAndFeel (&overlay);
        toggle.setSize (sheet.px (120), sheet.px (22));
        sheet.addButtonStates (toggle);

        sheet.row ("Check-box look");
        juce::ToggleButton check ("Always highest quality");
        check.setLookAndFeel (&checkbox);
        check.setSize (sheet.px (200), sheet.px (22));
        sheet.addButtonStates (check);

        sheet.row ("Glyph look: push button (globe) and toggle (up caret, next caret)");
        juce::TextButton globe (glyph (0xf0ac));
        globe.setLookAndFeel (&symbol);
        globe.setSize (sheet.px (30), sheet.px (26));
        sheet.addButtonStates (globe);
        juce::ToggleButton up (glyph (0xf0d8)), down (glyph (0xf0d7));

        for (auto* arrow : { &up, &down })
        {
            arrow->setLookAndFeel (&symbol);
            arrow->setSize (sheet.px (26), sheet.px (26));
            // These captions label each arrow's off state; after the loop both arrows stay toggled
            // on.
            sheet.add (arrow == &up ? "U+F0D8 (10 s)" : "U+F0D7 (11 s)", *arrow);
            arrow->setToggleState (true, juce::dontSendNotification);
            sheet.add ("on", *arrow);
        }

        sheet.row ("Overlay-button look: bare button, toggle and label");
        juce::TextButton bare ("Export all");
        bare.setLookAndFeel (&overlayButton);
        bare.setSize (sheet.px (100), sheet.px (24));
        sheet.add ("button", bare);
        juce::ToggleButton tab ("Interface");
        tab.setLookAndFeel (&overlayButton);
        tab.setSize (sheet.px (110), sheet.px (24));
        sheet.add ("toggle off", tab);
        // Hover is set by hand and reset to normal before the toggle is turned on, so the last
        // cell is not also hovered.
        tab.setState (juce::Button::buttonOver);
        sheet.add ("toggle hover", tab);
        tab.setState (juce::Button::buttonNormal);
        tab.setToggleState (true, juce::dontSendNotification);
        sheet.add ("toggle on", tab);
        addLabels (sheet, overlayButton, "label");

        sheet.row ("Big label");
        juce::Label title ({}, "SETTINGS");
        title.setLookAndFeel (&bigLabel);
        title.setSize (sheet.px (200), sheet.px (40));
        sheet.add ("big label", title);

        sheet.row ("Labels (framed in black while showing text)");
        addLabels (sheet, overlay, "overlay");
        addLabels (sheet, textField, "text field");
        addLabels (sheet, bubble, "bubble");

        sheet.row ("Text editors");
        addTextEditors (sheet, overlay, "overlay");
        addTextEditors (sheet, textField, "text field");
        addTextEditors (sheet, bubble, "bubble");

        sheet.row ("Overlay look: combo box (its box starts at the arrow area, off the right edge) and bar slider");
        juce::ComboBox combo;
        combo.setLookAndFeel (&overlay);
        // Ids start at 1, so id 2 selects "Precise".
        combo.addItemList ({ "Eco", "Precise", "Insane" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        combo.setSize (sheet.px (140), sheet.px (24));
        sheet.add ("combo box", combo);
        juce::Slider slider (juce::Slider::LinearBarVertical, juce::Slider::TextBoxBelow);
        slider.setLookAndFeel (&overlay);
        // Integer steps from 1 to 200, shown with a "%" suffix.
        slider.setRange (1.0, 200.0, 1.0);
        slider.setValue (100.0, juce::dontSendNotification);
        slider.setTextValueSuffix ("%");
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 18);
        slider.setSize (sheet.px (60), sheet.px (80));
        sheet.add ("slider", slider);

        // Alert windows put themselves on the desktop as they are made.
        if (testing_support::hasDisplay())
        {
            sheet.row ("Alert windows");
            addAlert (sheet, overlay, "one button", "The local data package is invalid.", { "OK" }, juce::MessageBoxIconType::NoIcon);
            addAlert (sheet, overlay, "two buttons", "Delete the preset?", { "Delete", "Cancel" }, juce::MessageBoxIconType::QuestionIcon);
            addAlert (sheet, overlay, "three buttons", "Delete all local data of the plug-ins?", { "Delete", "Don't", "Cancel" },
                      juce::MessageBoxIconType::WarningIcon);
        }

        sheet.row ("Dialog window title bar");
        // The last argument keeps the window off the desktop, so it is only drawn by the sheet.
        juce::DocumentWindow dialog ("SETTINGS", panel, juce::DocumentWindow::closeButton, false);
        dialog.setLookAndFeel (&overlay);
        dialog.setUsingNativeTitleBar (false);
        dialog.setTitleBarTextCentred (false);
        // The title bar height follows the sheet scale, e.g. 30 at scale 1 and 61 at scale 2.
        dialog.setTitleBarHeight (static_cast<int> (30.5f * sheet.getScale()));
        dialog.setSize (sheet.px (360), sheet.px (90));
        sheet.add ("dialog", dialog);
        // The second add shows the same window with only its title changed.
        dialog.setName ("A much longer dialog title that does not fit beside the close button");
        sheet.add ("long title (not shortened: it runs on under the close button)", dialog);
    }

    const gallery::PageRegistration page ("overlay-looks", build);
}
