/*
 * Checks the five in-house rack slots (gate, pump, saturation, exciter, tremolo): what each
 * reports for latency, chunk and tail, that each slot's knob mapping and unit deviation match its
 * engine set up by hand, how saturation rounds knobs and handles a mono bus, how saturation lines
 * up inside a RackChain, and that processing allocates nothing and stays bounded under random
 * settings. Data flows from testSignal, through runModule in pieces no longer than the slot's
 * chunk, and is then compared with a copy run through a reference engine or through a second slot.
 * A slot must have its unit and bus width set before prepare, and prepare must come before
 * process.
 */
#include "SignalMeasure.h"
#include "support/AllocationCounter.h"
#include "rack/chain/RackChainFixture.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/ExciterSlot.h"
#include "rack/modules/GateSlot.h"
#include "rack/modules/PumpSlot.h"
#include "rack/modules/SaturationSlot.h"
#include "rack/modules/TremoloSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine_test;

namespace
{
using ostrel::unit::UnitCharacter;
namespace unitTable = ostrel::unit::tables::Tidewend;

// Rate and largest block handed to prepare; kSlotBlock also caps the piece length in runModule and
// sets the block size in the tremolo and rack tests.
constexpr double kSlotRate = 48000.0;
constexpr int kSlotBlock = 512;

// Two channel buffers of equal length, processed in place by the slots.
struct StereoSignal
{
    std::vector<float> left, right;
};

// Builds a 220 Hz sine at 0.4 on the left and 0.28 on the right, each plus 0.05 times seeded
// noise. The same seed gives the same signal, so a copy can be sent down a second path and
// compared.
StereoSignal testSignal (int length, std::uint32_t seed)
{
    Noise noise (seed);
    StereoSignal s { std::vector<float> (static_cast<size_t> (length)), std::vector<float> (static_cast<size_t> (length)) };
    for (int i = 0; i < length; ++i)
    {
        // At 48 kHz one period of the 220 Hz tone is about 218 samples.
        const float tone = static_cast<float> (0.4 * std::sin (kTwoPi * 220.0 * i / kSlotRate));
        // Noise draws alternate left then right, so the two channels get different noise.
        s.left[static_cast<size_t> (i)] = tone + 0.05f * noise.next();
        s.right[static_cast<size_t> (i)] = 0.7f * tone + 0.05f * noise.next();
    }
    return s;
}

// Feeds a module the way the rack does: pieces of at most chunk() samples.
void runModule (twv::RackModule& module, StereoSignal& signal, const std::vector<float>& values)
{
    // Knobs not given in values stay 0.
    float knobs[twv::RackModule::kMaxValues] {};
    std::copy (values.begin(), values.end(), knobs);
    const int length = static_cast<int> (signal.left.size());
    // A slot whose chunk is 32 gets 32-sample pieces; a larger chunk is capped at 512. The lower
    // bound of 1 keeps the loop moving if chunk() returns zero or less.
    const int piece = std::max (1, std::min (module.chunk(), kSlotBlock));
    for (int start = 0; start < length; start += piece)
        module.process (signal.left.data() + start, signal.right.data() + start, std::min (piece, length - start), knobs);
}

// Stops at the first mismatch and names its channel and index; b must be at least as long as a.
void expectSame (const StereoSignal& a, const StereoSignal& b)
{
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_EQ (a.left[i], b.left[i]) << "left " << i;
        ASSERT_EQ (a.right[i], b.right[i]) << "right " << i;
    }
}

// Held through a unique_ptr so its address stays fixed while slots keep a raw pointer to it.
std::unique_ptr<UnitCharacter> characterFor (int unitNumber)
{
    return std::make_unique<UnitCharacter> (&unitTable::table, static_cast<ostrel::unit::Unit> (unitNumber), false);
}

// Reads the first value row of a table entry for the unit; the tests call it only for units above
// 0 and treat unit 0 as having no deviation.
double deviationOf (int entry, int unitNumber)
{
    return unitTable::table.entries[entry].value[0][unitNumber];
}

