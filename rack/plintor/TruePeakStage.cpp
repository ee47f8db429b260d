#include "rack/plintor/TruePeakStage.h"

#include "rack/plintor/PlintorMath.h"

#include "core/DotProduct.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define PLINTOR_PEAK_SSE 1
#include <emmintrin.h>
#else
#define PLINTOR_PEAK_SSE 0
#endif

namespace plintor
{
namespace
{
// Oversampling of the peak estimate: 8x up to 50 kHz, 4x up to 100 kHz, 2x up to 200 kHz.
int oversamplingFor (double fs)
{
    if (fs <= 50000.0)
        return 8;
    if (fs <= 100000.0)
        return 4;
    if (fs <= 200000.0)
        return 2;
    return 1;
}

// The smoothing window's half length is one sample per 10 kHz of rate; the hold lasts 0.6 ms.
constexpr double kSamplesPerHalfWindow = 10000.0;
constexpr double kHoldSeconds = 0.0006;
// Room for the rounding of a phase's 33 products and sums, far more than float arithmetic
// needs (about 34 units in the last place).
constexpr double kPeakBoundRoom = 1.001;

// The largest of floor and n values, in four lanes so the comparisons need not wait on each
// other (the maximum does not depend on the order).
float largestOf (const float* values, int n, float floor) noexcept
{
    std::array<float, 4> lanes { floor, floor, floor, floor };
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t j = 0; j < lanes.size(); ++j)
            lanes[j] = std::max (lanes[j], values[i + static_cast<int> (j)]);
    float largest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    for (; i < n; ++i)
        largest = std::max (largest, values[i]);
    return largest;
}

#if OSTDSP_DOT_AVX
// The peak of eight phases' sums, from the two four-phase halves in the order the SSE code takes
// them, so that a NaN phase is passed over exactly as there.
__attribute__ ((target ("avx"))) float peakOfEightPhases (__m256 even, __m256 odd) noexcept
{
    const __m256 sums = _mm256_add_ps (even, odd);
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 peak = _mm_setzero_ps();
    peak = _mm_max_ps (_mm_and_ps (_mm256_castps256_ps128 (sums), magnitude), peak);
    peak = _mm_max_ps (_mm_and_ps (_mm256_extractf128_ps (sums, 1), magnitude), peak);
    peak = _mm_max_ps (peak, _mm_movehl_ps (peak, peak));
    peak = _mm_max_ss (peak, _mm_shuffle_ps (peak, peak, 1));
    return _mm_cvtss_f32 (peak);
}

// Both rails' interpolated peaks at 8x oversampling, side by side: each 8-lane sum holds the two
// 4-lane sums of the SSE code and takes the same products in the same order, so each peak has
// the bits interpolatedPeak<8> gives it.
__attribute__ ((target ("avx"))) void eightPhasePeaks (const float* taps, const float* newestA, const float* newestB,
                                                       float& peakA, float& peakB) noexcept
{
    constexpr int kPhases = 8;
    __m256 evenA = _mm256_setzero_ps(), oddA = _mm256_setzero_ps();
    __m256 evenB = _mm256_setzero_ps(), oddB = _mm256_setzero_ps();
    const float* tap = taps;
    int k = 0;
    for (; k + 1 < kPolyphaseTaps; k += 2, tap += 2 * kPhases)
    {
        const __m256 tap0 = _mm256_loadu_ps (tap);
        const __m256 tap1 = _mm256_loadu_ps (tap + kPhases);
        evenA = _mm256_add_ps (evenA, _mm256_mul_ps (tap0, _mm256_set1_ps (newestA[-k])));
        oddA = _mm256_add_ps (oddA, _mm256_mul_ps (tap1, _mm256_set1_ps (newestA[-k - 1])));
        evenB = _mm256_add_ps (evenB, _mm256_mul_ps (tap0, _mm256_set1_ps (newestB[-k])));
        oddB = _mm256_add_ps (oddB, _mm256_mul_ps (tap1, _mm256_set1_ps (newestB[-k - 1])));
    }
    for (; k < kPolyphaseTaps; ++k, tap += kPhases)
    {
        const __m256 tap0 = _mm256_loadu_ps (tap);
        evenA = _mm256_add_ps (evenA, _mm256_mul_ps (tap0, _mm256_set1_ps (newestA[-k])));
        evenB = _mm256_add_ps (evenB, _mm256_mul_ps (tap0, _mm256_set1_ps (newestB[-k])));
    }
    peakA = peakOfEightPhases (evenA, oddA);
    peakB = peakOfEightPhases (evenB, oddB);
}
#endif
} // namespace

