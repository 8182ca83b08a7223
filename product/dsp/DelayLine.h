#pragma once

#include "product/dsp/SampleTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A fixed delay of whole samples. Every output sample is the input of exactly `length`
// samples earlier; a length of 0 passes the signal through.
template <typename T>
class DelayLine
{
public:
    DelayLine() = default;

    std::uint32_t getLength() const noexcept { return length; }

    // Allocates; call between blocks. The newest min (old, new) samples are kept in order at
    // the end of the new buffer, so a growing delay inserts zeros at its far end and a shrinking
    // one drops its oldest samples. The same length keeps content and position.
    void setLength (std::uint32_t n)
    {
        if (n == length)
            return;

        std::vector<T> next (n);
        const auto kept = std::min (length, n);

        // The oldest stored sample is at position; the newest just before it.
        for (std::uint32_t i = 0; i < kept; ++i)
            next[n - kept + i] = buffer[(position + (length - kept) + i) % length];

        buffer.swap (next);
        length = n;
        position = 0;
    }

    // In place.
    void process (T* samples, int count) noexcept
    {
        if (length == 0 || count <= 0)
            return;

        auto* data = buffer.data();
        auto pos = position;
        int i = 0;

        while (i < count)
        {
            const int run = std::min (count - i, (int) (length - pos));

            for (int j = 0; j < run; ++j)
                std::swap (data[pos + (std::uint32_t) j], samples[i + j]);

            i += run;
            pos += (std::uint32_t) run;

            if (pos == length)
                pos = 0;
        }

        position = pos;
    }

    void process (SampleBlock<T>& block) noexcept { process (block.data, block.count); }

    // Zero content, position 0, length kept.
    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), T {});
        position = 0;
    }

private:
    std::vector<T> buffer;
    std::uint32_t length = 0;
    std::uint32_t position = 0;   // the next sample to read and overwrite
};
