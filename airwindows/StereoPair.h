#pragma once

// The left and right samples of a port side by side, one per lane. The ports run the same
// operations on both channels, each on its own state, so a pair does in one instruction what the
// two channels did one after the other, and every lane gets exactly the bits its channel got:
// each operation here is one IEEE operation per lane, never fused with another (the product is
// built without floating-point contraction) nor reordered. SSE2 where the target has it, two
// plain doubles otherwise.

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define OSTREL_STEREO_PAIR_SSE2 1
#else
    #define OSTREL_STEREO_PAIR_SSE2 0
#endif

namespace ostrel::airwindows::detail
{

#if OSTREL_STEREO_PAIR_SSE2

class StereoPair
{
public:
    StereoPair() : lanes(_mm_setzero_pd()) {}
    StereoPair(double left, double right) : lanes(_mm_set_pd(right, left)) {}
    static StereoPair both(double value) { return StereoPair(_mm_set1_pd(value)); }

    double left() const { return _mm_cvtsd_f64(lanes); }
    double right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes)); }

    friend StereoPair operator+(StereoPair a, StereoPair b) { return StereoPair(_mm_add_pd(a.lanes, b.lanes)); }
    friend StereoPair operator-(StereoPair a, StereoPair b) { return StereoPair(_mm_sub_pd(a.lanes, b.lanes)); }
    friend StereoPair operator*(StereoPair a, StereoPair b) { return StereoPair(_mm_mul_pd(a.lanes, b.lanes)); }
    friend StereoPair operator/(StereoPair a, StereoPair b) { return StereoPair(_mm_div_pd(a.lanes, b.lanes)); }

    // |x| lane by lane, as std::fabs: the sign bit cleared.
    friend StereoPair abs(StereoPair a) { return StereoPair(_mm_andnot_pd(_mm_set1_pd(-0.0), a.lanes)); }

    // a < b ? a : b in each lane, as the ports write it: a NaN in either place gives b.
    friend StereoPair lessOr(StereoPair a, StereoPair b) { return StereoPair(_mm_min_pd(a.lanes, b.lanes)); }

    // a > b ? whenAbove : otherwise in each lane.
    friend StereoPair ifAbove(StereoPair a, StereoPair b, StereoPair whenAbove, StereoPair otherwise)
    {
        const __m128d mask = _mm_cmpgt_pd(a.lanes, b.lanes);
        return StereoPair(_mm_or_pd(_mm_and_pd(mask, whenAbove.lanes), _mm_andnot_pd(mask, otherwise.lanes)));
    }

private:
    explicit StereoPair(__m128d value) : lanes(value) {}
    __m128d lanes;
};

#else

class StereoPair
{
public:
    StereoPair() = default;
    StereoPair(double leftValue, double rightValue) : l(leftValue), r(rightValue) {}
    static StereoPair both(double value) { return StereoPair(value, value); }

    double left() const { return l; }
    double right() const { return r; }

    friend StereoPair operator+(StereoPair a, StereoPair b) { return {a.l + b.l, a.r + b.r}; }
    friend StereoPair operator-(StereoPair a, StereoPair b) { return {a.l - b.l, a.r - b.r}; }
    friend StereoPair operator*(StereoPair a, StereoPair b) { return {a.l * b.l, a.r * b.r}; }
    friend StereoPair operator/(StereoPair a, StereoPair b) { return {a.l / b.l, a.r / b.r}; }
    friend StereoPair abs(StereoPair a) { return {std::fabs(a.l), std::fabs(a.r)}; }
    friend StereoPair lessOr(StereoPair a, StereoPair b) { return {a.l < b.l ? a.l : b.l, a.r < b.r ? a.r : b.r}; }
    friend StereoPair ifAbove(StereoPair a, StereoPair b, StereoPair whenAbove, StereoPair otherwise)
    {
        return {a.l > b.l ? whenAbove.l : otherwise.l, a.r > b.r ? whenAbove.r : otherwise.r};
    }

private:
    double l = 0.0;
    double r = 0.0;
};

#endif

} // namespace ostrel::airwindows::detail
