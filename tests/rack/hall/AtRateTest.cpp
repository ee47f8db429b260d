/*
 * Checks the AtRate converter, which runs a stereo routine at an internal 48000 Hz rate,
 * converting to and from a host rate. A parameterised suite walks the host rates in kRates. For
 * each rate it checks the reported latency and filter sizes, impulse timing, DC gain,
 * bit-identical output across call lengths, and agreement between the polyphase path and the JUCE
 * reference path. Single tests cover the inactive case, zero-length calls, reset, in-place
 * buffers, pass gain and the fallback for an irregular ratio. Every signal test prepares a
 * converter and then feeds it through run, whose block list decides the call lengths.
 */
#include "rack/hall/AtRate.h"

#include "HallTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using hall_test::Stereo;
using ostdsp::AtRate;

constexpr double kInternalRate = 48000.0;

/** A routine with the one-sample latency the hall reverb declares: a one-sample delay. */
struct OneSampleDelay
{
    // Holds the previous input of each channel; each swap outputs it and stores the current
    // sample, so output n is input n - 1 and the first output is 0.
    float left = 0.0f, right = 0.0f;

    void operator() (float* l, float* r, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            std::swap (left, l[i]);
            std::swap (right, r[i]);
        }
    }
};

/** A routine that colours the signal and mixes the channels, so a conversion fault can't hide. */
struct Colouring
{
    // A different pole and mix per channel plus cross-feed make each output depend on both inputs'
    // history. A swapped channel, or a sample dropped or repeated at a block boundary, therefore
    // changes the result.
    float stateLeft = 0.0f, stateRight = 0.0f;

    void operator() (float* l, float* r, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            stateLeft = 0.6f * stateLeft + 0.4f * l[i];
            stateRight = 0.3f * stateRight + 0.7f * r[i];
            l[i] = stateLeft + 0.25f * stateRight;
            r[i] = stateRight - 0.25f * stateLeft;
        }
    }
};

// Feeds consecutive slices of the inputs to process, one call per entry in blocks; the entries are
// expected to sum to the input length, and outputs past their sum stay zero.
template <typename Routine>
Stereo run (AtRate& converter, const std::vector<float>& left, const std::vector<float>& right,
            const std::vector<int>& blocks, Routine routine)
{
    Stereo out { std::vector<float> (left.size()), std::vector<float> (right.size()) };
    int done = 0;
    for (const int n : blocks)
    {
        converter.process (left.data() + done, right.data() + done, out.left.data() + done, out.right.data() + done, n, routine);
        done += n;
    }
    return out;
}

std::vector<int> oneBlock (int total) { return { total }; }

// One row of kRates: the host rate, the tap counts of the input and output anti-alias filters (0
// when there is none), and the expected total latency in host samples.
struct RateCase
{
    double hostRate;
    int inputTaps;
    int outputTaps;
    int latency;
};

// Latency for a routine that is itself one internal sample late, and the anti-alias filters
// needed: a rate reduction whose alias band would reach the pass band gets one.
const RateCase kRates[] = {
    { 22050.0, 0, 127, 177 },
    { 32000.0, 0, 87, 197 },
    { 44100.0, 0, 0, 194 },
    { 88200.0, 65, 0, 320 },
    { 96000.0, 71, 0, 340 },
    { 176400.0, 129, 0, 540 },
    { 192000.0, 139, 0, 579 },
};

class AtRateAtHostRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (AtRateAtHostRate, LatencyAndFiltersMatchTheTable)
{
    const auto& c = GetParam();
    AtRate converter;
    // Prepared with a routine latency of 1, the same as the OneSampleDelay used in the signal
    // tests, so the table's latency is the figure those tests measure.
    converter.prepare (c.hostRate, kInternalRate, 1);
    EXPECT_TRUE (converter.isActive());
    EXPECT_EQ (converter.getLatency(), c.latency);
    EXPECT_EQ (converter.inputFilterTaps(), c.inputTaps);
    EXPECT_EQ (converter.outputFilterTaps(), c.outputTaps);
    EXPECT_TRUE (converter.usesPolyphase());
}

