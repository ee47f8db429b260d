/*
 * Processes a rack of the product's own modules with every slot active and counts heap allocations
 * on the calling thread. The count must stay at zero across blocks of changing length, and also
 * while slots fall asleep and wake again. Under a sanitizer the counter is not built, so the test
 * is skipped.
 */
#include "RackChainFixture.h"
#include "support/AllocationCounter.h"

#include <cmath>

namespace twv::test
{
namespace
{
TEST_F (RackChainFixture, ProcessingAllocatesNothingWithEverySlotActive)
{
#if ! TWV_TEST_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
    build (true);
    chain->prepare (kRate, kBlock, 2);
    for (int slot = 0; slot < RackChain::kNumSlots; ++slot)
    {
        host.setPlain (id (slot, "Mix"), 50.0f);
        // Follow alternates between 0 and 1 from slot to slot, so both follow modes run.
        host.setPlain (id (slot, "Follow"), static_cast<float> (slot % 2));
    }
    character.unit.store (ostrel::unit::unit2);

    const auto input = ramp (kBlock);
    auto wet = input;
    auto source = ramp (kBlock, 0.002f);
    std::vector<float> phase (kBlock, 0.25f);
    run (wet, source, phase);  // first block: modules settle whatever they set up lazily

    long allocations = 0;
    const auto counted = [&] (int numSamples)
    {
        const long before = allocationsOnThisThread();
        chain->process (wet, source, numSamples, phase.data(), kBlock);
        allocations += allocationsOnThisThread() - before;
    };

    for (int block = 0; block < 8; ++block)
    {
        for (int c = 0; c < 2; ++c)
            wet.copyFrom (c, 0, input, c, 0, kBlock);
        // Block lengths are 512, 511 and on down to 505, so uneven lengths are processed too.
        counted (kBlock - block);
    }
    // Sleeping slots paying their tails, and slots waking again, allocate nothing either.
    for (int slot = 0; slot < RackChain::kNumSlots; ++slot)
        host.setPlain (id (slot, "Follow"), 2.0f);
    counted (kBlock);
    for (int slot = 0; slot < RackChain::kNumSlots; ++slot)
        host.setPlain (id (slot, "Follow"), 1.0f);
    counted (kBlock);
    EXPECT_EQ (allocations, 0);

    for (int i = 0; i < kBlock; ++i)
        ASSERT_TRUE (std::isfinite (wet.getSample (0, i)));
}
} // namespace
} // namespace twv::test
