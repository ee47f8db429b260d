// TapeDust: a stereo noise and smearing effect. Every sample it draws a random averaging length
// per channel, averages the recent input over that length (wearing away the treble), and adds a
// faint noise whose level falls where the signal moves fast.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"
#include "core/LastResult.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_TapeDust
{

using ostrel::StereoPair;

namespace
{

enum Parameter
{
    kDust,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Dust", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", ""};
constexpr float kDefaults[kNumParameters] = {0.0f, 1.0f};

// The nine most recent inputs, newest first; the storage has two spare slots.
constexpr int kTaps = 9;
constexpr int kHistoryStorage = 11;
// "Dust" 1 lets the averaging length wander by up to five samples and the noise reach 0.01.
constexpr double kRangeScale = 5.0;
constexpr double kFuzzPerRange = 0.002;
constexpr double kOffsetPerRange = 0.4;
constexpr double kRandMax = 32767.0;

const AudioEffectX::Description kDescription {"TapeDust", kNumParameters, kParameterNames, kParameterLabels,
                                              kDefaults};

} // namespace

class TapeDust final : public PortBase<TapeDust>
{
public:
    static constexpr const char* kEffectName = "TapeDust";

    explicit TapeDust(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

private:
    friend class PortBase<TapeDust>;

    struct Channel
    {
        std::array<double, kHistoryStorage> history {};
        std::uint32_t ditherState = 0;
    };

    struct BlockSettings
    {
        double range;
        double fuzz;
        double offset;
    };

    // Samples whose draws are taken at a time.
    static constexpr int kDrawLength = 128;

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        BlockSettings block {};
        block.range = std::pow(parameter(kDust), 2.0) * kRangeScale;
        block.fuzz = block.range * kFuzzPerRange;
        block.offset = block.range * kOffsetPerRange + 1.0;
        const double wet = parameter(kDryWet);
        const double dry = 1.0 - wet;
        const bool mixesDry = parameters[kDryWet] < 1.0f;
        // With a finite range every averaging length lies between 1 and a finite bound, which
        // the two-lane smear needs; anything else takes the channels one at a time.
        const bool sideBySide = std::isfinite(block.range);

        if (sampleFrames < 1)
            return;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        // The draws of a stretch of samples are taken at once, left and right in turn as the
        // samples take them.
        std::array<int, 2 * kDrawLength> draws;
        for (int i = 0; i < sampleFrames; ++i)
        {
            const int drawn = i % kDrawLength;
            if (drawn == 0)
                detail::rand(draws.data(), 2 * std::min(kDrawLength, sampleFrames - i));

            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);
            remember(left, dryL);
            remember(right, dryR);

            const double drawL = draws[static_cast<std::size_t>(2 * drawn)] / kRandMax;
            const double drawR = draws[static_cast<std::size_t>(2 * drawn + 1)] / kRandMax;
            // The noise alternates its sign every sample, on both channels alike.
            const double sign = flip ? -1.0 : 1.0;
            flip = !flip;

            double wetL = 0.0;
            double wetR = 0.0;
            if (sideBySide)
            {
                const StereoPair wetBoth = smearBoth(StereoPair(drawL, drawR), sign, block);
                wetL = wetBoth.left();
                wetR = wetBoth.right();
            }
            else
            {
                wetL = smear(left, drawL, sign, block);
                wetR = smear(right, drawR, sign, block);
            }
            if (mixesDry)
            {
                wetL = wetL * wet + dryL * dry;
                wetR = wetR * wet + dryR * dry;
            }

            detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[i], outR[i]);
        }
    }

    static void remember(Channel& channel, double in)
    {
        auto& history = channel.history;
        for (int k = kTaps - 1; k > 0; --k)
            history[static_cast<std::size_t>(k)] = history[static_cast<std::size_t>(k - 1)];
        history[0] = in;
    }

    // The average of the last `depth` inputs (the last one counted by its fractional part),
    // plus the noise.
    static double smear(const Channel& channel, double draw, double sign, const BlockSettings& block)
    {
        const auto& history = channel.history;
        const double depth = draw * block.range + block.offset;
        double noise = (1.0 - std::fabs(history[0] - history[1])) * block.fuzz * draw;
        if (sign < 0.0)
            noise = -noise;

        std::array<double, kTaps> weights {};
        double remaining = depth;
        for (auto& weight : weights)
        {
            weight = std::min(remaining, 1.0);
            remaining = remaining > 1.0 ? remaining - 1.0 : 0.0;
        }

        // The weights run 1, ..., 1, the fraction, 0, ...: a share is divided out only where the
        // weight differs (bit for bit) from the one before, otherwise it is the same quotient.
        double share = weights[0] / depth;
        double sum = noise + history[0] * share;
        for (int k = 1; k < kTaps; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            if (!ostrel::LastResult::sameBits(weights[at], weights[at - 1]))
                share = weights[at] / depth;
            sum += history[at] * share;
        }
        return sum;
    }

    // smear() on both channels at once, each lane the arithmetic of one channel, for averaging
    // lengths of at least 1 and finite. The weights then run 1, ..., 1, the length's fraction,
    // 0, ... (every step of the running remainder is exact), so the shares are its reciprocal,
    // the fraction over the length and zero: two divisions for both channels, and each tap
    // takes the share its weight has.
    StereoPair smearBoth(StereoPair draw, double sign, const BlockSettings& block) const
    {
        const auto one = StereoPair::both(1.0);
        const auto zero = StereoPair::both(0.0);
        const auto historyAt = [this](int k) {
            const auto at = static_cast<std::size_t>(k);
            return StereoPair(left.history[at], right.history[at]);
        };

        const StereoPair depth = draw * StereoPair::both(block.range) + StereoPair::both(block.offset);
        StereoPair noise = (one - abs(historyAt(0) - historyAt(1))) * StereoPair::both(block.fuzz) * draw;
        // The noise is finite: times -1 is its negation, bit for bit.
        if (sign < 0.0)
            noise = noise * StereoPair::both(-1.0);

        const StereoPair whole(std::floor(depth.left()), std::floor(depth.right()));
        const StereoPair fullShare = one / depth;
        const StereoPair fractionShare = (depth - whole) / depth;

        StereoPair sum = noise + historyAt(0) * fullShare;
        for (int k = 1; k < kTaps; ++k)
        {
            const auto tap = StereoPair::both(static_cast<double>(k));
            const auto nextTap = StereoPair::both(static_cast<double>(k + 1));
            // Tap k has a full weight while k + 1 fits in the length, the fraction where k
            // still does, and none beyond.
            const StereoPair share = ifAbove(nextTap, depth, ifAbove(depth, tap, fractionShare, zero), fullShare);
            sum = sum + historyAt(k) * share;
        }
        return sum;
    }

    Channel left;
    Channel right;
    bool flip = true;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new TapeDust(audioMaster);
}

} // namespace ostrel::airwindows::fx_TapeDust

namespace ostrel::airwindows
{

bool register_TapeDust()
{
    return registerPort<fx_TapeDust::TapeDust>(fx_TapeDust::createEffectInstance);
}

} // namespace ostrel::airwindows
