/*
 * Keeps one ramp record per parameter whose step count tracks the sample rate. The array passes
 * each rate change and reset to every record in turn.
 */
#include "framework/processor/ParamSmoother.h"

#include <cmath>

ParamSmoother::ParamSmoother (double rampTimeSeconds, double rate)
    : rampTime (rampTimeSeconds), sampleRate (rate)
{
    setSampleRate (rate);
}

void ParamSmoother::setSampleRate (double rate)
{
    sampleRate = rate;
    const double steps = std::ceil (rate * rampTime);

    // At least one step, so the step size stays finite for any rate.
    stepCount = steps >= 1.0 && steps < 4294967295.0 ? static_cast<juce::uint32> (steps) : 1u;
    stepSize = 1.0 / static_cast<double> (stepCount);
}

void ParamSmoother::reset()
{
    active = false;
    remaining = 0;
    position = start = delta = fraction = increment = 0.0;
    current = target;
}

ParamSmootherArray::ParamSmootherArray (int countArg, double rampTimeSeconds)
    : smoothers (static_cast<size_t> (std::max (0, countArg)), ParamSmoother (rampTimeSeconds)),
      count (std::max (0, countArg))
{
}

void ParamSmootherArray::reset()
{
    for (auto& s : smoothers)
        s.reset();
}

void ParamSmootherArray::setSampleRate (double rate)
{
    for (auto& s : smoothers)
        s.setSampleRate (rate);
}
