// One harness over every rack module and every ported effect: silence stays silent, hostile input
// (NaN, infinity, 1e30, denormals) never leaks out as a non-finite sample and the module recovers,
// any block size from 1 to 8192 (changing between blocks), mono and stereo, every common sample
// rate, and parameter jumps keep the output bounded.

#include "PluginRig.h"
#include "airwindows/Effect.h"
#include "rack/RackModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kMaxBlock = 8192;

// A unit under test, driven the way its owner drives it.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual void prepare (double sampleRate, int channels) = 0;
    virtual void process (float* left, float* right, int numSamples) = 0;
    // Parameters at their defaults, or drawn at random (extremes included).
    virtual void defaults() = 0;
    virtual void randomise (std::mt19937& rng) = 0;
};

struct KnobRange
{
    float min = 0.0f, max = 1.0f, defaultValue = 0.0f;
};

// The knob ranges of every slot, read from the product's parameter layout.
const std::vector<std::vector<KnobRange>>& slotRanges()
{
    static const auto table = [] {
        OSTidewendAudioProcessor processor;
        std::vector<std::vector<KnobRange>> ranges (twv::RackChain::kNumSlots);
        for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
            for (const auto& id : twv::RackChain::mainIds()[static_cast<size_t> (slot)])
            {
                auto* parameter = processor.apvts.getParameter (id);
                KnobRange range;
                if (parameter != nullptr)
                {
                    const auto& r = parameter->getNormalisableRange();
                    range = { r.start, r.end, r.convertFrom0to1 (parameter->getDefaultValue()) };
                }
                ranges[static_cast<size_t> (slot)].push_back (range);
            }
        return ranges;
    }();
    return table;
}

class RackSubject : public Subject
{
public:
    explicit RackSubject (int slotIndex) : slot (slotIndex), module (twv::RackChain::makeDefaultModule (slotIndex)) {}

    void prepare (double sampleRate, int channels) override
    {
        module->setBusChannels (channels);
        module->prepare (sampleRate, kMaxBlock);
    }

    void process (float* left, float* right, int numSamples) override
    {
        const int chunk = std::max (1, std::min (module->chunk(), kMaxBlock));
        for (int offset = 0; offset < numSamples; offset += chunk)
            module->process (left + offset, right + offset, std::min (chunk, numSamples - offset), values);
    }

    void defaults() override
    {
        std::fill (std::begin (values), std::end (values), 0.0f);
        const auto& ranges = slotRanges()[static_cast<size_t> (slot)];
        for (size_t k = 0; k < ranges.size() && k < std::size (values); ++k)
            values[k] = ranges[k].defaultValue;
    }

    void randomise (std::mt19937& rng) override
    {
        const auto& ranges = slotRanges()[static_cast<size_t> (slot)];
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (size_t k = 0; k < ranges.size() && k < std::size (values); ++k)
        {
            const float draw = unit (rng);
            const float t = draw < 0.2f ? 0.0f : draw > 0.8f ? 1.0f : unit (rng);
            values[k] = ranges[k].min + t * (ranges[k].max - ranges[k].min);
        }
    }

private:
    int slot;
    std::unique_ptr<twv::RackModule> module;
    float values[twv::RackModule::kMaxValues] = {};
};

class PortSubject : public Subject
{
public:
    explicit PortSubject (const std::string& name) : effect (ostrel::airwindows::create (name, { "robustness", "harness" }))
    {
        for (int i = 0; effect != nullptr && i < effect->numParameters(); ++i)
            startValues.push_back (effect->getParameter (i));
    }

    void prepare (double sampleRate, int) override
    {
        effect->setSampleRate (sampleRate);
        effect->reset();
    }

    void process (float* left, float* right, int numSamples) override
    {
        float* channels[] = { left, right };
        effect->process (channels, channels, numSamples);
    }

    void defaults() override
    {
        for (size_t i = 0; i < startValues.size(); ++i)
            effect->setParameter (static_cast<int> (i), startValues[i]);
    }

    void randomise (std::mt19937& rng) override
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int i = 0; i < effect->numParameters(); ++i)
        {
            const float draw = unit (rng);
            effect->setParameter (i, draw < 0.2f ? 0.0f : draw > 0.8f ? 1.0f : unit (rng));
        }
    }

    bool valid() const { return effect != nullptr; }

private:
    std::unique_ptr<ostrel::airwindows::Effect> effect;
    std::vector<float> startValues;
};

struct SubjectCase
{
    std::string name;
    int slot = -1;          // a rack slot, or -1 for a port
    float silenceResidue;   // largest peak allowed from silence once settled
};

void PrintTo (const SubjectCase& subject, std::ostream* out) { *out << subject.name; }

