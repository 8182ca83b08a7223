#include "product/dsp/SimdPath.h"

#include <atomic>
#include <cstring>

namespace
{
    std::atomic<int> widestAllowed { (int) SimdPath::avx512 };

    bool processorSupports (SimdPath path) noexcept
    {
       #if VELUNOR_WIDE_KERNELS
        // The compiler's own check reads the processor's features and whether the system saves
        // the wide registers.
        __builtin_cpu_init();

        switch (path)
        {
            case SimdPath::sse2:   return true;
            case SimdPath::avx2:   return __builtin_cpu_supports ("avx2") != 0;
            case SimdPath::avx512: return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx512f")
                                       && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq")
                                       && __builtin_cpu_supports ("avx512bw");
        }

        return false;
       #else
        return path == SimdPath::sse2;
       #endif
    }

    // Found once while the library loads, so a prepare on the audio thread (a quality change)
    // only reads it: no lock of a first-use guard, no processor query.
    const bool availablePaths[] = { processorSupports (SimdPath::sse2), processorSupports (SimdPath::avx2),
                                    processorSupports (SimdPath::avx512) };
}

namespace simd_path
{
    const char* name (SimdPath path) noexcept
    {
        switch (path)
        {
            case SimdPath::sse2:   return "sse2";
            case SimdPath::avx2:   return "avx2";
            case SimdPath::avx512: return "avx512";
        }

        return "";
    }

    bool fromName (const char* text, SimdPath& path) noexcept
    {
        for (auto p : all)
        {
            if (text != nullptr && std::strcmp (text, name (p)) == 0)
            {
                path = p;
                return true;
            }
        }

        return false;
    }

    bool isAvailable (SimdPath path) noexcept
    {
        // Before the table is filled (a static initialiser elsewhere) only SSE2 counts.
        return path == SimdPath::sse2 || availablePaths[(int) path];
    }

    SimdPath chosen() noexcept
    {
        const int cap = widestAllowed.load (std::memory_order_relaxed);

        for (int p = cap; p > 0; --p)
            if (isAvailable ((SimdPath) p))
                return (SimdPath) p;

        return SimdPath::sse2;
    }

    void setWidestAllowed (SimdPath path) noexcept { widestAllowed.store ((int) path, std::memory_order_relaxed); }
    SimdPath getWidestAllowed() noexcept { return (SimdPath) widestAllowed.load (std::memory_order_relaxed); }
}
