/*
 * Runs the three dynamic bands one block at a time. A tilted copy of the detector signal feeds the
 * reference detector and, through each active band's detector filters, that band's detector. The
 * main signal is delayed by the reference detector's latency, then each active band's gain law,
 * smoothing and shape act on it in turn, with solo and harmonic paths beside it. The setters only
 * change configuration and settings between blocks, and prepare must set the rate before process
 * runs.
 */
#include "product/dsp/BandProcessor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;

    double minus30dB() noexcept
    {
        // Computed once, on the first call.
        static const double g = decibelsToGain (-30.0);
        return g;
    }
}

template <typename T>
double BandProcessor<T>::speedFactor (double referenceLevel) noexcept
{
    // Adaptation speed from the block's reference level: 1 at or above -30 dB, falling linearly
    // toward 0 as the level nears gainFloor(), and 8 at or below it. Example: a level exactly
    // halfway between the two gains gives 0.5.
    const double g30 = minus30dB();
    const double g60 = gainFloor();

    if (referenceLevel >= g30)
        return 1.0;

    if (referenceLevel > g60)
        return 1.0 - (referenceLevel - g60) / (g30 - g60);

    return 8.0;
}

template <typename T>
void BandProcessor<T>::prepare (double rate)
{
    // Set first, because setTargetSlope and the configuration's designs read this rate.
    configuration.sampleRate = rate;
    simdPath = simd_path::chosen();
    detectorGroups.setPath (simdPath);   // the detectors' states back with them before they change
    frameKernels = FrameKernels<T>::forPath (simdPath);
    runCascades = ParallelCascades<T>::forPath (simdPath);
    smoothGains = GainSmoothing<T>::forPath (simdPath);
    referenceDetector.prepare (rate);

    for (auto& d : bandDetectors)
        d.prepare (rate);

    // The main signal waits as long as the reference detector lags, so each gain meets the samples
    // it was measured from.
    mainDelay.setLength ((std::uint32_t) referenceDetector.getLatencySamples());

    // 0.5 ms for the envelope and display smoothers, 0.3 s for their followers.
    const auto fast = designOnePoleLowPass ((1000.0 / pi) / rate, false);
    // With f = 1/(2πτ), the 1000/π Hz above gives 0.5 ms and 5/(3π) Hz gives 0.3 s; both are
    // divided by rate to normalise them.
    const auto slow = designOnePoleLowPass ((5.0 / (3.0 * pi)) / rate, false);

    for (int b = 0; b < numBands; ++b)
    {
        ratioSmoothers[b].setCoefficients (fast);
        displaySmoothers[b].setCoefficients (fast);
        ratioFollowers[b].setCoefficients (slow);
        displayFollowers[b].setCoefficients (slow);
    }
}

template <typename T>
void BandProcessor<T>::reset() noexcept
{
    // As in prepare, the group lets go of the detectors' states before the detectors are cleared.
    detectorGroups.release();
    referenceDetector.reset();

    for (auto& d : bandDetectors)
        d.reset();

    mainDelay.clear();
    configuration.tiltFilter.reset();

    for (int b = 0; b < numBands; ++b)
    {
        configuration.detectorFilters[b].reset();
        configuration.shelves[b].reset();
        configuration.flatTops[b].reset();
        configuration.bellSections[b].bandPass.clear();
        configuration.halfSources[b].clear();
        configuration.thirdSources[b].clear();

        // Ratio paths rest at 0 and gain paths at the band's resting gain. lastDisplayGain is set
        // to match, so the first block after a reset raises no curve change on its own.
        const T g (restingGain (b));
        ratioSmoothers[b].setSteadyState (T (0.0));
        ratioFollowers[b].setSteadyState (T (0.0));
        configuration.attackSmoothers[b].setSteadyState (g);
        configuration.releaseFollowers[b].setSteadyState (g);
        displaySmoothers[b].setSteadyState (g);
        displayFollowers[b].setSteadyState (g);
        lastDisplayGain[b] = g;
    }
}

//==============================================================================
template <typename T>
void BandProcessor<T>::setBand (int band, bool active, int shape, double f, double bw, double shelfQ)
{
    configuration.setBand (band, active, shape, f, bw, shelfQ);
}

