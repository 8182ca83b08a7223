#include "product/dsp/BandProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;

    double minus30dB() noexcept
    {
        static const double g = decibelsToGain (-30.0);
        return g;
    }

    // The curve's gain for r >= 0, per lane and without branches; the same arithmetic as
    // SaturationCurve::gainAt, so both give the same bits.
    template <typename T>
    T curveGain (const SaturationCurve& c, T r) noexcept
    {
        const T u = (r - T (c.threshold)) / c.width;
        const T u2 = u * u;
        const T u4 = u2 * u2;
        const T u6 = u4 * u2;
        const T u8 = u4 * u4;
        const T u10 = u8 * u2;
        const T p = u * (T (1.0) + u4 * SaturationCurve::c5 + u6 * SaturationCurve::c7
                                 + u8 * SaturationCurve::c9 + u10 * SaturationCurve::c11);
        const T knee = p * c.width + T (c.threshold);
        const T numerator = selectGreater (r, T (c.kneeEnd), T (c.ceiling), knee);
        return selectLess (r, T (c.threshold), T (1.0), numerator / r);
    }

    // A first-order section's state in locals for a fused loop; the same arithmetic as
    // OnePole::process and its followers.
    template <typename T>
    struct LocalOnePole
    {
        OnePoleCoefficients c;
        T s, t;

        explicit LocalOnePole (const OnePole<T>& p) noexcept : c (p.coefficients), s (p.x1), t (p.y1) {}

        T smooth (T x) noexcept
        {
            const T y = x * c.b0 + s * c.b1 + t * c.p;
            s = x;
            t = y;
            return y;
        }

        // Min follower: an input below the previous output passes unchanged.
        T fall (T x) noexcept
        {
            const T y = selectLess (x, t, x, x * c.b0 + s * c.b1 + t * c.p);
            s = x;
            t = y;
            return y;
        }

        // Max follower: an input above the previous output passes unchanged.
        T rise (T x) noexcept
        {
            const T y = selectGreater (x, t, x, x * c.b0 + s * c.b1 + t * c.p);
            s = x;
            t = y;
            return y;
        }

        void store (OnePole<T>& p) const noexcept
        {
            p.x1 = s;
            p.y1 = t;
        }
    };

    template <typename T>
    T broadcastLanesMin (const T& x) noexcept
    {
        return T (lanesMin (x));
    }
}

template <typename T>
double BandProcessor<T>::speedFactor (double referenceLevel) noexcept
{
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
    this->sampleRate = rate;
    referenceDetector.prepare (rate);

    for (auto& d : bandDetectors)
        d.prepare (rate);

    mainDelay.setLength ((std::uint32_t) referenceDetector.getLatencySamples());

    // 0.5 ms for the envelope and display smoothers, 0.3 s for their followers.
    const auto fast = designOnePoleLowPass ((1000.0 / pi) / rate, false);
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
    referenceDetector.reset();

    for (auto& d : bandDetectors)
        d.reset();

    mainDelay.clear();
    this->tiltFilter.reset();

    for (int b = 0; b < numBands; ++b)
    {
        this->detectorFilters[b].reset();
        this->shelves[b].reset();
        this->flatTops[b].reset();
        this->bellSections[b].bandPass.clear();
        this->halfSources[b].clear();
        this->thirdSources[b].clear();

        const T g (restingGain (b));
        ratioSmoothers[b].setSteadyState (T (0.0));
        ratioFollowers[b].setSteadyState (T (0.0));
        this->attackSmoothers[b].setSteadyState (g);
        this->releaseFollowers[b].setSteadyState (g);
        displaySmoothers[b].setSteadyState (g);
        displayFollowers[b].setSteadyState (g);
        lastDisplayGain[b] = g;
    }
}

template <typename T>
void BandProcessor<T>::setTiming (int band, double x)
{
    Base::setTiming (band, x);
    // The smoothers now run at speed 1; recording that makes the next block redesign them for
    // the speed in force, even when it equals the one last used.
    lastAttackCutoff[band] = this->attackCutoff[band];
    lastReleaseCutoff[band] = this->releaseCutoff[band];
}

template <typename T>
void BandProcessor<T>::setRange (int band, double gain) noexcept
{
    auto& curve = curves[band];

    if (gain <= 1.0)
    {
        upwardGain[band] = 0.0;
        curve.setCeiling (gain);
        curve.setKnee (decibelsToGain (-3.0));
    }
    else
    {
        upwardGain[band] = gain;
        const double widthDb = std::clamp (gainToDecibels (this->widthFraction[band]), -12.0, 0.0);
        curve.setCeiling (decibelsToGain (widthDb));
        curve.setKnee (decibelsToGain (-6.0));
    }
}

