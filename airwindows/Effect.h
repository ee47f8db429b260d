#pragma once

// The ported Airwindows effects, reached by name through one interface.
//
// Every instance is built with a seed taken from the product it belongs to, the role it plays
// there and the effect's name, and it draws its random numbers (dither states, noise) only from
// its own generator. Two instances with the same key therefore sound bit for bit the same, and
// no port ever touches the C library's shared generator.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::airwindows
{

// A ported effect: stereo in, stereo out, parameters 0..1.
// Owners call create once, then reset and setSampleRate at every prepare, then setParameter and
// process from the audio thread. An instance has no lock: one thread at a time.
class Effect
{
public:
    virtual ~Effect() = default;

    // The name under which the effect is registered.
    virtual const char* name() const = 0;
    // The seed the instance was created with.
    virtual std::uint64_t seed() const = 0;

    // The host sample rate. A rate at or below 0, or not finite, keeps the previous one.
    virtual void setSampleRate(double rate) = 0;

    virtual int numParameters() const = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    // Empty for an index outside the effect's parameters.
    virtual std::string parameterName(int index) = 0;
    virtual std::string parameterDisplay(int index) = 0;

    // One stereo block, left channel first within every sample. inputs and outputs may be the
    // same buffers (in place).
    virtual void process(float** inputs, float** outputs, int numSamples) = 0;
    virtual void process(double** inputs, double** outputs, int numSamples) = 0;

    // Rebuilds the effect in its start state (the same random draws as at creation), keeping
    // the sample rate and the parameter values.
    virtual void reset() = 0;
};

// Where an instance belongs: the product, and the place in the product (for example
// "reverse.delay" or "rack.chorus").
struct SeedKey
{
    std::string product;
    std::string role;
};

// A new instance of the named effect seeded from (key.product, key.role, name); null when no
// effect of that name is registered.
std::unique_ptr<Effect> create(const std::string& name, const SeedKey& key);

// The seed create gives the same name and key: 64-bit FNV-1a over product, a zero byte, role,
// a zero byte and name.
std::uint64_t seedFor(std::string_view name, const SeedKey& key);

// The registered names in ascending byte order.
std::vector<std::string> available();

namespace detail
{

using Factory = std::function<std::unique_ptr<Effect>(std::uint64_t seed)>;

// Puts the factory into the registry under the name, replacing any factory already there.
bool registerEffect(const char* name, Factory factory);

// Registers the ten ported effects.
void registerAll();

// One instance's random generator: a Mersenne twister reseeded from the instance's seed.
class Random
{
public:
    explicit Random(std::uint64_t seed);

    // Puts the generator back where Random(seed) starts it.
    void reseed(std::uint64_t seed);

    // The next value, 0 to 32767.
    int next();
    // The next `count` values, in order, as `count` calls of next() give them.
    void fill(int* values, int count);

private:
    std::mt19937 engine;
};

// Makes a generator the current one of this thread for its lifetime; scopes nest.
class RandomScope
{
public:
    explicit RandomScope(Random& random);
    ~RandomScope();

    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;

private:
    Random* previous;
};

// The next value, 0 to 32767, of this thread's current generator, or of this thread's own
// fallback generator (seeded with 0) outside any scope.
int rand();
// The next `count` values of rand(), in order, taken at once.
void rand(int* values, int count);

} // namespace detail

} // namespace ostrel::airwindows
