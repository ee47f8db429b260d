/*
 * Checks the plugin's parameter layout from two sides. The identifier table twv::kParameterIdTable
 * is read directly for uniqueness, and a real OSTidewendAudioProcessor built in the fixture is
 * queried by id through its apvts. The fixture tests cover host order, each sampled parameter's
 * kind, range, step, default, label and display name, the division and mode text conversions, the
 * log-mapped filter range, and the fallback of a NaN host value to the default when read through
 * twv::ParamRef. The JuceTest base is constructed before the processor member, so whatever it sets
 * up exists when the processor is built.
 */
#include "core/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using Layout = std::vector<juce::RangedAudioParameter*>;

// The base class is constructed before the processor member, so its setup always precedes
// processor construction.
struct ProcessorFixture : twv::test::JuceTest
{
    OSTidewendAudioProcessor processor;

    // Looks a parameter up by id in the processor's state; identifiers without a parameter come
    // back as nullptr, which the layout test relies on.
    juce::RangedAudioParameter* param (const juce::String& id) { return processor.apvts.getParameter (id); }
};

// Any parameter class other than these four gives "?", which matches no kind in kExpected and so
// fails the comparison.
juce::String kindOf (juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterInt*> (p)) return "int";
    if (dynamic_cast<juce::AudioParameterBool*> (p)) return "bool";
    if (dynamic_cast<juce::AudioParameterChoice*> (p)) return "choice";
    if (dynamic_cast<juce::AudioParameterFloat*> (p)) return "float";
    return "?";
}

// One sampled parameter. The range and default are in plain units, not normalised, and the step is
// compared only for float parameters.
struct Expected
{
    const char* id;
    const char* kind;
    float min, max, step, defaultValue;
    const char* label;
};

// A sample of the layout across every kind and rule: globals, module knobs, twins, gains, modes.
const Expected kExpected[] = {
    { "currentPresetIndex", "int", -1, 1000, 1, -1, "" },
    { "pageNum", "int", 1, 8, 1, 1, "" },
    { "input", "float", -24, 24, 0.01f, 0, "db" },
    { "mix", "float", 0, 100, 0.01f, 100, "%" },
    { "bufOn", "bool", 0, 1, 1, 1, "" },
    { "rdlyOn", "bool", 0, 1, 1, 0, "" },
    { "rdlyTime", "float", 10, 4000, 1, 375, "ms" },
    { "rdlyDiv", "float", 0, 22, 1, 14, "" },
    { "rdlyFeedback", "float", 0, 95, 0.1f, 30, "%" },
    { "rdlyDamp", "float", 1000, 20000, 1, 7000, "hz" },
    { "align", "choice", 0, 1, 1, 0, "" },
    { "trigger", "choice", 0, 2, 1, 0, "" },
    { "trigSens", "float", 0, 100, 0.1f, 50, "%" },
    { "rvbDecay", "float", 0, 100, 0.01f, 40.32f, "%" },
    { "xfade", "float", 1, 200, 0.1f, 10, "ms" },
    { "lengthMs", "float", 5, 8000, 1, 375, "ms" },
    { "refreshMs", "float", 5, 8000, 1, 5, "ms" },
    { "refreshDiv", "float", 0, 22, 1, 0, "" },
    { "hostSync", "bool", 0, 1, 1, 1, "" },
    { "gateFollow", "choice", 0, 2, 1, 0, "" },
    { "gateThresholdRange", "float", 0, 100, 0.01f, 0, "%" },
    { "gateRelease", "float", 0, 100, 0.01f, 50, "%" },
    { "sidechainShape", "float", 0, 100, 0.01f, 20, "%" },
    { "fadeVol", "float", -60.1f, 0, 0.01f, 0, "db" },
    { "fadeVolRange", "float", -60.1f, 0, 0.01f, 0, "db" },
    { "lopassQRange", "float", 0.1f, 18, 0.01f, 0.707f, "" },
    { "lopassSlope", "float", 0, 4, 1, 0, "" },
    { "hipassFreq", "float", 20, 18000, 0, 80, "hz" },
    { "telephoneOutputRange", "float", -24, 24, 0.01f, 0, "db" },
    { "distortionTone", "float", 0, 4, 1, 0, "" },
    { "distortionToneRange", "float", 0, 4, 1, 0, "" },
    { "flangerFeedback", "float", -0.95f, 0.95f, 0.01f, 0, "" },
    { "flangerRate", "float", 0.1f, 10, 0.01f, 1, "hz" },
    { "delayFeedback", "float", 0, 0.95f, 0.01f, 0.3f, "" },
    { "reverbPreDelayRange", "float", 0, 250, 1, 0, "ms" },
    { "compressorThreshold", "float", -60, 0, 0.01f, -12, "db" },
    { "compressorRatio", "float", 1, 20, 0.1f, 4, "" },
    { "limiterRelease", "float", 1, 100, 1, 10, "ms" },
    { "limiterOutputRange", "float", -24, 24, 0.01f, 0, "db" },
};
} // namespace