void TruePeakStage::build (double fs)
{
    factor = oversamplingFor (fs);
    const int half = static_cast<int> (std::floor (fs / kSamplesPerHalfWindow + 0.5));
    smoothing = 2 * half;
    gainDelay = kGainAlignment - smoothing;
    hold = static_cast<int> (std::floor (kHoldSeconds * fs + 0.5));

    window.assign (static_cast<std::size_t> (smoothing), 0.0f);
    for (int j = 0; j < half; ++j)
    {
        const float w = static_cast<float> ((j + 0.5) / (static_cast<double> (half) * half));
        window[static_cast<std::size_t> (j)] = w;
        window[static_cast<std::size_t> (smoothing - 1 - j)] = w;
    }

    std::vector<float> phases;
    designPolyphase (fs, factor, phases);
    taps.assign (phases.size(), 0.0f);
    for (int p = 0; p < factor; ++p)
        for (int k = 0; k < kPolyphaseTaps; ++k)
            taps[static_cast<std::size_t> (k * factor + p)] = phases[static_cast<std::size_t> (p * kPolyphaseTaps + k)];

    double largestTapSum = 0.0;
    for (int p = 0; p < factor; ++p)
    {
        double tapSum = 0.0;
        for (int k = 0; k < kPolyphaseTaps; ++k)
            tapSum += std::abs (static_cast<double> (taps[static_cast<std::size_t> (k * factor + p)]));
        largestTapSum = std::max (largestTapSum, tapSum);
    }
    peakBound = static_cast<float> (largestTapSum * kPeakBoundRoom);

    for (Rail& rail : rails)
    {
        rail.history.fill (0.0f);
        rail.historyPosition = 0;
        rail.raw.fill (0.0f);
        rail.holdRing.assign (static_cast<std::size_t> (2 * hold), 0.0f);
        rail.heldLargest = 1.0f;
        rail.heldLargestSlot = -1;
        rail.heldLargestLeft = false;
        rail.release = 1.0f;
        rail.signal.fill (0.0f);
    }
    gainPairs.assign (static_cast<std::size_t> (kRails * 2 * smoothing), 0.0f);
    previousGains = {};
    previousSmoothed = {};
    steadyGains = 0;
    gainDelayPairs.assign (static_cast<std::size_t> (kRails * std::max (gainDelay, 1)), 0.0f);
    holdPosition = gainPosition = rawPosition = gainDelayPosition = signalPosition = 0;
}