template <typename T>
void BandProcessor<T>::setTargetSlope (double slopeDbPerOctave)
{
    static const double log2Of10 = std::log (10.0) / std::log (2.0);
    const double c = slopeDbPerOctave * 1.0033333333333332 - 3.01;
    this->tiltFilter.setSlope (1000.0 / this->sampleRate, decibelsToGain (c * log2Of10));
}

template <typename T>
void BandProcessor<T>::setHarmonics (int band, bool even, bool odd, double drive) noexcept
{
    const auto bit = 1u << band;
    evenMask = even ? (evenMask | bit) : (evenMask & ~bit);
    oddMask = odd ? (oddMask | bit) : (oddMask & ~bit);
    harmonicDrive[band] = drive;
}

template <typename T>
void BandProcessor<T>::setWideband (int band, bool wideband) noexcept
{
    const auto bit = 1u << band;
    widebandMask = wideband ? (widebandMask | bit) : (widebandMask & ~bit);
}

template <typename T>
double BandProcessor<T>::getSelectedBandGain() const noexcept
{
    return lanesMean (this->releaseFollowers[std::clamp (selectedBand, 0, numBands - 1)].y1);
}

template <typename T>
double BandProcessor<T>::getSelectedBandEnvelope() const noexcept
{
    return lanesMean (ratioFollowers[std::clamp (selectedBand, 0, numBands - 1)].y1);
}

template <typename T>
void BandProcessor<T>::getBandCurves (BandCurves& out) const
{
    double displayGain[numBands];

    for (int b = 0; b < numBands; ++b)
        displayGain[b] = lanesMean (displayFollowers[b].y1);

    Base::getBandCurves (out, selectedBand, widebandMask, displayGain);
}