// With 302 insertions into sets, sizes of 302 prove that no id and no name repeats. The processor
// exposes fewer parameters, because some table identifiers name no parameter.
TEST (ParameterIds, AreDistinctAndComposeFromModulePrefixes)
{
    std::set<juce::String> ids, names;
    for (const auto& pair : twv::kParameterIdTable)
    {
        ids.insert (pair.id);
        names.insert (pair.name);
    }
    EXPECT_EQ (ids.size(), 302u);
    EXPECT_EQ (names.size(), 302u);
    // Identifier constants are built from a module prefix plus a suffix; lopassFreqID must equal
    // "lopass" followed by "Freq".
    EXPECT_EQ (lopassFreqID, juce::String ("lopass") + "Freq");
    EXPECT_EQ (lofiDegradeID, "lofiDegrade");
    EXPECT_EQ (lofidegradeName, "Lofi Degrade");
    EXPECT_EQ (chorusDepthRangeName, "Chorus Range Sweep");
    EXPECT_EQ (hostSyncName, "Sync to DAW");
    EXPECT_EQ (limiterOutputRangeID, "limiterOutputRange");
}

TEST_F (ProcessorFixture, LayoutHoldsEveryParameterInHostOrder)
{
    const auto& params = processor.getParameters();
    // All 295 parameters, globals first: the first 32, from currentPresetIndex up to hostSync at
    // index 31, are globals, and the rack of module parameters starts at index 32.
    ASSERT_EQ (params.size(), 295);

    std::vector<juce::String> order;
    for (auto* p : params)
        order.push_back (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID);
    EXPECT_EQ (order.front(), "currentPresetIndex");
    EXPECT_EQ (order[1], "pageNum");
    EXPECT_EQ (order[2], "input");
    EXPECT_EQ (order[31], "hostSync");
    EXPECT_EQ (order.back(), "limiterOutputRange");

    // The rack follows the identifier table's own order, skipping identifiers without a parameter.
    std::vector<juce::String> expectedRack;
    // The expected rack is built from the table from kNumGlobalIdPairs onward, keeping only ids
    // that namesParameter accepts. Comparing whole vectors checks both the order and the count.
    for (int i = twv::kNumGlobalIdPairs; i < twv::kNumParameterIdPairs; ++i)
        if (twv::namesParameter (twv::kParameterIdTable[i].id))
            expectedRack.push_back (twv::kParameterIdTable[i].id);
    EXPECT_EQ (std::vector<juce::String> (order.begin() + 32, order.end()), expectedRack);

    // Skips the globals and the six modules before saturation (13 + 10 + 9 + 12 + 12 + 9
    // parameters), so the slice is indices 97 to 107. Saturation has 11 parameters: its follow
    // mode, then each knob followed by its Range twin.
    const std::vector<juce::String> saturation (order.begin() + 32 + 13 + 10 + 9 + 12 + 12 + 9,
                                                order.begin() + 32 + 13 + 10 + 9 + 12 + 12 + 9 + 11);
    EXPECT_EQ (saturation, (std::vector<juce::String> { "saturationFollow", "saturationDrive",
                                                         "saturationDriveRange", "saturationWarmth",
                                                         "saturationWarmthRange", "saturationMix",
                                                         "saturationMixRange", "saturationInput",
                                                         "saturationInputRange", "saturationOutput",
                                                         "saturationOutputRange" }));

    for (auto* without : twv::kIdsWithoutParameter)
        EXPECT_EQ (param (without), nullptr) << without;

    // Every parameter must carry version hint 1. Every module Mix and MixRange must default to
    // normalised 0, so a module adds nothing until it is turned up; the global "mix" is excluded
    // because it defaults to 100.
    for (auto* p : processor.apvts.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        EXPECT_EQ (withId->getVersionHint(), 1) << withId->paramID;
        if (withId->paramID.endsWith ("Mix") || withId->paramID.endsWith ("MixRange"))
            if (withId->paramID != "mix")
                EXPECT_EQ (withId->getDefaultValue(), 0.0f) << withId->paramID;
    }
}

