// The registry, the seeds and the per-instance random generators.

#include "EffectHarness.h"

#include "airwindows/Ports.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <thread>

namespace ostrel::airwindows::test
{
namespace
{

// Names must match the registry exactly: an empty name and the right name in the wrong case both
// give null, just as an unknown name does.
TEST(AirwindowsRegistry, UnknownNameGivesNull)
{
    EXPECT_EQ(create("NoSuchEffect", kTestKey), nullptr);
    EXPECT_EQ(create("", kTestKey), nullptr);
    EXPECT_EQ(create("tapedelay2", kTestKey), nullptr);
}

TEST(AirwindowsRegistry, CreatedInstanceKnowsItsNameAndSeed)
{
    // Any key works here; the test only needs the same key for create and for seedFor.
    const SeedKey key {"Tidewend", "reverse.delay"};
    for (const auto& name : available())
    {
        const auto effect = create(name, key);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(std::string(effect->name()), name);
        // The instance's seed depends on both its effect name and the key, so each port under one
        // key gets its own seed.
        EXPECT_EQ(effect->seed(), seedFor(name, key));
    }
}

// Each port's unit makes its port in the shape of its plug-in base, and the registry makes every
// instance through that factory: a port made by hand inside a scope on the instance's generator
// is the same port, and processes exactly as the registry's instance.
TEST(AirwindowsRegistry, CreatesEveryPortThroughItsUnitsFactory)
{
    // Pairs each registry name with the factory that builds that port directly, without going
    // through the registry.
    struct Unit
    {
        const char* name;
        AudioEffect* (*factory)(audioMasterCallback);
    };
    const Unit units[] = {
        {"TapeDelay2", fx_TapeDelay2::createEffectInstance}, {"Distortion", fx_Distortion::createEffectInstance},
        {"DeRez3", fx_DeRez3::createEffectInstance},         {"Pockey2", fx_Pockey2::createEffectInstance},
        {"TapeDust", fx_TapeDust::createEffectInstance},     {"Vibrato", fx_Vibrato::createEffectInstance},
        {"ChorusEnsemble", fx_ChorusEnsemble::createEffectInstance},
        {"DeBess", fx_DeBess::createEffectInstance},         {"Wider", fx_Wider::createEffectInstance},
        {"Flutter2", fx_Flutter2::createEffectInstance},
    };
    // The table must cover every registered name, so a port added to the registry but not listed
    // here fails this check.
    ASSERT_EQ(std::size(units), available().size());
    constexpr std::size_t kBlock = 512;
    const auto input = noise<float>(8 * kBlock, 3);
    for (const auto& unit : units)
    {
        SCOPED_TRACE(unit.name);
        const auto effect = create(unit.name, kTestKey);
        ASSERT_NE(effect, nullptr);

        // The generator is seeded with the registry instance's own seed. Any draws the port makes
        // while it is built or while it processes then match the registry's instance draw for
        // draw.
        detail::Random random(effect->seed());
        std::unique_ptr<AudioEffect> port;
        {
            // The scope sends the port's random draws during construction to this generator and
            // ends before processing starts.
            const detail::RandomScope scope(random);
            port.reset(unit.factory(nullptr));
        }
        ASSERT_NE(port, nullptr);
        std::array<char, AudioEffectX::kMaxDisplayLen> text {};
        EXPECT_TRUE(port->getEffectName(text.data()));
        EXPECT_EQ(std::string(text.data()), unit.name);

        Stereo<float> byHand(input.size());
        // The inputs are copied because processReplacing takes non-const pointers. The shared
        // input stays untouched for the render below.
        std::vector<float> inL(input.left), inR(input.right);
        for (std::size_t start = 0; start < input.size(); start += kBlock)
        {
            float* inputs[2] = {inL.data() + start, inR.data() + start};
            float* outputs[2] = {byHand.left.data() + start, byHand.right.data() + start};
            // Each block opens a fresh scope on the same generator, so draws carry on from where
            // construction and earlier blocks left off.
            const detail::RandomScope scope(random);
            port->processReplacing(inputs, outputs, static_cast<int>(kBlock));
        }
        // Rendering the registry instance in the same 512-sample blocks must give bit-identical
        // output to the hand-built port.
        EXPECT_TRUE(render(*effect, input, kBlock) == byHand);
    }
}

TEST(AirwindowsSeed, IsFnv1aOverProductRoleAndName)
{
    // Reference values of 64-bit FNV-1a over "Tidewend\0reverse.delay\0TapeDelay2" and the
    // empty-field cases, computed independently.
    EXPECT_EQ(seedFor("TapeDelay2", {"Tidewend", "reverse.delay"}), 0xbc8bf7173b545b53ull);
    // With both key fields empty, the result still differs from the next case, where "Wider" sits
    // in the role field instead of the name.
    EXPECT_EQ(seedFor("Wider", {"", ""}), 0xab5f3b857b6f7290ull);
    EXPECT_EQ(seedFor("", {"", "Wider"}), 0x7c0fdeced5fe9722ull);
}

TEST(AirwindowsSeed, AnyChangedByteChangesTheSeed)
{
    const auto base = seedFor("Flutter2", {"Tidewend", "rack.tapesim.wow"});
    EXPECT_NE(base, seedFor("Flutter2", {"Tidewend", "rack.tapesim.flutter"}));
    EXPECT_NE(base, seedFor("Flutter2", {"Tidewenc", "rack.tapesim.wow"}));
    EXPECT_NE(base, seedFor("Flutter3", {"Tidewend", "rack.tapesim.wow"}));
    // Moving a byte across a field boundary changes it too.
    EXPECT_NE(seedFor("c", {"a", "b"}), seedFor("", {"a", "bc"}));
}

// A new thread is used so its fallback generator has drawn nothing before these three calls.
TEST(AirwindowsRandom, FallbackOutsideAnyScopeStartsLikeTwisterSeededWithZero)
{
    int first[3] = {};
    std::thread fresh([&] {
        for (int& value : first)
            value = detail::rand();
    });
    fresh.join();
    EXPECT_EQ(first[0], 2732);
    EXPECT_EQ(first[1], 10799);
    EXPECT_EQ(first[2], 9845);
}

TEST(AirwindowsRandom, GeneratorFoldsTheSeedIntoThirtyTwoBits)
{
    const std::uint64_t seed = 0x0123456789abcdefull;
    detail::Random random(seed);
    // The reference seed is the low 32 bits of seed XOR (seed >> 32). Here 0x89abcdef ^ 0x01234567
    // = 0x88888888.
    std::mt19937 reference(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(random.next(), static_cast<int>(reference() & 0x7fff));

    // Reseeding restarts the sequence from its first value rather than continuing it.
    random.reseed(seed);
    reference.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    EXPECT_EQ(random.next(), static_cast<int>(reference() & 0x7fff));
}

TEST(AirwindowsRandom, ScopesNestAndRestoreTheOuterGenerator)
{
    detail::Random outer(1);
    detail::Random inner(2);
    detail::Random outerCopy(1);
    detail::Random innerCopy(2);

    // While this scope lives, detail::rand draws from outer.
    const detail::RandomScope outerScope(outer);
    EXPECT_EQ(detail::rand(), outerCopy.next());
    {
        const detail::RandomScope innerScope(inner);
        EXPECT_EQ(detail::rand(), innerCopy.next());
        EXPECT_EQ(detail::rand(), innerCopy.next());
    }
    // Leaving the inner scope restores outer at the point it had reached. Its second draw matches
    // outerCopy's second value, so the inner draws took nothing from outer.
    EXPECT_EQ(detail::rand(), outerCopy.next());
}

TEST(AirwindowsRandom, ProcessingNeverDrawsFromTheThreadsFallback)
{
    // Whatever the instances draw while they are built and run, the thread's own fallback
    // sequence is untouched.
    std::thread fresh([] {
        for (const auto& name : available())
        {
            // Every registered effect is built, driven with all parameters at 1, run on both the
            // float and the double path, and reset on this thread.
            auto effect = makeEffect(name, 44100.0);
            for (int i = 0; i < effect->numParameters(); ++i)
                effect->setParameter(i, 1.0f);
            render(*effect, noise<float>(256, 3), 64);
            render(*effect, noise<double>(256, 4), 64);
            effect->reset();
        }
        // The thread's first fallback draw is still the fresh-thread value. So nothing above drew
        // from the fallback.
        EXPECT_EQ(detail::rand(), 2732);
    });
    fresh.join();
}

TEST(AirwindowsEffect, ParameterTextOutsideTheTableIsEmpty)
{
    for (const auto& name : available())
    {
        const auto effect = create(name, kTestKey);
        const int count = effect->numParameters();
        // Indices just past the end and below zero both give empty names.
        EXPECT_EQ(effect->parameterName(count), "") << name;
        EXPECT_EQ(effect->parameterName(-1), "") << name;
        EXPECT_EQ(effect->parameterDisplay(count), "") << name;
        // Reading a parameter past the end gives 0.
        EXPECT_EQ(effect->getParameter(count), 0.0f) << name;
    }
}

TEST(AirwindowsEffect, ResetKeepsParametersExactlyEvenOutsideTheRange)
{
    auto effect = create("Flutter2", kTestKey);
    // Values above 1 and below 0 are stored as given, not clamped, and reset leaves all three
    // unchanged.
    effect->setParameter(0, 1.75f);
    effect->setParameter(1, -0.25f);
    effect->setParameter(2, 0.3333f);
    effect->reset();
    EXPECT_EQ(effect->getParameter(0), 1.75f);
    EXPECT_EQ(effect->getParameter(1), -0.25f);
    EXPECT_EQ(effect->getParameter(2), 0.3333f);
}

TEST(AirwindowsEffect, ResetKeepsTheSampleRate)
{
    // Flutter2's depth follows the rate: at 96 kHz the default "Flutter" reads about 12 samples
    // back, at 44.1 kHz about 5.6.
    auto resetOne = makeEffect("Flutter2", 96000.0);
    resetOne->reset();
    auto fresh = makeEffect("Flutter2", 96000.0);
    const auto signal = noise<double>(2048, 5);
    // Identical output from the reset instance and a fresh 96 kHz one shows reset kept the rate it
    // was set to.
    EXPECT_EQ(render(*resetOne, signal, 512), render(*fresh, signal, 512));
}

TEST(AirwindowsEffect, InvalidSampleRateKeepsThePreviousOne)
{
    const auto signal = noise<double>(2048, 6);
    auto reference = makeEffect("Flutter2", 96000.0);
    const auto expected = render(*reference, signal, 256);

    // Zero, negative, NaN, infinite, and extremely large or small rates must all be ignored. In
    // each case the output matches the untouched 96 kHz reference.
    for (const double bad : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1.0e300, 1.0e-300})
    {
        auto effect = makeEffect("Flutter2", 96000.0);
        effect->setSampleRate(bad);
        EXPECT_EQ(render(*effect, signal, 256), expected) << bad;
    }
}

} // namespace
} // namespace ostrel::airwindows::test
