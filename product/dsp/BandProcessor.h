#pragma once

#include "product/dsp/BandConfiguration.h"
#include "product/dsp/BandDetector.h"
#include "product/dsp/DelayLine.h"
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
// speed factor and the stereo link combine them. All settings are written between blocks.
template <typename T>
class BandProcessor : public BandConfiguration<T>
{
public:
    using Base = BandConfiguration<T>;
    static constexpr int numBands = 3;
    static_assert (numBands == Base::numBands);

    BandDetector<T> referenceDetector;
    BandDetector<T> bandDetectors[numBands];
    DelayLine<T> mainDelay;                 // lines the main signal up with the detectors
    SaturationCurve curves[numBands];       // gain law of each band (set by setRange)
    double upwardGain[numBands] {};         // 0 for a cut, else the boost as a linear gain
    double lastAttackCutoff[numBands] { 0.001, 0.001, 0.001 };   // speed x attack cutoff in use
    double lastReleaseCutoff[numBands] { 0.001, 0.001, 0.001 };
    bool stereoLink = true;
    OnePole<T> ratioSmoothers[numBands];    // stage 2: the band envelope
    OnePole<T> ratioFollowers[numBands];
    OnePole<T> displaySmoothers[numBands];  // stage 3: the gain the curves show
    OnePole<T> displayFollowers[numBands];
    T lastDisplayGain[numBands] {};
    int selectedBand = 0;
    std::uint32_t soloMask = 0;
    std::uint32_t widebandMask = 0;
    double harmonicDrive[numBands] { 1.0, 1.0, 1.0 };
    std::uint32_t evenMask = 0;
    std::uint32_t oddMask = 0;
    std::atomic<int> scaleHarmonicsByGain { 1 };   // set from the host's state thread

    BandProcessor() = default;

    // rate is the band processing rate (the host rate times the oversampling factor). Designs
    // the detectors, sizes the main delay and designs stages 2 and 3; allocates only when the
    // delay length changes. Settings and stage-1 coefficients stay.
    void prepare (double rate);

    // Clears every signal state; the followers rest at each band's resting gain.
    void reset() noexcept;

    // block is processed in place; detector drives the detection (it may be block itself).
    // Both carry the same count, at most 32.
    void process (SampleBlock<T>& block, const SampleBlock<T>& detector) noexcept;

    // The detector delay in samples at the band rate (the main delay's length).
    int getLatencySamples() const noexcept { return referenceDetector.getLatencySamples(); }

    // Attack and release for x = 1 - Timing; the stage-1 record follows the new coefficients.
    void setTiming (int band, double x);

    // The band's gain law for a range given as a linear gain: at or below 1 a cut down to it
    // with a -3 dB knee, above 1 a boost up to it, capped by the band's width, with a -6 dB knee.
    void setRange (int band, double gain) noexcept;

    // The target weighting for a slope in dB per octave (3 is flat), pivoting at 1 kHz.
    void setTargetSlope (double slopeDbPerOctave);

    void setHarmonics (int band, bool even, bool odd, double drive) noexcept;
    void setWideband (int band, bool wideband) noexcept;

    // The selected band's applied gain and its envelope, averaged over the lanes.
    double getSelectedBandGain() const noexcept;
    double getSelectedBandEnvelope() const noexcept;

    // The curves of the displayed gains; the caller applies the output gain.
    void getBandCurves (BandCurves& out) const;

    // Speed of the gain smoothing from the block's reference level (linear): full speed from
    // -30 dB up, slowing towards standstill just below it, eight times as fast at or below -60 dB.
    static double speedFactor (double referenceLevel) noexcept;

    // Reads and clears the curves-changed flag.
    bool takeCurvesChanged() noexcept
    {
        const bool changed = this->curvesChanged;
        this->curvesChanged = false;
        return changed;
    }

private:
    using Block = SampleBlock<T>;
    using Buffer = ScratchBuffer<T, Block::capacity>;

    // What every band of one block reads and writes.
    struct Work
    {
        int n;
        double speed;
        const T* tilted;            // the tilt-weighted detector signal
        const T* referenceEnergy;
        const T* delayed;           // the delayed input, the harmonics' source
        T* main;                    // filtered by each band in turn
        T* solo;
        T* harmonics;
    };

    void processActiveBand (int band, const Work& work) noexcept;
    void processInactiveBand (int band, int n) noexcept;
    void applyDynamicBell (int band, T* main, const T* gain, int n) noexcept;
    void addHarmonics (int band, const T* delayed, const T* gain, T* harmonics, int n) noexcept;

    static void scale (T* x, const T* gain, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] *= gain[i];
    }

    double restingGain (int band) const noexcept { return upwardGain[band] != 0.0 ? upwardGain[band] : 1.0; }
};
