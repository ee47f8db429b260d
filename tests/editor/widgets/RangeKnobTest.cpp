/*
 * Drives a rotary `RangeKnob` with synthesised mouse events and checks how it moves its own
 * parameter and its `rangeTwin`. The fixture attaches the knob to the cutoff parameter, gives it
 * the cutoff range parameter as its twin and counts host gestures through a `GestureCounter`. A
 * table of drags fixes the start values, runs one action and compares the end values, and every
 * case also demands that gesture begins and ends balance. Single tests then cover gesture counts,
 * the alt double-click, a knob without a twin and a twin swapped during a drag.
 */
#include "editor/widgets/RangeKnob.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using twv::test::SmallProcessor;

// Members are built in declaration order, so the attachment finds the processor and the knob
// already built, and it is destroyed before both.
struct KnobFixture
{
    SmallProcessor processor;
    twv::test::GestureCounter host { processor };
    twv::RangeKnob knob;
    juce::SliderParameterAttachment attachment { processor.parameter (SmallProcessor::cutoffId), knob, nullptr };

    KnobFixture()
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setBounds (0, 0, 80, 80);
        knob.rangeTwin = &processor.parameter (SmallProcessor::cutoffRangeId);
    }

    float knobPosition() { return processor.normalised (SmallProcessor::cutoffId); }
    float twin() { return processor.normalised (SmallProcessor::cutoffRangeId); }
};

// Left button with alt held: in the table an alt-drag moves the twin and leaves the knob where it
// is.
const juce::ModifierKeys altLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
const juce::ModifierKeys altShiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier
                                        | juce::ModifierKeys::shiftModifier };

// Sends down, up and then the double-click, each carrying a click count of 2, in the order the
// framework delivers them.
void altDoubleClick (juce::Component& knob)
{
    const juce::Point<float> at { 30.0f, 30.0f };
    knob.mouseDown (twv::test::mouseAt (knob, at, altLeft, at, 2));
    knob.mouseUp (twv::test::mouseAt (knob, at, altLeft, at, 2));
    knob.mouseDoubleClick (twv::test::mouseAt (knob, at, altLeft, at, 2));
}

struct KnobCase
{
    const char* name;
    float knobStart, twinStart;  // normalised
    std::function<void (KnobFixture&)> action;
    // Expected normalised values of knob and twin after the action.
    float knobEnd, twinEnd;
};

// Sensitivity: the slider's default, 250 pixels for the full range.
const KnobCase knobCases[] {
    { "alt-drag up 250 px raises the twin to the top", 0.5f, 0.2f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, -250.0f, altLeft); }, 0.5f, 1.0f },
    { "alt-drag with shift moves it a quarter", 0.5f, 0.2f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, -250.0f, altShiftLeft); }, 0.5f, 0.45f },
    { "alt-drag down lowers it", 0.5f, 0.6f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, 50.0f, altLeft); }, 0.5f, 0.4f },
    { "a drag carries the twin at its distance", 0.5f, 0.3f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, -75.0f, twv::test::leftButton); }, 0.8f, 0.6f },
    { "a carried twin stops at the top", 0.5f, 0.9f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, -75.0f, twv::test::leftButton); }, 0.8f, 1.0f },
    { "a right-click drag changes nothing", 0.5f, 0.3f,
      [] (KnobFixture& f) { twv::test::pressDragRelease (f.knob, -75.0f, twv::test::rightButton); }, 0.5f, 0.3f },
};

class RangeKnobTable : public twv::test::JuceTest, public ::testing::WithParamInterface<KnobCase>
{
};

// At 250 px for the full range, an alt-drag of -250 from a twin at 0.2 reaches 1.2 and stops at
// 1.0. With shift it moves 0.25, to 0.45. A plain drag of -75 moves the knob 0.3, from 0.5 to 0.8,
// and carries a twin at 0.3 to 0.6; a twin at 0.9 stops at 1.0.
TEST_P (RangeKnobTable, MovesKnobAndTwinInBalancedGestures)
{
    const auto& row = GetParam();
    KnobFixture f;
    f.processor.setNormalised (SmallProcessor::cutoffId, row.knobStart);
    f.processor.setNormalised (SmallProcessor::cutoffRangeId, row.twinStart);
    // Clears the counts so that setting the start values is not counted as a gesture.
    f.host.reset();

    row.action (f);

    EXPECT_NEAR (f.knobPosition(), row.knobEnd, 1.0e-4f);
    EXPECT_NEAR (f.twin(), row.twinEnd, 1.0e-4f);
    EXPECT_TRUE (f.host.balanced());
}

