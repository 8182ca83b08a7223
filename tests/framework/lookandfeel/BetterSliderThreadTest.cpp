#include "framework/lookandfeel/BetterSlider.h"

#include "EditorSliderBridge.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace
{
    // Records, on the message thread, every position the slider hands on.
    struct WrittenValues : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* slider) override
        {
            positions.push_back (static_cast<float> (slider->getValue()));
        }

        std::vector<float> positions;
    };
}

// The audio thread reads the frequency between blocks while the message thread drags its
// slider; every value it reads is one the slider set, never a mixture.
TEST (BetterSliderThreadTest, AudioThreadReadsOnlyValuesTheDraggedSliderSet)
{
    WqxHalcyraAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    auto& frequency = processor.getParamController().getManager().getParameterOrInvalid (ProductParameter::freq);
    const double initial = frequency.getValue();

    BetterSlider slider ("Freq");
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 400, 30);
    slider.attachParameter (processor.getParamController(), ProductParameter::freq);

    testing_support::EditorSliderBridge bridge (processor);
    WrittenValues written;
    slider.addListener (&bridge);
    slider.addListener (&written);

    std::vector<double> seen (4000);
    std::atomic<bool> running { true };
    std::atomic<size_t> reads { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        size_t n = 0;

        while (running.load())
        {
            buffer.clear();

            {
                // As the host's wrapper calls it.
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            if (n < seen.size())
            {
                seen[n++] = frequency.getValue();
                reads = n;
            }
        }
    });

    // Drags to and fro over the whole fader, with the step modifier now and then, until the
    // audio thread has processed a few hundred blocks.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    for (int gesture = 0; gesture < 60 || (reads.load() < 300 && juce::Time::getMillisecondCounter() < deadline); ++gesture)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                              | (gesture % 3 == 0 ? juce::ModifierKeys::ctrlModifier : 0));
        testing_support::MouseGesture drag (slider, { 10.0f + static_cast<float> (gesture % 7) * 50.0f, 15.0f }, mods);

        for (int step = 0; step < 40; ++step)
        {
            drag.dragTo ({ static_cast<float> ((step * 37 + gesture * 11) % 400), 15.0f });
            std::this_thread::yield();
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    running = false;
    audio.join();
    slider.removeListener (&bridge);
    slider.removeListener (&written);

    ASSERT_GT (written.positions.size(), 100u);
    ASSERT_GE (reads.load(), 300u);

    std::set<double> allowed { initial };

    for (const float position : written.positions)
        allowed.insert (frequency.normalisedToValue (position));

    size_t strangers = 0;

    for (size_t i = 0; i < reads.load(); ++i)
        if (allowed.count (seen[i]) == 0)
            ++strangers;

    EXPECT_EQ (strangers, 0u);
    EXPECT_EQ (frequency.getValue(), frequency.normalisedToValue (written.positions.back()));
}
