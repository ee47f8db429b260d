/*
 * Test helpers that build seeded two-channel signals, feed them through an Effect block by block,
 * either out of place or in place, and check them for finiteness. makeEffect creates an effect by
 * name with a SeedKey and sets its sample rate. Effects made without an explicit key share
 * kTestKey. Stereo compares both vectors element by element, which lets tests demand bit-exact
 * output.
 */
#pragma once

// Stereo buffers and block-wise rendering through the effect interface.

#include "airwindows/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ostrel::airwindows::test
{

// The default key for every makeEffect call that passes none.
inline const SeedKey kTestKey {"Tidewend", "test.role"};

template <typename Sample>
struct Stereo
{
    std::vector<Sample> left;
    std::vector<Sample> right;

    explicit Stereo(std::size_t length = 0) : left(length), right(length) {}
    // Size is read from left only; the constructor makes both channels the same length.
    std::size_t size() const { return left.size(); }
    bool operator==(const Stereo& other) const { return left == other.left && right == other.right; }
};

// Noise in -1..1 that never comes near the near-silence threshold, so "exact" comparisons with
// the input are meaningful.
template <typename Sample>
Stereo<Sample> noise(std::size_t length, std::uint32_t seed, double amplitude = 0.8)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Stereo<Sample> signal(length);
    // Left is filled before right from one engine, so the channels differ, and the same seed
    // reproduces both.
    for (auto* channel : {&signal.left, &signal.right})
        for (auto& sample : *channel)
        {
            double value = uniform(engine) * amplitude;
            // Moves each value 1e-3 away from zero, so magnitudes lie in 0.001..amplitude+0.001;
            // with the default 0.8 the largest is 0.801.
            value += value < 0.0 ? -1.0e-3 : 1.0e-3;
            sample = static_cast<Sample>(value);
        }
    return signal;
}

template <typename Sample>
Stereo<Sample> impulse(std::size_t length, std::size_t at, double left, double right)
{
    // at must be below length; the vector index is not checked.
    Stereo<Sample> signal(length);
    signal.left[at] = static_cast<Sample>(left);
    signal.right[at] = static_cast<Sample>(right);
    return signal;
}

// Runs the input through the effect in blocks of blockSize (the last one shorter).
template <typename Sample>
Stereo<Sample> render(Effect& effect, const Stereo<Sample>& input, std::size_t blockSize)
{
    Stereo<Sample> output(input.size());
    // The input is copied because process takes non-const pointers, and this leaves the caller's
    // signal untouched.
    std::vector<Sample> inL(input.left), inR(input.right);
    for (std::size_t start = 0; start < input.size(); start += blockSize)
    {
        // For example, 1000 samples at block size 512 are processed as 512 and then 488.
        const auto count = std::min(blockSize, input.size() - start);
        Sample* inputs[2] = {inL.data() + start, inR.data() + start};
        Sample* outputs[2] = {output.left.data() + start, output.right.data() + start};
        effect.process(inputs, outputs, static_cast<int>(count));
    }
    return output;
}

// The same in place: the input buffers become the output.
template <typename Sample>
Stereo<Sample> renderInPlace(Effect& effect, Stereo<Sample> buffer, std::size_t blockSize)
{
    for (std::size_t start = 0; start < buffer.size(); start += blockSize)
    {
        const auto count = std::min(blockSize, buffer.size() - start);
        Sample* channels[2] = {buffer.left.data() + start, buffer.right.data() + start};
        // Input and output pointers are the same, so the effect reads and overwrites one buffer.
        effect.process(channels, channels, static_cast<int>(count));
    }
    return buffer;
}

inline std::unique_ptr<Effect> makeEffect(const std::string& name, double sampleRate, const SeedKey& key = kTestKey)
{
    auto effect = create(name, key);
    // A null result is returned as is, with no sample rate set.
    if (effect)
        effect->setSampleRate(sampleRate);
    return effect;
}

template <typename Sample>
bool allFinite(const Stereo<Sample>& signal)
{
    // std::isfinite is false for NaN and for both infinities.
    const auto finite = [](Sample sample) { return std::isfinite(sample); };
    return std::all_of(signal.left.begin(), signal.left.end(), finite)
           && std::all_of(signal.right.begin(), signal.right.end(), finite);
}

} // namespace ostrel::airwindows::test
