// ChorusEnsemble: a stereo ensemble chorus. Four taps read one delay line per channel, each at
// its own base delay, all swept by one sine whose phase is offset by one radian from tap to tap.
// Before the line sits a high-frequency compensation stage, scaled by the wet amount.

#include "airwindows/Hosted.h"
#include "airwindows/HighFrequencyCompensation.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_ChorusEnsemble
{

using ostrel::StereoFloatPair;
using ostrel::StereoPair;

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
// Samples whose tap positions are worked out ahead of their audio.
constexpr int kSweepBatch = 64;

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
        std::uint32_t ditherState = 0;
    };

    // Both channels run side by side in two lanes: the same operations in the same order, each
    // lane on its own channel's values.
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
        // No sweep: a sine of a finite phase scaled by a depth of +0 adds a zero to each start.
        const bool steady = detail::isPositiveZero(modulation);
        const StereoPair wetGain = StereoPair::both(wet);
        const StereoPair dryGain = StereoPair::both(1.0 - wet);
        const StereoPair tapGain = StereoPair::both(kTapGain);

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int batchStart = 0; batchStart < sampleFrames; batchStart += kSweepBatch)
        {
            const int batchLength = std::min(kSweepBatch, sampleFrames - batchStart);
            sweepTaps(batchLength, speed, modulation, starts, steady);

            for (int i = batchStart; i < batchStart + batchLength; ++i)
            {
                const StereoPair dry(detail::readInput(static_cast<double>(inL[i]), left.ditherState),
                                     detail::readInput(static_cast<double>(inR[i]), right.ditherState));
                const StereoPair line = dry + compensation.boost(dry, flip) * wetGain;

                if (writePos < 1 || writePos > kLoop)
                    writePos = kLoop;
                write(line);
                --writePos;

                StereoPair sum;
                const TapPositions& taps = sweep[static_cast<std::size_t>(i - batchStart)];
                for (int tap = 0; tap < kTaps; ++tap)
                {
                    const auto t = static_cast<std::size_t>(tap);
                    addTap(sum, writePos + taps.whole[t], taps.fraction[t]);
                }

                StereoPair wetOut = sum * tapGain;
                if (!fullyWet)
                    wetOut = dry * dryGain + wetOut * wetGain;
                flip = !flip;

                detail::writeOutputs<Sample>(wetOut.left(), wetOut.right(), left.ditherState, right.ditherState, outL[i], outR[i]);
            }
        }
    }

    // Where each tap reads, for the next batchLength samples, and the sweep's phase moved on past
    // them. The sweep hears nothing of the audio, so it runs ahead of it: the sines then follow
    // one another without the audio's work (and its registers) in between.
    void sweepTaps(int batchLength, double speed, double modulation, const std::array<double, kTaps>& starts, bool steady)
    {
        for (int i = 0; i < batchLength; ++i)
        {
            TapPositions& taps = sweep[static_cast<std::size_t>(i)];
            const bool skipSines = steady && std::isfinite(lfoPhase);
            for (int tap = 0; tap < kTaps; ++tap)
            {
                const auto t = static_cast<std::size_t>(tap);
                double offset = skipSines ? starts[t] : std::sin(lfoPhase + tap) * modulation + starts[t];
                if (!(offset >= 0.0))
                    offset = 0.0;
                offset = std::min(offset, kMaxOffset);
                const double whole = std::floor(offset);
                taps.whole[t] = static_cast<int>(whole);
                taps.fraction[t] = offset - whole;
            }

            lfoPhase += speed;
            if (lfoPhase > detail::kTwoPi)
                lfoPhase -= detail::kTwoPi;
        }
    }

    void write(StereoPair x)
    {
        const StereoFloatPair stored = x.narrow();
        stored.store(delay[static_cast<std::size_t>(writePos)].data());
        stored.store(delay[static_cast<std::size_t>(writePos + kLoop)].data());
    }

    void addTap(StereoPair& sum, int position, double fraction) const
    {
        const auto index = static_cast<std::size_t>(position);
        const StereoFloatPair a = StereoFloatPair::load(delay[index].data());
        const StereoFloatPair b = StereoFloatPair::load(delay[index + 1].data());
        const StereoFloatPair c = StereoFloatPair::load(delay[index + 2].data());
        sum = sum + StereoPair::both(1.0 - fraction) * StereoPair(a);
        sum = sum + StereoPair(b);
        sum = sum + StereoPair::both(fraction) * StereoPair(c);
        // The curvature correction is worked out on the stored 32-bit values.
        const StereoFloatPair correction = ((a - b) - (b - c)) / StereoFloatPair::both(kInterpolationCorrection);
        sum = sum - StereoPair(correction);
    }

    struct TapPositions
    {
        std::array<int, kTaps> whole;
        std::array<double, kTaps> fraction;
    };
    std::array<TapPositions, kSweepBatch> sweep {};

    // Both delay lines, sample by sample, left then right.
    std::array<std::array<float, 2>, kLineStorage> delay {};
    detail::BasicHighFrequencyCompensation<StereoPair> compensation;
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