// Cases are named by index, because test parameter names may only hold letters, digits and
// underscores, and the row labels contain spaces.
INSTANTIATE_TEST_SUITE_P (Mouse, RangeKnobTable, ::testing::ValuesIn (knobCases),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

struct RangeKnobTest : twv::test::JuceTest
{
    KnobFixture f;
};

TEST_F (RangeKnobTest, AnAltDragIsOneGestureOfTheTwinAlone)
{
    twv::test::pressDragRelease (f.knob, -40.0f, altLeft);
    // The alt-drag opens exactly one gesture on the twin and none on the knob's own parameter.
    EXPECT_EQ (f.host.begins (SmallProcessor::cutoffRangeId), 1);
    EXPECT_EQ (f.host.begins (SmallProcessor::cutoffId), 0);
}

TEST_F (RangeKnobTest, ARightClickOpensNoGesture)
{
    twv::test::pressDragRelease (f.knob, -75.0f, twv::test::rightButton);
    const juce::Point<float> at { 30.0f, 30.0f };
    // A right-button double-click must not open a gesture either.
    f.knob.mouseDoubleClick (twv::test::mouseAt (f.knob, at, twv::test::rightButton, at, 2));

    EXPECT_EQ (f.host.totalBegins(), 0);
}

TEST_F (RangeKnobTest, AltDoubleClickPutsTheTwinOnTheKnobsValue)
{
    f.processor.setPlain (SmallProcessor::cutoffId, 440.0f);
    f.host.reset();

    altDoubleClick (f.knob);

    // The twin takes the knob's plain value, 440, and the knob keeps its own value.
    EXPECT_NEAR (f.processor.plain (SmallProcessor::cutoffRangeId), 440.0f, 0.01f);
    EXPECT_NEAR (f.processor.plain (SmallProcessor::cutoffId), 440.0f, 0.01f) << "no return to the default";
    EXPECT_TRUE (f.host.balanced());
}

TEST_F (RangeKnobTest, WithoutATwinItIsAPlainSlider)
{
    f.knob.rangeTwin = nullptr;
    f.processor.setNormalised (SmallProcessor::cutoffId, 0.5f);
    f.processor.setNormalised (SmallProcessor::cutoffRangeId, 0.3f);
    f.host.reset();

    twv::test::pressDragRelease (f.knob, -75.0f, twv::test::leftButton);
    // 75 pixels of 250 move the knob 0.3, from 0.5 to 0.8, while the twin stays where it was.
    EXPECT_NEAR (f.knobPosition(), 0.8f, 1.0e-4f);
    EXPECT_NEAR (f.twin(), 0.3f, 1.0e-6f);

    twv::test::pressDragRelease (f.knob, -75.0f, altLeft);
    // Without a twin, alt gives no twin drag, and no gesture is opened on the range parameter.
    EXPECT_NEAR (f.twin(), 0.3f, 1.0e-6f) << "no alt-drag";
    EXPECT_EQ (f.host.begins (SmallProcessor::cutoffRangeId), 0);
    EXPECT_TRUE (f.host.balanced());
}

TEST_F (RangeKnobTest, ARebindInMidDragClosesTheGestureItOpened)
{
    const juce::Point<float> start { 30.0f, 30.0f };
    f.knob.mouseDown (twv::test::mouseAt (f.knob, start, twv::test::leftButton, start));
    // The twin is changed between press and release, so a gesture opened at the press must be
    // closed on that same parameter even though the knob now points at another.
    f.knob.rangeTwin = &f.processor.parameter (SmallProcessor::levelId);
    f.knob.mouseUp (twv::test::mouseAt (f.knob, start, twv::test::leftButton, start));

    EXPECT_TRUE (f.host.balanced());
}
} // namespace
