/*
 * A three-band maximiser stream. Each sample is split into mid and side, and a crossover divides
 * it into three bands. Each band has its own envelope follower and log-domain gain reduction, then
 * a short delay. The bands are summed back to left and right and passed through a true-peak stage.
 * setParams only places settings into the store. Every interval samples, process turns the stored
 * settings into controls through targets, and each control then ramps linearly to its new value
 * over the next interval. prepare must run before process; the constructor calls it once with the
 * starting rate.
 */
#include "rack/plintor/PlintorStream.h"

#include "rack/plintor/PlintorMath.h"

#include <algorithm>
#include <cmath>

namespace plintor
{
namespace
{
// Controls are refreshed no more often than every 50 ms.
constexpr double kMinUpdateSeconds = 0.05;
constexpr int kDefaultBlock = 128;

// Time constants become one-pole coefficients that cover 2.2 time constants (10 % to 90 %).
constexpr double kRiseTimeConstants = 2.2;
constexpr double kShortestTime = 1e-14;

// Band attack: exp(ln(15) x + ln(0.0001)) s, from 0.1 ms to 1.5 ms.
constexpr double kAttackSlope = 2.70805023505668;
constexpr double kAttackOffset = 9.210340397238308;
constexpr double kShortestAttack = 0.0001;
constexpr double kLongestAttack = static_cast<double> (0.0015f);

// Band and true-peak release: 10^(5 (x - 1)) s, from 10 us to 1 s.
constexpr double kReleaseSlope = 11.512925490232353; // 5 ln 10
constexpr double kShortestRelease = static_cast<double> (0.00001f);
constexpr double kShortestTpRelease = 0.00001;
constexpr double kLongestRelease = 1.0;
constexpr double kReleaseDecades = 5.0;

// Band thresholds span 25 dB, the ceiling 30 dB, both as -(span) (1 - x)^2 dB.
constexpr double kThresholdSpan = 5.0;             // the square root of 25 dB
constexpr float kThresholdMargin = 0.0011512705f;  // keeps a 0 dB threshold at -0.01 dB
constexpr double kSmallestThreshold = 0.000001;
constexpr double kCeilingSpan = 5.477225575051661; // the square root of 30 dB
constexpr double kDbToPower = 0.05;                // 10^(dB / 20), with the square folded in

constexpr float kSmallestEnvelope = 0.000001f;
constexpr float kLog2OfE = 1.442695f;
constexpr float kHalf = 0.5f;

double coefficientFor (double seconds, double sampleRate)
{
    // At 48 kHz a 1 ms time gives 1 − exp(−2.2/48) ≈ 0.0448. Times at or below 1e-14 s give 1,
    // meaning the follower jumps straight to its input, and this also avoids dividing by zero.
    return seconds <= kShortestTime ? 1.0 : 1.0 - std::exp (-kRiseTimeConstants / (seconds * sampleRate));
}
} // namespace

PlintorStream::PlintorStream()
{
    // The constructor prepares at the member's initial sample rate with a 128-sample block.
    prepare (sampleRate, kDefaultBlock);
}

PlintorStream::Controls PlintorStream::targets (const StreamSettings& s, double fs)
{
    Controls out {};
    for (int band = 0; band < kBandCount; ++band)
    {
        // A setting of 0 gives e^−9.21 = 0.1 ms and 1 gives e^−6.50 = 1.5 ms. Only values under
        // the upper limit are rounded through float.
        double attack = std::exp (kAttackSlope * s[static_cast<std::size_t> (bandSetting (kSettingBandAttack, band))] - kAttackOffset);
        attack = attack > kLongestAttack ? kLongestAttack
                                         : static_cast<double> (static_cast<float> (std::max (attack, kShortestAttack)));
        out[bandControl (kBandAttack, band)] = static_cast<float> (coefficientFor (attack, fs));

        double release = std::exp (kReleaseSlope * s[static_cast<std::size_t> (bandSetting (kSettingBandRelease, band))] - kReleaseSlope);
        // The release is clamped to 10 µs to 1 s and then rounded through float.
        release = static_cast<double> (static_cast<float> (std::max (std::min (release, kLongestRelease), kShortestRelease)));
        out[bandControl (kBandRelease, band)] = static_cast<float> (coefficientFor (release, fs));

        // For example, a setting of 0.5 gives v = −2.5 and a threshold of −6.25 dB, which is
        // 0.4870. After the margin this is stored as ln 0.4858 ≈ −0.722, ready to compare with
        // fastLog of the envelope. The 1e-6 floor keeps the log finite.
        const double v = std::clamp (kThresholdSpan * s[static_cast<std::size_t> (bandSetting (kSettingBandThreshold, band))] - kThresholdSpan,
                                     -kThresholdSpan, 0.0);
        const float linear = static_cast<float> (std::pow (10.0, -kDbToPower * v * v)) - kThresholdMargin;
        out[bandControl (kBandThreshold, band)] =
            static_cast<float> (std::log (std::max (static_cast<double> (linear), kSmallestThreshold)));
    }

    const XoverCoefficients xoverCoefficients = designXover (fs, static_cast<float> (s[kSettingXover]));
    // The crossover coefficients sit among the controls, so they ramp like every other control.
    std::copy (xoverCoefficients.begin(), xoverCoefficients.end(), out.begin() + kXoverCoefficients);

    const double v = std::clamp (kCeilingSpan * (s[kSettingCeiling] - 1.0), -kCeilingSpan, 0.0);
    // A ceiling setting of 0 gives −30 dB, which is 0.0316 with an inverse of 31.6. A setting of 1
    // gives unity, capped at kCeiling, and its inverse is floored at kInverseCeiling.
    out[kCeilingControl] = static_cast<float> (std::min (std::pow (10.0, -kDbToPower * v * v), static_cast<double> (kCeiling)));
    out[kInverseCeilingControl] =
        static_cast<float> (std::max (std::pow (10.0, kDbToPower * v * v), static_cast<double> (kInverseCeiling)));

    const double tpRelease = std::clamp (std::pow (10.0, kReleaseDecades * (s[kSettingTpRelease] - 1.0)), kShortestTpRelease,
                                         kLongestRelease);
    out[kTpReleaseControl] = static_cast<float> (coefficientFor (tpRelease, fs));
    out[kLinkControl] = static_cast<float> (s[kSettingLink]);
    return out;
}

void PlintorStream::prepare (double newSampleRate, int newMaxBlock)
{
    sampleRate = newSampleRate;
    maxBlock = newMaxBlock > 0 ? newMaxBlock : kDefaultBlock;
    // The interval is the smallest whole number of blocks covering 50 ms. For example, at 48 kHz
    // with 512-sample blocks, 2400 / 512 rounds up to 5, giving 2560 samples.
    const double blocksPerUpdate = std::ceil (kMinUpdateSeconds * sampleRate / maxBlock);
    interval = std::max<std::int64_t> (1, static_cast<std::int64_t> (maxBlock * blocksPerUpdate));
    inverseInterval = 1.0f / static_cast<float> (interval);
    samplesUntilUpdate = interval;

    settings = streamDefaults();
    for (int i = 0; i < kSettingCount; ++i)
        store.deliver (i, settings[static_cast<std::size_t> (i)]);

    // Copying the targets into the values with a zero step makes the defaults apply at once,
    // without a ramp.
    target = targets (settings, sampleRate);
    value = target;
    step.fill (0.0f);

    xover = XoverRT();
    envelopes.fill (0.0f);
    for (auto& delay : bandDelay)
        delay.fill (0.0f);
    bandDelayPosition = 0;

    // The true-peak stage is rebuilt for the new rate.
    buildTp();
}

void PlintorStream::buildTp()
{
    truePeak.build (sampleRate);
}

// Settings take effect only at the next control update, when updateControls reads them back from
// the store.
void PlintorStream::setParams (const StreamSettings& newSettings, bool)
{
    settings = newSettings;
    for (int i = 0; i < kSettingCount; ++i)
        store.deliver (i, settings[static_cast<std::size_t> (i)]);
}

void PlintorStream::updateControls() noexcept
{
    StreamSettings stored;
    for (int i = 0; i < kSettingCount; ++i)
        stored[static_cast<std::size_t> (i)] = static_cast<double> (store[i]);
    const Controls next = targets (stored, sampleRate);
    for (std::size_t i = 0; i < next.size(); ++i)
    {
        // Starting each ramp exactly at the previous target discards any drift that built up while
        // adding the step.
        value[i] = target[i];
        step[i] = (next[i] - target[i]) * inverseInterval;
        target[i] = next[i];
    }
}

void PlintorStream::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // The update is checked before the tick, so the first sample of each interval already uses
        // the new step.
        if (samplesUntilUpdate == 0)
        {
            updateControls();
            samplesUntilUpdate = interval;
        }
        --samplesUntilUpdate;
        tick (inLeft[i], inRight[i], outLeft[i], outRight[i]);
    }
}

