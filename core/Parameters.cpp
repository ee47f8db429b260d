/*
 * Builds the plugin's full parameter layout and the text conversions its parameters use.
 * createParameterLayout adds two integer parameters, then the global rows of kGlobalLayout, then
 * every rack module's parameters taken from the shared id table. All of them go through
 * LayoutBuilder, which keeps them in call order; that order is the order the host sees. Module
 * knobs get their ranges and defaults from kKnobLayout, and an id ending in "Range" borrows its
 * twin's row; display names and unit labels are looked up per id. Division and distortion-mode
 * parameters are stepped floats whose texts come from Divisions::names and distortionModes,
 * rounded by nearestIndex.
 */
#include "Parameters.h"

#include <cmath>
#include <map>

namespace twv
{
namespace
{
// Main input and output and each slot's input and output gain share this ±24 dB range with 0.01 dB
// steps.
constexpr float kGainDbMin = -24.0f;
constexpr float kGainDbMax = 24.0f;
constexpr float kGainStep = 0.01f;
constexpr float kPercentStep = 0.01f;
// Highest division index, 22, since Divisions lists 23 names; division parameters run from 0 to
// this value.
constexpr int kLastDivision = Divisions::kCount - 1;

// Unit label per parameter id, built once on the first call and shared afterwards; an id in two
// lists would keep the label of the later add call. Ids not listed here are resolved by
// unitLabelFor's fallbacks.
const std::map<juce::String, juce::String>& units()
{
    static const std::map<juce::String, juce::String> table = [] {
        std::map<juce::String, juce::String> map;
        const auto add = [&map] (const char* label, std::initializer_list<const char*> ids) {
            for (auto* id : ids)
                map[id] = label;
        };
        add ("ms", { "lengthMs", "refreshMs", "xfade", "rdlyTime", "delayTime", "reverbPreDelay",
                     "compressorAttack", "compressorRelease", "limiterRelease" });
        add ("%", { "mix", "tail", "rdlyFeedback", "rvbDecay" });
        add ("db", { "input", "output", "bufLevel", "rdlyLevel", "rvbLevel", "fadeVol",
                     "compressorThreshold", "limiterThreshold" });
        add ("hz", { "rdlyDamp", "lopassFreq", "hipassFreq", "flangerRate", "phaserRate" });
        add ("", { "lopassQ", "hipassQ", "lopassSlope", "hipassSlope", "flangerFeedback",
                   "delayFeedback", "compressorRatio" });
        return map;
    }();
    return table;
}

// Matches case-insensitively after trimming, so " 1/8 d " finds "1/8 D"; returns -1 when no item
// matches.
int indexInList (const juce::StringArray& list, const juce::String& text)
{
    return list.indexOf (text.trim(), true);
}

// Turns display text back into a value: a list item gives its index, anything else is read as a
// number, so "14" gives 14 and text that is neither gives 0 from getFloatValue.
float listValue (const juce::StringArray& list, const juce::String& text)
{
    const auto index = indexInList (list, text);
    return index >= 0 ? static_cast<float> (index) : text.getFloatValue();
}

// Selects how createParameterLayout builds a global row; integer rows are not handled there and
// trip an assertion.
enum class Kind
{
    integer,
    boolean,
    choice,
    division,
    plain,
};

struct GlobalSpec
{
    const char* id;
    Kind kind;
    // Division rows read only defaultValue, since addDivision fixes their range. Choice rows read
    // none of these four: their range comes from the item list, with index 0 as the default.
    float min, max, step, defaultValue;
};

// The engine and global parameters after "currentPresetIndex" and "pageNum", in the host's order.
constexpr GlobalSpec kGlobalLayout[] = {
    { "input", Kind::plain, kGainDbMin, kGainDbMax, kGainStep, 0.0f },
    { "mix", Kind::plain, 0.0f, 100.0f, 0.01f, 100.0f },
    { "output", Kind::plain, kGainDbMin, kGainDbMax, kGainStep, 0.0f },
    { "bufOn", Kind::boolean, 0, 1, 1, 1.0f },
    { "bufLevel", Kind::plain, -60.0f, 12.0f, 0.1f, 0.0f },
    { "rdlyOn", Kind::boolean, 0, 1, 1, 0.0f },
    { "rdlyLevel", Kind::plain, -60.0f, 12.0f, 0.1f, 0.0f },
    { "rdlyTime", Kind::plain, 10.0f, 4000.0f, 1.0f, 375.0f },
    { "rdlyDiv", Kind::division, 0, 22, 1, 14.0f },
    { "rdlySync", Kind::boolean, 0, 1, 1, 1.0f },
    { "rdlyFeedback", Kind::plain, 0.0f, 95.0f, 0.1f, 30.0f },
    { "rdlyDamp", Kind::plain, 1000.0f, 20000.0f, 1.0f, 7000.0f },
    { "align", Kind::choice, 0, 1, 1, 0.0f },
    { "tail", Kind::plain, 0.0f, 100.0f, 0.1f, 100.0f },
    { "trigger", Kind::choice, 0, 2, 1, 0.0f },
    { "trigSens", Kind::plain, 0.0f, 100.0f, 0.1f, 50.0f },
    { "rackBypass", Kind::boolean, 0, 1, 1, 0.0f },
    { "freeze", Kind::boolean, 0, 1, 1, 0.0f },
    { "rvbOn", Kind::boolean, 0, 1, 1, 0.0f },
    { "rvbLevel", Kind::plain, -60.0f, 12.0f, 0.1f, 0.0f },
    { "rvbDecay", Kind::plain, 0.0f, 100.0f, 0.01f, 40.32f },
    { "xfade", Kind::plain, 1.0f, 200.0f, 0.1f, 10.0f },
    { "captureSidechain", Kind::boolean, 0, 1, 1, 0.0f },
    { "lengthSync", Kind::boolean, 0, 1, 1, 1.0f },
    { "lengthMs", Kind::plain, 5.0f, 8000.0f, 1.0f, 375.0f },
    { "lengthDiv", Kind::division, 0, 22, 1, 14.0f },
    { "refreshSync", Kind::boolean, 0, 1, 1, 1.0f },
    { "refreshMs", Kind::plain, 5.0f, 8000.0f, 1.0f, 5.0f },
    { "refreshDiv", Kind::division, 0, 22, 1, 0.0f },
    { "hostSync", Kind::boolean, 0, 1, 1, 1.0f },
};

struct KnobSpec
{
    const char* id;
    float min, max, step, defaultValue;
    // When true, the range comes from logRange and step is not used, which is why those rows carry
    // a step of 0.
    bool logarithmic = false;
};

// Own knobs of the rack modules; a knob's Range twin shares its row.
constexpr KnobSpec kKnobLayout[] = {
    { "gateThreshold", 0, 100, kPercentStep, 0 },
    { "gateAttack", 0, 100, kPercentStep, 0 },
    { "gateRelease", 0, 100, kPercentStep, 50 },
    { "sidechainVol", 0, 100, kPercentStep, 0 },
    { "sidechainShape", 0, 100, kPercentStep, 20 },
    { "fadeVol", -60.1f, 0, 0.01f, 0 },
    { "lopassFreq", 20, 18000, 0, 8000, true },
    { "lopassQ", 0.1f, 18, 0.01f, 0.707f },
    { "lopassSlope", 0, 4, 1, 0 },
    { "hipassFreq", 20, 18000, 0, 80, true },
    { "hipassQ", 0.1f, 18, 0.01f, 0.707f },
    { "hipassSlope", 0, 4, 1, 0 },
    { "telephonePeak", 0, 100, kPercentStep, 50 },
    { "saturationDrive", 0, 100, kPercentStep, 0 },
    { "saturationWarmth", 0, 100, kPercentStep, 50 },
    { "distortionDrive", 0, 100, kPercentStep, 0 },
    { "distortionTone", 0, 4, 1, 0 },
    { "exciterFreq", 0, 100, kPercentStep, 60 },
    { "exciterAmt", 0, 100, kPercentStep, 50 },
    { "bitcrusherBit", 0, 100, kPercentStep, 100 },
    { "lofiDegrade", 0, 100, kPercentStep, 0 },
    { "vinylAge", 0, 100, kPercentStep, 50 },
    { "vibratoRate", 0, 100, kPercentStep, 30 },
    { "vibratoDepth", 0, 100, kPercentStep, 50 },
    { "tremoloSpeed", 0, 100, kPercentStep, 50 },
    { "tremoloDepth", 0, 100, kPercentStep, 50 },
    { "tapesimWow", 0, 100, kPercentStep, 50 },
    { "tapesimFlutter", 0, 100, kPercentStep, 50 },
    { "chorusDepth", 0, 100, kPercentStep, 50 },
    { "chorusRate", 0, 100, kPercentStep, 50 },
    { "flangerDepth", 0, 100, kPercentStep, 25 },
    { "flangerRate", 0.1f, 10, 0.01f, 1 },
    { "flangerFeedback", -0.95f, 0.95f, 0.01f, 0 },
    { "phaserDepth", 0, 100, kPercentStep, 25 },
    { "phaserRate", 0.1f, 10, 0.01f, 1 },
    { "deesserFreq", 0, 100, kPercentStep, 50 },
    { "deesserThreshold", 0, 100, kPercentStep, 50 },
    { "delayTime", 10, 2000, 1, 250 },
    { "delayFeedback", 0, 0.95f, 0.01f, 0.3f },
    { "reverbTail", 0, 100, kPercentStep, 40.32f },
    { "reverbPreDelay", 0, 250, 1, 0 },
    { "reverbDiffuse", 0, 100, kPercentStep, 100 },
    { "spreadWidth", 0, 100, kPercentStep, 100 },
    { "compressorThreshold", -60, 0, 0.01f, -12 },
    { "compressorRatio", 1, 20, 0.1f, 4 },
    { "compressorAttack", 0.1f, 100, 0.1f, 1 },
    { "compressorRelease", 1, 1000, 1, 100 },
    { "limiterThreshold", -24, 0, 0.01f, -3 },
    { "limiterRelease", 1, 100, 1, 10 },
};

// Searches kKnobLayout linearly. An id ending in "Range" falls back to the row of the id without
// that suffix, so "lopassFreqRange" gets lopassFreq's log range and 8000 Hz default. Returns
// nullptr when neither matches.
const KnobSpec* findKnob (const juce::String& id)
{
    for (const auto& knob : kKnobLayout)
        if (id == knob.id)
            return &knob;
    if (id.endsWith ("Range"))
        return findKnob (id.dropLastCharacters (5));
    return nullptr;
}

// Display name from the shared id table; an unknown id asserts in debug builds and gets an empty
// name.
const char* displayNameFor (const juce::String& id)
{
    for (const auto& pair : kParameterIdTable)
        if (id == pair.id)
            return pair.name;
    jassertfalse;
    return "";
}

const juce::StringArray& followItems()
{
    static const juce::StringArray items { "Window", "Source", "Inactive" };
    return items;
}

// Items for the global choice parameters; any id other than align or trigger gets the follow
// items.
const juce::StringArray& choiceItemsFor (const juce::String& id)
{
    static const juce::StringArray align { "Live", "Locked" };
    static const juce::StringArray trigger { "Grid", "Transient", "MIDI" };
    if (id == "align")
        return align;
    if (id == "trigger")
        return trigger;
    return followItems();
}

// Collects parameters in the order they are added; finish hands them to the layout in that same
// order, which fixes the host's parameter order. Every parameter uses version 1 of its
// ParameterID.
class LayoutBuilder
{
public:
    // The unit label comes from unitLabelFor and the name from displayNameFor.
    void addFloat (const juce::String& id, juce::NormalisableRange<float> range, float defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, displayNameFor (id), range, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (unitLabelFor (id))));
    }

