#pragma once

#include <juce_core/juce_core.h>

// Number text that never depends on the C locale: a host may switch the process to a locale
// whose decimal separator is a comma, and stored texts (state, presets, settings) must read
// and write the same bytes everywhere.
namespace NumberText
{
    // Reads a decimal number at the start of the text, as "%lf" would: leading white space is
    // skipped, a sign is allowed, trailing text is ignored. Only finite decimal numbers count:
    // "nan", "inf", hexadecimal and out-of-range numbers are refused.
    bool parseLeadingNumber (const juce::String& text, double& result);

    // Reads an integer at the start of the text, as atoi would (0 when there is none); the
    // result saturates at the int range instead of overflowing.
    int parseLeadingInteger (const juce::String& text);

    // The "%.*f" text of x with the given number of decimals, '.' as decimal separator.
    juce::String formatFixed (double x, int decimals);

    // floor (x + 0.5) as an int, saturated at the int range (0 for NaN).
    int roundHalfUp (double x) noexcept;

    // The "%d" text of roundHalfUp (x).
    juce::String formatRounded (double x);
}
