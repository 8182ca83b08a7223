/*
 * A frequency parameter on LogParameter with unit Hz. Values up to 2500 Hz round to whole hertz,
 * and values above it round to tenths of a kilohertz, both for the engine and in text. getText and
 * getTextWithUnit both go through getFrequencyText, which picks the hertz or kilohertz form. Both
 * parse entry points go through parseFrequency, which reads a number and scales it by 1000 when
 * the text holds a k.
 */
#include "framework/processor/FrequencyParameter.h"

#include "framework/processor/NumberText.h"

FrequencyParameter::FrequencyParameter (const juce::String& keyArg, const juce::String& nameArg,
                                        double minimumArg, double maximumArg, double defaultArg,
                                        const juce::String& optionsArg)
    : LogParameter (keyArg, nameArg, "Hz", minimumArg, maximumArg, defaultArg, 2, optionsArg)
{
    typeName = "FrequencyParameter";
}

double FrequencyParameter::dspValueOf (double v) const
{
    if (v <= kiloHertzThreshold)
        return roundToDecimals (v, 0);

    // For example, 3456 Hz becomes 3.456 kHz rounded to one decimal, then times 1000, so the
    // engine gets 3500.
    return roundToDecimals (v / 1000.0, 1) * 1000.0;
}

juce::String FrequencyParameter::getFrequencyText (double x, bool display) const
{
    if (x <= minimum && minimumText.isNotEmpty())
        return minimumText;

    if (x >= maximum && maximumText.isNotEmpty())
        return maximumText;

    if (x <= kiloHertzThreshold)
        return NumberText::formatRounded (x);

    const double kiloHertz = roundToDecimals (x / 1000.0, 1);

    if (display)
        return NumberText::formatFixed (kiloHertz, 1);

    // The stored text keeps whole hertz of the rounded value: 3456 gives "3500" here and "3.5"
    // when display is true.
    return NumberText::formatRounded (kiloHertz * 1000.0);
}

juce::String FrequencyParameter::getText (double x) const
{
    return getFrequencyText (x, false);
}

juce::String FrequencyParameter::getTextWithUnit (double x) const
{
    if (unit.isEmpty())
        return getFrequencyText (x, true);

    // End texts are returned without any unit suffix.
    if ((x <= minimum && minimumText.isNotEmpty()) || (x >= maximum && maximumText.isNotEmpty()))
        return getFrequencyText (x, true);

    return getFrequencyText (x, true) + (x <= kiloHertzThreshold ? " Hz" : " kHz");
}

bool FrequencyParameter::parseText (const juce::String& text, double& result) const
{
    return parseFrequency (text, result, false);
}

bool FrequencyParameter::parseTextLenient (const juce::String& text, double& result) const
{
    return parseFrequency (text, result, true);
}

bool FrequencyParameter::parseFrequency (const juce::String& text, double& result, bool lenient) const
{
    result = getValue();
    double v = 0.0;

    // Commas become points only for the number; the k test below still reads the original text.
    if (NumberText::parseLeadingNumber (text.replaceCharacter (',', '.'), v))
    {
        const double lo = minimum, hi = maximum;

        if (text.containsChar ('k') || text.containsChar ('K'))
            result = v * 1000.0;
        else if (lenient && lo > v && v * 1000.0 >= lo && v * 1000.0 <= hi)
            result = v * 1000.0;
        else
            result = v;

        return true;
    }

    return parseRangeEndText (text, result);
}