template <typename T>
void BandProcessor<T>::setTiming (int band, double x)
{
    configuration.setTiming (band, x);
    // The smoothers now run at speed 1; recording that makes the next block redesign them for
    // the speed in force, even when it equals the one last used.
    lastAttackCutoff[band] = configuration.attackCutoff[band];
    lastReleaseCutoff[band] = configuration.releaseCutoff[band];
}

template <typename T>
void BandProcessor<T>::setRange (int band, double gain) noexcept
{
    auto& curve = settings.curves[band];

    // Downward range: no upward gain, the ceiling is the range gain itself and the knee is -3 dB.
    if (gain <= 1.0)
    {
        settings.upwardGain[band] = 0.0;
        curve.setCeiling (gain);
        curve.setKnee (decibelsToGain (-3.0));
    }
    else
    {
        // Upward range: the ceiling follows the band's width, clamped to -12 … 0 dB, so a very
        // narrow band still gets a ceiling of decibelsToGain (-12).
        settings.upwardGain[band] = gain;
        const double widthDb = std::clamp (gainToDecibels (configuration.widthFraction[band]), -12.0, 0.0);
        curve.setCeiling (decibelsToGain (widthDb));
        curve.setKnee (decibelsToGain (-6.0));
    }
}

template <typename T>
void BandProcessor<T>::setTargetSlope (double slopeDbPerOctave)
{
    // c is in dB per octave; multiplying by log2 (10), about 3.32 octaves per decade, gives dB per
    // decade. The 1000 Hz corner is normalised by sampleRate, so this needs a prepared rate.
    static const double log2Of10 = std::log (10.0) / std::log (2.0);
    const double c = slopeDbPerOctave * 1.0033333333333332 - 3.01;
    configuration.tiltFilter.setSlope (1000.0 / configuration.sampleRate, decibelsToGain (c * log2Of10));
}

namespace
{
    std::uint32_t withBand (std::uint32_t mask, int band, bool set) noexcept
    {
        // Example: band 2 gives bit 4. set ORs it in, otherwise it is masked out, and the other
        // bands' bits are left alone.
        const auto bit = 1u << band;
        return set ? (mask | bit) : (mask & ~bit);
    }
}

template <typename T>
void BandProcessor<T>::setHarmonics (int band, bool even, bool odd, double drive) noexcept
{
    settings.evenMask = withBand (settings.evenMask, band, even);
    settings.oddMask = withBand (settings.oddMask, band, odd);
    settings.harmonicDrive[band] = drive;
}

template <typename T>
void BandProcessor<T>::setWideband (int band, bool wideband) noexcept
{
    settings.widebandMask = withBand (settings.widebandMask, band, wideband);
}

template <typename T>
void BandProcessor<T>::setSoloBand (int band) noexcept
{
    // At most one band is soloed; any out-of-range band, such as -1, clears solo.
    settings.soloMask = band >= 0 && band < numBands ? 1u << band : 0u;
}

//==============================================================================
template <typename T>
double BandProcessor<T>::getSelectedBandGain() const noexcept
{
    // The selection is clamped, so an out-of-range selectedBand reads band 0 or band 2.
    return lanesMean (getAppliedGain (std::clamp (settings.selectedBand, 0, numBands - 1)));
}

template <typename T>
double BandProcessor<T>::getSelectedBandEnvelope() const noexcept
{
    return lanesMean (getEnvelope (std::clamp (settings.selectedBand, 0, numBands - 1)));
}

template <typename T>
void BandProcessor<T>::getBandCurves (BandCurves& out) const
{
    double displayGain[numBands];

    for (int b = 0; b < numBands; ++b)
        displayGain[b] = lanesMean (getDisplayedGain (b));

    configuration.getBandCurves (out, settings.selectedBand, settings.widebandMask, displayGain);
}

