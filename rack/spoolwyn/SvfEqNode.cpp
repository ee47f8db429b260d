/*
 * Computes trapezoidal state-variable coefficients for five band shapes and filters stereo blocks
 * with them in double precision, writing floats back. Each sample the running coefficients move a
 * hundredth of the way toward the target that updateCoefficients() sets. Once a step no longer
 * changes any of them, the band runs on fixed coefficients. processSeries() then packs up to three
 * such bands into one pass, while gliding bands run alone at their place in the order.
 */
#include "SvfEqNode.h"

#include "core/LastResult.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
// MSVC does not define __SSE2__, but every x86-64 processor has SSE2, so its 64-bit target macros
// enable the packed path too.
#define SPOOLWYN_SVF_SSE2 1
#include <emmintrin.h>
#else
#define SPOOLWYN_SVF_SSE2 0
#endif

namespace spoolwyn::net
{
namespace
{
    // Gains at or below zero, and gains under -100 dB, are pinned here so log10 never sees zero
    // and a stays above zero.
    constexpr double kFloorDb = -100.0;

    // Settled bands share one pass over the block in groups of this many: enough independent
    // chains of dependent steps to keep the processor busy, few enough that their states and
    // coefficients stay in registers.
    constexpr int kBandsPerPass = 3;

    constexpr double kKeep = SvfEqNode::kCoefficientGlide;
    constexpr double kTake = 1.0 - SvfEqNode::kCoefficientGlide;

    double glideStep(double running, double target)
    {
        return kKeep * running + kTake * target;
    }

    // A group of settled bands in series, each sample through all of them before the next: each
    // band does exactly the arithmetic of the gliding loop on its fixed coefficients, and hands
    // the next band the float the buffer would have held.
    template <int kBands>
    void runSettled(SvfEqNode* const* bands, float* left, float* right, int numSamples)
    {
        using ostrel::StereoFloatPair;
        using ostrel::StereoPair;

        StereoPair m0[kBands], m1[kBands], m2[kBands], a1[kBands], a2[kBands], a3[kBands];
        StereoPair ic1[kBands], ic2[kBands];
        for (int b = 0; b < kBands; ++b)
        {
            const auto& c = bands[b]->running;
            m0[b] = StereoPair::both(c.m0);
            m1[b] = StereoPair::both(c.m1);
            m2[b] = StereoPair::both(c.m2);
            a1[b] = StereoPair::both(c.a1);
            a2[b] = StereoPair::both(c.a2);
            a3[b] = StereoPair::both(c.a3);
            ic1[b] = StereoPair::load(bands[b]->ic1eq);
            ic2[b] = StereoPair::load(bands[b]->ic2eq);
        }
        const auto two = StereoPair::both(2.0);

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = StereoPair(static_cast<double>(left[i]), static_cast<double>(right[i]));
            float pair[2] = {};
            for (int b = 0; b < kBands; ++b)
            {
                const auto e3 = x - ic2[b];
                const auto e1 = a1[b] * ic1[b] + a2[b] * e3;
                const auto e2 = ic2[b] + a2[b] * ic1[b] + a3[b] * e3;
                const auto y = m0[b] * x + m1[b] * e1 + m2[b] * e2;
                ic1[b] = two * e1 - ic1[b];
                ic2[b] = two * e2 - ic2[b];
                const auto out = y.narrow();
                // Only the last band writes pair; with kBands at least one it is always filled
                // before the buffer is written.
                if (b + 1 < kBands)
                    x = StereoPair(out);
                else
                    out.store(pair);
            }
            left[i] = pair[0];
            right[i] = pair[1];
        }

        // Only the states are stored back: the coefficients were settled and never changed, so
        // running already holds them.
        for (int b = 0; b < kBands; ++b)
        {
            ic1[b].store(bands[b]->ic1eq);
            ic2[b].store(bands[b]->ic2eq);
        }
    }

    void runSettledGroup(SvfEqNode* const* bands, int numBands, float* left, float* right, int numSamples)
    {
        static_assert(kBandsPerPass == 3, "one pass routine per group size");
        // A count of zero falls to default and does nothing, which processSeries() relies on when
        // it flushes an empty group.
        switch (numBands)
        {
            case 1: runSettled<1>(bands, left, right, numSamples); break;
            case 2: runSettled<2>(bands, left, right, numSamples); break;
            case 3: runSettled<3>(bands, left, right, numSamples); break;
            default: break;
        }
    }
} // namespace