template <int L>
float TruePeakStage::interpolatedPeak (const float* newest) const noexcept
{
    // Phase by phase in the inner loop, so the phases run side by side in vector lanes; even
    // and odd taps go to two sums so that consecutive additions do not wait on each other.
#if PLINTOR_PEAK_SSE
    if constexpr (L % 4 == 0)
    {
        // The same sums as below, four phases to a register.
        constexpr int kVectors = L / 4;
        __m128 even[kVectors], odd[kVectors];
        for (int v = 0; v < kVectors; ++v)
            even[v] = odd[v] = _mm_setzero_ps();
        const float* tap = taps.data();
        int k = 0;
        for (; k + 1 < kPolyphaseTaps; k += 2, tap += 2 * L)
        {
            const __m128 x0 = _mm_set1_ps (newest[-k]);
            const __m128 x1 = _mm_set1_ps (newest[-k - 1]);
            for (int v = 0; v < kVectors; ++v)
            {
                even[v] = _mm_add_ps (even[v], _mm_mul_ps (_mm_loadu_ps (tap + 4 * v), x0));
                odd[v] = _mm_add_ps (odd[v], _mm_mul_ps (_mm_loadu_ps (tap + L + 4 * v), x1));
            }
        }
        for (; k < kPolyphaseTaps; ++k, tap += L)
        {
            const __m128 x = _mm_set1_ps (newest[-k]);
            for (int v = 0; v < kVectors; ++v)
                even[v] = _mm_add_ps (even[v], _mm_mul_ps (_mm_loadu_ps (tap + 4 * v), x));
        }

        // A NaN phase counts as no peak, as std::max (peak, NaN) keeps peak below.
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        __m128 peak = _mm_setzero_ps();
        for (int v = 0; v < kVectors; ++v)
            peak = _mm_max_ps (_mm_and_ps (_mm_add_ps (even[v], odd[v]), magnitude), peak);
        peak = _mm_max_ps (peak, _mm_movehl_ps (peak, peak));
        peak = _mm_max_ss (peak, _mm_shuffle_ps (peak, peak, 1));
        return _mm_cvtss_f32 (peak);
    }
    else
#endif
    {
        std::array<float, L> even {}, odd {};
        const float* tap = taps.data();
        int k = 0;
        for (; k + 1 < kPolyphaseTaps; k += 2, tap += 2 * L)
        {
            const float x0 = newest[-k];
            const float x1 = newest[-k - 1];
            for (int p = 0; p < L; ++p)
            {
                even[static_cast<std::size_t> (p)] += tap[p] * x0;
                odd[static_cast<std::size_t> (p)] += tap[L + p] * x1;
            }
        }
        for (; k < kPolyphaseTaps; ++k, tap += L)
            for (int p = 0; p < L; ++p)
                even[static_cast<std::size_t> (p)] += tap[p] * newest[-k];

        float peak = 0.0f;
        for (std::size_t p = 0; p < static_cast<std::size_t> (L); ++p)
            peak = std::max (peak, std::abs (even[p] + odd[p]));
        return peak;
    }
}

float TruePeakStage::interpolatedPeak (const float* newest) const noexcept
{
    switch (factor)
    {
        case 8: return interpolatedPeak<8> (newest);
        case 4: return interpolatedPeak<4> (newest);
        case 2: return interpolatedPeak<2> (newest);
        default: return interpolatedPeak<1> (newest);
    }
}

float TruePeakStage::largestMagnitude (const float* newest) noexcept
{
    const float* oldest = newest - (kPolyphaseTaps - 1);
    int k = 0;
    float largest = 0.0f;
#if PLINTOR_PEAK_SSE
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 lanes = _mm_setzero_ps();
    for (; k + 4 <= kPolyphaseTaps; k += 4)
        lanes = _mm_max_ps (lanes, _mm_and_ps (_mm_loadu_ps (oldest + k), magnitude));
    lanes = _mm_max_ps (lanes, _mm_movehl_ps (lanes, lanes));
    lanes = _mm_max_ss (lanes, _mm_shuffle_ps (lanes, lanes, 1));
    largest = _mm_cvtss_f32 (lanes);
#endif
    for (; k < kPolyphaseTaps; ++k)
        largest = std::max (largest, std::abs (oldest[k]));
    return largest;
}

const float* TruePeakStage::takeIntoHistory (Rail& rail, float x) noexcept
{
    // Peak estimate over the stretch from x(t - 17) to x(t - 16), then x(t) joins the history.
    const int h = rail.historyPosition;
    rail.history[static_cast<std::size_t> (h)] = x;
    rail.history[static_cast<std::size_t> (h + kPolyphaseTaps)] = x;
    if (++rail.historyPosition == kPolyphaseTaps)
        rail.historyPosition = 0;
    return rail.history.data() + h + kPolyphaseTaps;
}

