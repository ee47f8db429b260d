#include "ReverseEngine.h"

#include "reverse/FiniteValues.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>
#include <cmath>

// How the engine's delay and reverb settings become the tape echo's controls
// and the hall's decay, each deviated by the selected unit.

namespace twv
{
namespace
{
namespace unitEntries = ostrel::unit::tables::Tidewend;

// The tape echo's loop: 88200 cells at 44.1 kHz, stepped once per sample at rates
// below 88.2 kHz and every 2 to 4 samples above.
constexpr double kTapeReferenceRate = 44100.0;
constexpr double kTapeLoopCells = 88200.0;
constexpr int kMaxTapeStep = 4;
constexpr double kTapeSpeedSpan = 25.0;       // the loop runs 1 to 26 times its base speed
constexpr double kTimeCurve = 0.25;           // "Time" is the fourth root of the speed share
constexpr double kShortestDelaySamples = 1e-6;
constexpr double kMaxDeviatedFeedback = 0.95; // a deviated feedback never rings on
constexpr double kMinDampingHz = 1000.0;
constexpr double kMaxDampingHz = 20000.0;
constexpr double kToneFloor = 0.0001;         // the echo's band-pass centre: Freq^3 x 0.4 + 0.0001 of the tape rate
constexpr double kToneSpan = 0.4;
constexpr int kTimeParameter = 0;
constexpr int kRegenParameter = 1;
constexpr int kFreqParameter = 2;
constexpr int kResoParameter = 3;
constexpr int kFlutterParameter = 4;
constexpr int kDryWetParameter = 5;

// The reverse reverb's decay is deviated on the reverberation-time scale the hall uses internally.
constexpr double kDecayToTime = 3.3596505963379806;
constexpr double kTimeToDecay = 0.29765;
constexpr float kReverbDiffusion = 1.0f;

} // namespace

void ReverseEngine::setAirwindows (const Settings& settings)
{
    const auto& character = *unit;

    if (delayEffect != nullptr)
    {
        // The tape steps once per sample below 88.2 kHz and every m samples above,
        // so one loop spans 88200 x m samples at its base speed.
        const int stepsPerCell = static_cast<int> (std::floor (finiteOr (sampleRate / kTapeReferenceRate, 0.0)));
        const int tapeStep = stepsPerCell < 1 ? 1 : std::min (stepsPerCell, kMaxTapeStep);
        const double span = tapeStep * kTapeLoopCells;

        const double delaySamples = std::max (sampleRate * finiteOr (settings.delaySeconds, Settings {}.delaySeconds),
                                              kShortestDelaySamples);
        const double speedShare = std::clamp ((span / delaySamples - 1.0) / kTapeSpeedSpan, 0.0, 1.0);
        const double time = std::pow (finiteOr (speedShare, 0.0), kTimeCurve);

        double feedback = finiteOr (settings.delayFeedback, 0.0f);
        if (character.deviates (unitEntries::reverseDelayRegen))
        {
            const double x = character.apply (unitEntries::reverseDelayRegen, feedback);
            feedback = x < 0.0 ? 0.0 : std::min (kMaxDeviatedFeedback, x);
        }
        const double regen = std::sqrt (std::clamp (feedback, 0.0, 1.0));

        double damping = finiteOr (settings.delayDamping, Settings {}.delayDamping);
        if (character.deviates (unitEntries::reverseDelayTone))
        {
            const double x = character.apply (unitEntries::reverseDelayTone, damping);
            damping = x < kMinDampingHz ? kMinDampingHz : std::min (kMaxDampingHz, x);
        }
        const double tapeRate = sampleRate / tapeStep;
        const double toneShare = std::clamp ((damping / tapeRate - kToneFloor) / kToneSpan, 0.0, 1.0);
        const double freq = std::cbrt (finiteOr (toneShare, 0.0));

        delayEffect->setParameter (kTimeParameter, static_cast<float> (time));
        delayEffect->setParameter (kRegenParameter, static_cast<float> (regen));
        delayEffect->setParameter (kFreqParameter, static_cast<float> (freq));
        delayEffect->setParameter (kResoParameter, 0.0f);
        delayEffect->setParameter (kFlutterParameter, 0.0f);
        delayEffect->setParameter (kDryWetParameter, 1.0f);
    }

    double decay = finiteOr (settings.reverbDecay, Settings {}.reverbDecay);
    if (character.deviates (unitEntries::reverseReverbDecay))
    {
        double time = std::pow (std::clamp (decay, 0.0, 1.0), kDecayToTime);
        time = std::clamp (character.apply (unitEntries::reverseReverbDecay, time), 0.0, 1.0);
        decay = std::pow (time, kTimeToDecay);
    }
    reverb.setDecay (static_cast<float> (std::clamp (decay, 0.0, 1.0)));
    reverb.setDiffusion (kReverbDiffusion);
}

} // namespace twv