// The in-house slots, each given the unit and bus width and prepared.
std::vector<std::unique_ptr<twv::RackModule>> preparedSlots (const UnitCharacter& character, int busChannels, double rate, int maxBlock)
{
    std::vector<std::unique_ptr<twv::RackModule>> modules;
    modules.push_back (std::make_unique<twv::GateSlot>());
    modules.push_back (std::make_unique<twv::PumpSlot>());
    modules.push_back (std::make_unique<twv::SaturationSlot>());
    modules.push_back (std::make_unique<twv::PelvarSlot>());
    modules.push_back (std::make_unique<twv::TremoloSlot>());
    for (auto& module : modules)
    {
        // The slot keeps only a pointer, so character must outlive the returned modules.
        module->unit = &character;
        // Bus width is set before prepare, as in the other setups in this file.
        module->setBusChannels (busChannels);
        module->prepare (rate, maxBlock);
    }
    return modules;
}
} // namespace

TEST (RackSlots, ReportLatencyChunkAndTail)
{
    twv::GateSlot gate;
    twv::PumpSlot pump;
    twv::SaturationSlot saturation;
    twv::PelvarSlot exciter;
    twv::TremoloSlot tremolo;
    for (twv::RackModule* module : std::initializer_list<twv::RackModule*> { &gate, &pump, &saturation, &exciter, &tremolo })
        module->prepare (kSlotRate, kSlotBlock);

    struct Case
    {
        const twv::RackModule* module;
        int latency, chunk, tail;
    };
    // Only saturation reports latency: 32 samples. At 48 kHz its tail is 24032, which is 24000
    // plus those 32.
    const Case cases[] = { { &gate, 0, 32, 0 },
                           { &pump, 0, 32, 0 },
                           { &saturation, 32, twv::RackModule::kWholeChunk, 24032 },
                           { &exciter, 0, 32, 0 },
                           { &tremolo, 0, twv::RackModule::kWholeChunk, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.module->latency(), c.latency);
        EXPECT_EQ (c.module->chunk(), c.chunk);
        EXPECT_EQ (c.module->flushLength(), c.tail);
    }

    // Preparing again at 44.1 kHz moves the tail to 22050 + 32, so the tail follows the rate while
    // the 32 samples of latency stay the same.
    saturation.prepare (44100.0, 64);
    EXPECT_EQ (saturation.flushLength(), 22050 + 32);
}

// Each slot's knob mapping and unit deviation, checked against its engine set up by hand
// with the deviated settings.
TEST (RackSlots, GateMapsKnobsAndUnitDeviation)
{
    for (int unitNumber : { 0, 1, 2, 3 })
    {
        const auto character = characterFor (unitNumber);
        twv::GateSlot slot;
        slot.unit = character.get();
        slot.prepare (kSlotRate, kSlotBlock);

        // The reference hard-codes 505 as the release the slot derives from a 50 % release knob,
        // scaled by the unit's hold deviation.
        const double threshold = 60.0, filterPercent = 25.0, releasePercent = 50.0;
        kelvo::Engine reference;
        reference.prepare (kSlotRate);
        kelvo::Engine::Params params;
        // The threshold deviation is added, not multiplied, and the result is clamped to 0..100.
        params.threshold = std::clamp (threshold + (unitNumber > 0 ? deviationOf (unitTable::gateThreshold, unitNumber) : 0.0), 0.0, 100.0);
        params.release = 505.0 * (unitNumber > 0 ? deviationOf (unitTable::gateHold, unitNumber) : 1.0);
        params.filter = filterPercent;
        reference.setParams (params);

        // The copy gives the reference exactly the same input as the slot.
        auto viaSlot = testSignal (4000, 1);
        auto direct = viaSlot;
        runModule (slot, viaSlot, { static_cast<float> (threshold), static_cast<float> (filterPercent), static_cast<float> (releasePercent) });

        // The reference runs in double, in 32-sample blocks to match the gate's chunk; only the
        // left channel is compared, within 1e-6.
        std::vector<double> inL (direct.left.begin(), direct.left.end()), inR (direct.right.begin(), direct.right.end());
        std::vector<double> outL (inL.size()), outR (inR.size());
        for (size_t start = 0; start < inL.size(); start += 32)
        {
            const int n = static_cast<int> (std::min<size_t> (32, inL.size() - start));
            reference.process (inL.data() + start, inR.data() + start, outL.data() + start, outR.data() + start, n);
        }
        for (size_t i = 0; i < inL.size(); ++i)
            ASSERT_NEAR (viaSlot.left[i], static_cast<float> (outL[i]), 1e-6f) << "unit " << unitNumber << " at " << i;
    }
}

