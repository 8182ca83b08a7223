/*
 * Turns each band's settings (active flag, shape, normalised frequency, bandwidth or shelf Q) into
 * the digital filters the band runs, the analog sections the display draws from, a width share and
 * a stereo-link weight. setBand fills these per-band arrays and sets curvesChanged, and setTiming
 * sets the envelope smoothers from one 0..1 control. getBandCurves later reads the stored analog
 * sections back to build the selected band's detector curve and the response of each active band
 * at its display gain.
 */
#include "product/dsp/BandConfiguration.h"

#include "product/dsp/SaturationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double harmonicSourceQ = 0.7;

    // The square root of the share of the three decades from 20 Hz to 20 kHz that a span of
    // `ratio` (upper over lower edge) covers. A shelf at a range end can land a rounding step
    // outside it (20 Hz normalised to an uncommon host rate and back gives 19.999999999999996):
    // that is no span, not the root of a negative number.
    double decadeShare (double ratio) noexcept
    {
        // For a low shelf at 200 Hz the ratio is 10, a third of the three decades, so the share is
        // sqrt (1/3), about 0.577; a ratio of 1000 gives 1.
        return std::sqrt (std::max (0.0, std::log (ratio) / std::log (1000.0)));
    }

    // t^2 is the ratio of a band-pass's upper to lower -3 dB edge.
    double bandPassWidthFraction (double q) noexcept
    {
        // For q = 1, t = 2 / (sqrt 5 - 1), about 1.618, so t^2 is about 2.618 and the share about
        // 0.373.
        const double t = 2.0 * q / (std::sqrt (1.0 + 4.0 * q * q) - 1.0);
        return decadeShare (t * t);
    }

    // The band-pass's lower -3 dB edge.
    double lowerEdge (double hz, double q) noexcept
    {
        // For q = 1 at 1000 Hz this gives about 618 Hz; the ratio 2.618 above puts the upper edge
        // near 1618 Hz.
        return hz * 2.0 * q / (std::sqrt (1.0 + 4.0 * q * q) + 1.0);
    }
}

template <typename T>
BandConfiguration<T>::BandConfiguration()
{
    for (auto& d : detectorFilters)
        d.setSize (0);
}

template <typename T>
void BandConfiguration<T>::setBand (int band, bool active, int shape, double f, double bw, double shelfQ)
{
    // band must lie in 0..numBands - 1 and below 32, the width of the mask.
    const auto bit = 1u << band;

    if (! active)
    {
        // Turning a band off keeps its stored shape and designs; only the mask bit goes, and the
        // curves are flagged to redraw.
        activeMask &= ~bit;
        curvesChanged = true;
        return;
    }

    activeMask |= bit;
    shapes[band] = shape;

    // f is a fraction of the sample rate, so f = 0.02 at 48 kHz is 960 Hz.
    const double hz = f * sampleRate;
    const bool bandPassShape = shape == (int) BandShape::bell || shape == (int) BandShape::flatTop;
    const double q = bandPassShape ? bandQFromBandwidth (bw, hz, shape) : shelfQ;

    switch (shape)
    {
        case (int) BandShape::bell:
        {
            const auto prototype = AnalogBiquad::bandPass (q);
            const auto coefficients = prototype.toDigital (f);
            bellSections[band].bandPass.setCoefficients (coefficients);
            bellSections[band].analog = prototype.scaledTo (twoPi * hz);
            detectorFilters[band].assign (&coefficients, 1);
            widthFraction[band] = bandPassWidthFraction (q);
            break;
        }

        case (int) BandShape::lowShelf:
        case (int) BandShape::highShelf:
        {
            const bool low = shape == (int) BandShape::lowShelf;
            auto& shelf = shelves[band];
            designShelf (shelf, f, q, sampleRate, low);
            detectorFilters[band].assign (shelf.components[low ? 0 : 3]);
            // A low shelf's span runs from 20 Hz up to the shelf, a high shelf's from the shelf up
            // to 20 kHz.
            widthFraction[band] = decadeShare (low ? hz / 20.0 : 20000.0 / hz);
            break;
        }

        case (int) BandShape::flatTop:
        {
            auto& flatTop = flatTops[band];
            designFlatTop (flatTop, f, q, sampleRate);
            detectorFilters[band].assign (flatTop.components[0]);
            widthFraction[band] = 0.92 * bandPassWidthFraction (q);
            break;
        }

        default:
            break;
    }

    // Harmonic sources, and the frequency that decides the stereo-link weight.
    double linkHz = hz;

    if (shape == (int) BandShape::lowShelf)
    {
        // The low shelf's sources are a low-pass at f with Q no higher than 1/sqrt 2; a linkHz of
        // 100 gives the full weight 1.
        const auto lowPass = designLowPass (f, std::min (shelfQ, 0.7071067811865476));
        halfSources[band].setCoefficients (lowPass);
        thirdSources[band].setCoefficients (lowPass);
        linkHz = 100.0;
    }
    else
    {
        const auto source = AnalogBiquad::bandPass (harmonicSourceQ);
        halfSources[band].setCoefficients (source.toDigital (f / 2.0));
        thirdSources[band].setCoefficients (source.toDigital (f / 3.0));

        if (bandPassShape)
            linkHz = lowerEdge (hz, q);
    }

    // A bell at 1000 Hz with q = 1 links at its 618 Hz lower edge: log10 is about 2.79, so the
    // weight is about 0.60.
    curvesChanged = true;
    // 1 at or below 100 Hz, 0 at or above 10 kHz, linear in log frequency between.
    linkWeight[band] = 1.0 - (std::clamp (std::log10 (linkHz), 2.0, 4.0) - 2.0) / 2.0;
}

