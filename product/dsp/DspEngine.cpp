/*
 * Routes each block through one of two cores according to the channel mode, and forwards settings
 * to them. Stereo and Dual Mono hand the block to the stereo core unchanged. Sum/Diff encodes the
 * block to mid and side around the stereo core. The one-half modes split each frame so that the
 * mono core processes one half while the other half runs through the side delay. Band settings
 * reach only the core that isStereoCoreInUse picks, whereas output, solo, delta, bypass and
 * quality go to both; a new quality needs a later prepare, which also reserves delay storage once
 * per new sample rate.
 */
#include "product/dsp/DspEngine.h"

#include "framework/processor/Decibels.h"

#include <algorithm>

namespace
{
    // prepare visits every quality index from 0 to numQualities - 1 so that each one's delay
    // lengths get reserved.
    constexpr int numQualities = 3;
}

// Out-of-range indices are pinned rather than rejected: -1 becomes 0, and numBands becomes
// numBands - 1.
int DspEngine::clampBand (int band) noexcept
{
    return std::clamp (band, 0, BandProcessor<double>::numBands - 1);
}

// Both conditions are needed: a mono main input forces the mono core even in Stereo mode, and a
// stereo input in Sum, Diff, Left, Right or Mono uses the mono core as well.
bool DspEngine::isStereoCoreInUse() const noexcept
{
    return stereoCoreActive && usesStereoCore (mode);
}

//==============================================================================
void DspEngine::prepare (double sampleRate)
{
    // reservedSampleRate starts at 0.0, so the first prepare at a real rate always runs this loop;
    // a repeat call at the same rate skips it and only resizes within the storage already
    // reserved.
    if (sampleRate != reservedSampleRate)
    {
        // Every delay line keeps the largest storage it ever had: visiting each quality once
        // leaves room for all of them at this rate.
        const int stereoQuality = stereoCore.getQuality();
        const int monoQuality = monoCore.getQuality();

        for (int q = 0; q < numQualities; ++q)
        {
            stereoCore.setQuality (q);
            monoCore.setQuality (q);
            stereoCore.prepare (sampleRate);
            monoCore.prepare (sampleRate);
            // The side delay is also sized once per quality, so it too keeps room for the longest
            // mono-core latency.
            sideDelay.setLength ((std::uint32_t) monoCore.getLatencySamples());
        }

        // The qualities are restored before the final prepare below, so the cores end up
        // configured for the chosen quality and not for index 2.
        stereoCore.setQuality (stereoQuality);
        monoCore.setQuality (monoQuality);
        reservedSampleRate = sampleRate;
    }

    // This step runs on every call and sets each core and the side delay to the chosen quality's
    // lengths.
    stereoCore.prepare (sampleRate);
    monoCore.prepare (sampleRate);
    sideDelay.setLength ((std::uint32_t) monoCore.getLatencySamples());
}

void DspEngine::reset() noexcept
{
    stereoCore.reset();
    monoCore.reset();
    sideDelay.clear();
}

//==============================================================================
void DspEngine::processMonoBlock (SampleBlock<double>& block, const SampleBlock<double>& sidechain, bool hostBypassed,
                                  bool skipAnalysers, bool externalSidechain) noexcept
{
    // jassert is active only in debug builds; a release build relies on the caller to keep the
    // count within range.
    jassert (block.count >= 0 && block.count <= SampleBlock<double>::maxFrames);
    monoCore.processBlock (block, sidechain, hostBypassed, skipAnalysers, externalSidechain);
}

