// Pockey2: a stereo lo-fi crusher. Each sample is compressed with a mu-law curve (mu = 255),
// truncated to a number of levels set by "DeRez", expanded again, and held for a number of
// samples set by "DeFreq"; each new held value is only partly taken at once, by an amount that
// shrinks when the signal moves fast.

#include "airwindows/Hosted.h"
#include "airwindows/Ports.h"
#include "airwindows/PortSupport.h"
#include "airwindows/QuickDither.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ostrel::airwindows::fx_Pockey2
{

namespace
{

enum Parameter
{
    kDeFreq,
    kDeRez,
    kDryWet,
    kNumParameters
};

constexpr const char* kParameterNames[kNumParameters] = {"DeFreq", "DeRez", "Dry/Wet"};
constexpr const char* kParameterLabels[kNumParameters] = {"", "", ""};
constexpr float kDefaults[kNumParameters] = {0.0f, 0.66f, 1.0f};

// "DeRez" spans 4 to 16 bits.
constexpr double kBitRange = 12.0;
constexpr double kMinimumBits = 4.0;
// Truncation needs at least one level (no 0 / 0); the top keeps the count an int.
constexpr double kMinimumLevels = 1.0;
constexpr double kMaximumLevels = 1073741824.0; // 2^30
// "DeFreq" 1 holds each value for 32 samples at 44.1 kHz.
constexpr double kMaxHold = 32.0;
constexpr double kHoldLimit = 1.0e9;

constexpr double kMu = 255.0;
// The compressor divides by ln 255 (not ln 256), so full scale compresses to about 1.0007.
constexpr double kLogMu = 5.541263545158426;
// Expanding raises 2 to 8 x e, that is 256^e.
constexpr double kExpandOctaves = 8.0;
constexpr double kGoldenRatioInverse = 0.6180339887498949;

const AudioEffectX::Description kDescription {"Pockey2", kNumParameters, kParameterNames, kParameterLabels,
                                              kDefaults};

double bitDepth(double deRez)
{
    return deRez * kBitRange + kMinimumBits;
}

double expandPower(double exponent)
{
    return std::pow(2.0, exponent);
}

// The depth's levels and "DeFreq" on its curve, through the last result of each: the rack sets
// the same values on every sub-chunk while a setting holds.
double powerOfTwo(double exponent)
{
    return std::exp2(exponent);
}

double cube(double x)
{
    return std::pow(x, 3.0);
}

} // namespace

// 256^(k / levels) for the levels k of the current depth, each taken from std::pow the first
// time it is met at that depth and read back after: the same argument, so the same bits, as
// taking it every time. Depths beyond the table go through the caller's last result instead.
class ExpansionTable
{
public:
    // "DeRez" tops out at 16 bits.
    static constexpr int kMaxLevels = 65536;

    ExpansionTable() : entries(static_cast<std::size_t>(kMaxLevels) + 1) {}

    // Whether the table serves this depth; a new depth makes every entry stale.
    bool serves(double newLevels)
    {
        if (!(newLevels <= kMaxLevels))
            return false;
        if (newLevels != levels)
        {
            levels = newLevels;
            if (++generation == 0)
            {
                // After four billion depth changes the old marks could come round again.
                for (auto& entry : entries)
                    entry.takenAt = 0;
                generation = 1;
            }
        }
        return true;
    }

    // 2^(8 |e|) for e = truncated / levels clamped to -1..1, as crush takes it.
    double expansionOf(double truncated)
    {
        const double magnitude = std::fabs(truncated);
        const auto level = static_cast<std::size_t>(std::min(magnitude, levels));
        auto& entry = entries[level];
        if (entry.takenAt != generation)
        {
            entry.value = expandPower(kExpandOctaves * (static_cast<double>(level) / levels));
            entry.takenAt = generation;
        }
        return entry.value;
    }

private:
    // A value beside its mark: one cache line holds both.
    struct Entry
    {
        double value = 0.0;
        std::uint32_t takenAt = 0;
    };

    std::vector<Entry> entries;
    double levels = 0.0;
    std::uint32_t generation = 0;
};

namespace
{

// A signal that stays on one level (or its mirror below zero) expands with the same power of two
// again: the expansion takes it through the table, or else through the last result.
//
// Both curves work on the magnitude and give the result the input's sign, which is what taking
// the positive and the negative side apart gave (dividing by -k is negating the quotient by k,
// and a zero comes out as the zero that went in, since log 1 and 2^0 - 1 are exactly 0). Audio
// changes sign at random, so a branch on the side would be mispredicted every other sample.
double crush(double in, double levels, ostrel::LastResult& expansion, ExpansionTable* table)
{
    double c = std::clamp(in, -1.0, 1.0);
    c = std::copysign(std::log(std::fabs(c) * kMu + 1.0) / kLogMu, c);

    const double truncated = std::trunc(c * levels);

    const double e = std::clamp(truncated / levels, -1.0, 1.0);
    const double power = table != nullptr ? table->expansionOf(truncated) : expansion.of(kExpandOctaves * std::fabs(e), expandPower);
    return std::copysign((power - 1.0) / kMu, e);
}

} // namespace

class Pockey2 final : public PortBase<Pockey2>
{
public:
    static constexpr const char* kEffectName = "Pockey2";

    explicit Pockey2(audioMasterCallback /*audioMaster*/) : PortBase(kDescription)
    {
        left.ditherState = detail::drawDitherState();
        right.ditherState = detail::drawDitherState();
    }

    void getParameterDisplay(int index, char* text) override
    {
        if (index == kDeRez)
            displayNumber(static_cast<float>(bitDepth(parameter(kDeRez))), text);
        else
            AudioEffectX::getParameterDisplay(index, text);
    }

private:
    friend class PortBase<Pockey2>;

    struct Channel
    {
        double lastInput = 0.0;
        double held = 0.0;
        double heldBefore = 0.0;
        std::uint32_t ditherState = 0;
        ostrel::LastResult expansion;
    };

    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, int sampleFrames)
    {
        if (sampleFrames < 1)
            return;

        const double scale = rateScale();
        double levelsExact = levelsOfDepth.of(bitDepth(parameter(kDeRez)), powerOfTwo);
        if (!(levelsExact >= kMinimumLevels))
            levelsExact = kMinimumLevels;
        const auto levels = static_cast<double>(static_cast<int>(std::min(levelsExact, kMaximumLevels)));
        double holdExact = std::floor(holdCurve.of(parameter(kDeFreq), cube) * kMaxHold * scale);
        if (!(holdExact >= 0.0))
            holdExact = 0.0;
        const auto holdLength = static_cast<double>(static_cast<int>(std::min(holdExact, kHoldLimit)));
        const double wet = parameter(kDryWet);
        const double dry = 1.0 - wet;
        const bool fullyWet = parameters[kDryWet] == 1.0f;
        ExpansionTable* table = expansionTable.serves(levels) ? &expansionTable : nullptr;

        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];

        for (int i = 0; i < sampleFrames; ++i)
        {
            const double dryL = detail::readInput(static_cast<double>(inL[i]), left.ditherState);
            const double dryR = detail::readInput(static_cast<double>(inR[i]), right.ditherState);

            const double crushedL = crush(dryL, levels, left.expansion, table);
            const double crushedR = crush(dryR, levels, right.expansion, table);

            if (holdCountdown < 1.0)
            {
                left.held = crushedL;
                right.held = crushedR;
                holdCountdown = holdLength;
            }
            const double takeL = std::max(0.0, kGoldenRatioInverse - std::fabs(crushedL - left.lastInput) * scale);
            const double takeR = std::max(0.0, kGoldenRatioInverse - std::fabs(crushedR - right.lastInput) * scale);
            holdCountdown -= 1.0;

            double wetL = glide(left, takeL, dryL);
            double wetR = glide(right, takeR, dryR);
            if (!fullyWet)
            {
                wetL = dryL * dry + wetL * wet;
                wetR = dryR * dry + wetR * wet;
            }

            detail::writeOutputs<Sample>(wetL, wetR, left.ditherState, right.ditherState, outL[i], outR[i]);
        }
    }

    static double glide(Channel& channel, double take, double in)
    {
        const double sig = (1.0 - take) * channel.heldBefore + take * channel.held;
        channel.heldBefore = channel.held;
        channel.lastInput = in;
        return sig;
    }

    Channel left;
    Channel right;
    double holdCountdown = 0.0;
    ExpansionTable expansionTable;
    ostrel::LastResult levelsOfDepth;
    ostrel::LastResult holdCurve;
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new Pockey2(audioMaster);
}

} // namespace ostrel::airwindows::fx_Pockey2

namespace ostrel::airwindows
{

bool register_Pockey2()
{
    return registerPort<fx_Pockey2::Pockey2>(fx_Pockey2::createEffectInstance);
}

} // namespace ostrel::airwindows