//==============================================================================
template <typename T>
void BandProcessor<T>::process (SampleBlock<T>& block, const SampleBlock<T>& detector) noexcept
{
    const int n = block.count;
    jassert (n >= 0 && n <= Block::maxFrames && detector.count == n);
    jassert (configuration.sampleRate > 0.0);   // prepared

    // Copied before the block changes: the detector may be the block itself.
    Buffer tilted, referenceEnergy;

    for (int i = 0; i < n; ++i)
        tilted[i] = detector.data[i];

    // The tilt runs in place on the copy only; the block itself is never tilted.
    configuration.tiltFilter.process (tilted, n);

    // The active bands' detector filters side by side, then the reference detector and those of
    // the active bands in one call: a wide path runs several of each at once.
    Buffer bandSignals[numBands], bandEnergies[numBands];
    // Slot 0 is always the reference detector on the tilted signal, and the active bands follow in
    // band order. Example: with bands 0 and 2 active, numDetectors ends at 3, and slots 1 and 2
    // hold bands 0 and 2. bandFilters[0] and [1] hold their cascades, while bandEnergy stays
    // indexed by band and is null for band 1.
    BandDetector<T>* detectors[1 + numBands] = { &referenceDetector };
    const T* detectorInputs[1 + numBands] = { tilted };
    T* detectorOutputs[1 + numBands] = { referenceEnergy };
    FilterCascade<T>* bandFilters[numBands] {};
    T* bandFilterOutputs[numBands] {};
    T* bandEnergy[numBands] {};
    int numDetectors = 1;

    for (int b = 0; b < numBands; ++b)
    {
        if (! isActive (b))
            continue;

        bandFilters[numDetectors - 1] = &configuration.detectorFilters[b];
        bandFilterOutputs[numDetectors - 1] = bandSignals[b];
        bandEnergy[b] = bandEnergies[b];
        detectors[numDetectors] = &bandDetectors[b];
        detectorInputs[numDetectors] = bandSignals[b];
        detectorOutputs[numDetectors] = bandEnergy[b];
        ++numDetectors;
    }

    // The cascades run first because they fill bandSignals, which the band detectors read next.
    runCascades (bandFilters, numDetectors - 1, tilted, bandFilterOutputs, n);

    detectorGroups.process (detectors, detectorInputs, detectorOutputs, numDetectors, n);

    // From here the block holds the delayed input that main and solo start from.
    mainDelay.process (block);

    double peak = 0.0;

    for (int i = 0; i < n; ++i)
        peak = std::max (peak, lanesMax (referenceEnergy[i]));

    // The square root turns the block's peak reference energy into a level for speedFactor.
    const double speed = speedFactor (std::sqrt (peak));

    // main is what the bands filter in turn; solo and the harmonics only when in use.
    Buffer main, solo, harmonics;
    // The solo and harmonic buffers are filled only when some band uses them.
    const bool soloing = settings.soloMask != 0;
    const bool exciting = (settings.evenMask | settings.oddMask) != 0;

    for (int i = 0; i < n; ++i)
        main[i] = block.data[i];

    if (soloing)
        for (int i = 0; i < n; ++i)
            solo[i] = block.data[i];

    if (exciting)
        for (int i = 0; i < n; ++i)
            harmonics[i] = T {};

    const Work work { n, referenceEnergy, bandEnergy, block.data, main, solo, harmonics };

    Buffer ratios[numBands], gains[numBands];
    GainSmoothingBand<T> smoothing[numBands];
    int numActive = 0;

    for (int b = 0; b < numBands; ++b)
    {
        if (isActive (b))
        {
            // For each active band: the gain law, then the stage-1 design at this block's speed,
            // then its smoothers gathered so that smoothGains can run all active bands together.
            applyGainLaw (b, work, ratios[b], gains[b]);
            designStage1 (b, speed);
            smoothing[numActive++] = smoothingOf (b, ratios[b], gains[b]);
        }
        else
        {
            processInactiveBand (b, n);
        }
    }

    smoothGains (smoothing, numActive, n);

    for (int b = 0; b < numBands; ++b)
    {
        if (! isActive (b))
            continue;

        // Runs after smoothGains, because it reads the display follower's last output from this
        // block.
        updateDisplayedGain (b, n);

        // Harmonics come only from non-wideband bands with an even or odd bit set.
        if (isSet (settings.evenMask | settings.oddMask, b) && ! isSet (settings.widebandMask, b))
            addHarmonics (b, work.delayed, gains[b], work.harmonics, n);

        applyShape (b, work, gains[b]);
    }

    // The solo output replaces everything, so harmonics are not heard while any band is soloed.
    if (soloing)
    {
        for (int i = 0; i < n; ++i)
            block.data[i] = solo[i];
    }
    else if (exciting)
    {
        for (int i = 0; i < n; ++i)
            block.data[i] = main[i] + harmonics[i];
    }
    else
    {
        for (int i = 0; i < n; ++i)
            block.data[i] = main[i];
    }
}

