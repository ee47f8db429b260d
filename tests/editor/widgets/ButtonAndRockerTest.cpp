/*
 * These tests drive the parameter-bound button and the rocker with synthetic mouse events and
 * count the host gestures they open. A left click toggles or steps, and a right click changes
 * nothing. Padded's hit test insets its bounds by the pixel margin held in the "twvpadPx"
 * property, so a click in the margin reaches what lies beneath. The rocker maps values to
 * positions by rounding half to even and clamping. It steps round in a cycle, keeps its count when
 * unbound, and its drawn LED is checked by pixel colour.
 */
#include "editor/widgets/Padded.h"
#include "editor/widgets/Rocker.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using twv::test::SmallProcessor;

const juce::Point<float> inside { 20.0f, 20.0f };

void click (juce::Component& component, juce::ModifierKeys mods)
{
    // A press and a release at the same point, with the press point as the event's down position,
    // make one click.
    component.mouseDown (twv::test::mouseAt (component, inside, mods, inside));
    component.mouseUp (twv::test::mouseAt (component, inside, mods, inside));
}

struct ButtonTest : twv::test::JuceTest
{
    SmallProcessor processor;
    twv::test::GestureCounter host { processor };
    twv::Padded<juce::TextButton> button;
    // This attachment ties the button's toggle state to the switch parameter, with no undo
    // manager.
    juce::ButtonParameterAttachment attachment { processor.parameter (SmallProcessor::switchId), button, nullptr };

    ButtonTest()
    {
        button.setClickingTogglesState (true);
        button.setBounds (0, 0, 60, 60);
        button.setVisible (true);  // a hidden button ignores the mouse
    }
};

TEST_F (ButtonTest, ALeftClickToggles)
{
    click (button, twv::test::leftButton);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::switchId), 1.0f);
}

TEST_F (ButtonTest, ARightClickLeavesItAsItWas)
{
    click (button, twv::test::rightButton);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::switchId), 0.0f);
    // Zero begins shows the right click reached neither the toggle nor the parameter.
    EXPECT_EQ (host.totalBegins(), 0);
}

// The placement bounds: left and top edges in, right and bottom edges out; the margin misses.
TEST (PaddedHitTest, OnlyThePlacementBoundsHit)
{
    twv::test::ensureJuce();
    juce::Component parent;
    twv::Padded<juce::Component> control;
    parent.setBounds (0, 0, 200, 200);
    parent.setVisible (true);
    parent.addAndMakeVisible (control);
    control.setBounds (50, 50, 100, 80);
    // A margin of 10 on 100 by 80 bounds leaves local x 10 to 89 and y 10 to 69 as the hit area.
    control.getProperties().set ("twvpadPx", 10);

    struct Probe
    {
        int x, y;
        bool hits;
    };
    // Trace: 10,10 and 89,69 are the first and last hit pixels. 90,40 and 40,70 lie on the right
    // and bottom edges, while 5,5 and 9,40 lie in the margin.
    for (const auto& probe : { Probe { 5, 5, false }, Probe { 10, 10, true }, Probe { 89, 69, true },
                               Probe { 90, 40, false }, Probe { 40, 70, false }, Probe { 9, 40, false } })
        EXPECT_EQ (control.hitTest (probe.x, probe.y), probe.hits) << probe.x << ", " << probe.y;

    // At parent point 55,55 the control's local point is 5,5, inside the margin, so getComponentAt
    // falls through to the parent.
    EXPECT_EQ (parent.getComponentAt (55, 55), &parent) << "a margin click goes to what lies beneath";
    EXPECT_EQ (parent.getComponentAt (60, 60), &control);
}

struct RockerTest : twv::test::JuceTest
{
    SmallProcessor processor;
    twv::test::GestureCounter host { processor };
    twv::Rocker rocker { 2 };
    std::vector<int> changes;

    RockerTest()
    {
        rocker.setBounds (0, 0, 40, 60);
        rocker.onChange = [this] (int position) { changes.push_back (position); };
    }

    std::vector<int> positionsOverClicks (int clicks)
    {
        // The first entry is the position before any click.
        std::vector<int> seen { rocker.getPosition() };
        for (int i = 0; i < clicks; ++i)
        {
            click (rocker, twv::test::leftButton);
            seen.push_back (rocker.getPosition());
        }
        return seen;
    }
};

