#pragma once

#include "product/dsp/BandConfiguration.h"
#include "product/dsp/BandDetector.h"
#include "product/dsp/CascadeKernels.h"
#include "product/dsp/DelayLine.h"
#include "product/dsp/DetectorKernels.h"
#include "product/dsp/FrameLaws.h"
#include "product/dsp/GainSmoothing.h"
#include "product/dsp/SaturationCurve.h"

#include <atomic>
#include <cstdint>

// The three dynamic bands. Per sample it measures each band's share of the tilt-weighted
// detector energy, turns it into a gain through the band's soft-knee curve, smooths the gain
// with level-dependent attack and release, and applies it to the main signal as a dynamic Bell,
// shelf or Flat Top, or as a wideband gain. It also makes the exciter's harmonics, the
// envelopes the editor shows, and the solo signal of a band.
//
// T = S_Sample runs two lanes (left/right or mid/side) that share every setting; only the
// speed factor and the stereo link combine them. All settings are written between blocks,
// through the setters; the running state is the processor's own.
template <typename T>
class BandProcessor
{
public:
    static constexpr int numBands = 3;
    static_assert (numBands == BandConfiguration<T>::numBands);

    // What the user's settings decide besides the band filters.
    struct Settings
    {
        SaturationCurve curves[numBands];                     // each band's gain law
        double upwardGain[numBands] {};                       // 0 for a cut, else the boost as a linear gain
        double harmonicDrive[numBands] { 1.0, 1.0, 1.0 };
        std::uint32_t evenMask = 0;                           // bit b: band b adds even harmonics
        std::uint32_t oddMask = 0;                            // bit b: band b adds odd harmonics
        std::uint32_t widebandMask = 0;                       // bit b: band b scales the whole signal
        std::uint32_t soloMask = 0;                           // bit b: band b is heard alone
        int selectedBand = 0;
        bool stereoLink = true;
    };

    BandProcessor() = default;

    // rate is the band processing rate (the host rate times the oversampling factor). Designs
    // the detectors, sizes the main delay and designs stages 2 and 3; allocates only when the
    // delay length changes. Settings and stage-1 coefficients stay. Picks the widest vector
    // path the processor allows (simd_path::chosen).
    void prepare (double rate);

    // Clears every signal state; the followers rest at each band's resting gain.
    void reset() noexcept;

    // block is processed in place; detector drives the detection (it may be block itself).
    // Both carry the same count, at most 32. Only after prepare.
    void process (SampleBlock<T>& block, const SampleBlock<T>& detector) noexcept;

    // The detector delay in samples at the band rate (the main delay's length).
    int getLatencySamples() const noexcept { return referenceDetector.getLatencySamples(); }

    //==============================================================================
    // f is the band frequency normalised to the band rate, bw the bandwidth in ERB, shelfQ the
    // shelves' Q. An inactive band keeps its filters and states.
    void setBand (int band, bool active, int shape, double f, double bw, double shelfQ);

    // Attack and release for x = 1 - Timing; the stage-1 record follows the new coefficients.
    void setTiming (int band, double x);

    // The band's gain law for a range given as a linear gain: at or below 1 a cut down to it
    // with a -3 dB knee, above 1 a boost up to it, capped by the band's width, with a -6 dB knee.
    void setRange (int band, double gain) noexcept;

    // The target weighting for a slope in dB per octave (3 is flat), pivoting at 1 kHz.
    void setTargetSlope (double slopeDbPerOctave);

    void setHarmonics (int band, bool even, bool odd, double drive) noexcept;
    void setWideband (int band, bool wideband) noexcept;

    // The band heard alone instead of the processed signal; -1 for none.
    void setSoloBand (int band) noexcept;

    // The band whose gain, envelope and detector curve the editor shows.
    void setSelectedBand (int band) noexcept { settings.selectedBand = band; }

    // Linked lanes take the quieter lane's gain, weighted by how low the band sits.
    void setStereoLink (bool linked) noexcept { settings.stereoLink = linked; }

    // Any thread: whether the harmonics scale with how far the band's gain is from 1.
    void setHarmonicsScaledByGain (bool scaled) noexcept { harmonicsScaledByGain.store (scaled, std::memory_order_relaxed); }
    bool areHarmonicsScaledByGain() const noexcept { return harmonicsScaledByGain.load (std::memory_order_relaxed); }

    //==============================================================================
    // The selected band's applied gain and its envelope, averaged over the lanes.
    double getSelectedBandGain() const noexcept;
    double getSelectedBandEnvelope() const noexcept;

    // The curves of the displayed gains; the caller applies the output gain.
    void getBandCurves (BandCurves& out) const;

    // The next takeCurvesChanged reports a change.
    void invalidateCurves() noexcept { configuration.curvesChanged = true; }

