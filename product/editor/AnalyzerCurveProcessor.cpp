#include "product/editor/AnalyzerCurveProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double twelfthOctave = 0.057762265046662105;   // ln 2 / 12
    constexpr double topOfGrid = 198000.0;
    constexpr double rateBeforePrepare = 44100.0;

    // The rise's cutoff, in cycles per tick, is this over the mean ticks per frame: with a frame
    // every tick it is above half a cycle and the curve rises at once.
    constexpr double riseCutoff = 0.732936;
    constexpr double maxTicksPerFrame = 100.0;
    constexpr std::uint32_t ticksPerFrameWindow = 10;

    // Power below the floor, and NaN, read as the floor.
    double powerToDb (double p) noexcept
    {
        return p >= AnalyzerCurveProcessor::floorPower ? 10.0 * std::log10 (p) : AnalyzerCurveProcessor::floorDb;
    }

    bool isPositiveFinite (double x) noexcept
    {
        return x > 0.0 && std::isfinite (x);
    }
}

AnalyzerCurveProcessor::AnalyzerCurveProcessor()
{
    ticksPerFrame.setLength (ticksPerFrameWindow, 1.0);
}

double AnalyzerCurveProcessor::gridTopFrequency (double sampleRate) noexcept
{
    // 1.2 x rate / 2, as rate * 6 / 10: exact for every whole rate (rate * 0.6 is not).
    const double rate = isPositiveFinite (sampleRate) ? sampleRate : rateBeforePrepare;
    return std::min (topOfGrid, std::floor (rate * 6.0 / 10.0));
}

//==============================================================================
bool AnalyzerCurveProcessor::buildFrequencyGrid (double minFrequency, double maxFrequency, double spacing)
{
    // A rate of 0 (or any broken range) would give a grid of NaN and logarithms of 0.
    if (! (isPositiveFinite (minFrequency) && isPositiveFinite (maxFrequency) && maxFrequency > minFrequency
           && spacing >= 0.0 && std::isfinite (spacing)))
        return false;

    harmonicSpacing = spacing;
    grid.clear();
    grid.reserve ((size_t) maxGridPoints);

    const double e = std::log (minFrequency);
    const double f = std::log (maxFrequency) - e;
    const double g = f / maxGridPoints;
    int h = 0;

    // Harmonics while they are further apart than the logarithmic step. Starting just below
    // the first harmonic at or above min skips only harmonics that the loop would skip; from
    // there each pass appends one point or stops, and fewer than maxGridPoints fit, so the
    // bound on the passes only guards against rounding at absurd spacings.
    if (spacing != 0.0)
    {
        double l = std::max (1.0, std::floor (minFrequency / spacing));

        for (int pass = 0; pass < maxGridPoints + 2; ++pass, l += 1.0)
        {
            const double m = l * spacing;

            if (m < minFrequency)
                continue;

            if ((l + 1.0) * spacing > maxFrequency || std::log (1.0 + 1.0 / l) <= g)
                break;

            grid.push_back (m);
        }

        if (! grid.empty())
            h = (int) std::ceil ((std::log (grid.back()) - e) / g);
    }

    for (int k = h; k < maxGridPoints; ++k)
        grid.push_back (std::exp (e + k * f / (maxGridPoints - 1)));

    // Band edges at the geometric midpoints; the ends mirror their inner neighbour.
    const auto n = grid.size();
    bands.resize (n);
    bandWidths.resize (n);

    for (size_t i = 0; i < n; ++i)
    {
        const double v = grid[i];
        double p = i > 0 ? grid[i - 1] : 0.0;
        double q = i + 1 < n ? grid[i + 1] : 0.0;

        if (n == 1)
            p = q = v;
        else if (i == 0)
            p = v * v / q;
        else if (i + 1 == n)
            q = v * v / p;

        bands[i] = { std::sqrt (v * p), std::sqrt (q * v) };
        bandWidths[i] = 0.5 * std::log (q / p);
    }

    pointPower.assign (n, 0.0);
    pointLevel.assign (n, floorDb);
    smoothers.assign (n, OnePole<double> (fall));
    updateWeighting();
    resetState();

    erbWidthsStale = true;

    if (smoothingMode == erbSmoothing)
        updateErbWindows();

    return true;
}

void AnalyzerCurveProcessor::resetState()
{
    for (auto& s : smoothers)
        s.x1 = s.y1 = floorDb;

    outputStale = restingStale = true;
}

