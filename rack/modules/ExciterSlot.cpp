#include "ExciterSlot.h"

#include "core/unit/TidewendUnitTable.h"

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

constexpr double kPercentMax = 100.0;

// Clamp to 0..1 that also maps NaN to 0.
double unitRange (double value)
{
    return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
}
} // namespace

void PelvarSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    engine.prepare (newSampleRate);
}

void PelvarSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    engine.tone = unitRange (values[0] / kPercentMax);

    double amount = unitRange (values[1] / kPercentMax);
    if (unit->deviates (unitTable::exciterAmount))
        amount = unitRange (unit->apply (unitTable::exciterAmount, amount));
    engine.amount = pelvar::kAmountScale * amount;

    for (int i = 0; i < numSamples; ++i)
    {
        double outLeft = 0.0, outRight = 0.0;
        engine.processSample (left[i], right[i], outLeft, outRight);
        left[i] = static_cast<float> (outLeft);
        right[i] = static_cast<float> (outRight);
    }
}
} // namespace twv
