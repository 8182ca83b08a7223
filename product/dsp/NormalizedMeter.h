#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The AAX module's gain-reduction meter: a read-only host parameter that shows 1 - the selected
// band's gain. It is not one of the product's parameters and is never stored.
class NormalizedMeter  : public juce::AudioProcessorParameter
{
public:
    // The framework's compressor/limiter gain-reduction meter category.
    static constexpr int gainReductionCategory = 0x20002;
    static_assert (gainReductionCategory == (int) compressorLimiterGainReductionMeter);

    NormalizedMeter() = default;
    ~NormalizedMeter() override = default;

    float getValue() const override                                 { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override                         { value.store (newValue, std::memory_order_relaxed); }
    float getDefaultValue() const override                          { return 0.0f; }
    float getValueForText (const juce::String&) const override      { return 0.0f; }
    juce::String getName (int) const override                       { return {}; }
    juce::String getLabel() const override                          { return {}; }
    Category getCategory() const override                           { return (Category) category; }

private:
    std::atomic<float> value { 0.0f };
    const int category = gainReductionCategory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NormalizedMeter)
};
