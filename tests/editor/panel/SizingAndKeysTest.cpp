/*
 * Checks three small sets of rules, each a free function driven by tables of inputs and expected
 * outputs. The first sets the window's first size from the screen's user-area height and how
 * scaled sizes round. The second maps key presses to undo and redo by key code and modifiers. The
 * third covers the tick helpers for the crossfade fraction and the rocker switch positions.
 */
#include "editor/panel/ShortcutKeys.h"
#include "editor/panel/TickRules.h"
#include "editor/window/WindowSizing.h"

#include <gtest/gtest.h>

#include <optional>

namespace twv
{
namespace
{
TEST (WindowSizing, FirstSizeFollowsTheScreenBetweenThreeQuartersAndNatural)
{
    struct Case
    {
        std::optional<double> userAreaHeight;
        int width, height;
    };
    // At scale 1 the window is 1000 × 962, the largest it starts at. The cases fit a height of
    // about nine tenths of the user area, held between scales 0.75 and 1: 1000 gives 900 and 1024
    // gives 922, 1080 would exceed 962, and 800 would fall below 722. With no screen known, the
    // natural size is used.
    const Case cases[] = {
        { 1200.0, 1000, 962 }, { 700.0, 750, 722 }, { std::nullopt, 1000, 962 },
        { 1080.0, 1000, 962 }, { 1024.0, 958, 922 }, { 1000.0, 936, 900 }, { 800.0, 750, 722 },
    };
    for (const auto& c : cases)
    {
        const auto size = window::sizeFor (window::firstScale (c.userAreaHeight));
        EXPECT_EQ (size, juce::Point<int> (c.width, c.height)) << c.userAreaHeight.value_or (-1.0);
    }
}

TEST (WindowSizing, ScalesRoundHalvesToEven)
{
    // 962 × 1.25 = 1202.5 rounds down to the even 1202, and 962 × 0.75 = 721.5 rounds up to the
    // even 722.
    EXPECT_EQ (window::sizeFor (2.0), juce::Point<int> (2000, 1924));
    EXPECT_EQ (window::sizeFor (1.25), juce::Point<int> (1250, 1202));
    EXPECT_EQ (window::sizeFor (0.75), juce::Point<int> (750, 722));
    EXPECT_EQ (window::sizeFor (1.5), juce::Point<int> (1500, 1443));
    EXPECT_EQ (window::sizeFor (1.0), juce::Point<int> (1000, 962));
}

juce::KeyPress key (int code, juce::ModifierKeys mods, juce::juce_wchar text)
{
    return { code, mods, text };
}

TEST (ShortcutKeys, MatchByKeyCodeAndModifiersWhateverTextTheSystemDelivers)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        const char* what;
        juce::KeyPress press;
        Shortcut expected;
    };
    // Letter case of the code and the delivered text are both ignored. Modifiers must match
    // exactly: command+Z is undo, and command+shift+Z or command+Y is redo. Any extra alt, or
    // shift on Y, matches nothing.
    const Case cases[] = {
        // X11 hands over the control character as the text of Ctrl+Z.
        { "command+Z as X11 delivers it", key ('Z', command, 0x1A), Shortcut::undo },
        { "command+z lower-case code", key ('z', command, 'z'), Shortcut::undo },
        { "command+shift+Z", key ('Z', juce::ModifierKeys (command | shift), 0x1A), Shortcut::redo },
        { "command+Y", key ('Y', command, 0x19), Shortcut::redo },
        { "command+y", key ('y', command, 'y'), Shortcut::redo },
        { "command+shift+Y", key ('Y', juce::ModifierKeys (command | shift), 0x19), Shortcut::none },
        { "command+alt+Z", key ('Z', juce::ModifierKeys (command | alt), 0x1A), Shortcut::none },
        { "command+alt+Y", key ('Y', juce::ModifierKeys (command | alt), 0), Shortcut::none },
        { "bare Z", key ('Z', {}, 'z'), Shortcut::none },
        { "shift+Z", key ('Z', shift, 'Z'), Shortcut::none },
        { "command+X", key ('X', command, 0x18), Shortcut::none },
        // A key whose text is a z but whose code is another key is not undo.
        { "command+Q typing z", key ('Q', command, 'z'), Shortcut::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shortcutFor (c.press), c.expected) << c.what;
}

TEST (TickRules, CrossfadeFractionIsAQuarterWindowAtMostDividedByFour)
{
    // 10 / 500 = 0.02, divided by 4 gives 0.005. 300 / 500 = 0.6 is held to a quarter, and 0.25 /
    // 4 = 0.0625. An empty window falls back to the default fraction.
    EXPECT_FLOAT_EQ (tick::crossfadeFraction (500.0f, 10.0f), 0.005f);
    EXPECT_FLOAT_EQ (tick::crossfadeFraction (500.0f, 300.0f), 0.0625f);
    EXPECT_FLOAT_EQ (tick::crossfadeFraction (0.0f, 10.0f), tick::kDefaultCrossfadeFraction);
}

TEST (TickRules, UnitRockerFollowsUnitsOneToThreeAndClicksSelectThem)
{
    // Units 1 to 3 map to positions 0 to 2, and out-of-range units go to 0. With a second argument
    // of 2, unit 3 gives position 1. Positions map back to units, and an unknown position gives
    // unit 1.
    EXPECT_EQ (tick::unitRockerPosition (3, 3), 2);
    EXPECT_EQ (tick::unitRockerPosition (1, 3), 0);
    EXPECT_EQ (tick::unitRockerPosition (0, 3), 0);
    EXPECT_EQ (tick::unitRockerPosition (4, 3), 0);
    EXPECT_EQ (tick::unitRockerPosition (3, 2), 1);
    EXPECT_EQ (tick::unitForRockerPosition (0), 1);
    EXPECT_EQ (tick::unitForRockerPosition (2), 3);
    EXPECT_EQ (tick::unitForRockerPosition (5), 1);
    EXPECT_EQ (tick::linkRockerPosition (true, 2), 1);
    EXPECT_EQ (tick::linkRockerPosition (false, 2), 0);
}
} // namespace
} // namespace twv
