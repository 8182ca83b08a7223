#pragma once

#include "product/dsp/BandCurves.h"
#include "product/dsp/DynamicFlatTop.h"
#include "product/dsp/DynamicShelf.h"
#include "product/dsp/OnePole.h"
#include "product/dsp/TiltFilter.h"

#include <cstdint>

enum class BandShape : int
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    flatTop = 3
};

// A band's static band-pass and the same band-pass in Hz for the display.
template <typename T>
struct BellSection
{
    Biquad<T> bandPass;
    AnalogBiquad analog;
};

//==============================================================================
// The filters and constants of the three dynamic bands that the user's settings decide, and
// the analog curves the editor draws from them. The band processor owns these and runs them;
// the setters run between blocks and only ever replace coefficients, so the running states
// carry on. Everything here is designed at sampleRate, the band processing rate, which the
// owner sets when it is prepared. Nothing allocates after construction.
template <typename T>
struct BandConfiguration
{
    static constexpr int numBands = 3;

    double sampleRate = 0.0;                  // band processing rate in Hz
    std::uint32_t activeMask = 0;             // bit b: band b is active
    int shapes[numBands] {};                  // BandShape values
    BellSection<T> bellSections[numBands];
    DynamicShelf<T> shelves[numBands];
    DynamicFlatTop<T> flatTops[numBands];
    FilterCascade<T> detectorFilters[numBands];   // detector signal -> band's detector signal
    double widthFraction[numBands] { 1.0, 1.0, 1.0 };  // sqrt of the band's share of 20 Hz ... 20 kHz
    double linkWeight[numBands] { 1.0, 1.0, 1.0 };     // stereo-link weight, 0 ... 1
    Biquad<T> halfSources[numBands];          // even-harmonic source filters
    Biquad<T> thirdSources[numBands];         // odd-harmonic source filters
    double attackCutoff[numBands] { 0.001, 0.001, 0.001 };   // normalised to sampleRate
    double releaseCutoff[numBands] { 0.001, 0.001, 0.001 };
    OnePole<T> attackSmoothers[numBands];
    OnePole<T> releaseFollowers[numBands];
    TiltFilter<T> tiltFilter;
    bool curvesChanged = false;

    BandConfiguration();

    // f is the band frequency normalised to sampleRate, bw the bandwidth in ERB, shelfQ the
    // shelves' Q. An inactive band keeps its filters and states; an active one is redesigned
    // for its shape (the other shapes' records stay as they were).
    void setBand (int band, bool active, int shape, double f, double bw, double shelfQ);

    // x = 1 - the band's Timing (0 ... 1): attack 1 ... 250 ms, release 1 ... 140 ms, turned
    // into the cutoffs of a moving average of that many samples.
    void setTiming (int band, double x);

    // Fills curves (whose old content is dropped) from the displayed gain of each band and the
    // wideband bits; the output gain is applied by the caller (BandCurves::applyOutputGain).
    void getBandCurves (BandCurves& curves, int selectedBand, std::uint32_t widebandMask,
                        const double (&displayGain)[numBands]) const;

    bool isActive (int band) const noexcept { return (activeMask >> band) & 1u; }

    // Attack and release times in seconds for x = 1 - Timing.
    static double attackTime (double x) noexcept;
    static double releaseTime (double x) noexcept;
    // The -3 dB point, normalised, of a moving average of `samples` samples.
    static double movingAverageCutoff (double samples) noexcept;
};
