/*
 * Integer choice parameter whose value goes to the engine unchanged. Its step count covers every
 * integer from minimum to maximum. Text goes through the option list, indexed from minimum, or
 * through the end texts and plain number formatting. Parsing accepts a number, an end text or an
 * option name.
 */
#include "framework/processor/DiscreteParameter.h"

#include "framework/processor/NumberText.h"

#include <cmath>

DiscreteParameter::DiscreteParameter (const juce::String& keyArg, const juce::String& nameArg, const juce::String& unitArg,
                                      int minimumArg, int maximumArg, int defaultArg,
                                      const juce::String& optionsArg, int flagsArg)
    : Parameter (keyArg, nameArg, unitArg, minimumArg, maximumArg, defaultArg, 0, optionsArg, flagsArg)
{
    typeName = "DiscreteParameter";

    // The option texts name the choices here; they are no end or centre texts.
    minimumText.clear();
    maximumText.clear();
    centreText.clear();
}

int DiscreteParameter::getNumSteps() const
{
    // floor (maximum - minimum + 1), saturated
    return NumberText::roundHalfUp (maximum - minimum + 0.5);
}

double DiscreteParameter::dspValueOf (double x) const
{
    return x;
}

juce::String DiscreteParameter::getText (double x) const
{
    if (! options.isEmpty())
    {
        // The index counts from minimum: with minimum 1 and options "a|b", x = 2 gives index 1,
        // "b", and an index outside the list gives an empty string.
        const int index = NumberText::roundHalfUp (x - minimum);
        return juce::isPositiveAndBelow (index, options.size()) ? options[index] : juce::String();
    }

    if (x <= minimum && minimumText.isNotEmpty())
        return minimumText;

    if (x >= maximum && maximumText.isNotEmpty())
        return maximumText;

    return NumberText::formatRounded (x);
}

bool DiscreteParameter::parseText (const juce::String& text, double& result) const
{
    result = getValue();
    bool parsed = NumberText::parseLeadingNumber (text, result);

    if (! parsed)
    {
        if (minimumText.isNotEmpty() && text.equalsIgnoreCase (minimumText))
        {
            result = minimum;
            parsed = true;
        }
        else if (maximumText.isNotEmpty() && text.equalsIgnoreCase (maximumText))
        {
            result = maximum;
            parsed = true;
        }
    }

    // The loop never stops early, so a name match overrides a parsed number. With minimum 0 and
    // options "no|yes", "YES" sets result to 1.
    for (int i = 0; i < options.size(); ++i)
    {
        if (text.equalsIgnoreCase (options[i]))
        {
            result = minimum + i;
            parsed = true;
        }
    }

    return parsed;
}