    // Reads and clears the curves-changed flag.
    bool takeCurvesChanged() noexcept
    {
        const bool changed = configuration.curvesChanged;
        configuration.curvesChanged = false;
        return changed;
    }

    // Speed of the gain smoothing from the block's reference level (linear): full speed from
    // -30 dB up, slowing towards standstill just below it, eight times as fast at or below -60 dB.
    static double speedFactor (double referenceLevel) noexcept;

    //==============================================================================
    // Read-only views for tests and measurements.
    const Settings& getSettings() const noexcept { return settings; }
    const BandConfiguration<T>& getConfiguration() const noexcept { return configuration; }
    bool isActive (int band) const noexcept { return configuration.isActive (band); }
    bool haveCurvesChanged() const noexcept { return configuration.curvesChanged; }
    std::uint32_t getMainDelayLength() const noexcept { return mainDelay.getLength(); }
    SimdPath getSimdPath() const noexcept { return simdPath; }

    // A band's applied gain (stage 1), envelope (stage 2) and displayed gain (stage 3), per lane.
    T getAppliedGain (int band) const noexcept { return configuration.releaseFollowers[band].y1; }
    T getEnvelope (int band) const noexcept { return ratioFollowers[band].y1; }
    T getDisplayedGain (int band) const noexcept { return displayFollowers[band].y1; }

    // Speed x the attack and release cutoffs that stage 1 was last designed for.
    double getAttackCutoffInUse (int band) const noexcept { return lastAttackCutoff[band]; }
    double getReleaseCutoffInUse (int band) const noexcept { return lastReleaseCutoff[band]; }

private:
    using Block = SampleBlock<T>;
    using Buffer = ScratchBuffer<T, Block::capacity>;

    // What every band of one block reads and writes.
    struct Work
    {
        int n;
        const T* referenceEnergy;
        const T* const* bandEnergy; // per active band: its detector's level estimate
        const T* delayed;           // the delayed input, the harmonics' source
        T* main;                    // filtered by each band in turn
        T* solo;
        T* harmonics;
    };

    BandConfiguration<T> configuration;     // the band filters, designed from the band settings
    Settings settings;
    std::atomic<bool> harmonicsScaledByGain { true };   // set from the host's state thread

    BandDetector<T> referenceDetector;
    BandDetector<T> bandDetectors[numBands];
    SimdPath simdPath = SimdPath::sse2;
    DetectorGroups<T> detectorGroups;      // runs the detectors; may hold their filter states
    FrameKernels<T> frameKernels = FrameKernels<T>::forPath (SimdPath::sse2);
    ParallelCascades<T> runCascades = ParallelCascades<T>::forPath (SimdPath::sse2);
    GainSmoothing<T> smoothGains = GainSmoothing<T>::forPath (SimdPath::sse2);
    DelayLine<T> mainDelay;                 // lines the main signal up with the detectors
    double lastAttackCutoff[numBands] { 0.001, 0.001, 0.001 };   // speed x attack cutoff in use
    double lastReleaseCutoff[numBands] { 0.001, 0.001, 0.001 };
    OnePole<T> ratioSmoothers[numBands];    // stage 2: the band envelope
    OnePole<T> ratioFollowers[numBands];
    OnePole<T> displaySmoothers[numBands];  // stage 3: the gain the curves show
    OnePole<T> displayFollowers[numBands];
    T lastDisplayGain[numBands] {};

    void processInactiveBand (int band, int n) noexcept;

    // The steps of an active band: the gain law gives each sample's gain from the band's share
    // of the energy (ratio), the smoothing turns it into the applied gain in place (every active
    // band in one call: the bands do not depend on each other up to here), and the band's
    // shape applies it.
    void applyGainLaw (int band, const Work& work, T* ratio, T* gain) noexcept;
    void designStage1 (int band, double speed) noexcept;
    GainSmoothingBand<T> smoothingOf (int band, const T* ratio, T* gain) noexcept;
    void updateDisplayedGain (int band, int n) noexcept;
    void applyShape (int band, const Work& work, const T* gain) noexcept;

    void applyDynamicBell (int band, T* main, const T* gain, int n) noexcept;
    void addHarmonics (int band, const T* delayed, const T* gain, T* harmonics, int n) noexcept;

    // An inactive band's envelope decaying towards 0 and its displayed gain towards 1.
    static void decay (OnePole<T>& ratioSmoother, OnePole<T>& ratioFollower,
                       OnePole<T>& displaySmoother, OnePole<T>& displayFollower, int n) noexcept;

    static void scale (T* x, const T* gain, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] *= gain[i];
    }

    static bool isSet (std::uint32_t mask, int band) noexcept { return (mask & (1u << band)) != 0; }

    double restingGain (int band) const noexcept
    {
        return settings.upwardGain[band] != 0.0 ? settings.upwardGain[band] : 1.0;
    }
};