template <typename T>
void BandProcessor<T>::applyGainLaw (int b, const Work& work, T* ratio, T* gain) noexcept
{
    const int n = work.n;

    // Energy ratio of the band to the whole weighted signal, and its gain. Long, but
    // independent from sample to sample: the wide paths take several frames per register.
    const double link = settings.stereoLink ? configuration.linkWeight[b] : 0.0;
    // Without stereo link the weight is 0, whatever linkWeight holds.
    frameKernels.gainLaw (settings.curves[b], settings.upwardGain[b], link, work.bandEnergy[b], work.referenceEnergy,
                          ratio, gain, n);
}

template <typename T>
void BandProcessor<T>::designStage1 (int b, double speed) noexcept
{
    // Stage-1 coefficients follow speed x attack cutoff (a change of the release cutoff alone
    // is not looked at).
    const double ta = speed * configuration.attackCutoff[b];
    const double tr = speed * configuration.releaseCutoff[b];

    // An exact comparison: coefficients are redesigned only when speed times attack cutoff
    // changes. Example: a block at speed 8 after one at speed 1 multiplies both cutoffs by 8 and
    // redesigns both filters; a following block at speed 8 changes nothing.
    if (ta != lastAttackCutoff[b])
    {
        configuration.attackSmoothers[b].setCoefficients (designOnePoleLowPass (ta, true));
        configuration.releaseFollowers[b].setCoefficients (designOnePoleLowPass (tr, true));
        lastAttackCutoff[b] = ta;
        lastReleaseCutoff[b] = tr;
    }
}

template <typename T>
GainSmoothingBand<T> BandProcessor<T>::smoothingOf (int b, const T* ratio, T* gain) noexcept
{
    return { { &configuration.attackSmoothers[b], &configuration.releaseFollowers[b], &ratioSmoothers[b],
               &ratioFollowers[b], &displaySmoothers[b], &displayFollowers[b] },
             ratio, gain };
}

template <typename T>
void BandProcessor<T>::updateDisplayedGain (int b, int n) noexcept
{
    // An empty block leaves both the display state and the flag alone.
    if (n <= 0)
        return;

    // The display follower's last output.
    const T display = displayFollowers[b].y1;

    if (display != lastDisplayGain[b])
        configuration.curvesChanged = true;

    lastDisplayGain[b] = display;
}

template <typename T>
void BandProcessor<T>::applyShape (int b, const Work& work, const T* gain) noexcept
{
    const int n = work.n;
    const bool soloed = isSet (settings.soloMask, b);
    T* main = work.main;
    T* solo = work.solo;

    // A wideband band that is not soloed is a plain gain on main. When soloed, it falls through to
    // its shape, so solo still hears the band.
    if (isSet (settings.widebandMask, b) && ! soloed)
    {
        scale (main, gain, n);
        return;
    }

    const int shape = configuration.shapes[b];

    switch (shape)
    {
        case (int) BandShape::bell:
            if (soloed)
            {
                // Soloed: the band's own band-pass, scaled by the gain, replaces the solo signal.
                configuration.bellSections[b].bandPass.process (solo, solo, n);
                scale (solo, gain, n);
            }
            else
            {
                applyDynamicBell (b, main, gain, n);
            }
            break;

        case (int) BandShape::lowShelf:
        case (int) BandShape::highShelf:
            if (soloed)
            {
                configuration.shelves[b].components[shape == (int) BandShape::lowShelf ? 0 : 3].process (solo, n);
                scale (solo, gain, n);
            }
            else
            {
                configuration.shelves[b].process (main, n, gain, runCascades, frameKernels.shelfWeights);
            }
            break;

        case (int) BandShape::flatTop:
            if (soloed)
            {
                configuration.flatTops[b].components[0].process (solo, n);
                scale (solo, gain, n);
            }
            else
            {
                configuration.flatTops[b].process (main, n, gain, runCascades, frameKernels.shelfWeights);
            }
            break;

        // Any other shape value leaves both main and solo untouched.
        default:
            break;
    }
}