    void addBool (const juce::String& id, bool defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 },
                                                                      displayNameFor (id), defaultValue));
    }

    // The default is always the first item.
    void addChoice (const juce::String& id, const juce::StringArray& items)
    {
        params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 },
                                                                        displayNameFor (id), items, 0));
    }

    // A stepped float over 0..22 rather than a choice, shown and typed as division names; typed
    // plain numbers also work through listValue.
    void addDivision (const juce::String& id, float defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, displayNameFor (id),
            juce::NormalisableRange<float> (0.0f, static_cast<float> (kLastDivision), 1.0f), defaultValue,
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction ([] (float v, int) { return divisionText (v); })
                .withValueFromStringFunction ([] (const juce::String& t) { return divisionValue (t); })));
    }

    // Five steps matching distortionModes, with index 0 as the default, shown and typed by mode
    // name.
    void addMode (const juce::String& id)
    {
        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, displayNameFor (id), juce::NormalisableRange<float> (0.0f, 4.0f, 1.0f),
            0.0f,
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction ([] (float v, int) { return modeText (v); })
                .withValueFromStringFunction ([] (const juce::String& t) { return modeValue (t); })));
    }

    // Takes its name directly instead of from the id table.
    void addInt (const juce::String& id, const juce::String& name, int min, int max, int defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, name, min, max,
                                                                     defaultValue));
    }

    void addSlotGain (const juce::String& id)
    {
        addFloat (id, juce::NormalisableRange<float> (kGainDbMin, kGainDbMax, kGainStep), 0.0f);
    }

    juce::AudioProcessorValueTreeState::ParameterLayout finish()
    {
        return { params.begin(), params.end() };
    }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
};

