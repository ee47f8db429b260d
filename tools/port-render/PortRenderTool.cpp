// twv_port_render: runs every ported effect, in 32-bit and in 64-bit samples, over a fixed
// test signal and a table of parameter settings, rates and block sizes, and writes each output
// as raw samples into a folder. Two builds' folders compared byte for byte show whether a
// change to the ports kept their arithmetic (bench/compare-renders.sh does so).

#include "airwindows/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Running with --help prints this text and exits 0; any other argument count prints it and exits
// 2.
constexpr const char* kUsage = "usage: twv_port_render OUT_DIR\n";
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSignalSeconds = 0.5;
constexpr double kSignalRate = 48000.0;
// Every effect is rendered for each setting, rate and block size, so each effect gives 5 × 3 × 2 =
// 30 pairs of files.
constexpr double kRates[] = { 44100.0, 48000.0, 96000.0 };
// 37 does not divide the signal's 24000 samples (24000 = 648 × 37 + 24), and 512 leaves a last
// block of 448, so short final blocks are always exercised.
constexpr int kBlocks[] = { 512, 37 };

// The settings every effect runs with: its own defaults, every control at one end, and two
// spreads of values in between.
enum class Setting
{
    defaults,
    allLow,
    allHigh,
    spreadA,
    spreadB,
};
// kSettingNames is indexed in step with this array, so both must keep the same order.
constexpr Setting kSettings[] = { Setting::defaults, Setting::allLow, Setting::allHigh, Setting::spreadA, Setting::spreadB };
constexpr const char* kSettingNames[] = { "defaults", "low", "high", "spreadA", "spreadB" };

float settingValue (Setting setting, int index)
{
    switch (setting)
    {
        case Setting::allLow: return 0.0f;
        case Setting::allHigh: return 1.0f;
        // Each parameter index gets its own value in 0 to 1: index 0 gives 11/99 ≈ 0.111, index 1
        // gives 48/99 ≈ 0.485, and a remainder of 99 gives exactly 1.
        case Setting::spreadA: return static_cast<float> ((index * 37 + 11) % 100) / 99.0f;
        case Setting::spreadB: return static_cast<float> ((index * 61 + 73) % 100) / 99.0f;
        // Not reached in practice, since prepared sets no parameters for defaults.
        case Setting::defaults: break;
    }
    return 0.0f;
}

// Noise, a loud square, a sweep and silence in turn; left and right always differ.
std::vector<double> testSignal (int channel)
{
    // 0.5 s at 48 kHz gives 24000 samples, whatever rate the effect is later told it runs at.
    const auto length = static_cast<int> (kSignalSeconds * kSignalRate);
    std::vector<double> signal (static_cast<std::size_t> (length));
    // The generator's seed depends on the channel, so left and right noise differ while every run
    // repeats exactly.
    std::uint32_t state = 12345u + static_cast<std::uint32_t> (channel) * 777u;
    for (int n = 0; n < length; ++n)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state divided by 2^23 give 0 to just under 2, so the noise lies
        // in [-1, 1).
        const double noise = static_cast<double> (state >> 8) / 8388608.0 - 1.0;
        const double t = n / kSignalRate;
        // Splits the signal into four quarters of 6000 samples each; quarter 3 matches no branch
        // and stays 0, which is the silence.
        const int section = static_cast<int> (4.0 * n / length);
        double value = 0.0;
        if (section == 0)
            value = 0.4 * noise;
        else if (section == 1)
            value = std::sin (kTwoPi * (110.0 + 40.0 * channel) * t) >= 0.0 ? 0.95 : -0.95;
        else if (section == 2)
            value = 0.5 * std::sin (kTwoPi * (50.0 + 6000.0 * t) * t + channel);
        signal[static_cast<std::size_t> (n)] = value;
    }
    return signal;
}

template <typename Sample>
std::vector<Sample> run (ostrel::airwindows::Effect& effect, int block)
{
    // The signal is built afresh on each call, so every run sees identical input.
    const auto left = testSignal (0), right = testSignal (1);
    const auto length = static_cast<int> (left.size());
    std::vector<Sample> output;
    output.reserve (2 * left.size());
    std::vector<Sample> blockLeft (static_cast<std::size_t> (block)), blockRight (static_cast<std::size_t> (block));
    for (int start = 0; start < length; start += block)
    {
        const int count = std::min (block, length - start);
        for (int i = 0; i < count; ++i)
        {
            blockLeft[static_cast<std::size_t> (i)] = static_cast<Sample> (left[static_cast<std::size_t> (start + i)]);
            blockRight[static_cast<std::size_t> (i)] = static_cast<Sample> (right[static_cast<std::size_t> (start + i)]);
        }
        // The same pointers serve as input and output, so each block is processed in place and
        // then read back.
        Sample* channels[] = { blockLeft.data(), blockRight.data() };
        effect.process (channels, channels, count);
        for (int i = 0; i < count; ++i)
        {
            // The output is interleaved: left, right, left, right.
            output.push_back (blockLeft[static_cast<std::size_t> (i)]);
            output.push_back (blockRight[static_cast<std::size_t> (i)]);
        }
    }
    return output;
}

template <typename Sample>
bool write (const std::string& path, const std::vector<Sample>& samples)
{
    std::ofstream file (path, std::ios::binary);
    // Writes raw samples in native byte order with no header; the stream's state after the write
    // reports any failure.
    file.write (reinterpret_cast<const char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (Sample)));
    return static_cast<bool> (file);
}

std::unique_ptr<ostrel::airwindows::Effect> prepared (const std::string& name, Setting setting, double rate)
{
    auto effect = ostrel::airwindows::create (name, { "Tidewend", "port-render" });
    effect->setSampleRate (rate);
    // With defaults no parameter is touched, so each effect keeps its own initial values.
    if (setting != Setting::defaults)
        for (int index = 0; index < effect->numParameters(); ++index)
            effect->setParameter (index, settingValue (setting, index));
    return effect;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 || std::string (argv[1]) == "--help")
    {
        std::cout << kUsage;
        // --help returns 0; a wrong argument count returns 2.
        return argc == 2 ? 0 : 2;
    }
    const std::string folder = argv[1];
    for (const auto& name : ostrel::airwindows::available())
        for (std::size_t s = 0; s < std::size (kSettings); ++s)
            for (const double rate : kRates)
                for (const int block : kBlocks)
                {
                    // For example, a stem looks like OUT_DIR/<name>_spreadA_44100_37.
                    const std::string stem = folder + "/" + name + "_" + kSettingNames[s] + "_"
                                             + std::to_string (static_cast<int> (rate)) + "_" + std::to_string (block);
                    // Each precision gets its own fresh effect, so state left behind by the float
                    // run cannot carry into the double run.
                    auto single = prepared (name, kSettings[s], rate);
                    auto twice = prepared (name, kSettings[s], rate);
                    if (! write (stem + "_float.raw", run<float> (*single, block))
                        || ! write (stem + "_double.raw", run<double> (*twice, block)))
                    {
                        std::cerr << "twv_port_render: cannot write into " << folder << "\n";
                        return 2;
                    }
                }
    return 0;
}
