#pragma once

#if defined (__SSE__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 1)
 #include <xmmintrin.h>
 #define VELUNOR_HAS_MXCSR 1
#else
 #define VELUNOR_HAS_MXCSR 0
#endif

// Switches flush-to-zero on for the calling thread (the FZ bit of MXCSR; denormals-are-zero
// is left as it is) and restores the previous mode when it goes, so engine updates never
// leave the host's thread in a mode the host did not choose.
class ScopedFlushToZero
{
public:
    static constexpr unsigned int flushToZeroBit = 0x8000;

    ScopedFlushToZero() noexcept
    {
       #if VELUNOR_HAS_MXCSR
        previous = _mm_getcsr();
        _mm_setcsr (previous | flushToZeroBit);
       #endif
    }

    ~ScopedFlushToZero()
    {
       #if VELUNOR_HAS_MXCSR
        _mm_setcsr (previous);
       #endif
    }

    // Whether flush-to-zero is on for the calling thread (false where there is no MXCSR).
    static bool isOn() noexcept
    {
       #if VELUNOR_HAS_MXCSR
        return (_mm_getcsr() & flushToZeroBit) != 0;
       #else
        return false;
       #endif
    }

    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;

private:
    [[maybe_unused]] unsigned int previous = 0;
};
