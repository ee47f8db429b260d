/*
 * Maps effect names to factories and makes instances from them. The first create or available call
 * runs registerAll once, and each lookup or insertion holds one mutex. create seeds each instance
 * from a 64-bit FNV-1a hash of the key's product, its role and the effect's name, so the same
 * three strings always give the same seed.
 */
#include "airwindows/Effect.h"
#include "airwindows/Ports.h"

#include <map>
#include <mutex>

namespace ostrel::airwindows
{

namespace
{

std::map<std::string, detail::Factory>& registry()
{
    static std::map<std::string, detail::Factory> all;
    return all;
}

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

void ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { detail::registerAll(); });
}

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes)
{
    for (const char c : bytes)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

} // namespace

std::uint64_t seedFor(std::string_view name, const SeedKey& key)
{
    // The zero separators keep ("ab", "c") apart from ("a", "bc").
    constexpr std::string_view separator("\0", 1);
    std::uint64_t hash = fnv1a(kFnvOffsetBasis, key.product);
    hash = fnv1a(hash, separator);
    hash = fnv1a(hash, key.role);
    hash = fnv1a(hash, separator);
    return fnv1a(hash, name);
}

std::unique_ptr<Effect> create(const std::string& name, const SeedKey& key)
{
    ensureRegistered();
    detail::Factory factory;
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        const auto found = registry().find(name);
        if (found == registry().end())
            return nullptr;
        factory = found->second;
    }
    // The factory is copied out and called after the lock is released, so a slow construction
    // never blocks other lookups.
    return factory(seedFor(name, key));
}

std::vector<std::string> available()
{
    ensureRegistered();
    const std::lock_guard<std::mutex> guard(registryLock());
    std::vector<std::string> names;
    names.reserve(registry().size());
    // std::map iterates in key order, so the names come out sorted.
    for (const auto& entry : registry())
        names.push_back(entry.first);
    return names;
}

namespace detail
{

void registerAll()
{
    register_TapeDelay2();
    register_Distortion();
    register_DeRez3();
    register_Pockey2();
    register_TapeDust();
    register_Vibrato();
    register_ChorusEnsemble();
    register_DeBess();
    register_Wider();
    register_Flutter2();
}

bool registerEffect(const char* name, Factory factory)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    // A second registration under the same name replaces the first factory rather than failing,
    // and the result is true in every case.
    registry()[name] = std::move(factory);
    return true;
}

} // namespace detail

} // namespace ostrel::airwindows
