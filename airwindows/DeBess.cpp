// DeBess: a stereo de-esser. It detects sibilance from products of successive slopes of the
// recent input (slews of slews) and, where it finds some, pulls the signal towards a one-pole
// low-passed copy of itself by a ratio that chases the detector. Two stages alternate sample by
// sample, each with its own ratio and low-pass. "Sense" makes the output the removed part.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_DeBess
{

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
static_assert(kRingSize >= static_cast<std::size_t>(kHistorySize));
constexpr double kIntensityScale = 8192.0;
constexpr double kSlopeDivisor = 1.3;
constexpr double kChaseSpeed = 0.1;
constexpr double kDepthFloor = 0.0001;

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

    // Within a block the detector's history and slopes only slide by one place per sample, so
    // after a block's first sample they live in rings: the newest input, the newest second slope
    // and the newest factor are pushed, and every older entry is the very value the shift and
    // the recomputation would have produced again. Between blocks the arrays hold the state,
    // because "Sharp" may change how much of them slides, and what lies beyond the sliding part
    // (kept as it was) takes part once it grows again.
    struct Window
    {
        std::array<double, kRingSize> inputs {};
        std::array<double, kRingSize> slopes {};
        std::array<double, kRingSize> factors {};
        std::size_t head = 0;
        // slope[slopeCount + 1]: read by the detector, never rewritten while the count holds.
        double slopeBeyond = 0.0;
        double firstSlope = 0.0;
    };

    struct Channel
    {
        std::array<double, kHistorySize> history {};
        std::array<double, kHistorySize> slope {};
        std::array<double, 2> stageRatio {1.0, 1.0};
        std::array<double, 2> stageLow {};
        std::uint32_t ditherState = 0;
        Window window;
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

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        BlockSettings block {};
        block.intensity = std::pow(parameter(kIntense), 5.0) * (kIntensityScale / rateScale());
        block.sharpness = parameter(kSharp) * kMaxSharpness;
        if (!(block.sharpness >= kMinSharpness))
            block.sharpness = kMinSharpness;
        // A "Sharp" above 1 sharpens the detector but cannot reach past the history.
        block.historyCount = static_cast<int>(std::min(block.sharpness, kMaxSharpness));
        block.slopeCount = static_cast<int>(std::min(block.sharpness - 1.0, kMaxSharpness - 1.0));
        block.speed = kChaseSpeed / block.sharpness;
        block.depth = 1.0 / (parameter(kDepth) + kDepthFloor);
        block.filter = parameter(kFilter);
        const double monitor = parameter(kSense);

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            // The monitor subtracts from the input itself: it takes the guarded one.
            const double rawL = detail::guardInput(static_cast<double>(inL[i]));
            const double rawR = detail::guardInput(static_cast<double>(inR[i]));
            const std::size_t stage = flip ? 0 : 1;
            const double xL = detail::readInput(rawL, left.ditherState);
            const double xR = detail::readInput(rawR, right.ditherState);
            double wetL = 0.0;
            double wetR = 0.0;
            if (i == 0)
            {
                wetL = deEss(left, xL, stage, block);
                wetR = deEss(right, xR, stage, block);
                if (sampleFrames > 1)
                {
                    openWindow(left, block);
                    openWindow(right, block);
                }
            }
            else
            {
                wetL = deEssSliding(left, xL, stage, block);
                wetR = deEssSliding(right, xR, stage, block);
            }
            flip = !flip;

            if (monitor > kMonitorSwitch)
            {
                wetL = rawL - wetL;
                wetR = rawR - wetR;
            }

            outL[i] = detail::writeOutput<Sample>(wetL, left.ditherState);
            outR[i] = detail::writeOutput<Sample>(wetR, right.ditherState);
        }

        if (sampleFrames > 1)
        {
            closeWindow(left, block);
            closeWindow(right, block);
        }
    }

    // A detector factor as the product takes it: one that is not below 1 leaves the product
    // alone, and multiplying by exactly 1 does the same.
    static double factorFor(double mult) { return mult < 1.0 ? mult : 1.0; }

    static std::size_t ringAt(std::size_t head, int age) { return (head + static_cast<std::size_t>(age)) & kRingMask; }

    // Loads the rings from the arrays as the block's first sample left them.
    static void openWindow(Channel& channel, const BlockSettings& block)
    {
        auto& window = channel.window;
        const auto& history = channel.history;
        const auto& slope = channel.slope;
        const double sharpness = block.sharpness;
        window.head = 0;
        for (int k = 1; k <= block.historyCount; ++k)
            window.inputs[ringAt(0, k - 1)] = history[static_cast<std::size_t>(k)];
        for (int k = 2; k <= block.slopeCount; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            window.slopes[ringAt(0, k - 2)] = slope[at];
            if (k < block.slopeCount)
                window.factors[ringAt(0, k - 2)] = factorFor(std::fabs(slope[at] - slope[at + 1]) * sharpness * sharpness);
        }
        window.slopeBeyond = slope[static_cast<std::size_t>(block.slopeCount + 1)];
        window.firstSlope = slope[1];
    }

    // Writes the rings back into the arrays at the end of the block.
    static void closeWindow(Channel& channel, const BlockSettings& block)
    {
        const auto& window = channel.window;
        auto& history = channel.history;
        auto& slope = channel.slope;
        history[0] = window.inputs[window.head];
        for (int k = 1; k <= block.historyCount; ++k)
            history[static_cast<std::size_t>(k)] = window.inputs[ringAt(window.head, k - 1)];
        slope[1] = window.firstSlope;
        for (int k = 2; k <= block.slopeCount; ++k)
            slope[static_cast<std::size_t>(k)] = window.slopes[ringAt(window.head, k - 2)];
    }

    // deEss for every sample of a block after the first: the history and the slopes have slid by
    // one place (slope[k] is the previous slope[k - 1] for k above 2), so only the two newest
    // slopes and the factors at both ends of the product are worked out anew. The slope count is
    // always one less than the history count, so with two or more slopes the third input is part
    // of the sliding history.
    static double deEssSliding(Channel& channel, double x, std::size_t stage, const BlockSettings& block)
    {
        auto& window = channel.window;
        const double sharpness = block.sharpness;
        const int slopeCount = block.slopeCount;

        const double previous = window.inputs[window.head];
        const double beforePrevious = window.inputs[ringAt(window.head, 1)];
        window.head = (window.head - 1) & kRingMask;
        window.inputs[window.head] = x;

        const double firstSlope = (x - previous) / kSlopeDivisor * (x - previous);
        window.firstSlope = firstSlope;
        double secondSlope = window.slopeBeyond;
        if (slopeCount >= 2)
        {
            secondSlope = (x - previous) / kSlopeDivisor * (previous - beforePrevious);
            window.slopes[window.head] = secondSlope;
            const double thirdSlope = slopeCount >= 3 ? window.slopes[ringAt(window.head, 1)] : window.slopeBeyond;
            window.factors[window.head] = factorFor(std::fabs(secondSlope - thirdSlope) * sharpness * sharpness);
        }

        const double firstMult = std::fabs(firstSlope - secondSlope) * sharpness * sharpness;
        double sense = firstMult;
        int k = slopeCount;
        if (k >= 3)
        {
            const double last = window.slopes[ringAt(window.head, k - 2)];
            sense *= factorFor(std::fabs(last - window.slopeBeyond) * sharpness * sharpness);
            --k;
        }
        for (; k >= 2; --k)
            sense *= window.factors[ringAt(window.head, k - 2)];
        sense *= factorFor(firstMult);

        return settle(channel, x, sense, stage, block);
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
    bool flip = false;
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
