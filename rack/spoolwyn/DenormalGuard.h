#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
    #include <xmmintrin.h>
    #define SPOOLWYN_DENORMALS_SSE 1
#endif

namespace spoolwyn
{

// Flushes denormal results and inputs to zero for the lifetime of the guard and
// puts the previous floating-point mode back afterwards. Long filter tails would
// otherwise crawl through denormal numbers at a great cost in time.
class DenormalGuard
{
public:
    DenormalGuard()
    {
#if defined(SPOOLWYN_DENORMALS_SSE)
        previous = _mm_getcsr();
        _mm_setcsr(previous | kFlushToZero | kDenormalsAreZero);
#elif defined(__aarch64__)
        asm volatile("mrs %0, fpcr" : "=r"(previous));
        const std::uint64_t flushing = previous | kArmFlushToZero;
        asm volatile("msr fpcr, %0" : : "r"(flushing));
#endif
    }

    ~DenormalGuard()
    {
#if defined(SPOOLWYN_DENORMALS_SSE)
        _mm_setcsr(previous);
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(previous));
#endif
    }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(SPOOLWYN_DENORMALS_SSE)
    static constexpr unsigned int kFlushToZero = 0x8000;
    static constexpr unsigned int kDenormalsAreZero = 0x0040;
    unsigned int previous = 0;
#elif defined(__aarch64__)
    static constexpr std::uint64_t kArmFlushToZero = std::uint64_t { 1 } << 24;
    std::uint64_t previous = 0;
#endif
};

} // namespace spoolwyn
