#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

// A program change that an audio thread hands to another thread, kept in the order the host sent
// it. Until it is applied, the host's parameter writes made on audio threads are noted with it,
// and applying the program puts them back on top: a value the host set after choosing a program
// stands. Requests and notes are lock-free and allocate nothing.
class DeferredProgramChange
{
public:
    explicit DeferredProgramChange (int numParameters)
        : hostWrites (std::make_unique<std::atomic<std::uint64_t>[]> ((size_t) std::max (numParameters, 0))),
          numHostWrites (std::max (numParameters, 0))
    {
        for (int i = 0; i < numHostWrites; ++i)
            hostWrites[(size_t) i] = 0;
    }

    // Audio threads: a later request replaces one still waiting.
    void request (int program) noexcept
    {
        const auto ticket = (nextTicket.fetch_add (1) + 1) & ticketMask;
        pending = pendingBit | ((std::uint64_t) ticket << 32) | (std::uint32_t) program;
    }

    // Audio threads, before the write itself: notes a host write that came after the waiting
    // program, so that applying the program does not undo it.
    void noteHostWrite (int index, float normalised) noexcept
    {
        const auto waiting = pending.load();

        if (waiting == 0 || index < 0 || index >= numHostWrites)
            return;

        std::uint32_t bits = 0;
        std::memcpy (&bits, &normalised, sizeof (bits));
        hostWrites[(size_t) index] = noteOf (waiting) | bits;
    }

    bool isPending() const noexcept         { return pending.load() != 0; }

    // Other threads, one at a time (the caller serialises them): selects the waiting program
    // with select (program), then puts back each host write noted since its request with
    // putBack (index, normalised). False when no program was waiting. A program requested
    // meanwhile stays waiting for the next call.
    template <typename Select, typename PutBack>
    bool apply (Select&& select, PutBack&& putBack)
    {
        auto waiting = pending.load();

        if (waiting == 0)
            return false;

        select ((int) (std::uint32_t) waiting);

        for (int i = 0; i < numHostWrites; ++i)
        {
            const auto write = hostWrites[(size_t) i].load();

            if ((write & ~std::uint64_t (0xffffffff)) == noteOf (waiting))
            {
                const auto bits = (std::uint32_t) write;
                float normalised = 0.0f;
                std::memcpy (&normalised, &bits, sizeof (normalised));
                putBack (i, normalised);
            }
        }

        pending.compare_exchange_strong (waiting, 0);
        return true;
    }

    // Forgets the waiting program: something that replaces every value came after it.
    void drop() noexcept                    { pending = 0; }

private:
    static constexpr std::uint64_t pendingBit = std::uint64_t (1) << 63;
    static constexpr std::uint32_t ticketMask = 0x7fffffff;

    // The upper half of a note made while the request word waits: the marker bit and its ticket.
    static std::uint64_t noteOf (std::uint64_t waiting) noexcept  { return waiting & ~std::uint64_t (0xffffffff); }

    // The pending bit, the request's ticket and the program; 0 while nothing waits.
    std::atomic<std::uint64_t> pending { 0 };
    std::atomic<std::uint32_t> nextTicket { 0 };

    // Per parameter: the marker bit, the ticket of the program it was written after and its
    // position; 0 before any note.
    std::unique_ptr<std::atomic<std::uint64_t>[]> hostWrites;
    const int numHostWrites;

    JUCE_DECLARE_NON_COPYABLE (DeferredProgramChange)
};