TEST (RackSlots, PumpMapsShapeThroughUnit)
{
    for (int unitNumber : { 0, 1, 3 })
    {
        const auto character = characterFor (unitNumber);
        twv::PumpSlot slot;
        slot.unit = character.get();
        slot.prepare (kSlotRate, kSlotBlock);

        const double shapePercent = 100.0;   // the unit may not move the detector beyond 500
        // For example, a sidechain deviation of 1.1 would give 550 Hz, and the clamp brings it
        // back to 500.
        double detector = 500.0 * (unitNumber > 0 ? deviationOf (unitTable::pumpSidechain, unitNumber) : 1.0);
        detector = std::clamp (detector, 20.0, 500.0);

        lumeo::Engine reference;
        // Reduction 80 matches the first knob passed below; makeup and mix are the fixed values
        // the slot is expected to use.
        reference.makeup = 30.0;
        reference.reduction = 80.0;
        reference.mix = 100.0;
        // The detector is turned into a percent of the 20..500 Hz range, rounded through float and
        // mapped back, so it carries the same float rounding as the slot's path; 500 Hz gives 100
        // % and then 500 Hz.
        reference.detectorFreq = static_cast<float> ((detector - 20.0) / 480.0 * 100.0) / 100.0 * 480.0 + 20.0;
        reference.lowFreq = 0.5;
        reference.prepare (kSlotRate);

        auto viaSlot = testSignal (4000, 2);
        auto direct = viaSlot;
        runModule (slot, viaSlot, { 80.0f, static_cast<float> (shapePercent) });
        for (size_t start = 0; start < direct.left.size(); start += 32)
        {
            const int n = static_cast<int> (std::min<size_t> (32, direct.left.size() - start));
            // The reference processes in place in 32-sample blocks, matching the pump's chunk.
            reference.processBlock (direct.left.data() + start, direct.right.data() + start, direct.left.data() + start,
                                    direct.right.data() + start, n);
        }
        for (size_t i = 0; i < direct.left.size(); ++i)
            ASSERT_NEAR (viaSlot.left[i], direct.left[i], 1e-6f) << "unit " << unitNumber << " at " << i;
    }
}

TEST (RackSlots, ExciterAmountFollowsUnit)
{
    for (int unitNumber : { 0, 2, 3 })
    {
        const auto character = characterFor (unitNumber);
        for (double amountPercent : { 40.0, 100.0 })
        {
            // The deviation scales the fraction, which is then clamped, so at 100 % a deviation
            // above 1 still gives an amount of 1.
            double amount = amountPercent / 100.0;
            if (unitNumber > 0)
                amount = std::clamp (amount * deviationOf (unitTable::exciterAmount, unitNumber), 0.0, 1.0);
            pelvar::Engine reference;
            reference.prepare (kSlotRate);
            reference.amount = pelvar::kAmountScale * amount;
            // Tone 0.3 is what the first knob, 30, is expected to map to.
            reference.tone = 0.3;

            // A new slot for each case, so no filter state carries over from the previous amount.
            twv::PelvarSlot fresh;
            fresh.unit = character.get();
            fresh.prepare (kSlotRate, kSlotBlock);
            auto viaSlot = testSignal (2000, 4);
            auto direct = viaSlot;
            runModule (fresh, viaSlot, { 30.0f, static_cast<float> (amountPercent) });
            for (size_t i = 0; i < direct.left.size(); ++i)
            {
                double l = 0.0, r = 0.0;
                reference.processSample (direct.left[i], direct.right[i], l, r);
                // Exact equality: the slot must run the same double engine sample by sample and
                // only round its output to float.
                ASSERT_EQ (viaSlot.left[i], static_cast<float> (l)) << "unit " << unitNumber << " amount " << amountPercent;
                ASSERT_EQ (viaSlot.right[i], static_cast<float> (r));
            }
        }
    }
}

