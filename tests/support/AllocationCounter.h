#pragma once

#include <cstddef>

namespace testing_support
{
    // Counts heap allocations (global operator new, every form) made by the calling thread
    // while the object lives. Other threads are not counted, so worker threads may allocate.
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
