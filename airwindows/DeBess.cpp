// DeBess: a stereo de-esser. It detects sibilance from products of successive slopes of the
// recent input (slews of slews) and, where it finds some, pulls the signal towards a one-pole
// low-passed copy of itself by a ratio that chases the detector. Two stages alternate sample by
// sample, each with its own ratio and low-pass. "Sense" makes the output the removed part.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_DeBess
{

using ostrel::StereoPair;

namespace
{

enum Parameter
{
    kIntense,
    kSharp,
    kDepth,
    kFilter,
    kSense,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Intense", "Sharp", "Depth", "Filter", "Sense"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", "", "", ""};
constexpr float kDefaults[kNumParameters] = {0.0f, 0.5f, 0.5f, 0.5f, 0.0f};

// What the "Sense" label names: the processed voice, or the sibilance that is taken out.
constexpr float kSenseLabelSwitch = 0.499999f;
constexpr const char* kVoiceLabel = "Vox";
constexpr const char* kSibilanceLabel = "Ess";
constexpr double kMonitorSwitch = 0.49999;

// The slope history spans up to forty samples ("Sharp" 1).
constexpr int kHistorySize = 41;
constexpr double kMaxSharpness = 40.0;
constexpr double kMinSharpness = 2.0;
// The rings that carry the history and slopes through a block hold more than the longest history.
constexpr std::size_t kRingSize = 64;
constexpr std::size_t kRingMask = kRingSize - 1;
// Samples whose detector products are worked out side by side; the group's pushes must not reach
// what its oldest sample still reads.
constexpr int kGroupSize = 4;
static_assert(kRingSize >= static_cast<std::size_t>(kHistorySize + kGroupSize));
constexpr double kIntensityScale = 8192.0;
constexpr double kSlopeDivisor = 1.3;
constexpr double kChaseSpeed = 0.1;
constexpr double kDepthFloor = 0.0001;

// "Intense" on its curve, through the last result: the rack sets the same value on every sub-chunk
// while a setting holds.
double fifthPower(double x)
{
    return std::pow(x, 5.0);
}

const AudioEffectX::Description kDescription {"DeBess", kNumParameters, kParameterNames, kParameterLabels, kDefaults};

} // namespace

class DeBess final : public PortBase<DeBess>
{
public:
    static constexpr const char* kEffectName = "DeBess";

    explicit DeBess(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

    void getParameterLabel(int index, char* text) override
    {
        if (index == kSense)
            displayText(parameters[kSense] > kSenseLabelSwitch ? kVoiceLabel : kSibilanceLabel, text);
        else
            AudioEffectX::getParameterLabel(index, text);
    }

private:
    friend class PortBase<DeBess>;

    struct Channel
    {
        std::array<double, kHistorySize> history {};
        std::array<double, kHistorySize> slope {};
        std::array<double, 2> stageRatio {1.0, 1.0};
        std::array<double, 2> stageLow {};
        std::uint32_t ditherState = 0;
    };

    // Within a block the detector's history and slopes only slide by one place per sample, so
    // after a block's first sample they live in rings: the newest input, the newest second slope
    // and the newest factor are pushed, and every older entry is the very value the shift and
    // the recomputation would have produced again. Between blocks the arrays hold the state,
    // because "Sharp" may change how much of them slides, and what lies beyond the sliding part
    // (kept as it was) takes part once it grows again. The rings hold both channels side by
    // side, and so do the stages while the window is open. Every entry is written twice, a ring
    // apart, so a run of ages read from the head never wraps.
    struct Window
    {
        std::array<StereoPair, 2 * kRingSize> inputs {};
        std::array<StereoPair, 2 * kRingSize> slopes {};
        std::array<StereoPair, 2 * kRingSize> factors {};
        std::size_t head = 0;
        // slope[slopeCount + 1]: read by the detector, never rewritten while the count holds.
        StereoPair slopeBeyond;
        StereoPair firstSlope;
        std::array<StereoPair, 2> stageRatio {};
        std::array<StereoPair, 2> stageLow {};
    };

    struct BlockSettings
    {
        double intensity;
        double sharpness;
        int historyCount;
        int slopeCount;
        double speed;
        double depth;
        double filter;
    };

    // The settings of the sliding samples in both lanes, with the products that every sample
    // would otherwise work out again from them.
    struct StereoSettings
    {
        explicit StereoSettings(const BlockSettings& block)
            : sharpness(StereoPair::both(block.sharpness)),
              intensity(StereoPair::both(block.intensity)),
              intensitySquared(StereoPair::both(block.intensity * block.intensity)),
              speed(StereoPair::both(block.speed)),
              keep(StereoPair::both(1.0 - block.speed)),
              depth(StereoPair::both(block.depth)),
              filter(StereoPair::both(block.filter)),
              lowKeep(StereoPair::both(1.0 - block.filter))
        {
        }

        StereoPair sharpness, intensity, intensitySquared, speed, keep, depth, filter, lowKeep;
        StereoPair one = StereoPair::both(1.0);
        StereoPair slopeDivisor = StereoPair::both(kSlopeDivisor);
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        BlockSettings block {};
        block.intensity = intensityCurve.of(parameter(kIntense), fifthPower) * (kIntensityScale / rateScale());
        block.sharpness = parameter(kSharp) * kMaxSharpness;
        if (!(block.sharpness >= kMinSharpness))
            block.sharpness = kMinSharpness;
        // A "Sharp" above 1 sharpens the detector but cannot reach past the history.
        block.historyCount = static_cast<int>(std::min(block.sharpness, kMaxSharpness));
        block.slopeCount = static_cast<int>(std::min(block.sharpness - 1.0, kMaxSharpness - 1.0));
        block.speed = kChaseSpeed / block.sharpness;
        block.depth = 1.0 / (parameter(kDepth) + kDepthFloor);
        block.filter = parameter(kFilter);
        const bool monitor = parameter(kSense) > kMonitorSwitch;
        const StereoSettings stereo(block);

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        {
            // The monitor subtracts from the input itself: it takes the guarded one.
            const double rawL = detail::guardInput(static_cast<double>(inL[0]));
            const double rawR = detail::guardInput(static_cast<double>(inR[0]));
            const std::size_t stage = flip ? 0 : 1;
            const double xL = detail::readInput(rawL, left.ditherState);
            const double xR = detail::readInput(rawR, right.ditherState);
            double wetL = deEss(left, xL, stage, block);
            double wetR = deEss(right, xR, stage, block);
            flip = !flip;
            if (monitor)
            {
                wetL = rawL - wetL;
                wetR = rawR - wetR;
            }
            detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[0], outR[0]);
        }
        if (sampleFrames == 1)
            return;

        openWindow(block);
        for (int start = 1; start < sampleFrames; start += kGroupSize)
        {
            const int count = std::min(kGroupSize, sampleFrames - start);
            std::array<StereoPair, kGroupSize> raw {};
            std::array<StereoPair, kGroupSize> x {};
            // The near-silence stand-in takes the dither state as it will be when the sample
            // is reached: every sample's output advances it once.
            std::uint32_t stateL = left.ditherState;
            std::uint32_t stateR = right.ditherState;
            for (int j = 0; j < count; ++j)
            {
                const auto at = static_cast<std::size_t>(j);
                raw[at] = StereoPair(detail::guardInput(static_cast<double>(inL[start + j])),
                                     detail::guardInput(static_cast<double>(inR[start + j])));
                x[at] = StereoPair(detail::readInput(raw[at].left(), stateL), detail::readInput(raw[at].right(), stateR));
                detail::advanceDither(stateL);
                detail::advanceDither(stateR);
            }

            const auto sense = detectGroup(x, count, block, stereo);

            for (int j = 0; j < count; ++j)
            {
                const auto at = static_cast<std::size_t>(j);
                const std::size_t stage = flip ? 0 : 1;
                StereoPair wet = settle(x[at], sense[at], stage, stereo);
                flip = !flip;
                if (monitor)
                    wet = raw[at] - wet;

                detail::writeOutputs<Sample>(wet.left(), wet.right(), left.ditherState, right.ditherState, outL[start + j],
                                             outR[start + j]);
            }
        }
        closeWindow(block);
    }

    // A detector factor as the product takes it: one that is not below 1 leaves the product
    // alone, and multiplying by exactly 1 does the same.
    static double factorFor(double mult) { return mult < 1.0 ? mult : 1.0; }

    static std::size_t ringAt(std::size_t head, int age) { return head + static_cast<std::size_t>(age); }

    // Writes an entry at a ring position and at its copy a ring further on.
    static void put(std::array<StereoPair, 2 * kRingSize>& ring, std::size_t position, StereoPair value)
    {
        ring[position] = value;
        ring[position + kRingSize] = value;
    }

    // Loads the rings and the stages from the arrays as the block's first sample left them.
    void openWindow(const BlockSettings& block)
    {
        const double sharpness = block.sharpness;
        window.head = 0;
        for (int k = 1; k <= block.historyCount; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            put(window.inputs, ringAt(0, k - 1), StereoPair(left.history[at], right.history[at]));
        }
        for (int k = 2; k <= block.slopeCount; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            put(window.slopes, ringAt(0, k - 2), StereoPair(left.slope[at], right.slope[at]));
            if (k < block.slopeCount)
                put(window.factors, ringAt(0, k - 2),
                    StereoPair(factorFor(std::fabs(left.slope[at] - left.slope[at + 1]) * sharpness * sharpness),
                               factorFor(std::fabs(right.slope[at] - right.slope[at + 1]) * sharpness * sharpness)));
        }
        const auto beyond = static_cast<std::size_t>(block.slopeCount + 1);
        window.slopeBeyond = StereoPair(left.slope[beyond], right.slope[beyond]);
        window.firstSlope = StereoPair(left.slope[1], right.slope[1]);
        for (std::size_t stage = 0; stage < 2; ++stage)
        {
            window.stageRatio[stage] = StereoPair(left.stageRatio[stage], right.stageRatio[stage]);
            window.stageLow[stage] = StereoPair(left.stageLow[stage], right.stageLow[stage]);
        }
    }

    // Writes the rings and the stages back into the arrays at the end of the block.
    void closeWindow(const BlockSettings& block)
    {
        const auto input = [this](int age) { return window.inputs[ringAt(window.head, age)]; };
        left.history[0] = input(0).left();
        right.history[0] = input(0).right();
        for (int k = 1; k <= block.historyCount; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            left.history[at] = input(k - 1).left();
            right.history[at] = input(k - 1).right();
        }
        left.slope[1] = window.firstSlope.left();
        right.slope[1] = window.firstSlope.right();
        for (int k = 2; k <= block.slopeCount; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            const StereoPair slope = window.slopes[ringAt(window.head, k - 2)];
            left.slope[at] = slope.left();
            right.slope[at] = slope.right();
        }
        for (std::size_t stage = 0; stage < 2; ++stage)
        {
            left.stageRatio[stage] = window.stageRatio[stage].left();
            right.stageRatio[stage] = window.stageRatio[stage].right();
            left.stageLow[stage] = window.stageLow[stage].left();
            right.stageLow[stage] = window.stageLow[stage].right();
        }
    }

    // The detector of deEss for samples after a block's first, both channels at once and a group
    // of samples side by side: the history and the slopes have slid by one place per sample
    // (slope[k] is the previous slope[k - 1] for k above 2), so only the two newest slopes and
    // the factors at both ends of the product are worked out anew. The slope count is always one
    // less than the history count, so with two or more slopes the third input is part of the
    // sliding history. A sample's product reads only entries pushed up to that sample, and the
    // later pushes of its group land where it does not read, so the group's products run
    // together, each in its own order.
    std::array<StereoPair, kGroupSize> detectGroup(const std::array<StereoPair, kGroupSize>& x, int count,
                                                   const BlockSettings& block, const StereoSettings& stereo)
    {
        const StereoPair sharpness = stereo.sharpness;
        const int slopeCount = block.slopeCount;
        std::array<StereoPair, kGroupSize> sense {};
        std::array<StereoPair, kGroupSize> firstMult {};
        std::array<std::size_t, kGroupSize> head {};

        for (int j = 0; j < count; ++j)
        {
            const auto at = static_cast<std::size_t>(j);
            const StereoPair previous = window.inputs[window.head];
            const StereoPair beforePrevious = window.inputs[ringAt(window.head, 1)];
            window.head = (window.head - 1) & kRingMask;
            put(window.inputs, window.head, x[at]);

            const StereoPair firstSlope = (x[at] - previous) / stereo.slopeDivisor * (x[at] - previous);
            window.firstSlope = firstSlope;
            StereoPair secondSlope = window.slopeBeyond;
            if (slopeCount >= 2)
            {
                secondSlope = (x[at] - previous) / stereo.slopeDivisor * (previous - beforePrevious);
                put(window.slopes, window.head, secondSlope);
                const StereoPair thirdSlope = slopeCount >= 3 ? window.slopes[ringAt(window.head, 1)] : window.slopeBeyond;
                put(window.factors, window.head, lessOr(abs(secondSlope - thirdSlope) * sharpness * sharpness, stereo.one));
            }

            firstMult[at] = abs(firstSlope - secondSlope) * sharpness * sharpness;
            sense[at] = firstMult[at];
            if (slopeCount >= 3)
            {
                const StereoPair last = window.slopes[ringAt(window.head, slopeCount - 2)];
                sense[at] = sense[at] * lessOr(abs(last - window.slopeBeyond) * sharpness * sharpness, stereo.one);
            }
            head[at] = window.head;
        }

        // The stored factors, oldest first, as the product has always taken them.
        const int oldestAge = (slopeCount >= 3 ? slopeCount - 1 : slopeCount) - 2;
        if (count == kGroupSize)
        {
            for (int age = oldestAge; age >= 0; --age)
                for (std::size_t j = 0; j < kGroupSize; ++j)
                    sense[j] = sense[j] * window.factors[ringAt(head[j], age)];
        }
        else
        {
            for (int age = oldestAge; age >= 0; --age)
                for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j)
                    sense[j] = sense[j] * window.factors[ringAt(head[j], age)];
        }

        for (int j = 0; j < count; ++j)
        {
            const auto at = static_cast<std::size_t>(j);
            sense[at] = sense[at] * lessOr(firstMult[at], stereo.one);
        }
        return sense;
    }

    // settle for both lanes: the stage's low-pass and ratio follow the detector; the ratio pulls
    // x towards the low-pass.
    StereoPair settle(StereoPair x, StereoPair sense, std::size_t stage, const StereoSettings& stereo)
    {
        sense = sense * stereo.intensitySquared + stereo.one;
        sense = lessOr(stereo.intensity, sense);
        StereoPair& low = window.stageLow[stage];
        StereoPair& ratio = window.stageRatio[stage];
        low = x * stereo.filter + low * stereo.lowKeep;
        ratio = ratio * stereo.keep + sense * stereo.speed;
        ratio = lessOr(stereo.depth, ratio);
        return ifAbove(ratio, stereo.one, (x - low) / ratio + low, x);
    }

    static double deEss(Channel& channel, double x, std::size_t stage, const BlockSettings& block)
    {
        auto& history = channel.history;
        auto& slope = channel.slope;
        const double sharpness = block.sharpness;

        history[0] = x;
        for (int k = block.historyCount; k > 0; --k)
            history[static_cast<std::size_t>(k)] = history[static_cast<std::size_t>(k - 1)];

        slope[1] = (history[1] - history[2]) / kSlopeDivisor * (history[1] - history[2]);
        for (int k = block.slopeCount; k > 1; --k)
        {
            const auto at = static_cast<std::size_t>(k);
            slope[at] = (history[at - 1] - history[at]) / kSlopeDivisor * (history[at] - history[at + 1]);
        }

        double sense = std::fabs(slope[1] - slope[2]) * sharpness * sharpness;
        for (int k = block.slopeCount; k > 0; --k)
        {
            const auto at = static_cast<std::size_t>(k);
            const double mult = std::fabs(slope[at] - slope[at + 1]) * sharpness * sharpness;
            if (mult < 1.0)
                sense *= mult;
        }
        return settle(channel, x, sense, stage, block);
    }

    // The stage's low-pass and ratio follow the detector; the ratio pulls x towards the low-pass.
    static double settle(Channel& channel, double x, double sense, std::size_t stage, const BlockSettings& block)
    {
        sense = sense * (block.intensity * block.intensity) + 1.0;
        if (sense > block.intensity)
            sense = block.intensity;

        double& low = channel.stageLow[stage];
        double& ratio = channel.stageRatio[stage];
        low = x * block.filter + low * (1.0 - block.filter);
        ratio = ratio * (1.0 - block.speed) + sense * block.speed;
        if (ratio > block.depth)
            ratio = block.depth;
        if (ratio > 1.0)
            x = (x - low) / ratio + low;
        return x;
    }

    Channel left;
    Channel right;
    Window window;
    bool flip = false;
    ostrel::LastResult intensityCurve;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new DeBess(audioMaster);
}

} // namespace ostrel::airwindows::fx_DeBess

namespace ostrel::airwindows
{

bool register_DeBess()
{
    return registerPort<fx_DeBess::DeBess>(fx_DeBess::createEffectInstance);
}

} // namespace ostrel::airwindows
