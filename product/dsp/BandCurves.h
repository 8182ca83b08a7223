#pragma once

#include "product/dsp/AnalogFilter.h"

#include <array>
#include <limits>

// The filter curves the editor draws, both in the s-domain with s in rad/s (evaluated at
// 2 pi times the frequency in Hz): the shape the selected band listens to, and the whole
// current dynamic response times the output gain.
struct BandCurves
{
    AnalogFilter detector;
    AnalogFilter response;

    // The band values the curves were made from, as the parameters held them: each band's
    // frequency (Hz) and range (dB); NaN where not known. The editor places the handles by them.
    static constexpr int numBands = 3;
    static constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    std::array<double, numBands> frequencies { unknown, unknown, unknown };
    std::array<double, numBands> ranges { unknown, unknown, unknown };

    // Room for three bands of three sections plus one, so filling does not allocate.
    BandCurves()
    {
        detector.reserve (3);
        response.reserve (10);
    }

    // An empty response becomes one unity section; then the first section's numerator is
    // multiplied by the output gain.
    void applyOutputGain (double outputGain);

    // [detector, response, values], the curves as AnalogFilter::toVar, the values as
    // [frequency, range] per band.
    juce::var toVar() const;
    // Element 0 becomes the detector curve, element 1 the response, element 2 the values; a
    // missing element, or any value that is not an array, leaves that curve empty or those
    // values unknown.
    void fromVar (const juce::var& v);
};