// An impulse through a one-sample routine comes out centred exactly `latency` samples later.
TEST_P (AtRateAtHostRate, ImpulsePeaksAtTheLatency)
{
    const auto& c = GetParam();
    // Both conversion modes must put the peak at the same latency and report no glitches.
    for (const auto mode : { AtRate::Conversion::polyphase, AtRate::Conversion::juceReference })
    {
        SCOPED_TRACE (mode == AtRate::Conversion::polyphase ? "polyphase" : "JUCE reference");
        AtRate converter;
        converter.setConversion (mode);
        converter.prepare (c.hostRate, kInternalRate, 1);

        const auto pulse = hall_test::impulse (4096);
        const auto out = run (converter, pulse, pulse, oneBlock (4096), OneSampleDelay {});
        EXPECT_EQ (hall_test::indexOfPeak (out.left), c.latency);
        EXPECT_EQ (hall_test::indexOfPeak (out.right), c.latency);
        // Band-limited to the internal rate, the peak holds about internal / host of the impulse.
        const auto share = static_cast<float> (std::min (1.0, kInternalRate / c.hostRate));
        EXPECT_GT (out.left[static_cast<std::size_t> (c.latency)], 0.4f * share);
        EXPECT_EQ (converter.getGlitchCount(), 0);
    }
}

// Unity gain at DC once the interpolators' memories are full.
TEST_P (AtRateAtHostRate, ConstantInputSettlesAtItsLevel)
{
    const auto& c = GetParam();
    AtRate converter;
    converter.prepare (c.hostRate, kInternalRate, 1);
    const std::vector<float> level (8192, 0.5f);
    const auto out = run (converter, level, level, oneBlock (8192), OneSampleDelay {});
    // The first 2048 samples are skipped while the filters fill; after that every sample must sit
    // within 5e-4 of 0.5.
    for (int i = 2048; i < 8192; ++i)
    {
        ASSERT_NEAR (out.left[static_cast<std::size_t> (i)], 0.5f, 5.0e-4f) << "sample " << i;
        ASSERT_NEAR (out.right[static_cast<std::size_t> (i)], 0.5f, 5.0e-4f) << "sample " << i;
    }
}

TEST_P (AtRateAtHostRate, CallLengthsDoNotChangeTheOutput)
{
    const auto& c = GetParam();
    const int total = 6000;
    const auto left = hall_test::noise (total, 11);
    const auto right = hall_test::noise (total, 12);

    for (const auto mode : { AtRate::Conversion::polyphase, AtRate::Conversion::juceReference })
    {
        SCOPED_TRACE (mode == AtRate::Conversion::polyphase ? "polyphase" : "JUCE reference");
        // The three converters share the same setup and receive one whole call, one call per
        // sample, and awkwardBlocks. EXPECT_EQ on the vectors demands bit-identical output, not
        // closeness.
        AtRate whole, single, awkward;
        for (auto* converter : { &whole, &single, &awkward })
        {
            converter->setConversion (mode);
            converter->prepare (c.hostRate, kInternalRate, 1);
        }

        const auto reference = run (whole, left, right, oneBlock (total), Colouring {});
        const auto bySample = run (single, left, right, std::vector<int> (static_cast<std::size_t> (total), 1), Colouring {});
        const auto byAwkward = run (awkward, left, right, hall_test::awkwardBlocks (total), Colouring {});

        EXPECT_EQ (reference.left, bySample.left);
        EXPECT_EQ (reference.right, bySample.right);
        EXPECT_EQ (reference.left, byAwkward.left);
        EXPECT_EQ (reference.right, byAwkward.right);
        EXPECT_EQ (whole.getGlitchCount(), 0);
        EXPECT_EQ (single.getGlitchCount(), 0);
        EXPECT_EQ (awkward.getGlitchCount(), 0);
    }
}

// The polyphase path applies JUCE's own weights, read once per sub-sample position; it must agree
// with JUCE's interpolator to float rounding.
TEST_P (AtRateAtHostRate, PolyphaseMatchesJuceInterpolator)
{
    const auto& c = GetParam();
    const int total = 20000;
    const auto left = hall_test::noise (total, 21, 0.9f);
    const auto right = hall_test::noise (total, 22, 0.9f);

    // fast keeps the default conversion, which the first ASSERT shows is polyphase; reference is
    // switched to the JUCE path before prepare.
    AtRate fast, reference;
    reference.setConversion (AtRate::Conversion::juceReference);
    fast.prepare (c.hostRate, kInternalRate, 1);
    reference.prepare (c.hostRate, kInternalRate, 1);
    ASSERT_TRUE (fast.usesPolyphase());
    ASSERT_FALSE (reference.usesPolyphase());

    const auto a = run (fast, left, right, hall_test::awkwardBlocks (total), Colouring {});
    const auto b = run (reference, left, right, hall_test::awkwardBlocks (total), Colouring {});

    float worst = 0.0f;
    for (int i = 0; i < total; ++i)
    {
        worst = std::max (worst, std::abs (a.left[static_cast<std::size_t> (i)] - b.left[static_cast<std::size_t> (i)]));
        worst = std::max (worst, std::abs (a.right[static_cast<std::size_t> (i)] - b.right[static_cast<std::size_t> (i)]));
    }
    // The bound allows only float-rounding differences across 20000 samples of 0.9-amplitude noise
    // in both channels.
    EXPECT_LT (worst, 4.0e-6f);
}

