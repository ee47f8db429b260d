// Flutter2: a tape-flutter pitch wobble. Each channel reads a short delay line at a position
// swung by a sine whose rate is picked anew from the channel's dither state every time the sine
// completes a cycle, so the wobble never settles into a steady tone.

#include "airwindows/PortSupport.h"
#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/QuickDither.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_Flutter2
{

namespace
{

enum Parameter
{
    kFlutter,
    kSpeed,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Flutter", "Speed", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", ""};
constexpr float kDefaults[kNumParameters] = {0.5f, 0.5f, 1.0f};

// The ring of the delay line; the storage has spare slots past it.
constexpr int kRingSize = 1000;
constexpr int kDelayStorage = 1002;
// The sweep stays under half the ring so both read slots are behind the write position.
constexpr double kMaxDepth = 498.0;
// Depth in samples at 44.1 kHz for "Flutter" 1, and speed in radians per sample for "Speed" 1.
constexpr double kDepthScale = 90.0;
constexpr double kSpeedScale = 0.02;
// A redrawn rate factor lies in [kRateFloor, kRateFloor + kRateSpan].
constexpr double kRateFloor = 0.24;
constexpr double kRateSpan = 0.74;
constexpr double kMaxDitherState = 4294967295.0;

constexpr double kStartRate = 0.5;

// Reading floor(offset) + 1 slots behind the write position must stay inside one ring turn.
constexpr double kMaxOffset = kRingSize - 1;

const AudioEffectX::Description kDescription {"Flutter2", kNumParameters, kParameterNames, kParameterLabels, kDefaults};

} // namespace

class Flutter2 final : public PortBase<Flutter2>
{
public:
    static constexpr const char* kEffectName = "Flutter2";

    explicit Flutter2(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

private:
    friend class PortBase<Flutter2>;

    struct Channel
    {
        std::array<double, kDelayStorage> delay {};
        double flutterPhase = detail::kPi;
        double flutterRate = kStartRate;
        std::uint32_t ditherState = 0;
    };

    // Where one sample reads the delay line: two neighbouring slots and the share of the
    // farther one.
    struct Tap
    {
        int near;
        int far;
        double fraction;
    };

    // Samples planned at a time.
    static constexpr int kPlanLength = 128;

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        const double scale = rateScale();
        const double depth = std::min(std::pow(parameter(kFlutter), 4.0) * scale * kDepthScale, kMaxDepth);
        const double speed = std::pow(parameter(kSpeed), 3.0) * kSpeedScale / scale;
        const double wet = parameter(kDryWet);
        const bool fullyWet = parameters[kDryWet] == 1.0f;
        // A depth of +0 reads at offset +0 whatever the sine: a finite sine gives +0 times it
        // plus +0, and a non-number offset is taken as 0 anyway.
        const bool noSweep = detail::isPositiveZero(depth);

        if (sampleFrames < 1)
            return;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        // The write position, the sine and its rate redraws never depend on the audio (the
        // dither state steps once a sample whatever it is), so a stretch of samples has its
        // reading taps planned first, the sines back to back, and the audio then runs through
        // them without a call in its way.
        std::array<int, kPlanLength> slots;
        std::array<Tap, kPlanLength> leftTaps;
        std::array<Tap, kPlanLength> rightTaps;
        for (int start = 0; start < sampleFrames; start += kPlanLength)
        {
            const int count = std::min(kPlanLength, sampleFrames - start);
            for (int i = 0; i < count; ++i)
            {
                if (writePos < 0 || writePos > kRingSize - 1)
                    writePos = kRingSize - 1;
                slots[static_cast<std::size_t>(i)] = writePos;
                --writePos;
            }
            planTaps(left, slots.data(), depth, speed, noSweep, leftTaps.data(), count);
            planTaps(right, slots.data(), depth, speed, noSweep, rightTaps.data(), count);

            for (int i = 0; i < count; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                const auto frame = static_cast<std::size_t>(start + i);
                const double dryL = detail::readInput(static_cast<double>(inL[frame]), left.ditherState);
                const double dryR = detail::readInput(static_cast<double>(inR[frame]), right.ditherState);

                double wetL = readTap(left, slots[at], dryL, leftTaps[at]);
                double wetR = readTap(right, slots[at], dryR, rightTaps[at]);

                if (!fullyWet)
                {
                    wetL = dryL * (1.0 - wet) + wetL * wet;
                    wetR = dryR * (1.0 - wet) + wetR * wet;
                }

                detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[frame],
                                             outR[frame]);
            }
        }
    }

    // The channel's taps for `count` samples written at `slots`, its sine moving on as it goes.
    // The rate redraws read the dither state each sample would see, stepped here on a copy. The
    // sines come first, on their own, so that one call follows the next.
    static void planTaps(Channel& channel, const int* slots, double depth, double speed, bool noSweep, Tap* taps,
                         int count)
    {
        std::array<double, kPlanLength> sweeps;
        std::uint32_t ditherState = channel.ditherState;
        for (int i = 0; i < count; ++i)
        {
            sweeps[static_cast<std::size_t>(i)] = noSweep ? 0.0 : std::sin(channel.flutterPhase);
            channel.flutterPhase += speed * channel.flutterRate;
            if (channel.flutterPhase > detail::kTwoPi)
            {
                channel.flutterPhase -= detail::kTwoPi;
                channel.flutterRate = static_cast<double>(ditherState) / kMaxDitherState * kRateSpan + kRateFloor;
            }
            detail::advanceDither(ditherState);
        }

        for (int i = 0; i < count; ++i)
        {
            double offset = depth * sweeps[static_cast<std::size_t>(i)] + depth;
            if (!(offset >= 0.0))
                offset = 0.0;
            offset = std::min(offset, kMaxOffset);

            const double whole = std::floor(offset);
            const int behind = slots[i] + static_cast<int>(whole);
            taps[i].near = behind > kRingSize - 1 ? behind - kRingSize : behind;
            taps[i].far = behind + 1 > kRingSize - 1 ? behind + 1 - kRingSize : behind + 1;
            taps[i].fraction = offset - whole;
        }
    }

    static double readTap(Channel& channel, int slot, double dry, const Tap& tap)
    {
        channel.delay[static_cast<std::size_t>(slot)] = dry;
        return (1.0 - tap.fraction) * channel.delay[static_cast<std::size_t>(tap.near)]
               + tap.fraction * channel.delay[static_cast<std::size_t>(tap.far)];
    }

    Channel left;
    Channel right;
    int writePos = 0;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Flutter2(audioMaster);
}

} // namespace ostrel::airwindows::fx_Flutter2

namespace ostrel::airwindows
{

bool register_Flutter2()
{
    return registerPort<fx_Flutter2::Flutter2>(fx_Flutter2::createEffectInstance);
}

} // namespace ostrel::airwindows
