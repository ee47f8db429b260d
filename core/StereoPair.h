#pragma once

// The left and right samples of a stereo process side by side, one per lane. The ported effects
// and engines run the same operations on both channels, each on its own state, so a pair does in
// one instruction what the two channels did one after the other, and every lane gets exactly the
// bits its channel got:
// each operation here is one IEEE operation per lane, never fused with another (the product is
// built without floating-point contraction) nor reordered. SSE2 where the target has it, two
// plain doubles otherwise.

#include <cmath>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define OSTREL_STEREO_PAIR_SSE2 1
#else
    #define OSTREL_STEREO_PAIR_SSE2 0
#endif

namespace ostrel
{

#if OSTREL_STEREO_PAIR_SSE2

// Two 32-bit samples side by side, for the ports' arithmetic on stored single-precision values.
class StereoFloatPair
{
public:
    // The two floats at `two`, left first.
    static StereoFloatPair load(const float* two)
    {
        return StereoFloatPair(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(two))));
    }
    void store(float* two) const { _mm_storel_epi64(reinterpret_cast<__m128i*>(two), _mm_castps_si128(lanes)); }
    static StereoFloatPair both(float value) { return StereoFloatPair(_mm_set1_ps(value)); }

    friend StereoFloatPair operator-(StereoFloatPair a, StereoFloatPair b) { return StereoFloatPair(_mm_sub_ps(a.lanes, b.lanes)); }
    friend StereoFloatPair operator/(StereoFloatPair a, StereoFloatPair b) { return StereoFloatPair(_mm_div_ps(a.lanes, b.lanes)); }

private:
    friend class StereoPair;
    explicit StereoFloatPair(__m128 value) : lanes(value) {}
    __m128 lanes;
};

class StereoPair
{
public:
    // Each float widened, exactly.
    explicit StereoPair(StereoFloatPair value) : lanes(_mm_cvtps_pd(value.lanes)) {}
    // Each lane rounded to a float, as a cast rounds it.
    StereoFloatPair narrow() const { return StereoFloatPair(_mm_cvtpd_ps(lanes)); }

    StereoPair() : lanes(_mm_setzero_pd()) {}
    StereoPair(double left, double right) : lanes(_mm_set_pd(right, left)) {}
    static StereoPair both(double value) { return StereoPair(_mm_set1_pd(value)); }
    // The two doubles at `two`, left first.
    static StereoPair load(const double* two) { return StereoPair(_mm_loadu_pd(two)); }
    void store(double* two) const { _mm_storeu_pd(two, lanes); }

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

class StereoFloatPair
{
public:
    StereoFloatPair(float leftValue, float rightValue) : l(leftValue), r(rightValue) {}
    static StereoFloatPair load(const float* two) { return StereoFloatPair(two[0], two[1]); }
    void store(float* two) const
    {
        two[0] = l;
        two[1] = r;
    }
    static StereoFloatPair both(float value) { return StereoFloatPair(value, value); }

    friend StereoFloatPair operator-(StereoFloatPair a, StereoFloatPair b) { return {a.l - b.l, a.r - b.r}; }
    friend StereoFloatPair operator/(StereoFloatPair a, StereoFloatPair b) { return {a.l / b.l, a.r / b.r}; }

private:
    friend class StereoPair;
    float l;
    float r;
};

class StereoPair
{
public:
    explicit StereoPair(StereoFloatPair value) : l(static_cast<double>(value.l)), r(static_cast<double>(value.r)) {}
    StereoFloatPair narrow() const { return StereoFloatPair(static_cast<float>(l), static_cast<float>(r)); }

    StereoPair() = default;
    StereoPair(double leftValue, double rightValue) : l(leftValue), r(rightValue) {}
    static StereoPair both(double value) { return StereoPair(value, value); }
    static StereoPair load(const double* two) { return StereoPair(two[0], two[1]); }
    void store(double* two) const
    {
        two[0] = l;
        two[1] = r;
    }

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

// A constant in the shape of Value: the double itself, or the double in both lanes of a pair, so
// one routine can be written for a channel and for two channels side by side.
template <typename Value>
Value laneConstant(double value)
{
    if constexpr (std::is_same_v<Value, StereoPair>)
        return StereoPair::both(value);
    else
        return value;
}

} // namespace ostrel
