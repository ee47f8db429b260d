// The audio thread must never allocate: the tape module's process, flush and
// restored-state hand-off are run with every allocation of the test thread counted.
#include "rack/modules/TapesimSlot.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(TapesimSlotRealtime, ProcessFlushAndHandoffDoNotAllocate)
{
    for (int hostBlock : { 64, 512, 2048 })
    {
        twv::TapesimSlot slot;
        slot.prepare(48000.0, hostBlock);
        std::vector<float> l(static_cast<std::size_t>(hostBlock), 0.1f), r(l);
        const float knobs[twv::RackModule::kMaxValues] = { 70.0f, 20.0f, 0.0f, 0.0f };

        long allocations = 0;
        {
            const twv::test::AllocationScope watching;
            slot.process(l.data(), r.data(), hostBlock, knobs); // the first block sends the settings
            slot.process(l.data(), r.data(), hostBlock, knobs);
            allocations += watching.count();
        }

        slot.restoreState(nullptr); // the restoring thread may allocate

        {
            const twv::test::AllocationScope watching;
            slot.process(l.data(), r.data(), hostBlock, knobs); // takes the hand-off
            slot.flush(l.data(), r.data(), hostBlock);
            allocations += watching.count();
        }

        EXPECT_EQ(slot.handoffsApplied(), 1);
        EXPECT_EQ(allocations, 0) << "host block " << hostBlock;
    }
}
} // namespace
