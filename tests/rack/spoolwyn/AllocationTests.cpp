// The audio thread must never allocate: the tape module's process, flush and
// restored-state hand-off are run with every allocation of this program counted.
#include "rack/modules/TapesimSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<bool> watching { false };
std::atomic<int> allocations { 0 };

void* countedAllocation(std::size_t size)
{
    if (watching.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return countedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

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

        allocations = 0;
        watching = true;
        slot.process(l.data(), r.data(), hostBlock, knobs); // the first block sends the settings
        slot.process(l.data(), r.data(), hostBlock, knobs);
        watching = false;

        slot.restoreState(nullptr); // the restoring thread may allocate

        watching = true;
        slot.process(l.data(), r.data(), hostBlock, knobs); // takes the hand-off
        slot.flush(l.data(), r.data(), hostBlock);
        watching = false;

        EXPECT_EQ(slot.handoffsApplied(), 1);
        EXPECT_EQ(allocations.load(), 0) << "host block " << hostBlock;
    }
}
} // namespace