TEST (RackSlots, TremoloMapsRateAndDepthThroughUnit)
{
    for (int unitNumber : { 0, 1, 2 })
    {
        const auto character = characterFor (unitNumber);
        twv::TremoloSlot slot;
        slot.unit = character.get();
        slot.prepare (kSlotRate, kSlotBlock);

        double speed = 50.0, depth = 80.0;
        if (unitNumber > 0)
        {
            // A 50 % speed gives a 0.61 s cycle, so a rate of 1/0.61 Hz. The deviation scales that
            // rate, which is then clamped to between 1 Hz and 1/0.22 Hz.
            const double rate = std::clamp (1.0 / 0.61 * deviationOf (unitTable::tremoloRate, unitNumber), 1.0, 1.0 / 0.22);
            // Turns the cycle back into a speed: a cycle of 0.61 s gives (0.61 - 0.22) / 0.78 =
            // 0.5, so 50 %.
            speed = (1.0 - (1.0 / rate - 0.22) / 0.78) * 100.0;
            depth = std::min (100.0, depth * deviationOf (unitTable::tremoloDepth, unitNumber));
        }
        QuentaEngine reference;
        reference.sampleRate = kSlotRate;
        // The float casts give the same rounding the slot gets from its float knobs.
        reference.period = 1.0 - static_cast<float> (speed) / 100.0;
        reference.floor = 1.0 - static_cast<float> (depth) / 100.0;
        reference.gateSmooth = 0.004;
        reference.gainSmooth = 1.0;

        auto viaSlot = testSignal (48000, 5);
        auto direct = viaSlot;
        // Slot and reference get identical 512-sample block boundaries, so block-wise smoothing
        // lines up.
        for (size_t start = 0; start < viaSlot.left.size(); start += kSlotBlock)
        {
            const int n = static_cast<int> (std::min<size_t> (kSlotBlock, viaSlot.left.size() - start));
            // The knobs always hold the plain 50 and 80; the slot is expected to apply the unit's
            // deviation itself.
            const float knobs[4] = { 50.0f, 80.0f, 0.0f, 0.0f };
            slot.process (viaSlot.left.data() + start, viaSlot.right.data() + start, n, knobs);
            float* channels[2] = { direct.left.data() + start, direct.right.data() + start };
            reference.process (channels, 2, n);
        }
        for (size_t i = 0; i < direct.left.size(); ++i)
            ASSERT_NEAR (viaSlot.left[i], direct.left[i], 1e-6f) << "unit " << unitNumber << " at " << i;
    }
}

// Stop restarts the smoothers from a near-closed gate: the chop fades in again.
TEST (RackSlots, TremoloStopFadesBackIn)
{
    // No unit is assigned, so there is no deviation.
    twv::TremoloSlot slot;
    slot.prepare (kSlotRate, kSlotBlock);
    StereoSignal ones { std::vector<float> (48000, 1.0f), std::vector<float> (48000, 1.0f) };
    // With depth 0 a second of ones settles near unity.
    runModule (slot, ones, { 50.0f, 0.0f });
    EXPECT_NEAR (ones.left.back(), 1.0f, 1e-3f);
    slot.stop();
    StereoSignal again { std::vector<float> (kSlotBlock, 1.0f), std::vector<float> (kSlotBlock, 1.0f) };
    runModule (slot, again, { 50.0f, 0.0f });
    // Right after stop the first output sample is close to silent, and it rises by the end of the
    // block.
    EXPECT_LT (again.left.front(), 0.01f);
    EXPECT_GT (again.left.back(), again.left.front());
}

// Whole percent steps: 0.4 % sounds as 0 %, 0.6 % as 1 %; out-of-range values act as the ends.
TEST (RackSlots, SaturationTakesWholePercents)
{
    struct Case
    {
        float a, b;
    };
    // Each case pairs a knob value with the one it must sound identical to.
    const Case cases[] = { { 0.4f, 0.0f }, { 0.6f, 1.0f }, { 140.0f, 100.0f }, { -20.0f, 0.0f } };
    for (const auto& c : cases)
    {
        // Two slots prepared on their own and fed the same signal must give bit-identical output.
        twv::SaturationSlot first, second;
        first.prepare (kSlotRate, kSlotBlock);
        second.prepare (kSlotRate, kSlotBlock);
        auto a = testSignal (3000, 6);
        auto b = a;
        runModule (first, a, { c.a, 50.0f });
        runModule (second, b, { c.b, 50.0f });
        expectSame (a, b);
    }
}