void DspEngine::processBlock (SampleBlock<S_Sample>& block, const SampleBlock<S_Sample>& sidechain, bool hostBypassed,
                              bool skipAnalysers, bool externalSidechain) noexcept
{
    jassert (block.count >= 0 && block.count <= SampleBlock<S_Sample>::maxFrames);

    // Any mode value outside the listed cases falls to default and leaves the block unprocessed.
    switch (mode)
    {
        case stereo:
        case dualMono:
            stereoCore.processBlock (block, sidechain, hostBypassed, skipAnalysers, externalSidechain);
            break;

        case sumDiff:
        {
            const int n = block.count;
            SampleBlock<S_Sample> midSide, detector;
            midSide.count = detector.count = n;

            // Mid halved, side over sqrt 2: the way back divides the side once more, so an
            // unprocessed block returns to left and right.
            for (int i = 0; i < n; ++i)
                midSide[i] = S_Sample ((block[i].left + block[i].right) * 0.5, (block[i].left - block[i].right) / sqrt2);

            // An external sidechain gets the same encoding, so detection sees mid and side lanes
            // that match the processed ones.
            if (externalSidechain)
                for (int i = 0; i < n; ++i)
                    detector[i] = S_Sample ((sidechain[i].left + sidechain[i].right) * 0.5,
                                            (sidechain[i].left - sidechain[i].right) / sqrt2);

            // Without an external sidechain, the mid/side block is passed as its own detector.
            stereoCore.processBlock (midSide, externalSidechain ? detector : midSide, hostBypassed, skipAnalysers,
                                     externalSidechain);

            // Worked example: left 1 and right 0 encode to mid 0.5 and side 0.7071; here s =
            // 0.7071 / 1.4142 = 0.5, which gives back left 0.5 + 0.5 = 1 and right 0.5 - 0.5 = 0.
            for (int i = 0; i < n; ++i)
            {
                const double m = midSide[i].left;
                const double s = midSide[i].right / sqrt2;
                block[i] = S_Sample (m + s, m - s);
            }
            break;
        }

        // These modes all use the mono core, and processHalf chooses each mode's split and
        // rebuild.
        case mono:
        case sum:
        case diff:
        case left:
        case right:
            processHalf (block, sidechain, hostBypassed, skipAnalysers, externalSidechain);
            break;

        default:
            break;
    }
}

// The block is split into a processed half and a remainder, the processed half goes through the
// mono core, and the stereo pair is rebuilt; the remainder passes through sideDelay so that it
// matches the mono core's latency.
void DspEngine::processHalf (SampleBlock<S_Sample>& block, const SampleBlock<S_Sample>& sidechain, bool hostBypassed,
                             bool skipAnalysers, bool externalSidechain) noexcept
{
    const int n = block.count;
    SampleBlock<double> processed, other, detector;
    processed.count = other.count = detector.count = n;

    // The half the mode processes from one frame, and the half it leaves alone.
    const auto split = [m = mode] (const S_Sample& x, double& half, double& rest) noexcept
    {
        switch (m)
        {
            case sum:   half = (x.left + x.right) * 0.5; rest = (x.left - x.right) * 0.5; break;
            case diff:  half = (x.left - x.right) * 0.5; rest = (x.left + x.right) * 0.5; break;
            case right: half = x.right; rest = x.left; break;
            // Every mode not named here, including mono and left, takes the left channel as the
            // processed half.
            default:    half = x.left; rest = x.right; break;   // mono, left
        }
    };

    for (int i = 0; i < n; ++i)
        split (block[i], processed[i], other[i]);

    // Only the processed half of the sidechain feeds detection; its remainder is discarded.
    if (externalSidechain)
    {
        double unused = 0.0;

        for (int i = 0; i < n; ++i)
            split (sidechain[i], detector[i], unused);
    }

    monoCore.processBlock (processed, externalSidechain ? detector : processed, hostBypassed, skipAnalysers,
                           externalSidechain);

    // Mono mode copies the processed left channel to both outputs, so the input's right channel
    // and the side delay go unused.
    if (mode == mono)
    {
        for (int i = 0; i < n; ++i)
            block[i] = S_Sample (processed[i], processed[i]);

        return;
    }

    // Solo and delta output the processed half only.
    if (solo || delta)
        other.zeroAll();
    else
        sideDelay.process (other);

    // The rebuild inverts split; for Sum, left 1 and right 0 give p = 0.5 and u = 0.5, so p + u =
    // 1 and p - u = 0.
    for (int i = 0; i < n; ++i)
    {
        const double p = processed[i];
        const double u = other[i];

        switch (mode)
        {
            case sum:   block[i] = S_Sample (p + u, p - u); break;
            // Diff swaps the roles: p = (L - R) / 2 and u = (L + R) / 2, so u + p gives L and u -
            // p gives R.
            case diff:  block[i] = S_Sample (u + p, u - p); break;
            case left:  block[i] = S_Sample (p, u); break;
            // Right mode, and any remaining value, put the delayed remainder on the left and the
            // processed half on the right.
            default:    block[i] = S_Sample (u, p); break;      // right
        }
    }
}

