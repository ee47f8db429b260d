/*
 * These tests cover the bus meter: how a level maps to lit LEDs and their colours, how peaks pass
 * from the audio thread through a TimelineRing to the meter, and how the painted meter matches
 * what the look draws. Each takePeaks call stands for one frame. It takes the peaks the ring holds
 * and otherwise lets the levels decay by kDecayPerFrame. Column 0 is input and column 1 wet, each
 * with kLedsPerColumn LEDs. Without a layout row the meter draws nothing.
 */
#include "editor/widgets/Meter.h"

#include "editor/look/Placement.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <utility>
#include <thread>
#include <vector>

namespace
{
struct LevelRow
{
    float level;
    int lit;
};

TEST (MeterLeds, LevelsLightTheirCount)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    // Trace: 1.0 lights all 14 and 0.004 lights one, while 0.0039 lights none. Zero, negatives and
    // NaN light none; infinity and 8 clamp to 14.
    for (const auto& row : { LevelRow { 1.0f, 14 }, LevelRow { 0.5f, 13 }, LevelRow { 0.004f, 1 },
                             LevelRow { 0.0039f, 0 }, LevelRow { 0.0f, 0 }, LevelRow { -0.5f, 0 },
                             LevelRow { nan, 0 }, LevelRow { infinity, 14 }, LevelRow { 8.0f, 14 } })
        EXPECT_EQ (twv::Meter::litCount (row.level), row.lit) << row.level;
}

TEST (MeterLeds, GreenThenOrangeThenRedAtTheTop)
{
    // Indices 0 to 10 are green, 11 and 12 orange, and 13, the top, red.
    for (int j = 0; j <= 10; ++j)
        EXPECT_EQ (twv::Meter::ledColour (j), twv::Colours::ledGreen) << j;
    EXPECT_EQ (twv::Meter::ledColour (11), twv::Colours::orange);
    EXPECT_EQ (twv::Meter::ledColour (12), twv::Colours::orange);
    EXPECT_EQ (twv::Meter::ledColour (13), twv::Colours::red);
}

struct MeterTest : twv::test::JuceTest
{
    twv::TimelineRing ring;
    twv::Meter meter { ring };

    // One block of the audio thread whose input and wet peaks are these.
    static void writePeaks (twv::TimelineRing& target, float input, float wet)
    {
        const float phase = 0.0f;
        target.write (&input, &wet, &phase, 1, 1, 1, false);
    }
};

TEST_F (MeterTest, AFullScaleColumnGoesDarkAfter28Frames)
{
    writePeaks (ring, 1.0f, 0.0f);
    meter.takePeaks();
    EXPECT_EQ (twv::Meter::litCount (meter.level (0)), 14);

    for (int frame = 1; frame < 28; ++frame)
        meter.takePeaks();
    // 27 frames of decay bring full scale down to one lit LED; the 28th drops it below the lowest.
    EXPECT_EQ (twv::Meter::litCount (meter.level (0)), 1) << "27 frames of decay";
    meter.takePeaks();
    EXPECT_EQ (twv::Meter::litCount (meter.level (0)), 0);
}

TEST_F (MeterTest, APeakFromTheAudioThreadArrivesOnce)
{
    std::thread audio ([this] { writePeaks (ring, 0.5f, 0.25f); });
    audio.join();

    meter.takePeaks();
    EXPECT_FLOAT_EQ (meter.level (0), 0.5f);
    EXPECT_FLOAT_EQ (meter.level (1), 0.25f);
    meter.takePeaks();
    // The ring's peak is taken on the first frame only; the second frame is pure decay.
    EXPECT_FLOAT_EQ (meter.level (0), 0.5f * twv::Meter::kDecayPerFrame) << "taken once, then only decay";
}

TEST_F (MeterTest, PeaksRaisedWhileTheMeterTakesAreNeverLostOrDoubled)
{
    // The audio thread raises the peak to each block's value; each frame takes what is there.
    constexpr int blocks = 20000;
    std::atomic<bool> done { false };
    std::thread audio ([this, &done] {
        for (int block = 1; block <= blocks; ++block)
            writePeaks (ring, static_cast<float> (block) / blocks, 0.0f);
        done = true;
    });

    float highest = 0.0f;
    while (! done)
    {
        // Each take returns the peak raised since the last take and resets it, so the final take
        // after the drain below sees 0.
        const auto taken = ring.takePeakInput();
        EXPECT_LE (taken, 1.0f);
        highest = std::max (highest, taken);
    }
    audio.join();
    // This takes anything written after the last in-loop take, so the 1.0 of block 20000 is not
    // missed.
    highest = std::max (highest, ring.takePeakInput());
    EXPECT_FLOAT_EQ (highest, 1.0f) << "the last block's peak reaches the meter";
    EXPECT_EQ (ring.takePeakInput(), 0.0f);
}

