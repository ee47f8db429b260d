/*
 * Confirms that a prepared ReverseEngine makes no heap allocations in process or alignPhase,
 * counting them with an AllocationScope that reports allocations made while it lives. The first
 * test checks that the counter sees an obvious allocation and is skipped where
 * TWV_TEST_COUNTS_ALLOCATIONS is false. The second drives 400 blocks per rate while it changes
 * freeze, running, decay and gain, raises a restart and realigns the phase.
 */
#include "EngineHarness.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Settings = twv::ReverseEngine::Settings;

TEST (ReverseEngineRealtime, CounterSeesAllocations)
{
    if (! TWV_TEST_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const twv::test::AllocationScope scope;
    std::vector<float> grown;
    // The vector starts empty, so growing it to at least 16 elements must allocate; a zero count
    // here would mean the counter is not counting.
    grown.resize (static_cast<size_t> (scope.count() + 16));
    EXPECT_GT (scope.count(), 0);
}

TEST (ReverseEngineRealtime, ProcessAndAlignNeverAllocate)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        twv::ReverseEngine engine;
        // prepare runs before the scope opens, so whatever it sets up is not counted.
        engine.prepare (rate, 256);

        juce::AudioBuffer<float> capture (2, 256), output (2, 256);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                capture.setSample (c, i, std::sin (0.01f * static_cast<float> (i + c)));
        const int triggers[] = { 3, 100, 200 };

        Settings s;
        s.windowLength = 700;
        s.refreshLength = 2000;
        s.crossfadeLength = 60;
        s.delayGain = 0.8f;
        s.reverbGain = 0.7f;
        s.triggerMode = twv::ReverseEngine::triggerTransient;

        long allocations = 0;
        {
            const twv::test::AllocationScope scope;
            for (int block = 0; block < 400; ++block)
            {
                // Freeze flips every 50 blocks and running ends at block 300, so the frozen,
                // playing and stopped states all run inside the counted scope.
                s.freeze = (block / 50) % 2 == 1;
                s.running = block < 300;
                s.reverbDecay = 0.2f + 0.001f * static_cast<float> (block % 100);
                s.bufferGain = block % 7 == 0 ? 0.5f : 1.0f;
                if (block == 120)
                    engine.restartRequested.exchange (true);
                if (block == 350)
                    engine.alignPhase (700, 123, 2000, 456);
                engine.process (capture, output, 256, s, triggers, 3);
            }
            allocations = scope.count();
        }
        EXPECT_EQ (allocations, 0) << "at " << rate << " Hz";
    }
}

} // namespace