float TruePeakStage::holdOvershoot (Rail& rail, float overshoot) noexcept
{
    // The largest of a set does not depend on the order it is searched in, and a NaN overshoot
    // never counts (it compares false both here and in the search), so this gives the bits a full
    // search of the ring would give on every sample.
    if (rail.heldLargestLeft)
    {
        const float* oldest = rail.holdRing.data() + holdPosition;
        rail.heldLargest = largestOf (oldest, hold, 1.0f);
        rail.heldLargestSlot = -1;
        for (int age = hold - 1; age >= 0; --age)
            if (oldest[age] == rail.heldLargest)
            {
                rail.heldLargestSlot = (holdPosition + age) % hold;
                break;
            }
        rail.heldLargestLeft = false;
    }
    const float held = rail.heldLargest;

    rail.holdRing[static_cast<std::size_t> (holdPosition)] = overshoot;
    rail.holdRing[static_cast<std::size_t> (holdPosition + hold)] = overshoot;
    if (overshoot >= rail.heldLargest)
    {
        rail.heldLargest = overshoot;
        rail.heldLargestSlot = holdPosition;
    }
    else if (rail.heldLargestSlot == holdPosition)
    {
        rail.heldLargestLeft = true;
    }
    return held;
}

float TruePeakStage::railGain (Rail& rail, float x, float interpolated, float ceiling, float inverseCeiling,
                               float releaseCoefficient) noexcept
{
    float& rawSlot = rail.raw[static_cast<std::size_t> (rawPosition)];
    const float rawPeak = std::abs (rawSlot);
    rawSlot = x;

    const float overshoot = std::max (std::max (rawPeak, interpolated), ceiling) * inverseCeiling;

    // Hold over the previous overshoots (the current one not included).
    const float held = hold > 0 ? holdOvershoot (rail, overshoot) : 1.0f;

    rail.release = std::max (held, rail.release + (held - rail.release) * releaseCoefficient);
    return fastInverseSqrt (rail.release * rail.release);
}

void TruePeakStage::windowSums (const float* newestPair, float gainLeft, float gainRight, float& smoothedLeft,
                                float& smoothedRight) const noexcept
{
    // The newest gains enter the sums directly rather than through the ring they were just
    // stored in, which keeps the processor from waiting on that store.
#if PLINTOR_PEAK_SSE
    // Left and right in the two low lanes: each lane takes its rail's products and sums in the
    // order of the plain loop below.
    __m128 sums = _mm_mul_ps (_mm_set1_ps (window[0]), _mm_setr_ps (gainLeft, gainRight, 0.0f, 0.0f));
    for (int m = 1; m < smoothing; ++m)
    {
        const __m128 pair = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (newestPair - kRails * m)));
        sums = _mm_add_ps (sums, _mm_mul_ps (_mm_set1_ps (window[static_cast<std::size_t> (m)]), pair));
    }
    smoothedLeft = _mm_cvtss_f32 (sums);
    smoothedRight = _mm_cvtss_f32 (_mm_shuffle_ps (sums, sums, 1));
#else
    smoothedLeft = window[0] * gainLeft;
    smoothedRight = window[0] * gainRight;
    for (int m = 1; m < smoothing; ++m)
    {
        smoothedLeft += window[static_cast<std::size_t> (m)] * newestPair[-kRails * m];
        smoothedRight += window[static_cast<std::size_t> (m)] * newestPair[-kRails * m + 1];
    }
#endif
}

