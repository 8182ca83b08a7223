#pragma once

#include "product/dsp/FasterFFTAnalyzerProcessor.h"
#include "product/dsp/OnePole.h"
#include "product/dsp/RunningSum.h"

#include <cstdint>
#include <vector>

// Turns the spectrum frames of one analyser into the level curve the display draws: the bins
// are resampled onto a grid of display frequencies (linear at the bottom, logarithmic above),
// turned into decibels, smoothed over time (a rise that follows the frame rate, a slower fall),
// optionally smoothed across frequency (1/12 octave or one equivalent rectangular bandwidth)
// and tilted by a slope in dB per octave around a pivot.
//
// Use: buildFrequencyGrid, prepareOutput, setBallistics and setSmoothingMode whenever the rate
// or the smoothing changes; setTilt when the slope changes; processFrame for each new frame,
// and updateBallistics then computeOutput on every display tick.
//
// Message thread only. Levels never go below floorDb; values at the floor get no tilt.
class AnalyzerCurveProcessor
{
public:
    enum SmoothingMode
    {
        rawSmoothing = 0,
        twelfthOctaveSmoothing = 4,
        erbSmoothing = 5
    };

    struct Band
    {
        double lower = 0.0, upper = 0.0;   // Hz
    };

    static constexpr double floorDb = -210.0;
    static constexpr double floorPower = 1.0e-21;   // power of floorDb
    static constexpr int maxGridPoints = 1024;

    AnalyzerCurveProcessor();

    // The grid's top frequency for a host rate: 1.2 times the Nyquist frequency, at most
    // 198 kHz. A rate that is not a positive number (hosts report 0 before they prepare the
    // plug-in) counts as 44.1 kHz, the rate the processor runs at until then.
    static double gridTopFrequency (double sampleRate) noexcept;

    //==============================================================================
    // Harmonics of the spacing (l * spacing) from min up to where the logarithmic step is the
    // wider one, then logarithmic points up to max; a spacing of 0 gives 1024 logarithmic
    // points. Every point restarts at the floor. Returns false and changes nothing unless
    // 0 < min < max and spacing >= 0, all finite.
    bool buildFrequencyGrid (double minFrequency, double maxFrequency, double harmonicSpacing);

    // The first call puts every point at the floor; later calls change nothing.
    void prepareOutput();

    // The fall: a one-pole with the time constant tau at the given frame rate. A tau or a
    // rate that is not positive falls at once.
    void setBallistics (double framesPerSecond, double timeConstantSeconds);

    void setSmoothingMode (int mode);
    int getSmoothingMode() const noexcept { return smoothingMode; }

    // Weights tilt * log2 (f / pivot) dB; a tilt of 0 switches the weighting off.
    void setTilt (double dbPerOctave, double pivotHz);

    //==============================================================================
    // A frame in the analyser's layout: K bin frequencies (Hz), then K groups {re0, im0, re1,
    // im1}, K = size / 5. Takes the louder channel per bin and the loudest bin per grid band.
    // An empty frame changes nothing.
    void processFrame (const SpectrumFrame& frame);

    // One display tick: every point moves toward the last frame's level.
    void updateBallistics();

    // One level (dB) per grid point.
    void computeOutput (std::vector<double>& out);
    // Where the output comes to rest when no new frame arrives: every point at the last frame's
    // level, smoothed and weighted as the output is.
    const std::vector<double>& getRestingOutput();
    // Puts every point where it comes to rest at once (the last frame's level), so that ticks
    // without new frames leave the output as it is.
    void settleAtRest();

    //==============================================================================
    const std::vector<double>& getGrid() const noexcept         { return grid; }
    const std::vector<Band>& getBands() const noexcept          { return bands; }
    const std::vector<double>& getBandWidths() const noexcept   { return bandWidths; }
    const std::vector<double>& getPointPower() const noexcept   { return pointPower; }
    const std::vector<double>& getPointLevel() const noexcept   { return pointLevel; }
    const std::vector<double>& getWeights() const noexcept      { return weights; }
    double getHarmonicSpacing() const noexcept                  { return harmonicSpacing; }
    bool isWeightingOn() const noexcept                         { return weightingOn; }
    const OnePoleCoefficients& getFallCoefficients() const noexcept { return fall; }
    const OnePoleCoefficients& getRiseCoefficients() const noexcept { return rise; }
    std::uint64_t getTickCount() const noexcept                 { return tickCounter; }

private:
    void computeChannelPower (const double* groups, int numBins);
    void mapBinsToGrid (const double* binFrequencies, int numBins);
    void updateRiseTiming();
    void smoothAcrossFrequency (std::vector<double>& power);
    // The smoothing across frequency and the weighting, on levels in dB.
    void finishOutput (std::vector<double>& out);
    void updateErbWindows();
    void updateWeighting();
    void resetState();

    std::vector<double> grid;
    std::vector<Band> bands;
    double harmonicSpacing = 0.0;
    std::vector<double> binPower;
    std::vector<double> pointPower;
    std::vector<double> pointLevel;
    std::vector<OnePole<double>> smoothers;   // fall coefficients and per-point state
    OnePoleCoefficients fall;
    bool weightingOn = false;
    double tilt = 0.0;
    double pivot = 1000.0;
    std::vector<double> weights;
    int smoothingMode = rawSmoothing;
    std::vector<double> bandWidths;           // ln (upper / lower)
    std::vector<double> erbWidths;            // ln units
    bool erbWidthsStale = true;
    std::uint64_t tickCounter = 0;
    std::uint64_t counterAtLastFrame = 0;
    RunningSum ticksPerFrame;
    OnePoleCoefficients rise;
    bool outputPrepared = false;
    std::vector<double> smoothed;             // scratch of the smoothing passes
    std::vector<double> lastOutput;           // what computeOutput gave last
    bool outputStale = true;                  // lastOutput no longer matches the states and settings
    std::vector<double> restingOutput;
    bool restingStale = true;                 // restingOutput no longer matches the levels and settings
};