void PlintorStream::tick (float left, float right, float& outLeft, float& outRight) noexcept
{
    for (std::size_t i = 0; i < value.size(); ++i)
        value[i] += step[i];

    const float mid = (left + right) * kHalf;
    const float side = (left - right) * kHalf;
    std::array<float, kBandCount> bands {};
    xover.step (mid, side, value.data() + kXoverCoefficients, bands[0], bands[1], bands[2], nullptr);

    for (int band = 0; band < kBandCount; ++band)
    {
        const std::size_t b = static_cast<std::size_t> (band);
        const float s = bands[b];
        // The floor keeps the envelope above zero, because fastLog needs a positive input.
        const float level = std::max (std::abs (s), kSmallestEnvelope);
        float& envelope = envelopes[b];
        // The attack coefficient is used while the level is rising above the envelope, and the
        // release coefficient while it falls.
        const float coefficient = envelope < level ? value[bandControl (kBandAttack, band)]
                                                   : value[bandControl (kBandRelease, band)];
        envelope += (level - envelope) * coefficient;

        // Above the threshold the band is scaled by threshold / envelope, computed in the log
        // domain with the engine's fast approximations.
        const float logEnvelope = fastLog (envelope);
        const float threshold = value[bandControl (kBandThreshold, band)];
        // 2^((t − e)·log₂e) equals the linear threshold divided by the envelope. For example, an
        // envelope twice the threshold gives 0.5, so the reduction is −0.5.
        const float reduction = threshold < logEnvelope ? fastPow2 ((threshold - logEnvelope) * kLog2OfE) - 1.0f : 0.0f;

        // The limited sample is stored in the ring, and the one written kBandDelay ticks earlier
        // is read out. This delays all three bands by the same amount.
        float& slot = bandDelay[b][static_cast<std::size_t> (bandDelayPosition)];
        const float limited = s * (reduction + 1.0f);
        bands[b] = slot;
        slot = limited;
    }
    if (++bandDelayPosition == kBandDelay)
        bandDelayPosition = 0;

    // The first two bands rebuild the mid. The third band is added for left and subtracted for
    // right, which undoes the mid/side split.
    const float sumMid = bands[0] + bands[1];
    float sumLeft = sumMid + bands[2];
    float sumRight = sumMid - bands[2];

    // The true-peak stage reads the ceiling, its inverse, the release and the link as they stand
    // after this sample's ramp step.
    const TruePeakControls controls { value[kCeilingControl], value[kInverseCeilingControl], value[kTpReleaseControl],
                                      value[kLinkControl] };
    truePeak.process (sumLeft, sumRight, controls);
    outLeft = sumLeft;
    outRight = sumRight;
}
} // namespace plintor