//==============================================================================
bool DspEngine::setChannelMode (int newMode) noexcept
{
    // An unchanged mode returns early and leaves the stereo link as it was.
    if (newMode == mode)
        return false;

    const int oldMode = mode;
    mode = newMode;
    stereoCore.getBandProcessor().setStereoLink (newMode == stereo);
    // The result ignores stereoCoreActive; for example, stereo to sumDiff gives false and stereo
    // to left gives true.
    return usesStereoCore (oldMode) != usesStereoCore (newMode);
}

//==============================================================================
void DspEngine::setBand (int band, bool enabled, int shape, double frequency, double bw, double shelfQ)
{
    // Worked example: 0.1 of the host rate with an oversampling factor of 2 reaches the band
    // processor as 0.05. The core not in use keeps its previous band setup.
    band = clampBand (band);

    // The band processor runs at the oversampled rate.
    if (isStereoCoreInUse())
        stereoCore.getBandProcessor().setBand (band, enabled, shape, frequency / stereoCore.getOversamplingFactor(), bw, shelfQ);
    else
        monoCore.getBandProcessor().setBand (band, enabled, shape, frequency / monoCore.getOversamplingFactor(), bw, shelfQ);
}

void DspEngine::setRange (int band, double gain) noexcept
{
    if (isStereoCoreInUse())
        stereoCore.getBandProcessor().setRange (clampBand (band), gain);
    else
        monoCore.getBandProcessor().setRange (clampBand (band), gain);
}

void DspEngine::setTiming (int band, double speed)
{
    if (isStereoCoreInUse())
        stereoCore.getBandProcessor().setTiming (clampBand (band), speed);
    else
        monoCore.getBandProcessor().setTiming (clampBand (band), speed);
}

void DspEngine::setTargetSlope (double slopeDbPerOctave)
{
    if (isStereoCoreInUse())
        stereoCore.getBandProcessor().setTargetSlope (slopeDbPerOctave);
    else
        monoCore.getBandProcessor().setTargetSlope (slopeDbPerOctave);
}

void DspEngine::setHarmonics (int band, bool even, bool odd, double energyFactor) noexcept
{
    if (isStereoCoreInUse())
        stereoCore.getBandProcessor().setHarmonics (clampBand (band), even, odd, energyFactor);
    else
        monoCore.getBandProcessor().setHarmonics (clampBand (band), even, odd, energyFactor);
}

//==============================================================================
void DspEngine::setWidebandMask (int band, bool wideband) noexcept
{
    forBothCores ([&] (auto& core) { core.getBandProcessor().setWideband (clampBand (band), wideband); });
}

void DspEngine::setSoloDelta (int band, bool shouldSolo, bool shouldDelta) noexcept
{
    band = clampBand (band);

    forBothCores ([&] (auto& core)
    {
        auto& processor = core.getBandProcessor();
        // Delta takes precedence over solo: the solo band is set only when solo is on without
        // delta, and -1 is passed otherwise.
        processor.setSoloBand (shouldSolo && ! shouldDelta ? band : -1);
        processor.setSelectedBand (band);
        core.setDelta (shouldDelta);
        core.setSolo (shouldSolo);
    });

    // processHalf reads these engine-level copies to choose between zeroing the remainder and
    // delaying it.
    solo = shouldSolo;
    delta = shouldDelta;
}