template <typename T>
double BandConfiguration<T>::attackTime (double x) noexcept
{
    // Interpolates in log time between 1 ms at x = 0 and 250 ms at x = 1; x = 0.5 gives sqrt
    // (0.001 * 0.25), about 15.8 ms.
    return std::exp ((std::log (0.25) - std::log (0.001)) * x + std::log (0.001));
}

template <typename T>
double BandConfiguration<T>::releaseTime (double x) noexcept
{
    return std::exp ((std::log (0.14) - std::log (0.001)) * x + std::log (0.001));
}

template <typename T>
double BandConfiguration<T>::movingAverageCutoff (double samples) noexcept
{
    // Takes a length in samples and returns a normalised cutoff; a length of 1 divides by zero,
    // and below 1 the root is of a negative number.
    return 0.442947 / std::sqrt (samples * samples - 1.0);
}

template <typename T>
void BandConfiguration<T>::setTiming (int band, double x)
{
    // At x = 0 and 48 kHz the attack lasts 48 samples, so fa is 0.442947 / sqrt (2303), about
    // 0.0092 of the rate or 443 Hz.
    const double fa = movingAverageCutoff (attackTime (x) * sampleRate);
    const double fr = movingAverageCutoff (releaseTime (x) * sampleRate);
    attackCutoff[band] = fa;
    releaseCutoff[band] = fr;
    attackSmoothers[band].setCoefficients (designOnePoleLowPass (fa, true));
    releaseFollowers[band].setCoefficients (designOnePoleLowPass (fr, true));
}

template <typename T>
void BandConfiguration<T>::getBandCurves (BandCurves& curves, int selectedBand, std::uint32_t widebandMask,
                                          const double (&displayGain)[numBands]) const
{
    curves.detector.clear();
    curves.response.clear();

    if (selectedBand >= 0 && selectedBand < numBands && isActive (selectedBand))
    {
        switch (shapes[selectedBand])
        {
            case (int) BandShape::bell:      curves.detector.add (bellSections[selectedBand].analog); break;
            case (int) BandShape::lowShelf:  curves.detector = shelves[selectedBand].analogF0Hz; break;
            case (int) BandShape::highShelf: curves.detector = shelves[selectedBand].analogF3Hz; break;
            case (int) BandShape::flatTop:   curves.detector = flatTops[selectedBand].analogF0Hz; break;
            default: break;
        }
    }

    for (int b = 0; b < numBands; ++b)
    {
        if (! isActive (b))
            continue;

        const double g = displayGain[b];

        if ((widebandMask >> b) & 1u)
        {
            curves.response.add ({ 0.0, 0.0, g, 0.0, 0.0, 1.0 });
            continue;
        }

        switch (shapes[b])
        {
            case (int) BandShape::bell:
            {
                // 1 / (1 + k BP (s)) with k = 1/g - 1: g at the centre, 1 far away.
                const auto& bp = bellSections[b].analog;
                const double k = 1.0 / g - 1.0;
                // The band-pass's denominator becomes the numerator: g = 0.5 gives k = 1, and at
                // the centre, where BP = 1, the response is 1 / 2.
                curves.response.add ({ bp.a2, bp.a1, bp.a0, bp.a2 + k * bp.b2, bp.a1 + k * bp.b1, bp.a0 + k * bp.b0 });
                break;
            }

            case (int) BandShape::lowShelf:
            case (int) BandShape::highShelf:
                shelves[b].appendResponse (curves.response, g);
                break;

            case (int) BandShape::flatTop:
                flatTops[b].appendResponse (curves.response, g);
                break;

            default:
                break;
        }
    }
}

template struct BandConfiguration<double>;
template struct BandConfiguration<S_Sample>;
