/*
 * Shows the custom look's knobs and linear sliders. A small subclass sends rotary drawing to the
 * look's drawKnob with an arc mode that the page changes per row, so one look draws three rows of
 * knobs in three modes. Further rows show knobs at four sizes and four linear slider layouts, each
 * a fresh slider with the same range, value and look.
 */
#include "Gallery.h"

#include "framework/lookandfeel/LookAndFeelCustom.h"

namespace
{
    // The custom look with the knob painter's arc mode chosen by the page.
    struct KnobLook : LookAndFeelCustom
    {
        // The angle and position arguments go unnamed: drawKnob is given the slider itself and the
        // chosen arc mode instead.
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                               juce::Slider& slider) override
        {
            drawKnob (g, x, y, width, height, slider, arcMode);
        }

        int arcMode = arcFromMinimum;
    };

    void build (gallery::Sheet& sheet)
    {
        KnobLook look;
        look.scale = sheet.getScale();

        const char* modeNames[] { "Knob, arc from the minimum", "Knob, arc from the maximum", "Knob, arc from the centre" };

        // The loop writes 0, 1 and 2 into arcMode, so modeNames must follow the order of the
        // look's arc mode values.
        for (int mode = 0; mode < 3; ++mode)
        {
            look.arcMode = mode;
            sheet.row (modeNames[mode]);
            // Only the maximum-mode row uses a two-line name.
            sheet.addKnobs (look, mode == 1 ? "Range\nI" : "Freq", { 0.0, 0.25, 0.5, 0.75, 1.0 });
        }

        sheet.row ("Knob sizes (too small to draw, smallest, large)");

        // Each size is in base units through sheet.px, and the caption repeats it, e.g. "40 px".
        for (const int size : { 8, 12, 40, 140 })
        {
            // Made inside the loop after look, so each knob is destroyed at the end of its
            // iteration, long before the look.
            juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            knob.setName ("Q");
            knob.setLookAndFeel (&look);
            knob.setRange (0.0, 1.0);
            knob.setNumDecimalPlacesToDisplay (2);
            knob.setValue (0.6, juce::dontSendNotification);
            knob.setSize (sheet.px (size), sheet.px (size));
            sheet.add (juce::String (size) + " px", knob);
        }

        sheet.row ("Linear sliders");

        const struct
        {
            const char* caption;
            juce::Slider::SliderStyle style;
            juce::Slider::TextEntryBoxPosition box;
            int width, height;
        } linear[] {
            { "horizontal, box left", juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft, 220, 32 },
            { "horizontal, no box", juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, 160, 32 },
            { "vertical, box above", juce::Slider::LinearVertical, juce::Slider::TextBoxAbove, 64, 140 },
            { "bar", juce::Slider::LinearBar, juce::Slider::TextBoxLeft, 120, 24 },
        };

        for (const auto& l : linear)
        {
            juce::Slider slider (l.style, l.box);
            slider.setLookAndFeel (&look);
            slider.setRange (0.0, 1.0);
            slider.setNumDecimalPlacesToDisplay (2);
            slider.setValue (0.4, juce::dontSendNotification);
            // Passing the row's box position again also sets the text box to 60 by 20 base units,
            // which the constructor alone does not.
            slider.setTextBoxStyle (l.box, false, sheet.px (60), sheet.px (20));
            slider.setSize (sheet.px (l.width), sheet.px (l.height));
            sheet.add (l.caption, slider);
        }
    }

    const gallery::PageRegistration page ("custom-sliders", build);
}
