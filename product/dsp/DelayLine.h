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

    // Call between blocks. The newest min (old, new) samples are kept in order at the end of
    // the new line, so a growing delay inserts zeros at its far end and a shrinking one drops
    // its oldest samples. The same length keeps content and position. The storage never
    // shrinks: only a length beyond every earlier one (and beyond reserve) allocates.
    void setLength (std::uint32_t n)
    {
        if (n == length)
            return;

        if (n > buffer.size())
        {
            grow (n, n);
            return;
        }

        // Oldest first, then the kept samples moved to the end of the new length.
        const auto first = buffer.begin();
        std::rotate (first, first + position, first + length);

        if (n > length)
        {
            std::move_backward (first, first + length, first + n);
            std::fill (first, first + (n - length), T {});
        }
        else
        {
            std::move (first + (length - n), first + length, first);
        }

        length = n;
        position = 0;
    }

    // Makes room for lengths up to capacity, so that setLength up to it never allocates.
    void reserve (std::uint32_t capacity)
    {
        if (capacity > buffer.size())
            grow (length, capacity);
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

    // The position in a local for a loop that takes one sample at a time, written back when it
    // goes out of scope.
    class Scoped
    {
    public:
        explicit Scoped (DelayLine& d) noexcept
            : owner (d), data (d.buffer.data()), length (d.length), pos (d.position) {}

        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;

        ~Scoped() { owner.position = pos; }

        // x in, the sample of length samples earlier out.
        T operator() (const T& x) noexcept
        {
            if (length == 0)
                return x;

            const T y = data[pos];
            data[pos] = x;

            if (++pos == length)
                pos = 0;

            return y;
        }

    private:
        DelayLine& owner;
        T* const data;
        const std::uint32_t length;
        std::uint32_t pos;
    };

    // Zero content, position 0, length kept.
    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.begin() + length, T {});
        position = 0;
    }

private:
    // New storage of capacity elements holding the newest min (length, n) samples at the end
    // of a line of length n.
    void grow (std::uint32_t n, std::uint32_t capacity)
    {
        std::vector<T> next (capacity);
        const auto kept = std::min (length, n);

        // The oldest stored sample is at position; the newest just before it.
        for (std::uint32_t i = 0; i < kept; ++i)
            next[n - kept + i] = buffer[(position + (length - kept) + i) % length];

        buffer.swap (next);
        length = n;
        position = 0;
    }

    std::vector<T> buffer;
    std::uint32_t length = 0;
    std::uint32_t position = 0;   // the next sample to read and overwrite
};
