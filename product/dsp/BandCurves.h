#pragma once

#include "product/dsp/AnalogFilter.h"

// The filter curves the editor draws, both in the s-domain with s in rad/s (evaluated at
// 2 pi times the frequency in Hz): the shape the selected band listens to, and the whole
// current dynamic response times the output gain.
struct BandCurves
{
    AnalogFilter detector;
    AnalogFilter response;

    // Room for three bands of three sections plus one, so filling does not allocate.
    BandCurves()
    {
        detector.reserve (3);
        response.reserve (10);
    }

    // An empty response becomes one unity section; then the first section's numerator is
    // multiplied by the output gain.
    void applyOutputGain (double outputGain);

    // [detector, response], each as AnalogFilter::toVar.
    juce::var toVar() const;
    // Element 0 becomes the detector curve, element 1 the response; a missing element, or any
    // value that is not an array, leaves that curve empty.
    void fromVar (const juce::var& v);
};