// Adds one module's parameters in id-table order, scanning only the entries after the global ones.
// The suffix after the prefix picks the kind: Follow becomes a choice, Mix a 0..100 percent float,
// Input and Output become slot gains, and each Range twin is built like its base.
void addRackModule (LayoutBuilder& builder, const juce::String& prefix)
{
    for (int i = kNumGlobalIdPairs; i < kNumParameterIdPairs; ++i)
    {
        const juce::String id { kParameterIdTable[i].id };
        // Ids listed in kIdsWithoutParameter get no host parameter and are skipped.
        if (! id.startsWith (prefix) || ! namesParameter (kParameterIdTable[i].id))
            continue;
        const auto suffix = id.substring (prefix.length());
        if (suffix.isEmpty() || ! juce::CharacterFunctions::isUpperCase (suffix[0]))
            continue; // another module whose prefix starts with this one's

        // Branches are tried in order, so distortionTone and its Range twin become mode parameters
        // before findKnob is reached. An id that matches no branch and has no knob row asserts in
        // debug builds and is left out.
        if (suffix == "Follow")
            builder.addChoice (id, followItems());
        else if (suffix == "Mix" || suffix == "MixRange")
            builder.addFloat (id, juce::NormalisableRange<float> (0.0f, 100.0f, kPercentStep), 0.0f);
        else if (suffix == "Input" || suffix == "InputRange" || suffix == "Output" || suffix == "OutputRange")
            builder.addSlotGain (id);
        else if (id.startsWith ("distortionTone"))
            builder.addMode (id);
        else if (const auto* knob = findKnob (id))
            builder.addFloat (id,
                              knob->logarithmic ? logRange (knob->min, knob->max)
                                                : juce::NormalisableRange<float> (knob->min, knob->max, knob->step),
                              knob->defaultValue);
        else
            jassertfalse;
    }
}
} // namespace

