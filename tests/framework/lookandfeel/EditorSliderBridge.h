#pragma once

#include "framework/lookandfeel/BetterSlider.h"
#include "framework/processor/QuorvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
    // What the editor does for its bound sliders: a host gesture and an undo gesture around each
    // drag of the slider's listeners, and every value change set from the editor.
    class EditorSliderBridge : public juce::Slider::Listener
    {
    public:
        explicit EditorSliderBridge (QuorvaneAudioProcessor& p) : processor (p) {}

        void sliderDragStarted (juce::Slider* slider) override
        {
            if (const int i = indexOf (slider); i >= 0)
            {
                processor.beginHostChangeGesture (i);
                processor.getParamController().beginParameterGesture (i);
            }
        }

        void sliderValueChanged (juce::Slider* slider) override
        {
            if (const int i = indexOf (slider); i >= 0)
                processor.setParameterFromEditor (i, static_cast<float> (slider->getValue()));
        }

        void sliderDragEnded (juce::Slider* slider) override
        {
            if (const int i = indexOf (slider); i >= 0)
            {
                processor.getParamController().endParameterGesture (i);
                processor.endHostChangeGesture (i);
            }
        }

    private:
        static int indexOf (juce::Slider* slider)
        {
            auto* bound = dynamic_cast<BetterSlider*> (slider);
            return bound != nullptr ? bound->getParameterIndex() : -1;
        }

        QuorvaneAudioProcessor& processor;
    };

    // Counts what a host hears: gesture starts and ends and value changes.
    struct HostRecorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override   { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override  {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureStarts; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override   { ++gestureEnds; }

        void reset()    { changes = gestureStarts = gestureEnds = 0; }

        int changes = 0, gestureStarts = 0, gestureEnds = 0;
    };
}
