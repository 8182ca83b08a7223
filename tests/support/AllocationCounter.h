#pragma once

#include <cstddef>

namespace testing_support
{
    // Counts heap allocations made by the calling thread while the object lives: every form of
    // global operator new and every malloc, calloc and realloc, so allocations inside the
    // framework's own code (its message queue, say) count as well. Other threads are not
    // counted, so worker threads may allocate.
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter() noexcept;
        ~ScopedAllocationCounter();

        ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
        ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

        std::size_t count() const noexcept;

    private:
        std::size_t start;
        bool wasCounting;
    };
}
