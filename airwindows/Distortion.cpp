// Distortion: a stereo waveshaper with five curves, input and output trims in decibels, a
// dry/wet mix, and chains of two-point averages before and after the curve whose lengths grow
// with the sample rate (they keep the added harmonics from aliasing at high rates).

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_Distortion
{

namespace
{

enum Parameter
{
    kInput,
    kMode,
    kOutput,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Input", "Mode", "Output", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"dB", "", "dB", ""};
constexpr float kDefaults[kNumParameters] = {0.5f, 0.5f, 0.5f, 1.0f};

enum Curve
{
    kDensity,
    kDrive,
    kSpiral,
    kMojo,
    kDyno,
    kNumCurves
};

constexpr const char* kCurveNames[kNumCurves] = {"Density", "Drive", "Spiral", "Mojo", "Dyno"};
// "Mode" 0..1 spread over the five curves; 1.0 itself still lands on the last.
constexpr double kModeSpread = 4.999;
// The trims span -12..+12 dB.
constexpr double kTrimRangeDb = 24.0;

// One averaging stage per 25 kHz of sample rate, at most eight before the curve; after it, half
// as many less one once there are four or more.
constexpr double kStageRate = 25000.0;
constexpr int kMaxStages = 8;
constexpr int kStageStorage = 9;

constexpr double kHalfPi = 1.570796326794897;
// Spiral's input bound: sqrt(pi / 2), where sin(x |x|) reaches its peak.
constexpr double kSpiralBound = 1.2533141373155;
constexpr double kDriveKnee = 0.6;
constexpr double kDriveGain = 1.5;
constexpr double kMojoGain = 0.987654321;
constexpr double kDynoGain = 1.1654321;

const AudioEffectX::Description kDescription {"Distortion", kNumParameters, kParameterNames, kParameterLabels,
                                              kDefaults};

double trimDb(double value)
{
    return (value - 0.5) * kTrimRangeDb;
}

// A trim's gain, through the last result of each trim: the rack sets the same values on every
// sub-chunk while a setting holds.
double gainOfDb(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

// The curve index for a "Mode" value, truncated as the control has always done; -1 when it
// names no curve.
int curveFor(double mode)
{
    const double scaled = mode * kModeSpread;
    if (!(scaled > -1.0 && scaled < kNumCurves))
        return -1;
    return static_cast<int>(scaled);
}

double sine(double x)
{
    return std::sin(x);
}

// The curves that clip their input first (Density, Spiral) take the same sine again for as long
// as the input stays beyond the clip: their sines go through the channel's last result.
double shape(double x, int curve, ostrel::LastResult& sines)
{
    switch (curve)
    {
        case kDensity:
            return sines.of(std::clamp(x, -kHalfPi, kHalfPi), sine);
        case kDrive:
        {
            const double c = std::clamp(x, -1.0, 1.0);
            const double knee = kDriveKnee * std::fabs(c);
            return (c - (c * knee) * knee) * kDriveGain;
        }
        case kSpiral:
        {
            const double c = std::clamp(x, -kSpiralBound, kSpiralBound);
            return sines.of(c * std::fabs(c), sine) / (c == 0.0 ? 1.0 : std::fabs(c));
        }
        case kMojo:
        {
            const double p = std::pow(std::fabs(x), 0.25);
            if (p > 0.0)
                return std::sin(x * p * detail::kPi * 0.5) / p * kMojoGain;
            return x;
        }
        case kDyno:
        {
            const double p = std::pow(std::fabs(x), 4.0);
            if (p > 0.0)
                return std::sin(x * p) / p * kDynoGain;
            return x;
        }
        default:
            return x;
    }
}

} // namespace

class Distortion final : public PortBase<Distortion>
{
public:
    static constexpr const char* kEffectName = "Distortion";

    explicit Distortion(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

    void getParameterDisplay(int index, char* text) override
    {
        switch (index)
        {
            case kInput:
            case kOutput:
                displayNumber(static_cast<float>(trimDb(parameter(index))), text);
                break;
            case kMode:
            {
                const int curve = curveFor(parameter(kMode));
                if (curve >= 0)
                    displayText(kCurveNames[curve], text);
                break;
            }
            default:
                AudioEffectX::getParameterDisplay(index, text);
                break;
        }
    }

private:
    friend class PortBase<Distortion>;

    struct Channel
    {
        std::array<double, kStageStorage> inStages {};
        std::array<double, kStageStorage> outStages {};
        std::uint32_t ditherState = 0;
        ostrel::LastResult sines;
    };

    struct Stages
    {
        int inCount;
        int outCount;
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        const int curve = curveFor(parameter(kMode));
        const double inputGain = inputTrim.of(trimDb(parameter(kInput)), gainOfDb);
        const double outputGain = outputTrim.of(trimDb(parameter(kOutput)), gainOfDb);
        const double wet = parameter(kDryWet);
        const bool fullyWet = parameters[kDryWet] == 1.0f;

        const double stageCount =
            std::clamp(std::floor(static_cast<double>(sampleRate) / kStageRate), 0.0, static_cast<double>(kMaxStages));
        Stages stages {};
        stages.inCount = static_cast<int>(stageCount);
        stages.outCount = stages.inCount >= 4 ? stages.inCount / 2 - 1 : 0;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);

            double wetL = distort(left, dryL * inputGain, curve, stages);
            double wetR = distort(right, dryR * inputGain, curve, stages);
            if (outputGain != 1.0)
            {
                wetL *= outputGain;
                wetR *= outputGain;
            }
            if (!fullyWet)
            {
                wetL = dryL * (1.0 - wet) + wetL * wet;
                wetR = dryR * (1.0 - wet) + wetR * wet;
            }

            detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[i], outR[i]);
        }
    }

    static double distort(Channel& channel, double x, int curve, const Stages& stages)
    {
        for (int k = 0; k < stages.inCount; ++k)
        {
            const double old = channel.inStages[static_cast<std::size_t>(k)];
            channel.inStages[static_cast<std::size_t>(k)] = x;
            x = (old + x) * 0.5;
        }
        x = shape(x, curve, channel.sines);
        for (int k = 1; k <= stages.outCount; ++k)
        {
            const double old = channel.outStages[static_cast<std::size_t>(k)];
            channel.outStages[static_cast<std::size_t>(k)] = x;
            x = (old + x) * 0.5;
        }
        return x;
    }

    Channel left;
    Channel right;
    ostrel::LastResult inputTrim;
    ostrel::LastResult outputTrim;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Distortion(audioMaster);
}

} // namespace ostrel::airwindows::fx_Distortion

namespace ostrel::airwindows
{

bool register_Distortion()
{
    return registerPort<fx_Distortion::Distortion>(fx_Distortion::createEffectInstance);
}

} // namespace ostrel::airwindows
