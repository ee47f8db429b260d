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
    return static_cast<int>(engine() & kFifteenBits);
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
    if (current != nullptr)
        return current->next();

    thread_local Random outside(0);
    return outside.next();
}

} // namespace ostrel::airwindows::detail
