// Vibrato: a stereo pitch vibrato. A delay line is read at a position that a sine sweeps, and
// that sine's rate can itself be swept by a second sine (FM). A small high-frequency
// compensation stage before the line, working on even and odd samples apart, makes up for the
// treble that the interpolated read loses. All rates are per sample: the sample rate is not used.

#include "airwindows/Hosted.h"
#include "airwindows/HighFrequencyCompensation.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_Vibrato
{

using ostrel::StereoPair;

namespace
{

enum Parameter
{
    kSpeed,
    kDepth,
    kFmSpeed,
    kFmDepth,
    kInvWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Speed", "Depth", "FMSpeed", "FMDepth", "Inv/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", "", "", ""};
constexpr float kDefaults[kNumParameters] = {0.3f, 0.0f, 0.4f, 0.0f, 1.0f};

// Every sample is written twice, kLoop slots apart, so a read up to kLoop slots ahead of the
// write position needs no wrap.
constexpr int kLoop = 8192;
constexpr int kLineStorage = 16386;
// Reads take three slots from floor(offset) on; the largest offset keeps them inside the line.
constexpr double kMaxOffset = kLineStorage - 3 - kLoop;
constexpr double kSpeedFloor = 0.1;
constexpr double kDepthScale = 4.0;
// The interpolation adds back a little of the curvature it smooths away.
constexpr double kInterpolationCorrection = -50.0;

const AudioEffectX::Description kDescription {"Vibrato", kNumParameters, kParameterNames, kParameterLabels,
                                              kDefaults};

// "Inv/Wet" runs from the inverted wet signal (-1) through the dry signal (0) to the wet one (1).
double wetFor(double invWet)
{
    return invWet * 2.0 - 1.0;
}

} // namespace

class Vibrato final : public PortBase<Vibrato>
{
public:
    static constexpr const char* kEffectName = "Vibrato";

    explicit Vibrato(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

    void getParameterDisplay(int index, char* text) override
    {
        if (index == kInvWet)
            displayNumber(wetFor(parameter(kInvWet)), text);
        else
            AudioEffectX::getParameterDisplay(index, text);
    }

private:
    friend class PortBase<Vibrato>;

    struct Channel
    {
        std::array<double, kLineStorage> delay {};
        std::uint32_t ditherState = 0;
    };

    // Where one sample reads the lines, the same for both channels: the first of three slots,
    // and the share of the farther ones.
    struct Tap
    {
        int writeSlot;
        int readSlot;
        double fraction;
        bool even;
    };

    // Samples planned at a time.
    static constexpr int kPlanLength = 128;

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        const double speed = std::pow(parameter(kSpeed) + kSpeedFloor, 6.0);
        const double depth = std::pow(parameter(kDepth), 3.0) / std::sqrt(speed) * kDepthScale;
        const double fmSpeed = std::pow(parameter(kFmSpeed) + kSpeedFloor, 6.0);
        const double fmDepth = std::pow(parameter(kFmDepth), 3.0) / std::sqrt(fmSpeed);
        const double wet = wetFor(parameter(kInvWet));
        const Sweep sweep {speed, depth, fmSpeed, fmDepth,
                           // A depth of +0 puts every read at offset +0: any finite sine times +0,
                           // plus +0, is +0.
                           detail::isPositiveZero(depth),
                           // Without FM (depth 0) a finite FM sine adds a zero to the speed, which
                           // leaves any speed but zero as it is; only the FM phase has to be
                           // finite, the FM speed is checked here.
                           fmDepth == 0.0 && speed != 0.0 && std::isfinite(fmSpeed)};

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        // The sweep, the write position and the even/odd flip never depend on the audio, so a
        // stretch of samples has its taps planned first, the sines back to back, and the audio
        // then runs through them, both channels side by side, without a call in its way.
        std::array<Tap, kPlanLength> taps;
        // A local copy of the compensation's sums stays in registers: the member would go to
        // memory and back every sample, the lines' writes being doubles as well.
        auto boost = compensation;
        for (int start = 0; start < sampleFrames; start += kPlanLength)
        {
            const int count = std::min(kPlanLength, sampleFrames - start);
            planTaps(sweep, taps.data(), count);

            for (int i = 0; i < count; ++i)
            {
                const auto& tap = taps[static_cast<std::size_t>(i)];
                const auto frame = static_cast<std::size_t>(start + i);
                const double dryL = detail::readInput(static_cast<double>(inL[frame]), left.ditherState);
                const double dryR = detail::readInput(static_cast<double>(inR[frame]), right.ditherState);
                const StereoPair dry(dryL, dryR);

                const StereoPair line = dry + boost.boost(dry, tap.even);
                write(left, tap.writeSlot, line.left());
                write(right, tap.writeSlot, line.right());
                const StereoPair wetBoth = read(tap.readSlot, tap.fraction);
                double wetL = wetBoth.left();
                double wetR = wetBoth.right();

                if (wet != 1.0)
                {
                    wetL = dryL * (1.0 - std::fabs(wet)) + wetL * wet;
                    wetR = dryR * (1.0 - std::fabs(wet)) + wetR * wet;
                }

                detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[frame],
                                             outR[frame]);
            }
        }
        compensation = boost;
    }

    struct Sweep
    {
        double speed;
        double depth;
        double fmSpeed;
        double fmDepth;
        bool noSweep;
        bool steadySpeed;
    };

    // The next `count` samples' taps, the sweep's phases, the write position and the flip moving
    // on as they go.
    void planTaps(const Sweep& sweep, Tap* taps, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (writePos < 1 || writePos > kLoop)
                writePos = kLoop;

            double offset = 0.0;
            if (!(sweep.noSweep && std::isfinite(lfoPhase)))
                offset = std::sin(lfoPhase) * sweep.depth + sweep.depth;
            if (!(offset >= 0.0))
                offset = 0.0;
            offset = std::min(offset, kMaxOffset);
            const double whole = std::floor(offset);
            taps[i] = Tap {writePos, writePos + static_cast<int>(whole), offset - whole, flip};

            if (sweep.steadySpeed && std::isfinite(fmPhase))
                lfoPhase += sweep.speed;
            else
                lfoPhase += std::sin(fmPhase) * sweep.fmSpeed * sweep.fmDepth + sweep.speed;
            fmPhase += sweep.fmSpeed;
            if (lfoPhase > detail::kTwoPi)
                lfoPhase -= detail::kTwoPi;
            if (lfoPhase < 0.0)
                lfoPhase += detail::kTwoPi;
            if (fmPhase > detail::kTwoPi)
                fmPhase -= detail::kTwoPi;

            flip = !flip;
            --writePos;
        }
    }

    static void write(Channel& channel, int slot, double x)
    {
        channel.delay[static_cast<std::size_t>(slot)] = x;
        channel.delay[static_cast<std::size_t>(slot + kLoop)] = x;
    }

    // Both channels' reads at once, each lane the arithmetic of one channel.
    StereoPair read(int position, double fraction) const
    {
        const auto index = static_cast<std::size_t>(position);
        const StereoPair a(left.delay[index], right.delay[index]);
        const StereoPair b(left.delay[index + 1], right.delay[index + 1]);
        const StereoPair c(left.delay[index + 2], right.delay[index + 2]);
        const auto share = StereoPair::both(fraction);
        StereoPair y = ((StereoPair::both(1.0) - share) * a + b) + share * c;
        y = y + ((a - b) - (b - c)) / StereoPair::both(kInterpolationCorrection);
        return y * StereoPair::both(0.5);
    }

    Channel left;
    Channel right;
    detail::BasicHighFrequencyCompensation<StereoPair> compensation;
    int writePos = 0;
    double lfoPhase = detail::kPi / 2.0;
    double fmPhase = detail::kPi / 2.0;
    bool flip = false;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Vibrato(audioMaster);
}

} // namespace ostrel::airwindows::fx_Vibrato

namespace ostrel::airwindows
{

bool register_Vibrato()
{
    return registerPort<fx_Vibrato::Vibrato>(fx_Vibrato::createEffectInstance);
}

} // namespace ostrel::airwindows