TEST (RackSlots, SaturationMonoBusCopiesLeft)
{
    twv::SaturationSlot slot;
    // With a one-channel bus the right output must equal the left, and the left must not be
    // silent.
    slot.setBusChannels (1);
    slot.prepare (kSlotRate, kSlotBlock);
    auto signal = testSignal (3000, 7);
    runModule (slot, signal, { 70.0f, 30.0f });
    EXPECT_EQ (signal.left, signal.right);
    EXPECT_GT (peakOf (signal.left, 100), 0.1);
}

// Saturation in the rack: while active at Mix 0 the slot's output is its input delayed by
// exactly the 32 samples it reports; at Mix 100 the tube's own output lines up with it.
struct SaturationInRack : twv::test::RackChainFixture
{
    // Puts a real SaturationSlot at the saturation position and pass-through slots everywhere
    // else, so any delay comes from saturation. Tests set the host parameters first, then call
    // this.
    void buildWithSaturation()
    {
        spies.clear();
        chain = std::make_unique<twv::RackChain> (host.apvts, character, [] (int slot) -> std::unique_ptr<twv::RackModule>
        {
            if (slot == twv::RackChain::kSaturationSlot)
                return std::make_unique<twv::SaturationSlot>();
            return std::make_unique<twv::test::PassThroughSlot>();
        });
        chain->prepare (kSlotRate, kSlotBlock, 2);
    }

    // Fills two channels with noise at 0.2 (seed 9) and runs a copy through the chain in place,
    // block by block; the untouched noise is kept in input for comparison.
    juce::AudioBuffer<float> runNoise (int blocks)
    {
        Noise noise (9);
        juce::AudioBuffer<float> in (2, blocks * kSlotBlock);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < in.getNumSamples(); ++i)
                in.setSample (c, i, 0.2f * noise.next());
        juce::AudioBuffer<float> out (in);
        for (int b = 0; b < blocks; ++b)
        {
            // This buffer points into out's memory at the block's offset, so the chain writes its
            // result straight into out.
            juce::AudioBuffer<float> piece (out.getArrayOfWritePointers(), 2, b * kSlotBlock, kSlotBlock);
            juce::AudioBuffer<float> source (2, kSlotBlock);
            source.clear();
            chain->process (piece, source, kSlotBlock, nullptr, 0);
        }
        input = in;
        return out;
    }

    juce::AudioBuffer<float> input;
};

TEST_F (SaturationInRack, MixZeroDelaysExactlyThirtyTwoSamples)
{
    // Drive 60 keeps the slot active, and Mix 0 leaves only the delayed dry path.
    host.setPlain (id (twv::RackChain::kSaturationSlot, "Drive"), 60.0f);
    host.setPlain (id (twv::RackChain::kSaturationSlot, "Mix"), 0.0f);
    buildWithSaturation();
    ASSERT_TRUE (chain->isActive (twv::RackChain::kSaturationSlot));
    EXPECT_EQ (chain->activeLatency(), 32);

    const auto out = runNoise (8);
    // The first 32 samples come from the delay's starting state and are not checked.
    for (int c = 0; c < 2; ++c)
        for (int i = 32; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (c, i), input.getSample (c, i - 32)) << c << " at " << i;
}

