#pragma once

#include "product/dsp/SampleTypes.h"

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>

// Lock-free single-producer, single-consumer ring of sample blocks. The producer (the audio
// thread) only writes the write index, the consumer only the read index; each index is
// published after its slot has been filled or consumed. One slot always stays empty, so a
// ring of capacity C holds at most C - 1 blocks.
template <typename T>
class SampleBlockRing
{
public:
    static constexpr std::int32_t capacity = 4096;

    // All storage is allocated here, once.
    SampleBlockRing() : slots (std::make_unique<SampleBlock<T>[]> (capacity)) {}

    // Producer: copies the block into the next slot, or drops it and returns false when the
    // ring is full. Never blocks or allocates.
    bool push (const SampleBlock<T>& block) noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto next = (write + 1) % capacity;

        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        auto& slot = slots[static_cast<std::size_t> (write)];
        const auto count = std::clamp (block.count, 0, SampleBlock<T>::capacity);
        std::copy (block.data, block.data + count, slot.data);
        slot.count = count;

        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    // Consumer: the number of filled slots from the read index up to the write index or the
    // end of the storage, whichever comes first, so they can be read as one run.
    std::int32_t contiguousPending() const noexcept
    {
        const auto write = writeIndex.load (std::memory_order_acquire);
        const auto read = readIndex.load (std::memory_order_relaxed);
        return write >= read ? write - read : capacity - read;
    }

    // Consumer: the filled slot i places after the read index (i < contiguousPending()).
    const SampleBlock<T>& peek (std::int32_t i) const noexcept
    {
        return slots[static_cast<std::size_t> (readIndex.load (std::memory_order_relaxed) + i)];
    }

    // Consumer: releases the n oldest slots back to the producer.
    void advance (std::int32_t n) noexcept
    {
        const auto read = readIndex.load (std::memory_order_relaxed);
        readIndex.store ((read + n) % capacity, std::memory_order_release);
    }

    // Either side: the number of blocks waiting, wrapped part included.
    std::int32_t size() const noexcept
    {
        const auto write = writeIndex.load (std::memory_order_acquire);
        const auto read = readIndex.load (std::memory_order_acquire);
        return (write - read + capacity) % capacity;
    }

private:
    std::unique_ptr<SampleBlock<T>[]> slots;
    alignas (64) std::atomic<std::int32_t> writeIndex { 0 };   // own cache lines: no false sharing
    alignas (64) std::atomic<std::int32_t> readIndex { 0 };

    SampleBlockRing (const SampleBlockRing&) = delete;
    SampleBlockRing& operator= (const SampleBlockRing&) = delete;
};