// Units that make sound of their own from silence by design: the vinyl slot's dust and the
// bit crusher's dither floor.
float residueFor (const std::string& name)
{
    if (name == "rack vinyl" || name == "TapeDust")
        return 0.05f;
    return 1.0e-4f;  // -80 dBFS
}

std::vector<SubjectCase> subjects()
{
    std::vector<SubjectCase> list;
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
    {
        const std::string name = std::string ("rack ") + twv::RackChain::prefixes()[static_cast<size_t> (slot)];
        list.push_back ({ name, slot, residueFor (name) });
    }
    for (const auto& name : ostrel::airwindows::available())
        list.push_back ({ name, -1, residueFor (name) });
    return list;
}

std::unique_ptr<Subject> make (const SubjectCase& subjectCase)
{
    if (subjectCase.slot >= 0)
        return std::make_unique<RackSubject> (subjectCase.slot);
    return std::make_unique<PortSubject> (subjectCase.name);
}

const double kSampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

// Block sizes visited in turn: the extremes, odd sizes and sizes that change every block.
const int kBlockSizes[] = { 1, 8192, 3, 64, 511, 2, 4096, 17, 1024, 7, 256, 8191, 128 };

struct Stats
{
    bool finite = true;
    float peak = 0.0f;
};

class Driver
{
public:
    Driver (Subject& s, double rate, int numChannels) : subject (s), sampleRate (rate), channels (numChannels)
    {
        left.resize (kMaxBlock);
        right.resize (kMaxBlock);
    }

    // Runs `seconds` of a signal made by `source(sampleIndex)` through the subject in changing
    // block sizes; `perBlock` runs before each block.
    template <typename Source, typename PerBlock>
    Stats run (double seconds, Source&& source, PerBlock&& perBlock)
    {
        Stats stats;
        const auto total = static_cast<long long> (seconds * sampleRate);
        long long done = 0;
        while (done < total)
        {
            const int n = static_cast<int> (std::min<long long> (kBlockSizes[blockIndex++ % std::size (kBlockSizes)], total - done));
            perBlock();
            for (int i = 0; i < n; ++i)
            {
                left[static_cast<size_t> (i)] = source (clock + i, 0);
                right[static_cast<size_t> (i)] = channels == 1 ? left[static_cast<size_t> (i)] : source (clock + i, 1);
            }
            subject.process (left.data(), right.data(), n);
            for (int i = 0; i < n; ++i)
                for (const float v : { left[static_cast<size_t> (i)], right[static_cast<size_t> (i)] })
                {
                    if (! std::isfinite (v))
                        stats.finite = false;
                    else
                        stats.peak = std::max (stats.peak, std::abs (v));
                }
            clock += n;
            done += n;
        }
        return stats;
    }

    template <typename Source>
    Stats run (double seconds, Source&& source)
    {
        return run (seconds, std::forward<Source> (source), [] {});
    }

    float sine (long long index, int channel) const
    {
        const double f = channel == 0 ? 440.0 : 330.0;
        return static_cast<float> (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * f * static_cast<double> (index) / sampleRate));
    }

private:
    Subject& subject;
    double sampleRate;
    int channels;
    std::vector<float> left, right;
    long long clock = 0;
    size_t blockIndex = 0;
};

using HarnessParam = std::tuple<SubjectCase, double>;

class ModuleHarness : public twv::test::JuceTest, public ::testing::WithParamInterface<HarnessParam>
{
protected:
    const SubjectCase& subjectCase() const { return std::get<0> (GetParam()); }
    double rate() const { return std::get<1> (GetParam()); }
};

// A bound no sane effect exceeds from a -6 dBFS input: +30 dB.
constexpr float kSaneBound = 32.0f;

TEST_P (ModuleHarness, SilenceStaysSilent)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        auto subject = make (subjectCase());
        subject->defaults();
        subject->prepare (rate(), channels);
        Driver driver (*subject, rate(), channels);
        const auto zero = [] (long long, int) { return 0.0f; };
        const auto settle = driver.run (0.5, zero);
        EXPECT_TRUE (settle.finite);
        const auto settled = driver.run (0.25, zero);
        EXPECT_TRUE (settled.finite);
        EXPECT_LE (settled.peak, subjectCase().silenceResidue);
    }
}

// Open faults, each reproduced by the case named here and left to its module's owner. A listed
// case is still run (it must not crash) but its outcome is only printed; every other unit and
// input must pass, so a new fault anywhere else fails.
struct OpenFault
{
    const char* unit;
    const char* input;  // a hostile input name, or "jumps"
    double sampleRate;  // 0: every rate
};

const std::vector<OpenFault> kOpenFaults = {};