void AnalyzerCurveProcessor::prepareOutput()
{
    if (outputPrepared)
        return;

    outputPrepared = true;
    resetState();
}

void AnalyzerCurveProcessor::setBallistics (double framesPerSecond, double timeConstantSeconds)
{
    // One-pole low-pass, bilinear and prewarped, at 1 / (2 pi tau) Hz.
    fall = isPositiveFinite (framesPerSecond) && isPositiveFinite (timeConstantSeconds)
               ? designOnePoleLowPass (1.0 / (2.0 * pi * timeConstantSeconds) / framesPerSecond, false)
               : OnePoleCoefficients {};

    for (auto& s : smoothers)
        s.setCoefficients (fall);
}

void AnalyzerCurveProcessor::setSmoothingMode (int mode)
{
    smoothingMode = mode;
    outputStale = restingStale = true;

    if (mode == erbSmoothing && erbWidthsStale)
        updateErbWindows();
}

void AnalyzerCurveProcessor::setTilt (double dbPerOctave, double pivotHz)
{
    if (dbPerOctave == tilt && pivotHz == pivot)
        return;

    tilt = dbPerOctave;
    pivot = pivotHz;
    weightingOn = dbPerOctave != 0.0;
    outputStale = restingStale = true;

    if (weightingOn)
        updateWeighting();
}

void AnalyzerCurveProcessor::updateWeighting()
{
    weights.resize (grid.size());

    for (size_t i = 0; i < grid.size(); ++i)
        weights[i] = tilt * std::log2 (grid[i] / pivot);

    outputStale = restingStale = true;
}

void AnalyzerCurveProcessor::updateErbWindows()
{
    erbWidths.resize (grid.size());

    for (size_t i = 0; i < grid.size(); ++i)
    {
        const double b = std::clamp (grid[i], 100.0, 10000.0);
        erbWidths[i] = std::log (1.0 + (24.7 + 0.108 * b) / b);
    }

    erbWidthsStale = false;
    outputStale = restingStale = true;
}

//==============================================================================
void AnalyzerCurveProcessor::processFrame (const SpectrumFrame& frame)
{
    if (frame.empty())
        return;

    const int numBins = (int) (frame.size() / 5);
    computeChannelPower (frame.data() + numBins, numBins);

    if (numBins >= 2)
        mapBinsToGrid (frame.data(), numBins);

    for (size_t i = 0; i < pointPower.size(); ++i)
    {
        const double level = powerToDb (pointPower[i]);
        restingStale = restingStale || level != pointLevel[i];
        pointLevel[i] = level;
    }

    updateRiseTiming();
}

void AnalyzerCurveProcessor::computeChannelPower (const double* groups, int numBins)
{
    binPower.resize ((size_t) numBins);

    for (int i = 0; i < numBins; ++i)
    {
        const double* g = groups + 4 * i;
        binPower[(size_t) i] = std::max (g[0] * g[0] + g[1] * g[1], g[2] * g[2] + g[3] * g[3]);
    }
}

void AnalyzerCurveProcessor::mapBinsToGrid (const double* binFrequencies, int numBins)
{
    const double* F = binFrequencies;
    const double* P = binPower.data();
    int c = 0;   // only moves forward over the whole frame

    for (size_t i = 0; i < grid.size(); ++i)
    {
        const double lo = bands[i].lower, hi = bands[i].upper;

        if (! (hi > F[c]))
        {
            pointPower[i] = 0.0;
            continue;
        }

        while (c + 1 < numBins && F[c + 1] < lo)
            ++c;

        const int b = c;
        double loudest = 0.0;

        while (c + 1 < numBins && F[c + 1] <= hi)
            loudest = std::max (loudest, P[++c]);

        if (c > b)
            pointPower[i] = loudest;
        else if (b + 1 < numBins)   // no bin in the band: interpolate at the point's frequency
            pointPower[i] = P[b] + (grid[i] - F[b]) / (F[b + 1] - F[b]) * (P[b + 1] - P[b]);
        else                        // above the last bin
            pointPower[i] = 0.0;
    }
}

void AnalyzerCurveProcessor::updateRiseTiming()
{
    // The rise is as fast as the frames come: one frame per tick passes straight through,
    // slower frames glide up over about the time between them.
    if (tickCounter > counterAtLastFrame)
    {
        const auto advance = (double) (tickCounter - counterAtLastFrame);
        ticksPerFrame.push (std::min (advance, maxTicksPerFrame));
        const double x = std::clamp (ticksPerFrame.mean(), 1.0, maxTicksPerFrame);
        rise = designOnePoleLowPass (riseCutoff / x, false);
    }

    counterAtLastFrame = tickCounter;
}