// Names each instance by its integer host rate, for example 44100, so a failure shows the rate.
INSTANTIATE_TEST_SUITE_P (HostRates, AtRateAtHostRate, ::testing::ValuesIn (kRates),
                          [] (const auto& info) { return std::to_string (static_cast<int> (info.param.hostRate)); });

TEST (AtRate, InactiveAtTheInternalRateReportsTheRoutineLatency)
{
    // When the host rate equals the internal rate, or is 0, the converter does no conversion and
    // reports only the routine latency given to prepare: 1 and then 3 here.
    AtRate converter;
    converter.prepare (kInternalRate, kInternalRate, 1);
    EXPECT_FALSE (converter.isActive());
    EXPECT_EQ (converter.getLatency(), 1);

    converter.prepare (0.0, kInternalRate, 3);
    EXPECT_FALSE (converter.isActive());
    EXPECT_EQ (converter.getLatency(), 3);
}

TEST (AtRate, ZeroSamplesChangeNothing)
{
    AtRate converter, untouched;
    converter.prepare (44100.0, kInternalRate, 1);
    untouched.prepare (44100.0, kInternalRate, 1);
    int calls = 0;
    // A zero count with null pointers must not call the routine; the later comparison with
    // untouched shows that it also advanced no state.
    converter.process (nullptr, nullptr, nullptr, nullptr, 0, [&calls] (float*, float*, int) { ++calls; });
    EXPECT_EQ (calls, 0);

    const auto left = hall_test::noise (1000, 5);
    const auto a = run (converter, left, left, oneBlock (1000), OneSampleDelay {});
    const auto b = run (untouched, left, left, oneBlock (1000), OneSampleDelay {});
    EXPECT_EQ (a.left, b.left);
}

TEST (AtRate, ResetStartsOverFromSilence)
{
    AtRate converter;
    converter.prepare (44100.0, kInternalRate, 1);
    const auto left = hall_test::noise (3000, 6);
    const auto first = run (converter, left, left, oneBlock (3000), OneSampleDelay {});
    // After reset the same input must reproduce the first output exactly, which requires every
    // filter and interpolator memory to be cleared.
    converter.reset();
    const auto second = run (converter, left, left, oneBlock (3000), OneSampleDelay {});
    EXPECT_EQ (first.left, second.left);
}

TEST (AtRate, InPlaceProcessingMatchesSeparateBuffers)
{
    AtRate separate, inPlace;
    separate.prepare (96000.0, kInternalRate, 1);
    inPlace.prepare (96000.0, kInternalRate, 1);
    const auto left = hall_test::noise (3000, 7);
    const auto right = hall_test::noise (3000, 8);
    const auto expected = run (separate, left, right, oneBlock (3000), Colouring {});

    auto bufferLeft = left;
    auto bufferRight = right;
    // Input and output pointers are the same buffers, so the result must match the separate-buffer
    // run although outputs overwrite inputs.
    inPlace.process (bufferLeft.data(), bufferRight.data(), bufferLeft.data(), bufferRight.data(), 3000, Colouring {});
    EXPECT_EQ (bufferLeft, expected.left);
    EXPECT_EQ (bufferRight, expected.right);
}

TEST (AtRate, PassGainIsNearUnity)
{
    // The ratios are 22050/48000, 44100/48000, 48000/44100, 96000/48000 and 192000/48000; each
    // pass gain must be within 2% of 1.
    for (const double ratio : { 0.459375, 0.91875, 1.0884353741496597, 2.0, 4.0 })
        EXPECT_NEAR (AtRate::passGain (ratio), 1.0, 0.02) << ratio;
}

TEST (AtRate, RatioWithoutShortCycleFallsBackToJuce)
{
    AtRate converter;
    // 44100.37 Hz gives a ratio to 48000 with no short repeating cycle, so the converter stays
    // active but drops the polyphase path. It must still run without glitches and pass the noise
    // through with energy above 1.
    converter.prepare (44100.37, kInternalRate, 1);
    EXPECT_TRUE (converter.isActive());
    EXPECT_FALSE (converter.usesPolyphase());
    const auto left = hall_test::noise (2000, 9);
    const auto out = run (converter, left, left, hall_test::awkwardBlocks (2000), OneSampleDelay {});
    EXPECT_EQ (converter.getGlitchCount(), 0);
    EXPECT_GT (hall_test::energy (out.left, 0, 2000), 1.0);
}
} // namespace
