#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One parameter's smoothing ramp record: its step count follows the sample rate. The records
// are kept tuned and reset with the processor's life cycle; nothing advances them yet.
struct ParamSmoother
{
    explicit ParamSmoother (double rampTimeSeconds = 0.1, double rate = 44100.0);

    // New rate: stepCount := ceil (rate * rampTime), stepSize := 1 / stepCount.
    void setSampleRate (double rate);

    // Back to rest at the target.
    void reset();

    double rampTime;
    double sampleRate;
    bool active = false;
    int remaining = 0;
    juce::uint32 stepCount = 0;
    double position = 0.0;
    double stepSize = 0.0;
    double start = 0.0, delta = 0.0, fraction = 0.0, increment = 0.0;
    double current = 0.0;
    double target = 0.0;
};

// One ramp record per parameter.
class ParamSmootherArray
{
public:
    ParamSmootherArray (int count, double rampTimeSeconds);

    void reset();
    void setSampleRate (double rate);

    int size() const noexcept                               { return count; }
    const ParamSmoother& operator[] (int index) const       { return smoothers[static_cast<size_t> (index)]; }

private:
    std::vector<ParamSmoother> smoothers;
    int count;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamSmootherArray)
};