void DspEngine::setOutputGain (double gain) noexcept
{
    forBothCores ([gain] (auto& core) { core.setOutputGain (gain); });
}

void DspEngine::setEqualLoudnessBypass (bool enabled) noexcept
{
    forBothCores ([enabled] (auto& core) { core.setEqualLoudnessBypass (enabled); });
}

void DspEngine::setBypass (bool bypassed) noexcept
{
    forBothCores ([bypassed] (auto& core) { core.setBypass (bypassed); });
}

void DspEngine::setQuality (int quality) noexcept
{
    forBothCores ([quality] (auto& core) { core.setQuality (quality); });
}

void DspEngine::setStateVersionFlag (int flag) noexcept
{
    // Any nonzero flag turns the scaling on, and 0 turns it off.
    forBothCores ([flag] (auto& core) { core.getBandProcessor().setHarmonicsScaledByGain (flag != 0); });
}

int DspEngine::getStateVersionFlag() const noexcept
{
    // Only the stereo core is read, which is enough because setStateVersionFlag sets both cores
    // alike.
    return stereoCore.getBandProcessor().areHarmonicsScaledByGain() ? 1 : 0;
}

void DspEngine::requestCurves() noexcept
{
    forBothCores ([] (auto& core) { core.getBandProcessor().invalidateCurves(); });
}

//==============================================================================
int DspEngine::getQuality() const noexcept
{
    return isStereoCoreInUse() ? stereoCore.getQuality() : monoCore.getQuality();
}

int DspEngine::getLatencySamples() const noexcept
{
    // In the one-half modes the side delay equals the mono core's latency, so the mono core's
    // figure covers the whole path.
    return isStereoCoreInUse() ? stereoCore.getLatencySamples() : monoCore.getLatencySamples();
}

bool DspEngine::getInputSpectrum (bool fromStereoCore, SpectrumFrame& out, std::int32_t& lastSerial)
{
    return fromStereoCore ? stereoCore.getInputSpectrum (out, lastSerial)
                          : monoCore.getInputSpectrum (out, lastSerial);
}

bool DspEngine::getSidechainSpectrum (bool fromStereoCore, SpectrumFrame& out, std::int32_t& lastSerial)
{
    return fromStereoCore ? stereoCore.getSidechainSpectrum (out, lastSerial)
                          : monoCore.getSidechainSpectrum (out, lastSerial);
}

void DspEngine::getBandCurves (BandCurves& out) const
{
    if (isStereoCoreInUse())
        stereoCore.getBandCurves (out);
    else
        monoCore.getBandCurves (out);
}

bool DspEngine::takeCurvesChanged() noexcept
{
    return isStereoCoreInUse() ? stereoCore.getBandProcessor().takeCurvesChanged()
                               : monoCore.getBandProcessor().takeCurvesChanged();
}

double DspEngine::getEqualLoudnessGainDb() const noexcept
{
    // The core's linear equal-loudness gain is converted to decibels for the caller.
    return gainToDecibels (isStereoCoreInUse() ? stereoCore.getEqualLoudnessGain() : monoCore.getEqualLoudnessGain());
}

double DspEngine::getSelectedBandGain() const noexcept
{
    return isStereoCoreInUse() ? stereoCore.getBandProcessor().getSelectedBandGain()
                               : monoCore.getBandProcessor().getSelectedBandGain();
}

double DspEngine::getSelectedBandEnvelope() const noexcept
{
    return isStereoCoreInUse() ? stereoCore.getBandProcessor().getSelectedBandEnvelope()
                               : monoCore.getBandProcessor().getSelectedBandEnvelope();
}
