#pragma once

// Several frames to a register for the per-frame laws, for the wide kernels' own translation
// units only.
#include "product/dsp/FrameLaws.h"
#include "product/dsp/WideSample.h"

#include <cstring>

namespace
{
    // Each frame's lower lane in every lane of that frame: for stereo frames the lower of each
    // adjacent pair, taken as SSE2 takes it (left < right ? left : right); a mono frame is its
    // own lane.
    template <typename T, typename W>
    W quieterLane (const W& g) noexcept
    {
        if constexpr (sizeof (T) == sizeof (double))
            return g;
        else
            return hn::DupEven (hn::Min (g.v, hn::Reverse2 (typename W::Tag(), g.v)));
    }

    // Runs law (i, inputs...) over whole registers of frames, then the frames left over through
    // a register padded with zeros; law reads its inputs as W values and writes its outputs.
    template <typename T, typename W, typename Law>
    void overFrames (int n, const T* const* inputs, int numInputs, T* const* outputs, int numOutputs, Law&& law) noexcept
    {
        constexpr int perRegister = (int) (sizeof (W) / sizeof (T));
        constexpr int maxInputs = 5, maxOutputs = 2;
        int i = 0;

        for (; i + perRegister <= n; i += perRegister)
        {
            W in[maxInputs], out[maxOutputs];

            for (int k = 0; k < numInputs; ++k)
                in[k] = loadRun<W> (inputs[k] + i);

            law (in, out);

            for (int k = 0; k < numOutputs; ++k)
                storeRun (out[k], outputs[k] + i);
        }

        if (i < n)
        {
            const auto bytes = (size_t) (n - i) * sizeof (T);
            alignas (64) double padded[maxInputs][sizeof (W) / sizeof (double)] {};
            W in[maxInputs], out[maxOutputs];

            for (int k = 0; k < numInputs; ++k)
            {
                std::memcpy (padded[k], inputs[k] + i, bytes);
                in[k] = loadRun<W> (padded[k]);
            }

            law (in, out);

            for (int k = 0; k < numOutputs; ++k)
            {
                storeRun (out[k], padded[k]);
                std::memcpy (static_cast<void*> (outputs[k] + i), padded[k], bytes);
            }
        }
    }

    template <typename T, typename W>
    void gainLawFrames (const SaturationCurve& curve, double upward, double link, const T* bandEnergy,
                        const T* referenceEnergy, T* ratio, T* gain, int n) noexcept
    {
        const T* const inputs[] = { bandEnergy, referenceEnergy };
        T* const outputs[] = { ratio, gain };

        overFrames<T, W> (n, inputs, 2, outputs, 2, [&] (const W* in, W* out)
        {
            out[1] = frame_laws::gainLaw (curve, upward, link, in[0], in[1], out[0],
                                          [] (const W& g) { return quieterLane<T> (g); });
        });
    }

    template <typename T, typename W>
    void harmonicsFrames (bool even, bool odd, double drive, bool scaleByGain, const T* e, const T* o,
                          const T* gain, T* harmonics, int n) noexcept
    {
        const T* const inputs[] = { e, o, gain, harmonics };
        T* const outputs[] = { harmonics };

        overFrames<T, W> (n, inputs, 4, outputs, 1, [&] (const W* in, W* out)
        {
            out[0] = in[3] + frame_laws::harmonics (even, odd, drive, scaleByGain, in[0], in[1], in[2]);
        });
    }

    template <typename T, typename W>
    void shelfWeightFrames (bool lowShelf, const T* const* c, const T* gain, T* out, int n) noexcept
    {
        const T* const inputs[] = { c[0], c[1], c[2], c[3], gain };
        T* const outputs[] = { out };

        overFrames<T, W> (n, inputs, 5, outputs, 1, [&] (const W* in, W* result)
        {
            result[0] = frame_laws::shelfWeights (lowShelf, in[0], in[1], in[2], in[3], in[4]);
        });
    }

    template <typename T, typename W>
    void useWideFrames (FrameKernels<T>& kernels) noexcept
    {
        kernels.gainLaw = &gainLawFrames<T, W>;
        kernels.harmonics = &harmonicsFrames<T, W>;
        kernels.shelfWeights = &shelfWeightFrames<T, W>;
    }
}