void AnalyzerCurveProcessor::updateBallistics()
{
    bool moved = false;

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        auto& s = smoothers[i];
        const double x = pointLevel[i];
        const double before = s.y1;

        // At rest a step would only stir the last bit of the state.
        if (x == before && x == s.x1)
            continue;

        if (x > s.y1)
        {
            double y;
            s.process (&x, &y, 1, rise);
        }
        else
        {
            s.processSample (x);
        }

        moved = moved || s.y1 != before;
    }

    outputStale = outputStale || moved;
    ++tickCounter;
}

void AnalyzerCurveProcessor::computeOutput (std::vector<double>& out)
{
    const size_t n = smoothers.size();

    // Once the levels have settled (no audio, or silence at the floor) every tick would give
    // the same curve again, at the price of two powers of ten per point.
    if (! outputStale && lastOutput.size() == n)
    {
        out = lastOutput;
        return;
    }

    out.resize (n);

    for (size_t i = 0; i < n; ++i)
        out[i] = smoothers[i].y1;

    finishOutput (out);
    lastOutput = out;
    outputStale = false;
}

const std::vector<double>& AnalyzerCurveProcessor::getRestingOutput()
{
    if (restingStale || restingOutput.size() != smoothers.size())
    {
        restingOutput.assign (pointLevel.begin(), pointLevel.begin() + (std::ptrdiff_t) std::min (pointLevel.size(), smoothers.size()));
        restingOutput.resize (smoothers.size(), floorDb);
        finishOutput (restingOutput);
        restingStale = false;
    }

    return restingOutput;
}

void AnalyzerCurveProcessor::settleAtRest()
{
    for (size_t i = 0; i < smoothers.size() && i < pointLevel.size(); ++i)
    {
        auto& s = smoothers[i];

        if (s.y1 != pointLevel[i] || s.x1 != pointLevel[i])
        {
            s.x1 = s.y1 = pointLevel[i];
            outputStale = true;
        }
    }
}

void AnalyzerCurveProcessor::finishOutput (std::vector<double>& out)
{
    const size_t n = out.size();

    if (smoothingMode == twelfthOctaveSmoothing || smoothingMode == erbSmoothing)
    {
        for (auto& v : out)
            v = v <= floorDb ? 0.0 : std::pow (10.0, v / 10.0);

        smoothAcrossFrequency (out);

        for (auto& v : out)
            v = powerToDb (v);
    }

    if (weightingOn)
        for (size_t i = 0; i < n; ++i)
            out[i] = out[i] <= floorDb ? floorDb : out[i] + weights[i];
}

void AnalyzerCurveProcessor::smoothAcrossFrequency (std::vector<double>& power)
{
    const int n = (int) power.size();
    const bool erb = smoothingMode == erbSmoothing;

    if (erb && erbWidthsStale)
        updateErbWindows();

    smoothed.resize ((size_t) n);

    // A window of running sums that only moves forward: each point becomes the mean of the
    // points within one window width on one side of it, weighted by their band widths. Points
    // wider than the window keep their value. step = +1 looks below, -1 above.
    const auto pass = [&] (int first, int step)
    {
        double widthSum = 0.0, sum = 0.0;
        int members = 0;

        for (int k = 0, i = first; k < n; ++k, i += step)
        {
            const double window = erb ? erbWidths[(size_t) i] : twelfthOctave;
            const double w = bandWidths[(size_t) i];
            const double p = power[(size_t) i];

            if (w >= window)
            {
                smoothed[(size_t) i] = p;
                continue;
            }

            widthSum += w;
            sum += w * p;
            ++members;

            // The newest member always stays, even when rounding leaves the sum a hair wide.
            while (widthSum > window && members > 1)
            {
                const auto oldest = (size_t) (i - step * (members - 1));
                widthSum -= bandWidths[oldest];
                sum -= bandWidths[oldest] * power[oldest];

                if (sum <= 1.0e-19)
                    sum = 0.0;

                --members;
            }

            smoothed[(size_t) i] = widthSum > 0.0 ? sum / widthSum : p;
        }

        power.swap (smoothed);
    };

    pass (0, 1);
    pass (n - 1, -1);
}