TEST_F (MeterTest, LightsItsLedsFlatAtTheirPoints)
{
    constexpr float scale = 2.0f;
    twv::test::place (meter, "busMeter", scale);
    // Input 0.5 lights LEDs 0 to 12 of the first column, and wet 1.0 lights indices 14 to 27 of
    // the second.
    writePeaks (ring, 0.5f, 1.0f);
    meter.takePeaks();

    const auto image = twv::test::paintedAt (meter);
    twv::test::saveForViewing (image, "meter-input-half-wet-full", 2);

    const auto coreAt = [&image] (int index) {
        const auto* led = twv::findLed ("busMeter", index);
        // The meter's LEDs are not raised: the panel point itself, beside the white highlight.
        return twv::test::pixelAt (image, twv::test::pointIn ("busMeter", { led->x, led->y }, scale)
                                              .translated (3.0f, 0.0f));
    };
    EXPECT_TRUE (twv::test::closeTo (coreAt (0), twv::Colours::ledGreen, 6));
    EXPECT_TRUE (twv::test::closeTo (coreAt (12), twv::Colours::orange, 6));
    EXPECT_LT (coreAt (13).getAlpha(), 40) << "the input column stops at 13";
    // Index 14 + 13 = 27 is the top of the wet column, drawn red.
    EXPECT_TRUE (twv::test::closeTo (coreAt (14 + 13), twv::Colours::red, 6));
}

// The meter copies pictures of its LEDs; what shows must be what the look draws in their place.
TEST_F (MeterTest, ShowsWhatTheLookDrawsAtAnyPixelScale)
{
    writePeaks (ring, 0.3f, 1.0f);
    meter.takePeaks();

    // The pairs test a layout scale against a physical pixel scale, including the fractional 1.5.
    for (const auto [scale, pixelScale] : { std::pair { 2.0f, 1.0f }, std::pair { 1.0f, 2.0f }, std::pair { 1.5f, 1.0f } })
    {
        twv::test::place (meter, "busMeter", scale);
        const auto shown = twv::test::paintedAt (meter, pixelScale);

        juce::Image drawn (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
        {
            juce::Graphics g (drawn);
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            const auto placement = twv::placementOf (meter);
            // This rebuilds the expected picture by drawing each lit LED through the look at its
            // global index j + kLedsPerColumn * c.
            for (int c = 0; c < twv::Meter::kColumns; ++c)
                for (int j = 0; j < twv::Meter::litCount (meter.level (c)); ++j)
                    twv::LookAndFeel::led (g, placement, j + twv::Meter::kLedsPerColumn * c, twv::Meter::ledColour (j),
                                           false);
        }

        // Positions far from the origin round a disc's edge differently by a few levels; anything
        // misplaced, missing or extra differs by far more, over many pixels.
        int worst = 0;
        int differing = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y);
                const auto b = drawn.getPixelAt (x, y);
                const auto difference = std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                                    std::abs (a.getGreen() - b.getGreen()),
                                                    std::abs (a.getBlue() - b.getBlue()) });
                worst = std::max (worst, difference);
                differing += difference > 3 ? 1 : 0;
            }
        EXPECT_LE (worst, 40) << "scale " << scale << ", pixel scale " << pixelScale;
        EXPECT_LE (differing, 4 * 27) << "a few edge pixels of the 27 lit LEDs at most";
    }
}

// With no layout row the placement is empty, so a full-scale peak still paints no opaque pixel.
TEST_F (MeterTest, WithoutALayoutRowItDrawsNothing)
{
    meter.setBounds (0, 0, 40, 120);
    writePeaks (ring, 1.0f, 1.0f);
    meter.takePeaks();
    twv::test::Canvas canvas (40, 120);
    canvas.image = twv::test::paintedAt (meter);
    EXPECT_EQ (canvas.countOpaque(), 0);
}
} // namespace