// Sets only the target coefficients; the running ones reach them through the per-sample glide. a
// is the square root of the linear gain: gain 4 gives 12.04 dB, and 10^(12.04/40) = 2. For a 1000
// Hz band at 48000 Hz, g = tan(0.06545) ≈ 0.0655.
void SvfEqNode::updateCoefficients(double rate, double frequencyHz, double qValue, double linearGain)
{
    const double level = linearGain > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(linearGain)) : kFloorDb;
    a = std::pow(10.0, level / 40.0);
    sqrtA = std::sqrt(a);
    double g = std::tan(kPi * frequencyHz / rate);
    double k = 1.0 / qValue;

    switch (type)
    {
        // With damping 1/(Q·a), the band term adds a²-1 times the normalised band-pass, giving
        // linear gain a² at the centre frequency.
        case bell:
            k = 1.0 / (qValue * a);
            target.m0 = 1.0;
            target.m1 = k * (a * a - 1.0);
            target.m2 = 0.0;
            break;
        case lowPass:
            target.m0 = 0.0;
            target.m1 = 0.0;
            target.m2 = 1.0;
            break;
        case highPass:
            target.m0 = 1.0;
            target.m1 = -k;
            target.m2 = -1.0;
            break;
        // Low shelf: at DC the low-pass term equals the input, so the gain there is m0 + m2 = a².
        case lowShelf:
            g = g / sqrtA;
            target.m0 = 1.0;
            target.m1 = k * (a - 1.0);
            target.m2 = a * a - 1.0;
            break;
        // High shelf: at DC the gain is m0 + m2 = a² + 1 - a² = 1, and far above the corner only
        // m0 = a² remains.
        case highShelf:
            g = g * sqrtA;
            target.m0 = a * a;
            target.m1 = k * (1.0 - a) * a;
            target.m2 = 1.0 - a * a;
            break;
        default:
            // An unknown type keeps the mix it had.
            break;
    }

    // These use g and k after any shelf adjustment, for every type including an unknown one.
    target.a1 = 1.0 / (1.0 + g * (g + k));
    target.a2 = g * target.a1;
    target.a3 = g * target.a2;
}

// Clears only the integrator states; running and target coefficients are kept, so a reset band
// does not glide again.
void SvfEqNode::resetState()
{
    ic1eq[0] = ic1eq[1] = 0.0;
    ic2eq[0] = ic2eq[1] = 0.0;
}

// Stores the type alone; target coefficients keep the old shape until updateCoefficients() runs
// again.
void SvfEqNode::setTypeInternal(int newType)
{
    type = newType;
}

// Bit-for-bit test on all six coefficients: a settled band's glide step returns its input, so
// fixed coefficients give the samples the glide would.
bool SvfEqNode::glideSettled() const
{
    const auto stays = [](double now, double goal) {
        return ostrel::LastResult::sameBits(glideStep(now, goal), now);
    };
    return stays(running.m0, target.m0) && stays(running.m1, target.m1) && stays(running.m2, target.m2)
           && stays(running.a1, target.a1) && stays(running.a2, target.a2) && stays(running.a3, target.a3);
}

// Trace with S settled and U gliding, in the order S S U S S S S: the two S bands flush together
// when U arrives, U runs alone, the next three fill a group and flush, and the last S flushes
// after the loop.
void SvfEqNode::processSeries(SvfEqNode* const* bands, int numBands, float* left, float* right, int numSamples)
{
    SvfEqNode* group[kBandsPerPass] = {};
    int grouped = 0;
    for (int b = 0; b < numBands; ++b)
    {
        if (bands[b]->glideSettled())
        {
            group[grouped++] = bands[b];
            if (grouped == kBandsPerPass)
            {
                runSettledGroup(group, grouped, left, right, numSamples);
                grouped = 0;
            }
            continue;
        }
        // Pending settled bands must run before this one, or the series order, and so the sound,
        // would change.
        runSettledGroup(group, grouped, left, right, numSamples);
        grouped = 0;
        bands[b]->processSamples(left, right, numSamples);
    }
    // Runs any leftover group of one or two; a count of zero leaves the block untouched.
    runSettledGroup(group, grouped, left, right, numSamples);
}

