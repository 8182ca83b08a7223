#pragma once

// The vector instruction sets the signal processing can run on, narrowest first. The two-lane
// SSE2 code is the reference; the wider paths run several detectors or frames side by side and
// give the same bits. A processor picks its path when it is prepared, never on the audio thread.
enum class SimdPath
{
    sse2,
    avx2,
    avx512
};

namespace simd_path
{
    constexpr SimdPath all[] = { SimdPath::sse2, SimdPath::avx2, SimdPath::avx512 };

    // "sse2", "avx2", "avx512".
    const char* name (SimdPath path) noexcept;

    // The path for a name as above; false for any other text.
    bool fromName (const char* text, SimdPath& path) noexcept;

    // Whether this build holds the path and this processor and its system can run it.
    bool isAvailable (SimdPath path) noexcept;

    // The widest available path, capped by setWidestAllowed.
    SimdPath chosen() noexcept;

    // Caps the paths that later prepares choose; tests and benchmarks run the narrower paths
    // of a wide machine this way. Any thread; a prepared processor keeps its path.
    void setWidestAllowed (SimdPath path) noexcept;
    SimdPath getWidestAllowed() noexcept;
}