TEST_F (RockerTest, ThreeChoicesStepRound)
{
    rocker.bind (&processor.parameter (SmallProcessor::modeId));
    EXPECT_EQ (rocker.getPositionCount(), 3);
    // With three mode choices the position wraps from 2 back to 0. onChange reports only the new
    // positions, one for each click.
    EXPECT_EQ (positionsOverClicks (3), (std::vector<int> { 0, 1, 2, 0 }));
    EXPECT_EQ (changes, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (host.begins (SmallProcessor::modeId), 3) << "each click one complete gesture";
    EXPECT_TRUE (host.balanced());
}

TEST_F (RockerTest, ABooleanStepsBetweenTwo)
{
    rocker.bind (&processor.parameter (SmallProcessor::switchId));
    EXPECT_EQ (rocker.getPositionCount(), 2);
    EXPECT_EQ (positionsOverClicks (2), (std::vector<int> { 0, 1, 0 }));
    // Two clicks go on and back off, so the parameter ends at 0.
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::switchId), 0.0f);
}

TEST_F (RockerTest, FollowsTheParameter)
{
    rocker.bind (&processor.parameter (SmallProcessor::modeId));
    // Setting the plain value moves the rocker without any click.
    processor.setPlain (SmallProcessor::modeId, 2.0f);
    EXPECT_EQ (rocker.getPosition(), 2);
}

TEST_F (RockerTest, BoundToNoneItStepsOnItsOwn)
{
    rocker.bind (&processor.parameter (SmallProcessor::modeId));
    rocker.bind (nullptr);
    // Unbinding keeps the count from the last bound parameter. Clicks still step and fire
    // onChange, but they open no gesture.
    EXPECT_EQ (rocker.getPositionCount(), 3) << "the count stays";
    EXPECT_EQ (positionsOverClicks (3), (std::vector<int> { 0, 1, 2, 0 }));
    EXPECT_EQ (host.totalBegins(), 0);
    EXPECT_EQ (changes.size(), 3u);
}

TEST_F (RockerTest, ARightClickDoesNothing)
{
    rocker.bind (&processor.parameter (SmallProcessor::switchId));
    click (rocker, twv::test::rightButton);
    EXPECT_EQ (rocker.getPosition(), 0);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (host.totalBegins(), 0);
}

TEST (RockerPositions, ValuesRoundHalfToEvenAndStayInRange)
{
    struct Row
    {
        float value;
        int count, position;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Trace: 1.5 rounds to 2, 0.5 to 0 and 2.5 to 2 (half to even). With two positions 7 clamps to
    // 1 and -3 to 0, and NaN gives 0.
    for (const auto& row : { Row { 1.5f, 3, 2 }, Row { 0.5f, 3, 0 }, Row { 2.5f, 3, 2 }, Row { 7.0f, 2, 1 },
                             Row { -3.0f, 2, 0 }, Row { nan, 3, 0 } })
        EXPECT_EQ (twv::Rocker::positionFor (row.value, row.count), row.position) << row.value;
}

TEST (RockerCounts, FewerThanThreeWantedMeansTwo)
{
    twv::test::ensureJuce();
    // Asking for 0 or 1 position still yields 2.
    EXPECT_EQ (twv::Rocker (0).getPositionCount(), 2);
    EXPECT_EQ (twv::Rocker (1).getPositionCount(), 2);
    EXPECT_EQ (twv::Rocker (3).getPositionCount(), 3);
}

// Drawn through the look: only the present position's LED, red, raised on its cap.
TEST_F (RockerTest, LightsOnlyThePresentPositionsLed)
{
    twv::test::FixedLook look;
    rocker.setLookAndFeel (&look);
    twv::Rocker trigger { 3 };
    trigger.setLookAndFeel (&look);
    twv::test::place (trigger, "trigger", 2.0f);
    // One click from 0 leaves the trigger at position 1, the only LED expected lit.
    click (trigger, twv::test::leftButton);

    const auto image = twv::test::paintedAt (trigger);
    twv::test::saveForViewing (image, "rocker-trigger-position-1", 2);
    for (int position = 0; position < 3; ++position)
    {
        const auto* led = twv::findLed ("trigger", position);
        ASSERT_NE (led, nullptr);
        // raised moves the LED's point onto its cap, and pointIn maps it through the trigger's
        // placement at scale 2.
        const auto centre = twv::test::pointIn ("trigger", twv::raised (led->x, led->y), 2.0f);
        // Beside the white highlight, inside the core.
        const auto pixel = twv::test::pixelAt (image, centre.translated (3.0f, 0.0f));
        if (position == 1)
            EXPECT_TRUE (twv::test::closeTo (pixel, twv::Colours::red, 6));
        else
            EXPECT_LT (pixel.getAlpha(), 10) << "position " << position;
    }
    // Both rockers drop the local look here, because rocker is a member and outlives it.
    trigger.setLookAndFeel (nullptr);
    rocker.setLookAndFeel (nullptr);
}
} // namespace
