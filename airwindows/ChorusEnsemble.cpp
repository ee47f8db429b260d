// ChorusEnsemble: a stereo ensemble chorus. Four taps read one delay line per channel, each at
// its own base delay, all swept by one sine whose phase is offset by one radian from tap to tap.
// Before the line sits a high-frequency compensation stage, scaled by the wet amount.

#include "airwindows/Hosted.h"
#include "airwindows/HighFrequencyCompensation.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_ChorusEnsemble
{

namespace
{

enum Parameter
{
    kSpeed,
    kRange,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Speed", "Range", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", ""};
constexpr float kDefaults[kNumParameters] = {0.5f, 0.5f, 0.8f};

// Every sample is written twice, kLoop slots apart, so reads ahead of the write position need
// no wrap.
constexpr int kLoop = 8176;
constexpr int kLineStorage = 16386;
constexpr int kTaps = 4;
// Reads take three slots from floor(offset) on, the write position being at most kLoop - 1
// once it has moved past the sample just written.
constexpr double kMaxOffset = kLineStorage - 3 - (kLoop - 1);
// "Speed" 1 sweeps 0.001 radians per sample at 44.1 kHz; "Range" 1 spreads the taps by 12 % of
// the loop.
constexpr double kSpeedScale = 0.001;
constexpr double kRangeShare = 0.12;
constexpr float kInterpolationCorrection = 50.0f;
constexpr double kTapGain = 0.125;

const AudioEffectX::Description kDescription {"ChorusEnsemble", kNumParameters, kParameterNames, kParameterLabels,
                                              kDefaults};

} // namespace

class ChorusEnsemble final : public PortBase<ChorusEnsemble>
{
public:
    static constexpr const char* kEffectName = "ChorusEnsemble";

    explicit ChorusEnsemble(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

private:
    friend class PortBase<ChorusEnsemble>;

    struct Channel
    {
        std::array<float, kLineStorage> delay {};
        detail::HighFrequencyCompensation compensation;
        std::uint32_t ditherState = 0;
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        // The sweep speed follows the sample rate scale: more radians per sample at higher
        // rates, as this effect has always done.
        const double speed = std::pow(parameter(kSpeed), 3.0) * kSpeedScale * rateScale();
        const double range = std::pow(parameter(kRange), 3.0) * kLoop * kRangeShare;
        const double wet = parameter(kDryWet);
        const double modulation = range * wet;
        const std::array<double, kTaps> starts = {range, range + range, range * 3.0, range * 4.0};
        const bool fullyWet = parameters[kDryWet] == 1.0f;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);
            const double lineL = dryL + left.compensation.boost(dryL, flip) * wet;
            const double lineR = dryR + right.compensation.boost(dryR, flip) * wet;

            if (writePos < 1 || writePos > kLoop)
                writePos = kLoop;
            write(left, lineL);
            write(right, lineR);
            --writePos;

            double sumL = 0.0;
            double sumR = 0.0;
            for (int tap = 0; tap < kTaps; ++tap)
            {
                double offset = std::sin(lfoPhase + tap) * modulation + starts[static_cast<std::size_t>(tap)];
                if (!(offset >= 0.0))
                    offset = 0.0;
                offset = std::min(offset, kMaxOffset);
                const double whole = std::floor(offset);
                const double fraction = offset - whole;
                const int readPos = writePos + static_cast<int>(whole);
                addTap(sumL, left, readPos, fraction);
                addTap(sumR, right, readPos, fraction);
            }

            lfoPhase += speed;
            if (lfoPhase > detail::kTwoPi)
                lfoPhase -= detail::kTwoPi;

            double wetL = sumL * kTapGain;
            double wetR = sumR * kTapGain;
            if (!fullyWet)
            {
                wetL = dryL * (1.0 - wet) + wetL * wet;
                wetR = dryR * (1.0 - wet) + wetR * wet;
            }
            flip = !flip;

            outL[i] = detail::writeOutput<Sample>(wetL, left.ditherState);
            outR[i] = detail::writeOutput<Sample>(wetR, right.ditherState);
        }
    }

    void write(Channel& channel, double x) const
    {
        const auto stored = static_cast<float>(x);
        channel.delay[static_cast<std::size_t>(writePos)] = stored;
        channel.delay[static_cast<std::size_t>(writePos + kLoop)] = stored;
    }

    static void addTap(double& sum, const Channel& channel, int position, double fraction)
    {
        const auto index = static_cast<std::size_t>(position);
        const float a = channel.delay[index];
        const float b = channel.delay[index + 1];
        const float c = channel.delay[index + 2];
        sum += (1.0 - fraction) * a;
        sum += b;
        sum += fraction * c;
        // The curvature correction is worked out on the stored 32-bit values.
        const float correction = ((a - b) - (b - c)) / kInterpolationCorrection;
        sum -= static_cast<double>(correction);
    }

    Channel left;
    Channel right;
    int writePos = 0;
    double lfoPhase = detail::kPi / 2.0;
    bool flip = true;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new ChorusEnsemble(audioMaster);
}

} // namespace ostrel::airwindows::fx_ChorusEnsemble

namespace ostrel::airwindows
{

bool register_ChorusEnsemble()
{
    return registerPort<fx_ChorusEnsemble::ChorusEnsemble>(fx_ChorusEnsemble::createEffectInstance);
}

} // namespace ostrel::airwindows
