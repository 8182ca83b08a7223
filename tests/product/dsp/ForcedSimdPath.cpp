#include "product/dsp/SimdPath.h"

#include <cstdio>
#include <cstdlib>

// VELUNOR_SIMD=sse2|avx2|avx512 caps the vector path of every processor the test program
// prepares, so a wide machine can run the suite as a narrower one would. Anything else there
// stops the program: a typo must not quietly test the default path.
namespace
{
    const bool pathCapped = []
    {
        const char* text = std::getenv ("VELUNOR_SIMD");

        if (text == nullptr)
            return false;

        SimdPath path;

        if (! simd_path::fromName (text, path))
        {
            std::fprintf (stderr, "VELUNOR_SIMD must be sse2, avx2 or avx512, not \"%s\"\n", text);
            std::abort();
        }

        simd_path::setWidestAllowed (path);
        return true;
    }();
}
