/*
 * Feeds the pelvar engine a tone and an amount taken from percentage knobs and held to 0..1. The
 * amount may also pass through the unit's deviation and is then scaled by kAmountScale. Samples
 * run in stereo pairs and are written back in place.
 */
#include "ExciterSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

} // namespace

void PelvarSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    engine.prepare (newSampleRate);
}

void PelvarSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    engine.tone = heldWithin (values[0] / kPercentMax, 0.0, 1.0);

    double amount = heldWithin (values[1] / kPercentMax, 0.0, 1.0);
    if (unit->deviates (unitTable::exciterAmount))
        amount = heldWithin (unit->apply (unitTable::exciterAmount, amount), 0.0, 1.0);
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