// Returns false only for ids in kIdsWithoutParameter, compared as exact C strings.
bool namesParameter (const char* id)
{
    for (auto* without : kIdsWithoutParameter)
        if (std::strcmp (without, id) == 0)
            return false;
    return true;
}

// Three entries per note value (triplet, straight, dotted) from 1/128 up to 1/2, then 1 BAR and 2
// BARS at 21 and 22; beats relies on this grouping.
const juce::StringArray& Divisions::names()
{
    static const juce::StringArray list { "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D",
                                          "1/32 T",  "1/32",  "1/32 D",  "1/16 T", "1/16", "1/16 D",
                                          "1/8 T",   "1/8",   "1/8 D",   "1/4 T",  "1/4",  "1/4 D",
                                          "1/2 T",   "1/2",   "1/2 D",   "1 BAR",  "2 BARS" };
    return list;
}

// index / 3 picks the straight note value and index % 3 picks the variant. Index 14, "1/8 D":
// straight[4] is 0.5 beat and 14 % 3 is 2, giving 0.75 beat. Index 12, "1/8 T", gives 0.5 × 2 / 3
// = 1/3 beat. A bar is always 4 beats here.
double Divisions::beats (int index)
{
    static constexpr double straight[] = { 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0, 2.0 };
    constexpr int kOneBar = 21;
    constexpr int kTwoBars = 22;
    // Clamping first keeps index / 3 within the seven entries of straight.
    index = juce::jlimit (0, kLastDivision, index);
    if (index == kOneBar)
        return 4.0;
    if (index == kTwoBars)
        return 8.0;
    const auto base = straight[index / 3];
    switch (index % 3)
    {
        case 0: return base * 2.0 / 3.0; // triplet
        case 1: return base;
        default: return base * 1.5; // dotted
    }
}

