/*
 * Maps a normalised value to a point on a logarithmic scale: exp of a fraction of the way between
 * the logs of the range bounds. The base Parameter converts between normalised value and fraction,
 * and this class only adds the log step. setLimits caches the logs, and each mapping checks them
 * through hasLogRange, so a range change keeps both directions in step.
 */
#include "framework/processor/LogParameter.h"

#include <cmath>

LogParameter::LogParameter (const juce::String& keyArg, const juce::String& nameArg, const juce::String& unitArg,
                            double minimumArg, double maximumArg, double defaultArg, int precisionArg,
                            const juce::String& optionsArg)
    : Parameter (keyArg, nameArg, unitArg, minimumArg, maximumArg, defaultArg, precisionArg, optionsArg,
                 ParameterFlags::SampleRateDependent)
{
    // During the base constructor the virtual calls reach only Parameter's versions, so the logs
    // are set and the normalised value is recomputed here with the log mapping.
    LogParameter::setLimits (minimumArg, maximumArg);
    normalisedValue = LogParameter::valueToNormalised (value);
}

void LogParameter::setLimits (double newMinimum, double newMaximum)
{
    Parameter::setLimits (newMinimum, newMaximum);
    // A minimum of 0 gives a log of -inf and a negative one NaN; hasLogRange then fails and the
    // mapping falls back to linear.
    logMinimum = std::log (newMinimum);
    logMaximum = std::log (newMaximum);
}

bool LogParameter::hasLogRange() const noexcept
{
    const double lo = logMinimum, hi = logMaximum;
    // isfinite rejects -inf and NaN; hi > lo rejects an empty or inverted range.
    return std::isfinite (lo) && std::isfinite (hi) && hi > lo;
}

double LogParameter::normalisedToValue (float normalised) const
{
    if (! hasLogRange())
        return Parameter::normalisedToValue (normalised);

    const double f = normalisedToFraction (normalised);

    // The ends return the exact bounds, free of exp (log (x)) rounding.
    if (f <= 0.0)
        return minimum;

    if (f >= 1.0)
        return maximum;

    const double lo = logMinimum, hi = logMaximum;
    // For a range of 20 to 20000 and f = 0.5, this gives sqrt (20 * 20000), about 632.5, not the
    // linear 10010.
    return std::exp (lo + (hi - lo) * f);
}

float LogParameter::valueToNormalised (double x) const
{
    if (! hasLogRange())
        return Parameter::valueToNormalised (x);

    const double lo = logMinimum, hi = logMaximum;
    // Clamped before the log, so the log only sees values of at least the positive minimum.
    const double clamped = std::min (maximum.load(), std::max (minimum.load(), x));
    const auto f = static_cast<float> ((std::log (clamped) - lo) / (hi - lo));
    return fractionToNormalised (f);
}

bool LogParameter::isLinear() const
{
    // Reports nonlinear even while a bad range makes the mapping fall back to linear.
    return false;
}
