#include "AirwindowsMappers.h"

#include "core/unit/TidewendUnitTable.h"

#include <algorithm>
#include <cmath>

namespace twv::airwindowsmappers
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
using ostrel::airwindows::Effect;
using ostrel::unit::UnitCharacter;

constexpr double kPercent = 100.0;
constexpr double kCentre = 0.5;   // the ports' neutral position of a bipolar control
constexpr double kFullWet = 1.0;

double clamp01 (double x) noexcept { return std::clamp (x, 0.0, 1.0); }

void set (Effect& effect, int index, double value) { effect.setParameter (index, static_cast<float> (value)); }

// A bipolar port control driven by a percentage: centred at 0 %, full at 100 %, never below centre.
double upperHalf (double percent) noexcept
{
    const double x = percent / kPercent;
    return x < 0.0 ? kCentre : kCentre + kCentre * std::min (x, 1.0);
}

// The unit's deviation of a depth on a cube law: the ports take their depths as cube roots of the
// amount heard, so the deviation applies to the cube.
double cubeLawDeviated (double depth, const UnitCharacter& character, int entry)
{
    if (! character.deviates (entry))
        return depth;
    return std::cbrt (clamp01 (character.apply (entry, depth * depth * depth)));
}

// Distortion: the drive offset of a unit, in dB, moves the input and takes the same back at the
// output over this span of the port's controls.
constexpr double kDistortionTrimSpanDb = 24.0;
constexpr int kDistortionLastMode = 4;
constexpr double kDistortionModes = 5.0;

// Pockey2: full degrade keeps this much of the bit depth.
constexpr double kLofiRezDrop = 0.8;

// TapeDust: a unit's level offset in dB scales the dust on this curve.
constexpr double kDustDecibelsPerDecade = 40.0;

// Vibrato: the frequency modulation the slot always uses.
constexpr double kVibratoFmSpeed = 0.4;

// TapeDelay2's time and tone curves, inverted so the knobs speak milliseconds and the unit's tone
// deviation speaks Hz.
constexpr double kDelayBaseRate = 44100.0;
constexpr int kDelayMaxScale = 4;
constexpr double kDelayLongestAtBase = 88200.0;
constexpr double kDelayTimeCurveSpan = 25.0;
constexpr double kDelayTimeCurvePower = 0.25;
constexpr double kDelayShortestSamples = 0.000001;
constexpr double kDelayMaxFeedback = 0.95;
constexpr double kDelayToneAtCentre = 0.0501;  // of the scaled rate: the frequency of Freq 0.5
constexpr double kDelayToneLowestHz = 20.0;
constexpr double kDelayToneHighestOfRate = 0.45;
constexpr double kDelayToneCurveOffset = 0.0001;
constexpr double kDelayToneCurveSpan = 0.4;
constexpr double kMillisecondsPerSecond = 1000.0;

// DeBess: the fixed sharpness and depth of the slot.
constexpr double kDeBessSharp = 0.5;
constexpr double kDeBessDepth = 0.5;
} // namespace

void distortion (Effect& effect, const float* values, double, const UnitCharacter& character)
{
    double input = upperHalf (values[0]);
    double output = kCentre;
    if (character.deviates (unitTable::distortionDrive))
    {
        const double v = character.deviation (unitTable::distortionDrive);
        input = clamp01 (input + v / kDistortionTrimSpanDb);
        output = clamp01 (kCentre - v / kDistortionTrimSpanDb);
    }

    const double mode = std::clamp (std::nearbyint (static_cast<double> (values[1])), 0.0, static_cast<double> (kDistortionLastMode));
    set (effect, 0, input);
    set (effect, 1, (mode + kCentre) / kDistortionModes);
    set (effect, 2, output);
    set (effect, 3, kFullWet);
}

void derez3 (Effect& effect, const float* values, double, const UnitCharacter&)
{
    set (effect, 0, 1.0);  // full rate: only the bit depth moves
    set (effect, 1, clamp01 (values[0] / kPercent));
    set (effect, 2, kFullWet);
}