void TruePeakStage::smoothAndDelay (float& gainLeft, float& gainRight) noexcept
{
    float smoothedLeft = 0.0f, smoothedRight = 0.0f;
    if (smoothing > 0)
    {
        float* slot = gainPairs.data() + kRails * gainPosition;
        slot[0] = slot[kRails * smoothing] = gainLeft;
        slot[1] = slot[kRails * smoothing + 1] = gainRight;
        const float* newestPair = slot + kRails * smoothing;

        // While neither gain moves (no overshoot, the release at rest), the window holds the
        // same gains as one sample before and the sums come out as they did then.
        const bool unchanged = gainLeft == previousGains[0] && gainRight == previousGains[1];
        steadyGains = unchanged ? std::min (steadyGains + 1, smoothing) : 0;
        previousGains = { gainLeft, gainRight };
        if (steadyGains == smoothing)
        {
            smoothedLeft = previousSmoothed[0];
            smoothedRight = previousSmoothed[1];
        }
        else
        {
            windowSums (newestPair, gainLeft, gainRight, smoothedLeft, smoothedRight);
            previousSmoothed = { smoothedLeft, smoothedRight };
        }
    }

    if (gainDelay <= 0)
    {
        gainLeft = smoothedLeft;
        gainRight = smoothedRight;
        return;
    }
    float* delaySlot = gainDelayPairs.data() + kRails * gainDelayPosition;
    gainLeft = delaySlot[0];
    gainRight = delaySlot[1];
    delaySlot[0] = smoothedLeft;
    delaySlot[1] = smoothedRight;
}

void TruePeakStage::process (float& left, float& right, const TruePeakControls& controls) noexcept
{
    const float* newestLeft = takeIntoHistory (rails[0], left);
    const float* newestRight = takeIntoHistory (rails[1], right);
    float peakLeft = 0.0f, peakRight = 0.0f;
    // Below the ceiling the estimate cannot change the overshoot, which takes the larger of the
    // ceiling and the peaks: while both histories are that quiet, it is not worked out.
    const bool peaksMatter = std::max (largestMagnitude (newestLeft), largestMagnitude (newestRight)) * peakBound
                             >= controls.ceiling;
    if (peaksMatter)
    {
#if OSTDSP_DOT_AVX
        if (factor == 8 && ostdsp::hasAvx)
            eightPhasePeaks (taps.data(), newestLeft, newestRight, peakLeft, peakRight);
        else
#endif
        {
            peakLeft = interpolatedPeak (newestLeft);
            peakRight = interpolatedPeak (newestRight);
        }
    }
    float gainLeft = railGain (rails[0], left, peakLeft, controls.ceiling, controls.inverseCeiling,
                               controls.releaseCoefficient);
    float gainRight = railGain (rails[1], right, peakRight, controls.ceiling, controls.inverseCeiling,
                                controls.releaseCoefficient);
    smoothAndDelay (gainLeft, gainRight);

    if (hold > 0 && ++holdPosition == hold)
        holdPosition = 0;
    if (smoothing > 0 && ++gainPosition == smoothing)
        gainPosition = 0;
    if (++rawPosition == kRawDelay)
        rawPosition = 0;
    if (gainDelay > 0 && ++gainDelayPosition == gainDelay)
        gainDelayPosition = 0;

    // The output scaling completes the gain's fast inverse square root; at the full ceiling the
    // two together leave an untouched signal 0.99662083 of its level.
    const float scale = controls.ceiling >= kCeiling
                            ? kCeiling * fastInverseSqrt (controls.ceiling * controls.ceiling)
                            : 1.0f;
    gainLeft *= scale;
    gainRight *= scale;
    const float linked = std::min (gainLeft, gainRight);
    gainLeft += (linked - gainLeft) * controls.link;
    gainRight += (linked - gainRight) * controls.link;

    float& leftSlot = rails[0].signal[static_cast<std::size_t> (signalPosition)];
    float& rightSlot = rails[1].signal[static_cast<std::size_t> (signalPosition)];
    const float delayedLeft = leftSlot;
    const float delayedRight = rightSlot;
    leftSlot = left;
    rightSlot = right;
    if (++signalPosition == kSignalDelay)
        signalPosition = 0;

    left = gainLeft * delayedLeft;
    right = gainRight * delayedRight;
}
} // namespace plintor
