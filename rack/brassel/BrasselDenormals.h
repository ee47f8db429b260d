#pragma once

#if defined(__SSE__) || defined(_M_X64) || defined(_M_AMD64)
 #include <xmmintrin.h>
 #define BRASSEL_HAS_MXCSR 1
#else
 #define BRASSEL_HAS_MXCSR 0
#endif

namespace brassel
{
// Sets the processor's flush-to-zero and denormals-are-zero modes for one call
// and restores what the caller had: the ramps and the lattice states decay into
// denormals on long silences, which would cost more than the whole tube stage.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals()
    {
#if BRASSEL_HAS_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr (saved | kFlushToZero | kDenormalsAreZero);
#endif
    }

    ~ScopedFlushDenormals()
    {
#if BRASSEL_HAS_MXCSR
        _mm_setcsr (saved);
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if BRASSEL_HAS_MXCSR
    static constexpr unsigned int kFlushToZero = 0x8000;
    static constexpr unsigned int kDenormalsAreZero = 0x0040;
    unsigned int saved = 0;
#endif
};
} // namespace brassel
