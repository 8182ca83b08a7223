#include "product/dsp/BandCurves.h"

#include <juce_core/juce_core.h>

void BandCurves::applyOutputGain (double outputGain)
{
    if (response.isEmpty())
        response.add (AnalogBiquad());

    auto& first = response[0];
    first.b2 *= outputGain;
    first.b1 *= outputGain;
    first.b0 *= outputGain;
}

juce::var BandCurves::toVar() const
{
    return juce::var (juce::Array<juce::var> { detector.toVar(), response.toVar() });
}

void BandCurves::fromVar (const juce::var& v)
{
    detector.clear();
    response.clear();

    const auto* list = v.getArray();

    if (list == nullptr)
        return;

    if (list->size() > 0)
        detector.fromVar (list->getReference (0));

    if (list->size() > 1)
        response.fromVar (list->getReference (1));
}
