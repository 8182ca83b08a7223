/*
 * Carries the editor's band curves across a juce::var and folds the output gain into the response.
 * toVar writes a three-element array. fromVar reads the same layout back, resetting everything
 * first, so whatever it cannot read stays empty or NaN.
 */
#include "product/dsp/BandCurves.h"

#include <juce_core/juce_core.h>

#include <cmath>

void BandCurves::applyOutputGain (double outputGain)
{
    if (response.isEmpty())
        response.add (AnalogBiquad());

    // Scaling b0, b1 and b2 of one section multiplies that section's H(s), and with it the drawn
    // curve, by outputGain at every frequency.
    auto& first = response[0];
    first.b2 *= outputGain;
    first.b1 *= outputGain;
    first.b0 *= outputGain;
}

juce::var BandCurves::toVar() const
{
    // An unknown value goes as void: not every transport carries a NaN.
    const auto number = [] (double x) { return std::isnan (x) ? juce::var() : juce::var (x); };
    juce::Array<juce::var> values;

    for (int band = 0; band < numBands; ++band)
    {
        // Flat as f0, r0, f1, r1, f2, r2: six entries, the exact length fromVar insists on.
        values.add (number (frequencies[(size_t) band]));
        values.add (number (ranges[(size_t) band]));
    }

    return juce::var (juce::Array<juce::var> { detector.toVar(), response.toVar(), values });
}

void BandCurves::fromVar (const juce::var& v)
{
    detector.clear();
    response.clear();
    frequencies.fill (unknown);
    ranges.fill (unknown);

    const auto* list = v.getArray();

    if (list == nullptr)
        return;

    if (list->size() > 0)
        detector.fromVar (list->getReference (0));

    if (list->size() > 1)
        response.fromVar (list->getReference (1));

    const auto* values = list->size() > 2 ? list->getReference (2).getArray() : nullptr;

    if (values == nullptr || values->size() != 2 * numBands)
        return;

    const auto number = [] (const juce::var& x) { return x.isDouble() || x.isInt() || x.isInt64() ? (double) x : unknown; };

    for (int band = 0; band < numBands; ++band)
    {
        frequencies[(size_t) band] = number (values->getReference (2 * band));
        ranges[(size_t) band] = number (values->getReference (2 * band + 1));
    }
}