int Divisions::indexFor (float value)
{
    return nearestIndex (value, kLastDivision);
}

// Example: index 14 at 120 bpm is 0.75 × 60 / 120 = 0.375 s, matching the 375 ms default of the
// ms-based lengths.
double Divisions::seconds (int index, double bpm)
{
    return beats (index) * 60.0 / std::max (bpm, 1.0);
}

int nearestIndex (float value, int lastIndex)
{
    if (! std::isfinite (value))
        return 0;
    const auto rounded = std::nearbyint (static_cast<double> (value)); // ties to even
    // So 13.5 becomes 14 and 12.5 becomes 12 before the result is held to 0..lastIndex; a negative
    // value gives 0.
    return static_cast<int> (juce::jlimit (0.0, static_cast<double> (lastIndex), rounded));
}

// min must be above zero and below max so that k is finite and non-zero. For 20..18000 Hz, k = ln
// 900, and t = 0.5 maps to 20 × 30 = 600 Hz, the geometric midpoint. No snapping function is
// given, so values are not stepped.
juce::NormalisableRange<float> logRange (float min, float max)
{
    const float k = std::log (max / min);
    return juce::NormalisableRange<float> (
        min, max,
        [k] (float start, float, float t) { return start * std::exp (k * t); },
        [k] (float start, float end, float v) {
            // Typed text or a damaged state can bring 0 Hz or less: hold it to the range first.
            if (! std::isfinite (v))
                v = start;
            v = juce::jlimit (start, end, v);
            return std::log (v / start) / k;
        });
}

// Tries the exact id first, then the id without a trailing "Range"; after that, any id ending in
// Input or Output is dB and everything else is percent. So "lopassFreqRange" gives "hz", and
// "gateThreshold", which is absent from the table, gives "%".
juce::String unitLabelFor (const juce::String& id)
{
    const auto& table = units();
    if (const auto it = table.find (id); it != table.end())
        return it->second;
    auto shortened = id;
    if (id.endsWith ("Range"))
    {
        shortened = id.dropLastCharacters (5);
        if (const auto it = table.find (shortened); it != table.end())
            return it->second;
    }
    if (shortened.endsWith ("Input") || shortened.endsWith ("Output"))
        return "db";
    return "%";
}

// Five names, matching the 0..4 range that addMode gives; modeText and modeValue index this list.
const juce::StringArray& distortionModes()
{
    static const juce::StringArray modes { "Density", "Drive", "Spiral", "Mojo", "Dyno" };
    return modes;
}

juce::String divisionText (float value)
{
    // Rounds the same way as Divisions::indexFor, so 13.6 shows "1/8 D".
    return Divisions::names()[nearestIndex (value, kLastDivision)];
}

float divisionValue (const juce::String& text)
{
    return listValue (Divisions::names(), text);
}

juce::String modeText (float value)
{
    return distortionModes()[nearestIndex (value, distortionModes().size() - 1)];
}

float modeValue (const juce::String& text)
{
    return listValue (distortionModes(), text);
}

// The host sees parameters in this order: preset index and page number first, then the globals,
// then each module of kRackModules in turn. The preset index spans -1..1000 and defaults to -1.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    LayoutBuilder builder;
    builder.addInt (kCurrentPresetIndexId, "Current Preset Index", -1, 1000, -1);
    builder.addInt (pageNumID, pageNumName, 1, 8, 1);

    for (const auto& entry : kGlobalLayout)
    {
        switch (entry.kind)
        {
            // The table stores boolean defaults as 0 or 1; a value above 0.5 means on.
            case Kind::boolean: builder.addBool (entry.id, entry.defaultValue > 0.5f); break;
            case Kind::choice: builder.addChoice (entry.id, choiceItemsFor (entry.id)); break;
            // Only defaultValue is used; the range comes from addDivision.
            case Kind::division: builder.addDivision (entry.id, entry.defaultValue); break;
            case Kind::plain:
                builder.addFloat (entry.id, juce::NormalisableRange<float> (entry.min, entry.max, entry.step),
                                  entry.defaultValue);
                break;
            // No global row uses Kind::integer; reaching this asserts and adds nothing.
            case Kind::integer: jassertfalse; break;
        }
    }

    for (const auto& module : kRackModules)
        addRackModule (builder, module.prefix);

    return builder.finish();
}
} // namespace twv
