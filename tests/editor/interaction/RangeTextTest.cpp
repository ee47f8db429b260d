/*
 * Checks that tips::rangeOf turns a parameter's end texts into one prose sentence, and that
 * tips::proseUnit tidies unit labels. Each float parameter gets a value-to-text lambda that
 * returns the low text below 0.5 and the high text otherwise, so each case fixes the end texts
 * exactly. Choice and bool parameters are built directly, and the last range test runs over every
 * ranged parameter of the real processor.
 */
#include "editor/tips/RangeText.h"

#include "editor/panel/PanelFixture.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
// A float parameter whose value texts at the ends are given as they stand.
std::unique_ptr<juce::AudioParameterFloat> floatWithTexts (const juce::String& low, const juce::String& high,
                                                           const juce::String& unit)
{
    // The range is 0 to 1 with default 0, and the lambda ignores its length argument, so value 0
    // reads as low and value 1 reads as high.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "p", 1 }, "p", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes().withLabel (unit).withStringFromValueFunction (
            [low, high] (float value, int) { return value < 0.5f ? low : high; }));
}

std::unique_ptr<juce::AudioParameterChoice> choiceOf (const juce::StringArray& names)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "c", 1 }, "c", names, 0);
}
} // namespace

TEST (RangeText, EndsWrittenForProse)
{
    struct Case
    {
        const char *low, *high, *unit, *expected;
    };
    // Each case expects its ends tidied. 20.0 and 20000.0 Hz become "20 Hz to 20 kHz", with the
    // ".0" dropped and thousands folded to k. 1500.5 Hz becomes "1.5 kHz". "-0.0" becomes "0", and
    // "hz" becomes "Hz". Only the dB case shows a plus sign on the positive end.
    for (const auto& c : { Case { "-60.0", "12.0", "dB", "Range: -60 dB to +12 dB." },
                           Case { "20.0", "20000.0", "Hz", "Range: 20 Hz to 20 kHz." },
                           Case { "1/128 T", "2 BARS", "", "Range: 1/128 triplet to 2 bars." },
                           Case { "1/8 D", "1/4", "", "Range: 1/8 dotted to 1/4." },
                           Case { "-0.0", "440", "hz", "Range: 0 Hz to 440 Hz." },
                           Case { "0.0", "100.0", "%", "Range: 0 % to 100 %." },
                           Case { "Off", "0.50", "", "Range: off to 0.5." },
                           Case { "-0.0", "1500.5", "Hz", "Range: 0 Hz to 1.5 kHz." } })
        EXPECT_EQ (tips::rangeOf (*floatWithTexts (c.low, c.high, c.unit)), c.expected) << c.low << " " << c.high;
}

TEST (RangeText, ChoicesAsOptionsOrRangeAndSwitches)
{
    // Up to five names are expected as a lowercased options list, joined by commas and a final
    // "or". Six names switch to a range from the first name to the last.
    EXPECT_EQ (tips::rangeOf (*choiceOf ({ "Live", "Locked" })), "Options: live or locked.");
    EXPECT_EQ (tips::rangeOf (*choiceOf ({ "Grid", "Transient", "MIDI" })), "Options: grid, transient or midi.");
    EXPECT_EQ (tips::rangeOf (*choiceOf ({ "a", "b", "c", "d", "e" })), "Options: a, b, c, d or e.");
    EXPECT_EQ (tips::rangeOf (*choiceOf ({ "a", "b", "c", "d", "e", "F" })), "Range: a to f.");
    juce::AudioParameterBool toggle (juce::ParameterID { "b", 1 }, "b", false);
    EXPECT_EQ (tips::rangeOf (toggle), "On or off.");
}

TEST (RangeText, ProductParameters)
{
    ensureJuce();
    OSTidewendAudioProcessor processor;
    EXPECT_EQ (tips::rangeOf (*processor.apvts.getParameter ("input")), "Range: -24 dB to +24 dB.");
    EXPECT_EQ (tips::rangeOf (*processor.apvts.getParameter ("align")), "Options: live or locked.");
    // Every ranged parameter must give text that ends in a full stop, and its ID is printed on
    // failure.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            EXPECT_TRUE (tips::rangeOf (*ranged).endsWith (".")) << ranged->getParameterID();
}

TEST (RangeText, ProseUnits)
{
    // Surrounding spaces are expected to be trimmed and known units set to their usual case, while
    // "%" passes unchanged.
    EXPECT_EQ (tips::proseUnit (" DB "), "dB");
    EXPECT_EQ (tips::proseUnit ("hz"), "Hz");
    EXPECT_EQ (tips::proseUnit ("MS"), "ms");
    EXPECT_EQ (tips::proseUnit ("%"), "%");
}
} // namespace twv::test