TEST_F (SaturationInRack, WetLinesUpWithDryPath)
{
    host.setPlain (id (twv::RackChain::kSaturationSlot, "Drive"), 1.0f);
    host.setPlain (id (twv::RackChain::kSaturationSlot, "Mix"), 100.0f);
    buildWithSaturation();
    const auto out = runNoise (16);

    // Cross-correlates output with input for lags 0..63, skipping the first 2048 samples of
    // start-up. It keeps the lag with the largest absolute sum, so an inverted wet signal still
    // counts, and expects the reported 32.
    int bestLag = -1;
    double best = 0.0;
    for (int lag = 0; lag < 64; ++lag)
    {
        double sum = 0.0;
        for (int i = 2048; i < out.getNumSamples(); ++i)
            sum += static_cast<double> (out.getSample (0, i)) * input.getSample (0, i - lag);
        if (std::abs (sum) > best)
        {
            best = std::abs (sum);
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, 32);
}

// After prepare, processing, flushing and stopping allocate nothing.
TEST (RackSlots, ProcessingAllocatesNothing)
{
    // Unit 3, so the deviation code runs too.
    const auto character = characterFor (3);
    const auto modules = preparedSlots (*character, 2, 44100.0, kSlotBlock);

    auto signal = testSignal (kSlotBlock, 8);
    Noise random (21);
    // Counting starts after prepare, so only processing, flush and stop are measured.
    const long before = twv::test::allocationsOnThisThread();
    for (int block = 0; block < 50; ++block)
    {
        const float knobs[4] = { static_cast<float> (random.uniform (0, 100)), static_cast<float> (random.uniform (0, 100)),
                                 static_cast<float> (random.uniform (0, 100)), 0.0f };
        for (auto& module : modules)
        {
            // Pieces follow each slot's chunk, as in the rack.
            const int piece = std::min (module->chunk(), kSlotBlock);
            for (int start = 0; start < kSlotBlock; start += piece)
                module->process (signal.left.data() + start, signal.right.data() + start, std::min (piece, kSlotBlock - start), knobs);
            // Every tenth block also flushes and stops each slot, so those calls fall inside the
            // count.
            if (block % 10 == 9)
            {
                module->flush (signal.left.data(), signal.right.data(), kSlotBlock);
                module->stop();
            }
        }
    }
    EXPECT_EQ (twv::test::allocationsOnThisThread() - before, 0);
}

// Every slot under random knob values (also beyond their ranges), units, rates, bus widths and
// sub-chunk lengths keeps its output finite and bounded.
TEST (RackSlots, SoakWithRandomSettingsStaysFinite)
{
    constexpr double rates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    Noise random (77);
    for (int round = 0; round < 8; ++round)
    {
        const auto character = characterFor (round % 4);
        // Truncating a value in 0..5.999 gives an index from 0 to 5.
        const double rate = rates[static_cast<size_t> (random.uniform (0, 5.999))];
        const int maxBlock = 1 + static_cast<int> (random.uniform (0, 1023));
        // Rounds 0, 3 and 6 use a mono bus.
        const int busChannels = round % 3 == 0 ? 1 : 2;

        const auto modules = preparedSlots (*character, busChannels, rate, maxBlock);

        std::vector<float> left (static_cast<size_t> (maxBlock)), right (static_cast<size_t> (maxBlock));
        for (int block = 0; block < 40; ++block)
        {
            // Truncation keeps n between 1 and maxBlock.
            const int n = 1 + static_cast<int> (random.uniform (0, maxBlock - 0.001));
            // Knob values run from -50 to 150, beyond the 0..100 the knobs take.
            const float knobs[4] = { static_cast<float> (random.uniform (-50, 150)), static_cast<float> (random.uniform (-50, 150)),
                                     static_cast<float> (random.uniform (-50, 150)), 0.0f };
            // Scales the noise by up to 4, so the input can go well past full scale.
            const double level = random.uniform (0, 4);
            for (auto& module : modules)
            {
                // Each module gets new input, since the previous module overwrote the buffers in
                // place.
                for (int i = 0; i < n; ++i)
                {
                    left[static_cast<size_t> (i)] = static_cast<float> (level * random.next());
                    right[static_cast<size_t> (i)] = static_cast<float> (level * random.next());
                }
                const int piece = std::min (module->chunk(), n);
                for (int start = 0; start < n; start += piece)
                    module->process (left.data() + start, right.data() + start, std::min (piece, n - start), knobs);
                for (int i = 0; i < n; ++i)
                {
                    // Output must be finite and below 100 in magnitude; the first failure reports
                    // the round and rate.
                    ASSERT_TRUE (std::isfinite (left[static_cast<size_t> (i)]) && std::abs (left[static_cast<size_t> (i)]) < 100.0f)
                        << "round " << round << " rate " << rate;
                    ASSERT_TRUE (std::isfinite (right[static_cast<size_t> (i)]) && std::abs (right[static_cast<size_t> (i)]) < 100.0f);
                }
            }
        }
    }
}