void SvfEqNode::processSamples(float* left, float* right, int numSamples)
{
    SvfEqNode* const self = this;
    // A settled band takes the grouped path as a group of one, so a lone band and processSeries()
    // do the same arithmetic.
    if (glideSettled())
    {
        runSettledGroup(&self, 1, left, right, numSamples);
        return;
    }

    constexpr double keep = kKeep;
    constexpr double take = kTake;

#if SPOOLWYN_SVF_SSE2
    // Left and right side by side in one register: each lane does exactly the arithmetic of the
    // plain loop below, and so do the coefficient pairs.
    const __m128d keepBoth = _mm_set1_pd(keep);
    const __m128d takeBoth = _mm_set1_pd(take);
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d targetM0M1 = _mm_setr_pd(target.m0, target.m1);
    const __m128d targetM2A1 = _mm_setr_pd(target.m2, target.a1);
    const __m128d targetA2A3 = _mm_setr_pd(target.a2, target.a3);
    __m128d m0m1 = _mm_setr_pd(running.m0, running.m1);
    __m128d m2a1 = _mm_setr_pd(running.m2, running.a1);
    __m128d a2a3 = _mm_setr_pd(running.a2, running.a3);
    __m128d ic1 = _mm_loadu_pd(ic1eq);
    __m128d ic2 = _mm_loadu_pd(ic2eq);

    // Coefficients step before each sample is filtered, so even a block's first sample uses one
    // glide step past the stored running values.
    for (int i = 0; i < numSamples; ++i)
    {
        m0m1 = _mm_add_pd(_mm_mul_pd(keepBoth, m0m1), _mm_mul_pd(takeBoth, targetM0M1));
        m2a1 = _mm_add_pd(_mm_mul_pd(keepBoth, m2a1), _mm_mul_pd(takeBoth, targetM2A1));
        a2a3 = _mm_add_pd(_mm_mul_pd(keepBoth, a2a3), _mm_mul_pd(takeBoth, targetA2A3));
        const __m128d m0 = _mm_unpacklo_pd(m0m1, m0m1);
        const __m128d m1 = _mm_unpackhi_pd(m0m1, m0m1);
        const __m128d m2 = _mm_unpacklo_pd(m2a1, m2a1);
        const __m128d a1 = _mm_unpackhi_pd(m2a1, m2a1);
        const __m128d a2 = _mm_unpacklo_pd(a2a3, a2a3);
        const __m128d a3 = _mm_unpackhi_pd(a2a3, a2a3);

        const __m128d x = _mm_setr_pd(left[i], right[i]);
        const __m128d e3 = _mm_sub_pd(x, ic2);
        const __m128d e1 = _mm_add_pd(_mm_mul_pd(a1, ic1), _mm_mul_pd(a2, e3));
        const __m128d e2 = _mm_add_pd(_mm_add_pd(ic2, _mm_mul_pd(a2, ic1)), _mm_mul_pd(a3, e3));
        const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m0, x), _mm_mul_pd(m1, e1)), _mm_mul_pd(m2, e2));
        ic1 = _mm_sub_pd(_mm_mul_pd(two, e1), ic1);
        ic2 = _mm_sub_pd(_mm_mul_pd(two, e2), ic2);

        // _mm_cvtpd_ps rounds the two doubles into the low two float lanes; the shuffle moves lane
        // 1 down so it can be extracted.
        const __m128 out = _mm_cvtpd_ps(y);
        left[i] = _mm_cvtss_f32(out);
        right[i] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
    }

    // Running coefficients and states are written back so the next block resumes the glide where
    // this one stopped.
    running.m0 = _mm_cvtsd_f64(m0m1);
    running.m1 = _mm_cvtsd_f64(_mm_unpackhi_pd(m0m1, m0m1));
    running.m2 = _mm_cvtsd_f64(m2a1);
    running.a1 = _mm_cvtsd_f64(_mm_unpackhi_pd(m2a1, m2a1));
    running.a2 = _mm_cvtsd_f64(a2a3);
    running.a3 = _mm_cvtsd_f64(_mm_unpackhi_pd(a2a3, a2a3));
    _mm_storeu_pd(ic1eq, ic1);
    _mm_storeu_pd(ic2eq, ic2);
#else
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        running.m0 = keep * running.m0 + take * target.m0;
        running.m1 = keep * running.m1 + take * target.m1;
        running.m2 = keep * running.m2 + take * target.m2;
        running.a1 = keep * running.a1 + take * target.a1;
        running.a2 = keep * running.a2 + take * target.a2;
        running.a3 = keep * running.a3 + take * target.a3;

        for (int ch = 0; ch < 2; ++ch)
        {
            const double x = channels[ch][i];
            const double e3 = x - ic2eq[ch];
            const double e1 = running.a1 * ic1eq[ch] + running.a2 * e3;
            const double e2 = ic2eq[ch] + running.a2 * ic1eq[ch] + running.a3 * e3;
            const double y = running.m0 * x + running.m1 * e1 + running.m2 * e2;
            ic1eq[ch] = 2.0 * e1 - ic1eq[ch];
            ic2eq[ch] = 2.0 * e2 - ic2eq[ch];
            channels[ch][i] = static_cast<float>(y);
        }
    }
#endif
}

} // namespace spoolwyn::net
