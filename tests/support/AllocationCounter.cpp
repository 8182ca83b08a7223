/*
 * Counts heap allocations per thread by hooking the allocator. Under AddressSanitizer or
 * ThreadSanitizer the sanitizer's malloc hook does the counting; otherwise malloc, calloc and
 * realloc are replaced by wrappers that count and then forward to glibc's own entry points. Every
 * global operator new is routed through malloc or aligned_alloc so it is counted the same way, and
 * every operator delete goes to free. ScopedAllocationCounter switches the thread-local flag on
 * for its lifetime and reports the growth of the thread-local total since it was made.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define VELUNOR_SANITIZED_ALLOCATOR 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 // The same detection for compilers that announce sanitizers through these macros rather than
 // __has_feature.
 #define VELUNOR_SANITIZED_ALLOCATOR 1
#endif

namespace
{
    // Plain thread-local words: safe to touch from inside the allocator.
    thread_local bool counting = false;
    // Never reset: it only grows while counting is on, so counters work with differences from a
    // snapshot.
    thread_local std::size_t allocations = 0;

    void noteAllocation() noexcept
    {
        // Allocations made while no counter is alive on this thread leave the total unchanged.
        if (counting)
            ++allocations;
    }
}

#if VELUNOR_SANITIZED_ALLOCATOR
// The sanitizer owns malloc; it reports every allocation (operator new's too) to these hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                         void (*) (const volatile void*));

namespace
{
    // Tells allocateAligned that the hook already sees aligned_alloc, so counting there as well
    // would count each aligned new twice.
    constexpr bool allocatorCountsEverything = true;

    // Initialising this namespace-scope constant installs the hooks during static initialisation;
    // the free hook does nothing.
    [[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (
        [] (const volatile void*, std::size_t) { noteAllocation(); },
        [] (const volatile void*) {});
}
#else
// glibc's allocator under its own names; these replacements count, then forward to it, so
// everything that allocates through malloc, calloc or realloc is seen (operator new included).
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);

extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

// Every call counts once, whether it grows, shrinks or (with a null pointer) allocates.
extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

namespace
{
    // aligned_alloc is not replaced here, so allocateAligned must count aligned allocations
    // itself.
    constexpr bool allocatorCountsEverything = false;
}
#endif

namespace
{
    void* allocate (std::size_t size)
    {
        // Counted by malloc.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        // aligned_alloc is not replaced: counted here unless the sanitizer counts it.
        if (! allocatorCountsEverything)
            noteAllocation();

        const auto align = static_cast<std::size_t> (alignment);
        // Rounds the size up to a multiple of the alignment for aligned_alloc: size 100 with
        // alignment 64 gives 128, and size 0 gives 0, which the next line turns into one alignment
        // unit.
        const auto rounded = (size + align - 1) / align * align;

        if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn the bad_alloc from allocate into a null result.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// malloc and aligned_alloc memory can both be released with free, so every delete form ignores its
// size and alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace testing_support
{
    // Saves the thread's total and flag; restoring the flag later lets counters nest without the
    // inner one turning counting off for the outer.
    ScopedAllocationCounter::ScopedAllocationCounter() noexcept
        : start (allocations), wasCounting (counting)
    {
        counting = true;
    }

    ScopedAllocationCounter::~ScopedAllocationCounter() { counting = wasCounting; }

    // Includes allocations seen by nested counters on the same thread, since they share the one
    // total.
    std::size_t ScopedAllocationCounter::count() const noexcept { return allocations - start; }
}
