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
constexpr int kMaxSlopes = kHistorySize - 1;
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

    struct Channel
    {
        std::array<double, kHistorySize> history {};
        std::array<double, kHistorySize> slope {};
        std::array<double, 2> stageRatio {1.0, 1.0};
        std::array<double, 2> stageLow {};
        std::uint32_t ditherState = 0;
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
            double wetL = deEss(left, detail::readInput(rawL, left.ditherState), stage, block);
            double wetR = deEss(right, detail::readInput(rawR, right.ditherState), stage, block);
            flip = !flip;

            if (monitor > kMonitorSwitch)
            {
                wetL = rawL - wetL;
                wetR = rawR - wetR;
            }

            outL[i] = detail::writeOutput<Sample>(wetL, left.ditherState);
            outR[i] = detail::writeOutput<Sample>(wetR, right.ditherState);
        }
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

} // namespace ostrel::airwindows::fx_DeBess

namespace ostrel::airwindows
{

bool register_DeBess()
{
    return registerPort<fx_DeBess::DeBess>();
}

} // namespace ostrel::airwindows
