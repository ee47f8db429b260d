// TapeDelay2: a stereo tape echo. A virtual tape loop per channel moves past the heads at a speed
// set by "Time"; the echo is fed back through a resonant band-pass, read through a second one,
// and its speed wanders with a flutter whose phase advances with the energy of the input. At
// 88.2 kHz and above the tape steps once every few samples and the echo is interpolated back up.

#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"
#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "core/LastResult.h"
#include "core/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::airwindows::fx_TapeDelay2
{

using ostrel::StereoPair;

namespace
{

enum Parameter
{
    kTime,
    kRegen,
    kFreq,
    kReso,
    kFlutter,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"Time", "Regen", "Freq", "Reso", "Flutter", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", "", "", "", ""};
constexpr float kDefaults[kNumParameters] = {1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f};

// The loop holds two seconds of tape at 44.1 kHz; the storage has a few spare cells past it.
constexpr int kTapeCells = 88200;
constexpr int kTapeStorage = 88211;
constexpr double kTapeLength = kTapeCells;

// At most this many samples per tape step (176.4 kHz and above).
constexpr int kMaxStepSpan = 4;

// "Freq" reaches 0.4 of the sample rate (cubed, so most of its travel is low); "Reso" narrows
// the bands from the widest resonance up.
constexpr double kMaxFrequency = 0.4;
constexpr double kMinFrequency = 0.0001;
constexpr double kMinResonance = 0.01;
// "Time" 1 runs the tape 26 times as fast as "Time" 0.
constexpr double kMaxSpeedUp = 25.0;
// The flutter swings the speed more for brighter feedback, and its phase advances with the
// energy of the input.
constexpr double kFlutterPerFrequency = 0.09;
constexpr double kFlutterBase = 0.025;
constexpr double kFlutterPhasePerEnergy = 0.05;
// The read tap's band is wider than the feedback band by the golden ratio.
constexpr double kTapResonanceRatio = 1.618033988749895;

// Biquad layout shared by both bands.
enum Band
{
    kBandFrequency,
    kBandResonance,
    kBandA0,
    kBandA1Unused,
    kBandA2,
    kBandB1,
    kBandB2,
    kBandState1,
    kBandState2,
    kBandSize
};

// Interpolation points between tape steps, then the memories of the averaging stages that
// smooth them at high sample rates.
constexpr int kUpsampleSize = 10;
constexpr int kFirstAveragingStage = 5;

using BandState = std::array<double, kBandSize>;

const AudioEffectX::Description kDescription {"TapeDelay2", kNumParameters, kParameterNames, kParameterLabels, kDefaults};

// The controls' curves and the band's tangent, taken through the last result of each: the rack
// sets the same values on every sub-chunk while a setting holds.
double cube(double x)
{
    return std::pow(x, 3.0);
}

double fourthPower(double x)
{
    return std::pow(x, 4.0);
}

double fifthPower(double x)
{
    return std::pow(x, 5.0);
}

double tangent(double x)
{
    return std::tan(x);
}

void setBandPass(BandState& band, double frequency, double resonance, double k)
{
    band[kBandFrequency] = frequency;
    band[kBandResonance] = resonance;
    const double norm = 1.0 / (k / resonance + 1.0 + k * k);
    band[kBandA0] = k / resonance * norm;
    band[kBandA2] = -band[kBandA0];
    band[kBandB1] = 2.0 * (k * k - 1.0) * norm;
    band[kBandB2] = (1.0 - k / resonance + k * k) * norm;
}

double runBandPass(BandState& band, double x)
{
    const double y = band[kBandA0] * x + band[kBandState1];
    band[kBandState1] = band[kBandState2] - band[kBandB1] * y;
    band[kBandState2] = band[kBandA2] * x - band[kBandB2] * y;
    return y;
}

// Brings a position back onto the loop after a wrap: a sliver below zero plus the loop length
// can round up to the length itself, and an absurd speed can carry it past a whole loop.
double wrapOntoTape(double position)
{
    if (!std::isfinite(position))
        return 0.0;
    position = std::fmod(position, kTapeLength);
    if (position < 0.0)
        position += kTapeLength;
    if (position >= kTapeLength)
        position = 0.0;
    return position;
}

} // namespace

class TapeDelay2 final : public PortBase<TapeDelay2>
{
public:
    static constexpr const char* kEffectName = "TapeDelay2";

    explicit TapeDelay2(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

private:
    friend class PortBase<TapeDelay2>;

    enum Lane : std::size_t
    {
        kLeft,
        kRight
    };

    struct Channel
    {
        Lane lane;
        double headValue = 0.0;
        double tapePos = 0.0;
        double flutterPhase = 0.0;
        BandState feedbackBand {};
        BandState tapBand {};
        std::array<double, kUpsampleSize> upsample {};
        std::uint32_t ditherState = 0;
    };

    struct BlockSettings
    {
        int stepSpan;
        double tapeSpeed;
        double feedback;
        double flutterDepth;
        // No flutter: the wobble, always finite, scaled by a zero depth adds a zero to a speed of
        // at least 1 (or a non-number), which leaves the speed as it is.
        bool steadySpeed;
    };

    // While both heads sit at the same place on their loops and the speed is steady, the two
    // channels step through the same cells with the same arithmetic on their own values: they
    // run side by side in two lanes, which is what this holds for a block.
    struct StereoState
    {
        StereoPair headValue;
        StereoPair feedbackState1, feedbackState2, tapState1, tapState2;
        std::array<StereoPair, kUpsampleSize> upsample {};
    };

    struct StereoBand
    {
        explicit StereoBand(const BandState& band)
            : a0(StereoPair::both(band[kBandA0])),
              a2(StereoPair::both(band[kBandA2])),
              b1(StereoPair::both(band[kBandB1])),
              b2(StereoPair::both(band[kBandB2]))
        {
        }

        // runBandPass on both lanes.
        StereoPair run(StereoPair x, StereoPair& state1, StereoPair& state2) const
        {
            const StereoPair y = a0 * x + state1;
            state1 = state2 - b1 * y;
            state2 = a2 * x - b2 * y;
            return y;
        }

        StereoPair a0, a2, b1, b2;
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        const double scale = rateScale();
        BlockSettings block {};
        block.stepSpan = static_cast<int>(std::clamp(std::floor(scale), 1.0, static_cast<double>(kMaxStepSpan)));
        if (stepCounter >= block.stepSpan)
            stepCounter = block.stepSpan - 1;

        const double frequency = frequencyCurve.of(parameter(kFreq), cube) * kMaxFrequency + kMinFrequency;
        const double resonance = std::pow(parameter(kReso), 2.0) + kMinResonance;
        const double k = bandTangent.of(detail::kPi * frequency, tangent);
        for (Channel* channel : {&left, &right})
        {
            setBandPass(channel->feedbackBand, frequency, resonance, k);
            setBandPass(channel->tapBand, frequency, resonance * kTapResonanceRatio, k);
        }

        block.tapeSpeed = timeCurve.of(parameter(kTime), fourthPower) * kMaxSpeedUp + 1.0;
        block.feedback = std::pow(parameter(kRegen), 2.0);
        block.flutterDepth = (frequency * kFlutterPerFrequency + kFlutterBase) * (flutterCurve.of(parameter(kFlutter), fifthPower) * block.tapeSpeed);
        block.steadySpeed = block.flutterDepth == 0.0;

        const double wetUnclamped = parameter(kDryWet) * 2.0;
        const double wetGain = std::clamp(wetUnclamped, 0.0, 1.0);
        const double dryGain = std::clamp(2.0 - wetUnclamped, 0.0, 1.0);

        if (sampleFrames < 1)
            return;

        if (block.steadySpeed && ostrel::LastResult::sameBits(left.tapePos, right.tapePos))
            processStereo(inputs, outputs, sampleFrames, block, wetGain, dryGain);
        else
            processChannels(inputs, outputs, sampleFrames, block, wetGain, dryGain);
    }

    template <typename Sample>
    void processChannels(Sample** inputs, Sample** outputs, int sampleFrames, const BlockSettings& block, double wetGain,
                         double dryGain)
    {
        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);

            if (++stepCounter >= block.stepSpan)
            {
                tapeStep(left, dryL, block);
                tapeStep(right, dryR, block);
                stepCounter = 0;
            }

            const double echoL = smoothedEcho(left.upsample, block.stepSpan);
            const double echoR = smoothedEcho(right.upsample, block.stepSpan);

            const double mixL = (dryGain < 1.0 ? dryL * dryGain : dryL) + (wetGain < 1.0 ? echoL * wetGain : echoL);
            const double mixR = (dryGain < 1.0 ? dryR * dryGain : dryR) + (wetGain < 1.0 ? echoR * wetGain : echoR);

            detail::writeOutputs<Sample>(mixL, mixR, left.ditherState, right.ditherState, outL[i], outR[i]);
        }
    }

    // processChannels with both channels in two lanes: the same operations in the same order on
    // each channel's own values, the head position and the cells it passes shared.
    template <typename Sample>
    void processStereo(Sample** inputs, Sample** outputs, int sampleFrames, const BlockSettings& block, double wetGain,
                       double dryGain)
    {
        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        StereoState stereo = loadStereo();
        const StereoBand feedbackBand(left.feedbackBand);
        const StereoBand tapBand(left.tapBand);
        const StereoPair dryScale = StereoPair::both(dryGain);
        const StereoPair wetScale = StereoPair::both(wetGain);
        const bool scaleDry = dryGain < 1.0;
        const bool scaleWet = wetGain < 1.0;

        for (int i = 0; i < sampleFrames; ++i)
        {
            const StereoPair dry(detail::readInput(static_cast<double>(inL[i]), left.ditherState),
                                 detail::readInput(static_cast<double>(inR[i]), right.ditherState));

            if (++stepCounter >= block.stepSpan)
            {
                tapeStepStereo(stereo, dry, block, feedbackBand, tapBand);
                stepCounter = 0;
            }

            const StereoPair echo = smoothedEcho(stereo.upsample, block.stepSpan);
            const StereoPair mix = (scaleDry ? dry * dryScale : dry) + (scaleWet ? echo * wetScale : echo);

            detail::writeOutputs<Sample>(mix.left(), mix.right(), left.ditherState, right.ditherState, outL[i], outR[i]);
        }

        storeStereo(stereo);
    }

    StereoState loadStereo() const
    {
        StereoState stereo;
        stereo.headValue = StereoPair(left.headValue, right.headValue);
        stereo.feedbackState1 = StereoPair(left.feedbackBand[kBandState1], right.feedbackBand[kBandState1]);
        stereo.feedbackState2 = StereoPair(left.feedbackBand[kBandState2], right.feedbackBand[kBandState2]);
        stereo.tapState1 = StereoPair(left.tapBand[kBandState1], right.tapBand[kBandState1]);
        stereo.tapState2 = StereoPair(left.tapBand[kBandState2], right.tapBand[kBandState2]);
        for (std::size_t n = 0; n < kUpsampleSize; ++n)
            stereo.upsample[n] = StereoPair(left.upsample[n], right.upsample[n]);
        return stereo;
    }

    void storeStereo(const StereoState& stereo)
    {
        left.headValue = stereo.headValue.left();
        right.headValue = stereo.headValue.right();
        left.feedbackBand[kBandState1] = stereo.feedbackState1.left();
        right.feedbackBand[kBandState1] = stereo.feedbackState1.right();
        left.feedbackBand[kBandState2] = stereo.feedbackState2.left();
        right.feedbackBand[kBandState2] = stereo.feedbackState2.right();
        left.tapBand[kBandState1] = stereo.tapState1.left();
        right.tapBand[kBandState1] = stereo.tapState1.right();
        left.tapBand[kBandState2] = stereo.tapState2.left();
        right.tapBand[kBandState2] = stereo.tapState2.right();
        for (std::size_t n = 0; n < kUpsampleSize; ++n)
        {
            left.upsample[n] = stereo.upsample[n].left();
            right.upsample[n] = stereo.upsample[n].right();
        }
    }

    // The echo at this sample: the interpolation point for the position inside the tape step,
    // smoothed by one averaging stage per doubling of the rate.
    template <typename Value>
    Value smoothedEcho(std::array<Value, kUpsampleSize>& upsample, int stepSpan) const
    {
        const Value half = ostrel::laneConstant<Value>(0.5);
        Value echo = upsample[static_cast<std::size_t>(stepCounter)];
        for (int stage = kFirstAveragingStage + stepSpan - 2; stage >= kFirstAveragingStage; --stage)
        {
            const Value old = upsample[static_cast<std::size_t>(stage)];
            upsample[static_cast<std::size_t>(stage)] = echo;
            echo = (echo + old) * half;
        }
        return echo;
    }

    // The interpolation points between this tape step's tap and the last one.
    template <typename Value>
    static void interpolateStep(std::array<Value, kUpsampleSize>& upsample, Value tap, int stepSpan)
    {
        const Value half = ostrel::laneConstant<Value>(0.5);
        const Value three = ostrel::laneConstant<Value>(3.0);
        switch (stepSpan)
        {
            case 4:
                upsample[0] = upsample[4];
                upsample[2] = (tap + upsample[0]) * half;
                upsample[1] = (upsample[0] + upsample[2]) * half;
                upsample[3] = (upsample[2] + tap) * half;
                upsample[4] = tap;
                break;
            case 3:
                upsample[0] = upsample[3];
                upsample[1] = ((upsample[0] + tap) + tap) / three;
                upsample[2] = ((upsample[0] + upsample[0]) + tap) / three;
                upsample[3] = tap;
                break;
            case 2:
                upsample[0] = upsample[2];
                upsample[1] = (upsample[0] + tap) * half;
                upsample[2] = tap;
                break;
            default:
                upsample[0] = tap;
                break;
        }
    }

    static void advanceFlutterPhase(Channel& channel, double in)
    {
        channel.flutterPhase += in * kFlutterPhasePerEnergy * in;
        if (channel.flutterPhase > detail::kTwoPi)
            channel.flutterPhase -= detail::kTwoPi;
        if (!std::isfinite(channel.flutterPhase))
            channel.flutterPhase = 0.0;
    }

    // The head position after a step of `speed` back along the loop.
    static double stepBack(double tapePos, double speed)
    {
        tapePos -= speed;
        if (tapePos < 0.0)
            tapePos += kTapeLength;
        if (!(tapePos >= 0.0 && tapePos < kTapeLength))
            tapePos = wrapOntoTape(tapePos);
        return tapePos;
    }

    void tapeStep(Channel& channel, double in, const BlockSettings& block)
    {
        double speed = block.tapeSpeed;
        if (!block.steadySpeed)
            speed = block.tapeSpeed + block.flutterDepth * (std::sin(channel.flutterPhase) + 1.0);
        advanceFlutterPhase(channel, in);

        const std::size_t lane = channel.lane;
        const int headCell = static_cast<int>(std::floor(channel.tapePos));
        const double x = in + tape[static_cast<std::size_t>(headCell)][lane] * block.feedback;
        const double y = runBandPass(channel.feedbackBand, x);

        channel.tapePos = stepBack(channel.tapePos, speed);

        // Lay the tape between the old and the new head position as a ramp from the previous
        // head value towards the new one; the cell under the new position keeps its content.
        const int readCell = static_cast<int>(std::floor(channel.tapePos));
        tape[static_cast<std::size_t>(headCell)][lane] = channel.headValue;
        if (readCell != headCell)
        {
            const double step = (y - channel.headValue) / speed;
            int cell = headCell;
            do
            {
                tape[static_cast<std::size_t>(cell)][lane] = channel.headValue;
                channel.headValue += step;
                cell = (cell == 0) ? kTapeCells - 1 : cell - 1;
            } while (cell != readCell);
        }
        channel.headValue = y;

        const double tap = runBandPass(channel.tapBand, tape[static_cast<std::size_t>(readCell)][lane]);

        interpolateStep(channel.upsample, tap, block.stepSpan);
    }

    // tapeStep for both channels at a steady speed from one shared head position.
    void tapeStepStereo(StereoState& stereo, StereoPair in, const BlockSettings& block, const StereoBand& feedbackBand,
                        const StereoBand& tapBand)
    {
        const double speed = block.tapeSpeed;
        advanceFlutterPhase(left, in.left());
        advanceFlutterPhase(right, in.right());

        const int headCell = static_cast<int>(std::floor(left.tapePos));
        double* const head = tape[static_cast<std::size_t>(headCell)].data();
        const StereoPair x = in + StereoPair::load(head) * StereoPair::both(block.feedback);
        const StereoPair y = feedbackBand.run(x, stereo.feedbackState1, stereo.feedbackState2);

        left.tapePos = stepBack(left.tapePos, speed);
        right.tapePos = left.tapePos;

        const int readCell = static_cast<int>(std::floor(left.tapePos));
        stereo.headValue.store(head);
        if (readCell != headCell)
        {
            const StereoPair step = (y - stereo.headValue) / StereoPair::both(speed);
            int cell = headCell;
            do
            {
                stereo.headValue.store(tape[static_cast<std::size_t>(cell)].data());
                stereo.headValue = stereo.headValue + step;
                cell = (cell == 0) ? kTapeCells - 1 : cell - 1;
            } while (cell != readCell);
        }
        stereo.headValue = y;

        const StereoPair tap = tapBand.run(StereoPair::load(tape[static_cast<std::size_t>(readCell)].data()),
                                           stereo.tapState1, stereo.tapState2);

        interpolateStep(stereo.upsample, tap, block.stepSpan);
    }

    // Both channels' loops, cell by cell, left then right.
    std::array<std::array<double, 2>, kTapeStorage> tape {};
    Channel left {kLeft};
    Channel right {kRight};
    int stepCounter = 0;
    ostrel::LastResult frequencyCurve;
    ostrel::LastResult bandTangent;
    ostrel::LastResult timeCurve;
    ostrel::LastResult flutterCurve;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new TapeDelay2(audioMaster);
}

} // namespace ostrel::airwindows::fx_TapeDelay2

namespace ostrel::airwindows
{

bool register_TapeDelay2()
{
    return registerPort<fx_TapeDelay2::TapeDelay2>(fx_TapeDelay2::createEffectInstance);
}

} // namespace ostrel::airwindows
