// Wider: a mid/side stereo widener. "Width" shapes the side signal and "Center" the mid signal,
// each either saturating it toward a sine (boosting it) or starving it with a one-minus-cosine
// shape. The difference between the two controls also delays the side signal by a few samples,
// with an interpolated fractional delay.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_Wider
{

namespace
{

enum Parameter
{
    kWidth,
    kCenter,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Width", "Center", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", ""};
constexpr float kDefaults[kNumParameters] = {0.5f, 0.5f, 1.0f};

// One side line, every sample written twice kLoop slots apart.
constexpr int kLoop = 2048;
constexpr int kLineStorage = 4099;
// The delay reads floor(delay) and one more slot behind the write position; at most 20 x the
// rate scale in practice (about 175 samples at 768 kHz), held inside the loop at any rate.
constexpr double kMaxDelay = kLoop - 1;
constexpr double kDelayPerDifference = 20.0;
// The shaping's quarter turn, as this effect writes it (not quite pi / 2).
constexpr double kQuarterTurn = 1.57079633;

const AudioEffectX::Description kDescription {"Wider", kNumParameters, kParameterNames, kParameterLabels, kDefaults};

// The side delay's curve of the controls' difference, through the last result of each step: the
// rack sets the same values on every sub-chunk while a setting holds.
double sine(double x)
{
    return std::sin(x);
}

double fourthPower(double x)
{
    return std::pow(x, 4.0);
}

// The controls run from -1 (starve) through 0 (untouched) to 1 (saturate).
double shapeFor(double control)
{
    return control * 2.0 - 1.0;
}

// The bend takes the signal's sign: adding it below zero is subtracting it from a positive one,
// and at a zero the bend is itself +0, so the sum is the same either way. Audio changes sign at
// random, so a branch on the side would be mispredicted every other sample.
double shape(double signal, double amountSigned)
{
    if (amountSigned == 0.0)
        return signal;
    const double amount = std::fabs(amountSigned);
    double bend = std::min(std::fabs(signal) * kQuarterTurn, kQuarterTurn);
    bend = amountSigned > 0.0 ? std::sin(bend) : 1.0 - std::cos(bend);
    return signal * (1.0 - amount) + std::copysign(bend, signal) * amount;
}

} // namespace

class Wider final : public PortBase<Wider>
{
public:
    static constexpr const char* kEffectName = "Wider";

    explicit Wider(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        ditherStateL = detail::drawDitherState();
        ditherStateR = detail::drawDitherState();
    }

    void getParameterDisplay(int index, char* text) override
    {
        if (index == kWidth || index == kCenter)
            displayNumber(shapeFor(parameter(index)), text);
        else
            AudioEffectX::getParameterDisplay(index, text);
    }

private:
    friend class PortBase<Wider>;

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        const double sideShape = shapeFor(parameter(kWidth));
        const double midShape = shapeFor(parameter(kCenter));
        const double difference = differenceSine.of((sideShape - midShape) * 0.5, sine);
        const double offset = differenceCurve.of(difference, fourthPower) * -kDelayPerDifference * rateScale();
        double delay = std::fabs(offset);
        if (!(delay <= kMaxDelay))
            delay = kMaxDelay;
        const int near = static_cast<int>(std::floor(delay));
        const int far = near + 1;
        const double farLevel = delay - near;
        const double nearLevel = 1.0 - farLevel;
        const double wet = parameter(kDryWet) * 0.5;
        const double dryWeight = 1.0 - wet;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            const double dryL = detail::readInput(static_cast<double>(inL[i]), ditherStateL);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), ditherStateR);

            double side = shape(dryL - dryR, sideShape);
            const double mid = shape(dryL + dryR, midShape);

            if (writePos < 1 || writePos > kLoop)
                writePos = kLoop;
            if (offset < 0.0)
            {
                const auto at = static_cast<std::size_t>(writePos);
                sideDelay[at] = side;
                sideDelay[at + kLoop] = side;
                side = sideDelay[at + static_cast<std::size_t>(near)] * nearLevel
                       + sideDelay[at + static_cast<std::size_t>(far)] * farLevel;
            }
            --writePos;

            const double mixL = (mid + side) * wet + dryL * dryWeight;
            const double mixR = (mid - side) * wet + dryR * dryWeight;

            detail::writeOutputs<Sample>(mixL, mixR, ditherStateL, ditherStateR, outL[i], outR[i]);
        }
    }

    std::array<double, kLineStorage> sideDelay {};
    int writePos = 0;
    std::uint32_t ditherStateL = 0;
    std::uint32_t ditherStateR = 0;
    ostrel::LastResult differenceSine;
    ostrel::LastResult differenceCurve;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Wider(audioMaster);
}

} // namespace ostrel::airwindows::fx_Wider

namespace ostrel::airwindows
{

bool register_Wider()
{
    return registerPort<fx_Wider::Wider>(fx_Wider::createEffectInstance);
}

} // namespace ostrel::airwindows