template <typename T>
void BandProcessor<T>::decay (OnePole<T>& ratioSmoother, OnePole<T>& ratioFollower,
                              OnePole<T>& displaySmoother, OnePole<T>& displayFollower, int n) noexcept
{
    typename OnePole<T>::Scoped rs (ratioSmoother), rf (ratioFollower);
    typename OnePole<T>::Scoped ds (displaySmoother), df (displayFollower);

    for (int i = 0; i < n; ++i)
    {
        // The ratio path is driven with 0 and the display path with 1, with each smoother feeding
        // its follower.
        rf.rise (rs (T (0.0)));
        df.fall (ds (T (1.0)));
    }
}

template <typename T>
void BandProcessor<T>::processInactiveBand (int b, int n) noexcept
{
    // Once all four sections sit where one more sample would leave them, a block changes
    // nothing: skip it.
    OnePole<T> rs = ratioSmoothers[b], rf = ratioFollowers[b], ds = displaySmoothers[b], df = displayFollowers[b];
    // The copies take one trial sample, so the real states change only if a block would move them.
    decay (rs, rf, ds, df, 1);

    const auto unchanged = [] (const OnePole<T>& a, const OnePole<T>& o) { return a.x1 == o.x1 && a.y1 == o.y1; };

    if (unchanged (rs, ratioSmoothers[b]) && unchanged (rf, ratioFollowers[b])
         && unchanged (ds, displaySmoothers[b]) && unchanged (df, displayFollowers[b]))
        return;

    decay (ratioSmoothers[b], ratioFollowers[b], displaySmoothers[b], displayFollowers[b], n);
}

template <typename T>
void BandProcessor<T>::applyDynamicBell (int b, T* main, const T* gain, int n) noexcept
{
    // y = x - BP (k y) with k = 1/G - 1, solved exactly per sample: the centre gain is G.
    // k and the loop's scale come first, so no division waits inside the recurrence.
    typename Biquad<T>::Scoped bandPass (configuration.bellSections[b].bandPass);
    const double b0 = bandPass.getCoefficients().b0;
    Buffer k, loopScale;

    for (int i = 0; i < n; ++i)
    {
        // From y = x − (b0·k·y + s) it follows that y = (x − s) / (1 + k·b0). Example: G = 0.25
        // gives k = 3 and loopScale 1/(1 + 3·b0); G = 1 gives k = 0, so nothing new enters the
        // band-pass.
        k[i] = T (1.0) / gain[i] - T (1.0);
        loopScale[i] = T (1.0) / (T (1.0) + k[i] * b0);
    }

    for (int i = 0; i < n; ++i)
    {
        const T s = bandPass.feedback();
        const T y = (main[i] - s) * loopScale[i];
        const T w0 = k[i] * y;
        bandPass.advance (w0, w0 * b0 + s);
        main[i] = y;
    }
}

template <typename T>
void BandProcessor<T>::addHarmonics (int b, const T* delayed, const T* gain, T* harmonics, int n) noexcept
{
    const bool even = isSet (settings.evenMask, b);
    const bool odd = isSet (settings.oddMask, b);
    const double drive = settings.harmonicDrive[b];

    // Both source filters in one pass: two independent recurrences.
    Buffer e, o;

    {
        typename Biquad<T>::Scoped halfSource (configuration.halfSources[b]);
        typename Biquad<T>::Scoped thirdSource (configuration.thirdSources[b]);

        for (int i = 0; i < n; ++i)
        {
            // Both sources read the delayed input, not main, so the shaping done by earlier bands
            // does not reach the harmonics.
            e[i] = halfSource (delayed[i]);
            o[i] = thirdSource (delayed[i]);
        }
    }

    frameKernels.harmonics (even, odd, drive, areHarmonicsScaledByGain(), e, o, gain, harmonics, n);
}

// Explicit instantiations for the two sample types the processor is built for.
template class BandProcessor<double>;
template class BandProcessor<S_Sample>;