//==============================================================================
template <typename T>
void BandProcessor<T>::process (SampleBlock<T>& block, const SampleBlock<T>& detector) noexcept
{
    const int n = block.count;

    // Copied before the block changes: the detector may be the block itself.
    Buffer tilted, referenceEnergy;

    for (int i = 0; i < n; ++i)
        tilted[i] = detector.data[i];

    this->tiltFilter.process (tilted, n);
    referenceDetector.process (tilted, referenceEnergy, n);

    mainDelay.process (block);

    double peak = 0.0;

    for (int i = 0; i < n; ++i)
        peak = std::max (peak, lanesMax (referenceEnergy[i]));

    const double speed = speedFactor (std::sqrt (peak));

    // main is what the bands filter in turn; solo and the harmonics only when in use.
    Buffer main, solo, harmonics;
    const bool soloing = soloMask != 0;
    const bool exciting = (evenMask | oddMask) != 0;

    for (int i = 0; i < n; ++i)
        main[i] = block.data[i];

    if (soloing)
        for (int i = 0; i < n; ++i)
            solo[i] = block.data[i];

    if (exciting)
        for (int i = 0; i < n; ++i)
            harmonics[i] = T {};

    const Work work { n, speed, tilted, referenceEnergy, block.data, main, solo, harmonics };

    for (int b = 0; b < numBands; ++b)
    {
        if (this->isActive (b))
            processActiveBand (b, work);
        else
            processInactiveBand (b, n);
    }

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
void BandProcessor<T>::processActiveBand (int b, const Work& work) noexcept
{
    const int n = work.n;
    const auto bit = 1u << b;

    // Energy ratio of the band to the whole weighted signal, and its gain.
    Buffer bandSignal, bandEnergy;

    for (int i = 0; i < n; ++i)
        bandSignal[i] = work.tilted[i];

    this->detectorFilters[b].process (bandSignal, n);
    bandDetectors[b].process (bandSignal, bandEnergy, n);
    const T* referenceEnergy = work.referenceEnergy;
    const double speed = work.speed;

    // Stage-1 coefficients follow speed x attack cutoff (a change of the release cutoff alone
    // is not looked at).
    const double ta = speed * this->attackCutoff[b];
    const double tr = speed * this->releaseCutoff[b];

    if (ta != lastAttackCutoff[b])
    {
        this->attackSmoothers[b].setCoefficients (designOnePoleLowPass (ta, true));
        this->releaseFollowers[b].setCoefficients (designOnePoleLowPass (tr, true));
        lastAttackCutoff[b] = ta;
        lastReleaseCutoff[b] = tr;
    }

    // First the ratio and its gain per sample (long, but independent from sample to sample),
    // then the six smoothing recurrences in one pass so they overlap: stage 1 (attack, then
    // the release follower: the applied gain), stage 2 (the envelope) and stage 3 (the
    // displayed gain).
    Buffer ratio, gain;
    const auto& curve = curves[b];
    const double upward = upwardGain[b];
    const double link = stereoLink ? this->linkWeight[b] : 0.0;

    for (int i = 0; i < n; ++i)
    {
        const T share = bandEnergy[i] / sampleMax (referenceEnergy[i], T (1e-8));
        const T r = sampleMin (T (1.0), sampleSqrt (sampleMax (T (0.0), share)));
        T g = curveGain (curve, r);

        if (upward != 0.0)
            g = sampleMax (T (1.0), g * upward);

        // The quieter lane's gain, weighted by how low the band sits (bass is linked most).
        if (link != 0.0)
            g = g * (1.0 - link) + broadcastLanesMin (g) * link;

        ratio[i] = r;
        gain[i] = g;
    }

    LocalOnePole<T> attack (this->attackSmoothers[b]), release (this->releaseFollowers[b]);
    LocalOnePole<T> ratioSmoother (ratioSmoothers[b]), ratioFollower (ratioFollowers[b]);
    LocalOnePole<T> displaySmoother (displaySmoothers[b]), displayFollower (displayFollowers[b]);
    T display = lastDisplayGain[b];

    for (int i = 0; i < n; ++i)
    {
        const T g = release.fall (attack.smooth (gain[i]));
        gain[i] = g;
        ratioFollower.rise (ratioSmoother.smooth (ratio[i]));
        display = displayFollower.fall (displaySmoother.smooth (g));
    }

    attack.store (this->attackSmoothers[b]);
    release.store (this->releaseFollowers[b]);
    ratioSmoother.store (ratioSmoothers[b]);
    ratioFollower.store (ratioFollowers[b]);
    displaySmoother.store (displaySmoothers[b]);
    displayFollower.store (displayFollowers[b]);

    if (n > 0)
    {
        if (display != lastDisplayGain[b])
            this->curvesChanged = true;

        lastDisplayGain[b] = display;
    }

    if (((evenMask | oddMask) & bit) != 0 && (widebandMask & bit) == 0)
        addHarmonics (b, work.delayed, gain, work.harmonics, n);

    const bool soloed = (soloMask & bit) != 0;
    T* main = work.main;
    T* solo = work.solo;

    if ((widebandMask & bit) != 0 && ! soloed)
    {
        for (int i = 0; i < n; ++i)
            main[i] *= gain[i];

        return;
    }

    switch (this->shapes[b])
    {
        case (int) BandShape::bell:
            if (soloed)
            {
                this->bellSections[b].bandPass.process (solo, solo, n);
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
                this->shelves[b].components[this->shapes[b] == (int) BandShape::lowShelf ? 0 : 3].process (solo, n);
                scale (solo, gain, n);
            }
            else
            {
                this->shelves[b].process (main, n, gain);
            }
            break;

        case (int) BandShape::flatTop:
            if (soloed)
            {
                this->flatTops[b].components[0].process (solo, n);
                scale (solo, gain, n);
            }
            else
            {
                this->flatTops[b].process (main, n, gain);
            }
            break;

        default:
            break;
    }
}

template <typename T>
void BandProcessor<T>::processInactiveBand (int b, int n) noexcept
{
    // The envelope decays towards 0 and the displayed gain towards 1. Once all four sections
    // sit where one more sample would leave them, a block changes nothing: skip it.
    LocalOnePole<T> ratioSmoother (ratioSmoothers[b]), ratioFollower (ratioFollowers[b]);
    LocalOnePole<T> displaySmoother (displaySmoothers[b]), displayFollower (displayFollowers[b]);

    {
        auto rs = ratioSmoother, rf = ratioFollower, ds = displaySmoother, df = displayFollower;
        const T r = rs.smooth (T (0.0));
        const T d = ds.smooth (T (1.0));
        rf.rise (r);
        df.fall (d);

        if (rs.s == ratioSmoother.s && rs.t == ratioSmoother.t && rf.s == ratioFollower.s && rf.t == ratioFollower.t
             && ds.s == displaySmoother.s && ds.t == displaySmoother.t && df.s == displayFollower.s && df.t == displayFollower.t)
            return;
    }

    for (int i = 0; i < n; ++i)
    {
        ratioFollower.rise (ratioSmoother.smooth (T (0.0)));
        displayFollower.fall (displaySmoother.smooth (T (1.0)));
    }

    ratioSmoother.store (ratioSmoothers[b]);
    ratioFollower.store (ratioFollowers[b]);
    displaySmoother.store (displaySmoothers[b]);
    displayFollower.store (displayFollowers[b]);
}

template <typename T>
void BandProcessor<T>::applyDynamicBell (int b, T* main, const T* gain, int n) noexcept
{
    // y = x - BP (k y) with k = 1/G - 1, solved exactly per sample: the centre gain is G.
    // k and the loop's scale come first, so no division waits inside the recurrence.
    auto& bp = this->bellSections[b].bandPass;
    const auto c = bp.coefficients;
    Buffer k, loopScale;

    for (int i = 0; i < n; ++i)
    {
        k[i] = T (1.0) / gain[i] - T (1.0);
        loopScale[i] = T (1.0) / (T (1.0) + k[i] * c.b0);
    }

    T w1 = bp.x1, w2 = bp.x2, z1 = bp.y1, z2 = bp.y2;

    for (int i = 0; i < n; ++i)
    {
        const T s = w1 * c.b1 + w2 * c.b2 + z1 * c.p1 + z2 * c.p2;
        const T y = (main[i] - s) * loopScale[i];
        const T w0 = k[i] * y;
        const T z0 = w0 * c.b0 + s;
        w2 = w1; w1 = w0;
        z2 = z1; z1 = z0;
        main[i] = y;
    }

    bp.x1 = w1; bp.x2 = w2; bp.y1 = z1; bp.y2 = z2;
}

template <typename T>
void BandProcessor<T>::addHarmonics (int b, const T* delayed, const T* gain, T* harmonics, int n) noexcept
{
    const auto bit = 1u << b;
    const bool even = (evenMask & bit) != 0;
    const bool odd = (oddMask & bit) != 0;
    const double drive = harmonicDrive[b];

    // Both source filters in one pass: two independent recurrences.
    Buffer e, o;
    auto& halfSource = this->halfSources[b];
    auto& thirdSource = this->thirdSources[b];
    const auto hc = halfSource.coefficients, tc = thirdSource.coefficients;
    T hx1 = halfSource.x1, hx2 = halfSource.x2, hy1 = halfSource.y1, hy2 = halfSource.y2;
    T tx1 = thirdSource.x1, tx2 = thirdSource.x2, ty1 = thirdSource.y1, ty2 = thirdSource.y2;

    for (int i = 0; i < n; ++i)
    {
        const T x = delayed[i];
        const T he = x * hc.b0 + hx1 * hc.b1 + hx2 * hc.b2 + hy2 * hc.p2 + hy1 * hc.p1;
        const T to = x * tc.b0 + tx1 * tc.b1 + tx2 * tc.b2 + ty2 * tc.p2 + ty1 * tc.p1;
        hx2 = hx1; hx1 = x; hy2 = hy1; hy1 = he;
        tx2 = tx1; tx1 = x; ty2 = ty1; ty1 = to;
        e[i] = he;
        o[i] = to;
    }

    halfSource.x1 = hx1; halfSource.x2 = hx2; halfSource.y1 = hy1; halfSource.y2 = hy2;
    thirdSource.x1 = tx1; thirdSource.x2 = tx2; thirdSource.y1 = ty1; thirdSource.y2 = ty2;

    const bool scaleByGain = scaleHarmonicsByGain.load (std::memory_order_relaxed) != 0;

    for (int i = 0; i < n; ++i)
    {
        T h (0.0);

        if (even)
        {
            const T x = e[i] * drive;
            const T x2 = x * x;
            h = x2 * 0.01 * (T (1.0) + x2 * 0.3);
        }

        if (odd)
        {
            // x minus a rational approximation of tanh (x).
            const T x = o[i] * drive;
            const T x2 = x * x;
            const T x4 = x2 * x2;
            const T x6 = x4 * x2;
            const T num = x * (x6 + x4 * 378.0 + x2 * 17325.0 + T (135135.0));
            const T den = x6 * 28.0 + x4 * 3150.0 + x2 * 62370.0 + T (135135.0);
            h += (num / den - x) * 0.1;
        }

        if (scaleByGain)
        {
            // Only as much as the band's gain departs from 1.
            const T g2 = gain[i] * gain[i];
            h *= sampleSqrt (sampleMax (T (0.0), T (1.0) - sampleMin (g2, T (1.0) / g2)));
        }

        harmonics[i] += h;
    }
}

template class BandProcessor<double>;
template class BandProcessor<S_Sample>;
