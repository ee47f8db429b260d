/*
 * Replaces the global operator new and delete so that allocations can be counted while a
 * CountAllocations object is alive. One test first proves the counter sees a growing vector. The
 * other then drives twv::ReverseEngine for 400 blocks at two sample rates, changing its settings,
 * requesting a restart and calling alignPhase partway through, and expects the count to stay at
 * zero. Preparation and buffer setup happen before counting starts, so they may allocate.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts heap allocations made on this thread while `countingHere` is set, so
// the test can prove that processing never allocates.
namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (countingHere)
        allocations.fetch_add (1);
    // malloc of zero bytes may return null; asking for one byte keeps a zero-size new from
    // throwing bad_alloc.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms use the same counting path and turn bad_alloc into nullptr, as their contract
// requires.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
// Every replaced new obtains memory from malloc, so each delete form releases it with free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
using Settings = twv::ReverseEngine::Settings;

struct CountAllocations
{
    // Resets the count on entry. Scopes must not nest, because the inner destructor would switch
    // counting off for the outer one.
    CountAllocations() { allocations = 0; countingHere = true; }
    ~CountAllocations() { countingHere = false; }
};

TEST (ReverseEngineRealtime, CounterSeesAllocations)
{
    const CountAllocations scope;
    std::vector<float> grown;
    grown.resize (static_cast<size_t> (allocations.load() + 16));
    EXPECT_GT (allocations.load(), 0);
}

TEST (ReverseEngineRealtime, ProcessAndAlignNeverAllocate)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        twv::ReverseEngine engine;
        // Prepared outside the counting scope, so sizing buffers for the rate and block size may
        // allocate freely.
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

        {
            const CountAllocations scope;
            for (int block = 0; block < 400; ++block)
            {
                // freeze toggles every 50 blocks and running stops after block 299, so the last
                // hundred blocks exercise a stopped engine. The restart request at block 120 and
                // the alignPhase call at block 350 also fall inside the counted scope.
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
        }
        EXPECT_EQ (allocations.load(), 0) << "at " << rate << " Hz";
    }
}

} // namespace