void pockey2 (Effect& effect, const float* values, double, const UnitCharacter&)
{
    const double degrade = clamp01 (values[0] / kPercent);
    set (effect, 0, degrade);
    set (effect, 1, 1.0 - kLofiRezDrop * degrade);
    set (effect, 2, kFullWet);
}

void tapedust (Effect& effect, const float* values, double, const UnitCharacter& character)
{
    double age = clamp01 (values[0] / kPercent);
    if (character.deviates (unitTable::vinylLevel))
        age = clamp01 (age * std::pow (10.0, character.deviation (unitTable::vinylLevel) / kDustDecibelsPerDecade));
    set (effect, 0, age);
    set (effect, 1, kFullWet);
}

void vibrato (Effect& effect, const float* values, double, const UnitCharacter& character)
{
    set (effect, 0, clamp01 (values[0] / kPercent));
    set (effect, 1, cubeLawDeviated (clamp01 (values[1] / kPercent), character, unitTable::vibratoDepth));
    set (effect, 2, kVibratoFmSpeed);
    set (effect, 3, 0.0);
    set (effect, 4, kFullWet);
}

void chorusEnsemble (Effect& effect, const float* values, double, const UnitCharacter& character)
{
    set (effect, 0, cubeLawDeviated (clamp01 (values[1] / kPercent), character, unitTable::chorusRate));
    set (effect, 1, cubeLawDeviated (clamp01 (values[0] / kPercent), character, unitTable::chorusDepth));
    set (effect, 2, kFullWet);
}

void debess (Effect& effect, const float* values, double, const UnitCharacter&)
{
    set (effect, 0, clamp01 (values[1] / kPercent));
    set (effect, 1, kDeBessSharp);
    set (effect, 2, kDeBessDepth);
    set (effect, 3, clamp01 (values[0] / kPercent));
    set (effect, 4, 0.0);
}

void tapeDelay2 (Effect& effect, const float* values, double sampleRate, const UnitCharacter& character)
{
    const double fs = sampleRate;
    const double whole = std::floor (fs / kDelayBaseRate);
    const double scale = whole < 1.0 ? 1.0 : std::min (static_cast<double> (kDelayMaxScale), whole);
    const double longest = kDelayLongestAtBase * scale;

    const double delaySamples = std::max (values[0] / kMillisecondsPerSecond * fs, kDelayShortestSamples);
    const double time = std::pow (clamp01 ((longest / delaySamples - 1.0) / kDelayTimeCurveSpan), kDelayTimeCurvePower);

    double feedback = character.apply (unitTable::delayRegen, values[1]);
    feedback = feedback < 0.0 ? 0.0 : std::min (feedback, kDelayMaxFeedback);
    // The port squares Regen into its feedback.
    const double regen = std::sqrt (clamp01 (feedback));

    double freq = kCentre;
    if (character.deviates (unitTable::delayTone))
    {
        const double scaledRate = fs / scale;
        double tone = character.apply (unitTable::delayTone, kDelayToneAtCentre * scaledRate);
        tone = tone < kDelayToneLowestHz ? kDelayToneLowestHz : std::min (tone, kDelayToneHighestOfRate * fs);
        freq = std::cbrt (clamp01 ((tone / scaledRate - kDelayToneCurveOffset) / kDelayToneCurveSpan));
    }

    set (effect, 0, time);
    set (effect, 1, regen);
    set (effect, 2, freq);
    set (effect, 3, 0.0);
    set (effect, 4, 0.0);
    set (effect, 5, kFullWet);
}

void wider (Effect& effect, const float* values, double, const UnitCharacter&)
{
    set (effect, 0, upperHalf (values[0]));
    set (effect, 1, kCentre);
    set (effect, 2, kFullWet);
}
} // namespace twv::airwindowsmappers
