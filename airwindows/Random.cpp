/*
 * Routes every detail::rand draw to the thread's current generator. A RandomScope points it at one
 * Random and restores the previous one when it ends, so scopes nest. Outside any scope, a
 * per-thread fallback seeded with 0 answers instead.
 */
#include "airwindows/Effect.h"

namespace ostrel::airwindows::detail
{

namespace
{

thread_local Random* current = nullptr;

// The Mersenne twister takes 32 bits of seed: fold the 64-bit instance seed into them.
std::uint32_t foldSeed(std::uint64_t seed)
{
    return static_cast<std::uint32_t>(seed ^ (seed >> 32));
}

constexpr std::uint32_t kFifteenBits = 0x7fff;

Random& currentOrFallback()
{
    if (current != nullptr)
        return *current;

    thread_local Random outside(0);
    return outside;
}

} // namespace

Random::Random(std::uint64_t seed)
{
    reseed(seed);
}

void Random::reseed(std::uint64_t seed)
{
    engine.seed(foldSeed(seed));
}

int Random::next()
{
    // Keeps the low 15 bits, so each draw lies in 0 to 32767.
    return static_cast<int>(engine() & kFifteenBits);
}

void Random::fill(int* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<int>(engine() & kFifteenBits);
}

RandomScope::RandomScope(Random& random) : previous(current)
{
    current = &random;
}

RandomScope::~RandomScope()
{
    current = previous;
}

int rand()
{
    return currentOrFallback().next();
}

void rand(int* values, int count)
{
    currentOrFallback().fill(values, count);
}

} // namespace ostrel::airwindows::detail
