#pragma once

#include "product/editor/BandHandleArea.h"
#include "product/editor/FrequencyMagnitudeDisplay.h"

#include <vector>

namespace testing_support
{
    // The analyser display as the editor shows it, with made-up but plausible content: three
    // bands (a bell, a flat top and a high shelf, the bell selected), the filter's curve, the
    // selected band's curve, a sidechain spectrum and the output spectrum, at the editor's range
    // for 44.1 kHz. For the gallery and the benchmarks.
    class DisplayScene
    {
    public:
        // The display's size is given at scale 1.
        DisplayScene (float scale, int width, int height);

        int getWidth() const noexcept   { return display.getWidth(); }
        int getHeight() const noexcept  { return display.getHeight(); }

        // The curves of one moment; the spectra move a little from tick to tick.
        void setCurves (int tick);

        BandHandleArea handles;
        FrequencyMagnitudeDisplay display;

    private:
        std::vector<double> grid, main, band, output, sidechain;
    };
}
