/*
 * Builds a gallery page of the first band's controls, bound to a real processor's parameters so
 * each control maps values as the product does. Plain values in Hz or dB become slider positions
 * through the parameter's own valueToNormalised. Each state is then set without notification and
 * added to the sheet with a caption. The level-ring knob is shown across meter ranges and at
 * several sizes, and the shape combo slider is filled from the shape parameter's range and texts.
 * Two looks share the sheet's scale: one serves the frequency knob and the combo, the other the
 * ring knobs.
 */
#include "Gallery.h"

#include "framework/lookandfeel/ComboSlider.h"
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "framework/lookandfeel/Palette.h"
#include "framework/lookandfeel/RotaryVUSlider2.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

namespace
{
    // The first band's controls, bound to the product's own parameters.
    void build (gallery::Sheet& sheet)
    {
        WqxHalcyraAudioProcessor processor;
        auto& controller = processor.getParamController();
        auto& parameters = controller.getManager();

        LookAndFeelCustom custom;
        LookAndFeelGRSlider knobLook;
        custom.scale = sheet.getScale();
        knobLook.scale = sheet.getScale();

        // Shared setup for every knob: name, look, rotary drag style, a 60 x 20 text box below,
        // the sheet's scale and a square size. All sizes are given at scale 1 and converted by
        // sheet.px.
        auto setUpKnob = [&sheet] (BetterSlider& knob, juce::LookAndFeel& look, const juce::String& name, int size)
        {
            knob.setName (name);
            knob.setLookAndFeel (&look);
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, sheet.px (60), sheet.px (20));
            knob.setScale (sheet.getScale());
            knob.setSize (sheet.px (size), sheet.px (size));
        };

        // Turns a plain parameter value into the 0..1 position a slider shows, using the
        // parameter's own mapping so the knob and the parameter agree.
        auto normalised = [&parameters] (int index, double value)
        {
            return static_cast<double> (parameters.getParameterOrInvalid (index).valueToNormalised (value));
        };

        sheet.row ("Parameter slider: band frequency");
        {
            BetterSlider knob ("Freq");
            setUpKnob (knob, custom, "Freq", 88);
            // The knob is attached first, so the later setValue calls move a knob that is already
            // tied to the frequency parameter.
            knob.attachParameter (controller, ProductParameter::freq);

            for (const double hz : { 20.0, 315.0, 4000.0, 20000.0 })
            {
                // dontSendNotification keeps the slider from telling its listeners about each
                // picture's value.
                knob.setValue (normalised (ProductParameter::freq, hz), juce::dontSendNotification);
                // juce::String (hz, 0) prints no decimals, which gives captions such as "315 Hz".
                sheet.add (juce::String (hz, 0) + " Hz", knob);
            }

            knob.setEnabled (false);
            sheet.add ("disabled", knob);
        }

        sheet.row ("Level-ring knob: band range, ring 0.55, marker at the default");
        {
            RotaryVUSlider2 knob;
            setUpKnob (knob, knobLook, "Range", 88);
            knob.attachParameter (controller, ProductParameter::range);
            knob.setRingThickness (0.55f);
            knob.setRingColour (colourAccentOpposite);
            knob.markerVisible = true;
            // The marker sits at the normalised position of 0 dB on the range parameter.
            knob.markerPosition = static_cast<float> (normalised (ProductParameter::range, 0.0));

            // low and high bound the ring in normalised units. By the captions, a step of 0.125 is
            // 3 dB and 0.75 is 0 dB, so 0.375..0.75 reads as -9 to 0 dB, and 1..1 draws no ring.
            const struct
            {
                const char* caption;
                double db;
                float low, high;
            } states[] {
                { "-6 dB, no ring", -6.0, 1.0f, 1.0f },
                { "-6 dB, ring to -6", -6.0, 0.5f, 0.75f },
                { "-12 dB, ring to -9", -12.0, 0.375f, 0.75f },
                { "+6 dB, ring to +3", 6.0, 0.75f, 0.875f },
                { "full ring", 0.0, 0.0f, 1.0f },
            };

            for (const auto& s : states)
            {
                knob.setValue (normalised (ProductParameter::range, s.db), juce::dontSendNotification);
                knob.setMeterRange (s.low, s.high);
                sheet.add (s.caption, knob);
            }

            knob.setRingThickness (1.0f);
            knob.setMeterRange (0.25f, 0.75f);
            knob.setMeterRange (0.375f, 0.75f);
            sheet.add ("ring 1.0", knob);
        }

        sheet.row ("Level-ring knob sizes (the marker needs more than 18 px at scale 1)");
        // 16 and 19 lie on either side of the 18 px limit named in the row title, while 30 and 140
        // show a middle and a large size.
        for (const int size : { 16, 19, 30, 140 })
        {
            RotaryVUSlider2 knob;
            setUpKnob (knob, knobLook, {}, size);
            // With no text box, the knob's whole square is the dial.
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.attachParameter (controller, ProductParameter::range);
            knob.setRingThickness (0.55f);
            knob.setRingColour (colourAccentOpposite);
            knob.markerVisible = true;
            // The marker and the ring are fixed here, so only the size changes across the row.
            knob.markerPosition = 0.75f;
            knob.setMeterRange (0.5f, 0.75f);
            sheet.add (juce::String (size) + " px", knob);
        }

        sheet.row ("Combo slider: band shape");
        {
            const auto& shape = parameters.getParameterOrInvalid (ProductParameter::shape);
            ComboSlider combo;
            combo.setLookAndFeel (&custom);

            // Items run over the shape parameter's inclusive integer range. Their ids are i + 1
            // because a ComboBox id of 0 means no selection.
            for (int i = shape.getMinimumInt(); i <= shape.getMaximumInt(); ++i)
                combo.addItem (shape.getText (i), i + 1);

            combo.setSize (sheet.px (120), sheet.px (24));

            // One picture per item, each captioned with the text of the item then selected.
            for (int i = 0; i < combo.getNumItems(); ++i)
            {
                combo.setSelectedItemIndex (i, juce::dontSendNotification);
                sheet.add (combo.getText(), combo);
            }

            // The disabled state is shown with the last item still selected.
            combo.setEnabled (false);
            sheet.add ("disabled", combo);
        }
    }

    // Registers build under the page name "parameter-controls".
    const gallery::PageRegistration page ("parameter-controls", build);
}