TEST_F (ProcessorFixture, ParametersMatchTheirKindRangeDefaultAndLabel)
{
    for (const auto& e : kExpected)
    {
        SCOPED_TRACE (e.id);
        auto* p = param (e.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (kindOf (p), e.kind);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.min);
        EXPECT_FLOAT_EQ (range.end, e.max);
        if (juce::String (e.kind) == "float")
            EXPECT_FLOAT_EQ (range.interval, e.step);
        // The layout's own default (a float default such as 0.707 lies between two steps).
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
            EXPECT_FLOAT_EQ (f->get(), e.defaultValue);
        else
            EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (p->getLabel(), e.label);
    }
    // A length limit of 100 keeps names untruncated. The name need not follow the id: gateAttack
    // is shown as "Gate Filter".
    EXPECT_EQ (param ("input")->getName (100), "Input");
    EXPECT_EQ (param ("currentPresetIndex")->getName (100), "Current Preset Index");
    EXPECT_EQ (param ("lofiDegrade")->getName (100), "Lofi Degrade");
    EXPECT_EQ (param ("gateAttack")->getName (100), "Gate Filter");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (param ("align"))->choices,
               juce::StringArray ({ "Live", "Locked" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (param ("trigger"))->choices,
               juce::StringArray ({ "Grid", "Transient", "MIDI" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (param ("vinylFollow"))->choices,
               juce::StringArray ({ "Window", "Source", "Inactive" }));
}

TEST (ParameterTexts, DivisionsAndModes)
{
    struct TextCase { float value; const char* text; };
    // Values outside the division list are clamped: -3 and NaN both give the first name, and 30
    // gives the last, "2 BARS".
    for (auto [value, text] : { TextCase { 14, "1/8 D" }, { -3, "1/128 T" }, { 30, "2 BARS" },
                                TextCase { 13.5f, "1/8 D" }, { 12.5f, "1/8 T" },
                                TextCase { std::numeric_limits<float>::quiet_NaN(), "1/128 T" } })
        EXPECT_EQ (twv::divisionText (value), text) << value;

    // Parsing ignores letter case and surrounding spaces, passes a plain number through as is, and
    // turns unrecognised text into 0.
    EXPECT_FLOAT_EQ (twv::divisionValue ("  1/8 d  "), 14.0f);
    EXPECT_FLOAT_EQ (twv::divisionValue ("2 bars"), 22.0f);
    EXPECT_FLOAT_EQ (twv::divisionValue ("7.5"), 7.5f);
    EXPECT_FLOAT_EQ (twv::divisionValue ("nothing"), 0.0f);

    // Mode indices are clamped at both ends: 9 shows the same name as 4, the highest, and -1 shows
    // the lowest.
    EXPECT_EQ (twv::modeText (4), "Dyno");
    EXPECT_EQ (twv::modeText (9), "Dyno");
    EXPECT_EQ (twv::modeText (-1), "Density");
    EXPECT_FLOAT_EQ (twv::modeValue ("MOJO"), 3.0f);

    struct BeatCase { int index; double beats; };
    // Indices are clamped to 0 to 22, the 23 names: -5 gives what 0 gives (1/48 beat), and 40
    // gives what 22 gives (8 beats). For example, 14 is 0.75 beat and 16 is one beat.
    for (auto [index, beats] : { BeatCase { 14, 0.75 }, { 0, 1.0 / 48.0 }, { -5, 1.0 / 48.0 }, { 21, 4.0 },
                                 BeatCase { 22, 8.0 }, { 40, 8.0 }, { 16, 1.0 }, { 2, 3.0 / 64.0 },
                                 BeatCase { 18, 4.0 / 3.0 } })
        EXPECT_DOUBLE_EQ (twv::Divisions::beats (index), beats) << index;
    EXPECT_EQ (twv::Divisions::names().size(), 23);
}

// The 20 to 18000 Hz range is logarithmic: normalised 0.5 maps to the geometric mean, sqrt(20 ×
// 18000) = 600 Hz. On the same mapping, 80 Hz gives log(4) / log(900) ≈ 0.2038, and the lopass
// default 0.8808 corresponds to about 8000 Hz. Zero, negative, NaN and huge plain values must all
// still normalise into 0 to 1.
TEST_F (ProcessorFixture, LogRangeMapsAndHoldsBadValuesToTheRange)
{
    auto* p = param ("lopassFreq");
    EXPECT_NEAR (p->convertFrom0to1 (0.5f), 600.0f, 0.05f);
    EXPECT_NEAR (p->convertFrom0to1 (0.0f), 20.0f, 1e-3f);
    EXPECT_NEAR (p->convertFrom0to1 (1.0f), 18000.0f, 0.5f);
    EXPECT_NEAR (p->getDefaultValue(), 0.8808f, 1e-4f);
    EXPECT_NEAR (param ("hipassFreq")->getDefaultValue(), 0.2038f, 1e-4f);
    for (float bad : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1.0e9f })
    {
        const auto normalised = p->convertTo0to1 (bad);
        EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << bad;
    }
    EXPECT_FLOAT_EQ (p->getValueForText ("0"), 0.0f);
}

TEST_F (ProcessorFixture, NonFiniteHostValuesFallBackToTheDefault)
{
    // The ParamRef is built before the NaN arrives. Reading it must then give the lengthMs default
    // of 375 ms instead of passing the NaN on.
    twv::ParamRef ref (processor.apvts, "lengthMs");
    param ("lengthMs")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (ref.get(), 375.0f);
}