bool isOpenFault (const std::string& unit, const std::string& input, double sampleRate)
{
    for (const auto& fault : kOpenFaults)
        if (unit == fault.unit && input == fault.input && (fault.sampleRate == 0.0 || fault.sampleRate == sampleRate))
            return true;
    return false;
}

// The raw TapeDelay2 port self-oscillates with regeneration near 1 by design; the rack's delay
// slot maps its knobs below that, and is held to the bound like every other unit.
bool selfOscillatesByDesign (const std::string& unit) { return unit == "TapeDelay2"; }

TEST_P (ModuleHarness, HostileInputNeverLeaksAndRecovers)
{
    // Most bursts are short clicks; the largest float is also held for a quarter second, long
    // enough for envelopes, feedback and tails to build up on it.
    constexpr long long kClick = 64;
    const auto held = static_cast<long long> (0.25 * rate());
    struct Hostile
    {
        const char* name;
        const char* fault;  // the open-fault key of this input
        float value;
        bool representable;  // a finite value: no non-finite sample even during the burst
        long long length;    // samples of the burst
    };
    const Hostile cases[] = {
        { "denormal", "denormal", 1.0e-40f, true, kClick },
        { "1e30", "1e30", 1.0e30f, true, kClick },
        { "largest float, held", "max", std::numeric_limits<float>::max(), true, held },
        { "NaN", "nonfinite", std::numeric_limits<float>::quiet_NaN(), false, kClick },
        { "+inf", "nonfinite", std::numeric_limits<float>::infinity(), false, kClick },
        { "-inf", "nonfinite", -std::numeric_limits<float>::infinity(), false, kClick },
    };
    for (const int channels : { 1, 2 })
        for (const auto& hostile : cases)
        {
            SCOPED_TRACE (std::string (channels == 1 ? "mono " : "stereo ") + hostile.name);
            auto subject = make (subjectCase());
            subject->defaults();
            subject->prepare (rate(), channels);
            Driver driver (*subject, rate(), channels);
            const auto sine = [&driver] (long long i, int ch) { return driver.sine (i, ch); };
            driver.run (0.05, sine);
            // A burst of the hostile value on both channels, riding on the music.
            long long burstStart = -1;
            const auto burst = driver.run (0.02 + static_cast<double> (hostile.length) / rate(), [&] (long long i, int ch) {
                if (burstStart < 0)
                    burstStart = i;
                return i - burstStart < hostile.length ? hostile.value : driver.sine (i, ch);
            });
            driver.run (1.0, sine);
            const auto after = driver.run (0.1, sine);
            const bool passed = (! hostile.representable || burst.finite) && after.finite;
            if (isOpenFault (subjectCase().name, hostile.fault, rate()))
            {
                if (! passed)
                    std::printf ("open fault: %s %s at %.0f Hz leaves non-finite output\n", subjectCase().name.c_str(),
                                 hostile.name, rate());
                continue;
            }
            if (hostile.representable)
            {
                EXPECT_TRUE (burst.finite) << "during the burst";
            }
            // Tails (delay, reverb) may still ring with the burst's level: only finiteness counts.
            EXPECT_TRUE (after.finite) << "after the burst";
        }
}

TEST_P (ModuleHarness, ParameterJumpsStayBounded)
{
    std::mt19937 rng (static_cast<unsigned> (std::hash<std::string> {}(subjectCase().name)) ^ static_cast<unsigned> (rate()));
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        auto subject = make (subjectCase());
        subject->defaults();
        subject->prepare (rate(), channels);
        Driver driver (*subject, rate(), channels);
        const auto stats = driver.run (
            0.5, [&driver] (long long i, int ch) { return driver.sine (i, ch); }, [&] { subject->randomise (rng); });
        EXPECT_TRUE (stats.finite);
        if (isOpenFault (subjectCase().name, "jumps", rate()) || selfOscillatesByDesign (subjectCase().name))
        {
            if (stats.peak > kSaneBound)
                std::printf ("open fault: %s at %.0f Hz peaks at %g under knob jumps\n", subjectCase().name.c_str(), rate(),
                             static_cast<double> (stats.peak));
            continue;
        }
        EXPECT_LE (stats.peak, kSaneBound);
    }
}

std::string caseName (const ::testing::TestParamInfo<HarnessParam>& info)
{
    std::string name = std::get<0> (info.param).name + "_" + std::to_string (static_cast<int> (std::get<1> (info.param)));
    for (auto& c : name)
        if (! std::isalnum (static_cast<unsigned char> (c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (EveryUnit, ModuleHarness,
                          ::testing::Combine (::testing::ValuesIn (subjects()), ::testing::ValuesIn (kSampleRates)),
                          caseName);
} // namespace
