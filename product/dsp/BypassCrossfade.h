#pragma once

#include "product/dsp/SampleTypes.h"

#include <cmath>
#include <cstdint>

// A linear ramp between the dry and the processed signal. It moves one step per sample
// towards its target and reverses from wherever it is when the target changes.
struct BypassCrossfade
{
    std::uint32_t length = 0;     // samples from one end to the other
    std::uint32_t position = 0;   // 0 fully dry, length fully processed
    bool bypassed = true;         // the target: true ramps towards dry

    // 50 ms at the rate; the ramp then rests at its target's end.
    void prepare (double sampleRate) noexcept
    {
        length = (std::uint32_t) std::floor (0.05 * sampleRate + 0.5);
        reset();
    }

    void reset() noexcept { position = bypassed ? 0 : length; }

    // The mix goes into wet.
    template <typename T>
    void process (const SampleBlock<T>& dry, SampleBlock<T>& wet) noexcept
    {
        if (position == 0 && bypassed)
        {
            wet = dry;
            return;
        }

        if (position == length && bypassed == (position == 0))
            return;

        // With no ramp there is nothing between the ends: the target holds at once (no 0/0).
        if (length == 0)
            return;

        for (int i = 0; i < wet.count; ++i)
        {
            const double f = (double) position / (double) length;
            wet[i] = dry[i] * (1.0 - f) + wet[i] * f;

            if (bypassed)
            {
                if (position > 0)
                    --position;
            }
            else if (position < length)
            {
                ++position;
            }
        }
    }

    bool isFullyBypassed() const noexcept { return bypassed && position == 0; }
};
