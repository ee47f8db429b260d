// DeRez3: a stereo bit and sample-rate reducer. The input is quantised to a bit depth set by
// "Rez", captured at a reduced rate set by "Rate", and the captured points are joined by a
// smooth curve blended from the three latest points instead of being held as steps. All three
// controls glide across each block from their previous values.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <cmath>

namespace ostrel::airwindows::fx_DeRez3
{

using ostrel::StereoPair;

namespace
{

enum Parameter
{
    kRate,
    kRez,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Rate", "Rez", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", ""};
constexpr float kDefaults[kNumParameters] = {1.0f, 1.0f, 1.0f};

// "Rez" spans 1 to 16 bits.
constexpr double kBitRange = 15.0;
constexpr double kMinimumBits = 1.0;
// The slowest capture: one every 2000 samples.
constexpr double kMinimumStep = 0.0005;

const AudioEffectX::Description kDescription {"DeRez3", kNumParameters, kParameterNames, kParameterLabels, kDefaults};

double powerOfTwo(double exponent)
{
    return std::exp2(exponent);
}

// "Rate" on its curve, through the last result: the rack sets the same value on every sub-chunk
// while a setting holds.
double cube(double x)
{
    return std::pow(x, 3.0);
}

} // namespace

class DeRez3 final : public PortBase<DeRez3>
{
public:
    static constexpr const char* kEffectName = "DeRez3";

    explicit DeRez3(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

private:
    friend class PortBase<DeRez3>;

    // The three latest captured points of both channels, side by side: the curve between them
    // is the same arithmetic in both lanes.
    struct Points
    {
        StereoPair newest;
        StereoPair middle;
        StereoPair oldest;
    };

    struct Channel
    {
        std::uint32_t ditherState = 0;
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        // The targets move on even for an empty block.
        stepFrom = stepTo;
        stepTo = rateCurve.of(parameter(kRate), cube) / rateScale();
        bitsFrom = bitsTo;
        bitsTo = parameter(kRez) * kBitRange + kMinimumBits;
        mixFrom = mixTo;
        mixTo = parameter(kDryWet) * 2.0;

        if (sampleFrames < 1)
            return;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];
        const double frames = static_cast<double>(sampleFrames);

        for (int i = 0; i < sampleFrames; ++i)
        {
            // t runs from almost 1 down to 0: each value reaches its new target on the last sample.
            const double t = static_cast<double>(sampleFrames - 1 - i) / frames;
            double step = stepTo * (1.0 - t) + stepFrom * t;
            const double bits = bitsTo * (1.0 - t) + bitsFrom * t;
            const double mix = mixTo * (1.0 - t) + mixFrom * t;
            if (!(step >= kMinimumStep))
                step = kMinimumStep;
            // Below the reference rate a full-rate step passes a whole sample, the phase never
            // wraps and the curve runs away: one capture per sample is the most there can be.
            step = std::min(step, 1.0);
            // With the depth standing still the ramp gives the same few values again and again.
            const double levels = levelsOfBits.of(bits, powerOfTwo);
            const double wetGain = std::clamp(mix, 0.0, 1.0);
            const double dryGain = std::clamp(2.0 - mix, 0.0, 1.0);

            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);

            const double phase = curvePhase + step;
            if (phase > 1.0)
            {
                curvePhase = phase - 1.0;
                capture(StereoPair(quantise(dryL, levels), quantise(dryR, levels)));
            }
            else
            {
                curvePhase = phase;
            }

            const StereoPair mixed = StereoPair(dryL, dryR) * StereoPair::both(dryGain) + curve() * StereoPair::both(wetGain);

            detail::writeOutputs<Sample>(mixed.left(), mixed.right(), left.ditherState, right.ditherState, outL[i], outR[i]);
        }
    }

    // The offset is half a step of the quantiser divided by the levels once more, which is how
    // this effect has always rounded.
    static double quantise(double x, double levels) { return std::floor(x * levels + 0.5 / levels) / levels; }

    void capture(StereoPair point)
    {
        points.oldest = points.middle;
        points.middle = points.newest;
        points.newest = point;
    }

    // A blend of the two linear segments through the three latest points, in both lanes.
    StereoPair curve() const
    {
        const StereoPair p = StereoPair::both(curvePhase);
        const StereoPair q = StereoPair::both(1.0 - curvePhase);
        const StereoPair older = points.oldest * q + points.middle * p;
        const StereoPair newer = points.middle * q + points.newest * p;
        return ((older * q + points.middle) + newer * p) * StereoPair::both(0.5);
    }

    double stepFrom = 1.0;
    double stepTo = 1.0;
    double bitsFrom = 1.0;
    double bitsTo = 1.0;
    double mixFrom = 1.0;
    double mixTo = 1.0;
    double curvePhase = 1.0;
    ostrel::LastResult levelsOfBits;
    ostrel::LastResult rateCurve;
    Points points;
    Channel left;
    Channel right;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new DeRez3(audioMaster);
}

} // namespace ostrel::airwindows::fx_DeRez3

namespace ostrel::airwindows
{

bool register_DeRez3()
{
    return registerPort<fx_DeRez3::DeRez3>(fx_DeRez3::createEffectInstance);
}

} // namespace ostrel::airwindows
