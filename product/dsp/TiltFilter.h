#pragma once

#include "product/dsp/AnalogFilter.h"

// The target-slope weighting of the detector signal: three shelves a decade apart that tilt
// the spectrum by 20 log10 (gain) dB per decade between about pivot / 10 and 10 pivot, and
// pass the pivot at about unity. A new tilt filter is one pass-through section.
template <typename T>
class TiltFilter : public FilterCascade<T>
{
public:
    // The shelves' Q: three of them a decade apart give a straight tilt.
    static constexpr double shelfQ = 0.428762;

    // pivot normalised to the rate; gain = 10^(c log2 (10) / 20) for a tilt of c dB per octave.
    // The cascade gets exactly three sections; the ones it keeps keep their state.
    void setSlope (double pivot, double gain);
};
