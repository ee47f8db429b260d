/*
 * Tests the factory preset bank and the preset manager that loads its entries. The bank's book
 * holds entries (each with a name, a category and a set of params), the category list, and
 * `order`, which lists entry indices in menu order, grouped by category. stateXml turns an entry
 * into a parameter state document and reports each value it cannot use as a problem. The
 * PresetTest fixture supplies `processor`, `manager`, `set`, `value` and `property`. Its tests
 * check the bank's shape, chosen entries, the name rules, how loading and stepping follow the menu
 * order, and how damaged preset text is read.
 */
#include "PresetTestSupport.h"

#include "plugin/presets/FactoryPresetData.h"

namespace
{
// All tests read the one shared book and never change it.
const FactoryPresetData::Book& bank()
{
    return FactoryPresetData::book();
}

const FactoryPresetData::Entry& entryNamed (const juce::String& name)
{
    const auto index = FactoryPresetData::indexOfName (bank(), name);
    EXPECT_GE (index, 0) << name;
    return bank().entries.getReference (juce::jmax (0, index));
}

using FactoryPresetTest = twv::test::PresetTest;

TEST (FactoryBank, HoldsTwelveCategoriesInMenuOrder)
{
    // The counts add up to 250, the entry count, so `order` must cover every entry. Walking it
    // with `position` checks that each category's block holds exactly its count, in this order.
    const std::pair<const char*, int> categories[] = {
        { "Essentials", 12 },         { "Vocal Swells", 30 },      { "Risers & Cymbals", 25 },
        { "Backwards Echoes", 25 },   { "Rhythmic Reverse", 25 },  { "Stutter & Glitch", 25 },
        { "Drums & Hits", 25 },       { "Guitars & Keys", 20 },    { "Lo-Fi & Character", 20 },
        { "Frozen Pads & Drones", 15 }, { "Textures & FX", 15 },   { "Subtle & Mix-Ready", 13 },
    };

    ASSERT_EQ (bank().entries.size(), 250);
    ASSERT_EQ (bank().categories.size(), static_cast<int> (std::size (categories)));
    ASSERT_EQ (bank().order.size(), 250u) << "every entry is in a listed category";

    size_t position = 0;
    for (int c = 0; c < bank().categories.size(); ++c)
    {
        EXPECT_EQ (bank().categories[c], categories[c].first);
        for (int k = 0; k < categories[c].second; ++k, ++position)
            EXPECT_EQ (bank().entries.getReference (bank().order[position]).category, categories[c].first);
    }

    // addIfNotAlreadyThere drops duplicates, so a size of 250 proves every name is distinct.
    juce::StringArray names;
    for (const auto& entry : bank().entries)
        names.addIfNotAlreadyThere (entry.name);
    EXPECT_EQ (names.size(), 250) << "names are unique";
}

TEST (FactoryBank, TellingEntriesAreExact)
{
    struct Case
    {
        int index;
        const char* name;
        const char* params; // the entry's whole "params" as JSON
    };
    const Case cases[] = {
        { 0, "Init", "{}" },
        { 1, "Reverse Cymbal", R"({"lengthDiv": "1/4", "xfade": 40})" },
        { 8, "Buffer Locked", R"({"align": "Locked", "lengthDiv": "1/8"})" },
        { 116, "Transient Flip", R"({"trigger": "Transient", "trigSens": 50, "lengthDiv": "1/8", "xfade": 4})" },
        { 228, "Source Follow Crusher",
          R"({"lengthDiv": "1/8", "bitcrusherFollow": "Source", "bitcrusherBit": 100, "bitcrusherBitRange": 25,
              "bitcrusherMix": 70, "bitcrusherMixRange": 70, "mix": 80})" },
    };
    for (const auto& c : cases)
    {
        const auto& entry = bank().entries.getReference (c.index);
        EXPECT_EQ (entry.name, c.name);
        const auto parsed = juce::JSON::parse (c.params);
        ASSERT_NE (parsed.getDynamicObject(), nullptr);
        const auto& expected = parsed.getDynamicObject()->getProperties();
        // The whole param set must match the JSON exactly, so an extra key fails the check too;
        // "Init" has no params at all.
        EXPECT_EQ (entry.params, expected) << c.name;
    }
}

TEST_F (FactoryPresetTest, EveryEntryIsValidForItsParameters)
{
    juce::StringArray problems;
    // Each entry must build against the real parameters, and any problem text is gathered so every
    // failing entry is listed at once.
    for (const auto& entry : bank().entries)
        EXPECT_NE (FactoryPresetData::stateXml (processor, processor.apvts.state.getType(), entry, &problems), nullptr);
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
}

// What a name promises, checked on the entry's own values.
TEST (FactoryBank, EntriesSoundLikeTheirNames)
{
    const auto has = [] (const FactoryPresetData::Entry& entry, const char* id) { return entry.params.contains (id); };
    // A missing key reads as 0.0, so a module promise fails when either its Mix or its MixRange
    // value is absent.
    const auto number = [] (const FactoryPresetData::Entry& entry, const char* id)
    { return static_cast<double> (entry.params.getWithDefault (id, 0.0)); };
    // Settings are compared as text, so a boolean flag is expected as "1".
    const auto text = [] (const FactoryPresetData::Entry& entry, const char* id)
    { return entry.params.getWithDefault (id, {}).toString(); };

    struct Promise
    {
        const char* word;     // in the preset's name
        const char* module;   // a rack module it needs, or null
        const char* engineId; // an engine setting it needs, or null
        const char* setting;  // that setting's value as text
    };
    const Promise promises[] = {
        { "Frozen", nullptr, "freeze", "1" },       { "Played", nullptr, "trigger", "MIDI" },
        { "Transient", nullptr, "trigger", "Transient" }, { "Flanged", "flanger", nullptr, nullptr },
        { "Phased", "phaser", nullptr, nullptr },   { "Phasing", "phaser", nullptr, nullptr },
        { "Tremolo", "tremolo", nullptr, nullptr }, { "Chorus", "chorus", nullptr, nullptr },
        { "Telephone", "telephone", nullptr, nullptr }, { "Phone", "telephone", nullptr, nullptr },
        { "Crush", "bitcrusher", nullptr, nullptr }, { "Bit", "bitcrusher", nullptr, nullptr },
        { "Lo-Fi", "lofi", nullptr, nullptr },      { "Gated", "gate", nullptr, nullptr },
        { "Pump", "sidechain", nullptr, nullptr },  { "Distorted", "distortion", nullptr, nullptr },
        { "Fuzz", "distortion", nullptr, nullptr }, { "Saturated", "saturation", nullptr, nullptr },
        { "Vibrato", "vibrato", nullptr, nullptr }, { "Warbl", "vibrato", nullptr, nullptr },
        { "Cassette", "tapesim", nullptr, nullptr }, { "Record", "vinyl", nullptr, nullptr },
        { "Dust", "vinyl", nullptr, nullptr },      { "Compressed", "compressor", nullptr, nullptr },
        { "Limited", "limiter", nullptr, nullptr }, { "Wide", "spread", nullptr, nullptr },
        { "Pre-Verb", nullptr, "rvbOn", "1" },
        { "Stutter", nullptr, "refreshDiv", nullptr },
    };

    for (const auto& entry : bank().entries)
    {
        for (const auto& promise : promises)
        {
            // The word check is a case-sensitive substring test, so "Bit" also binds every name
            // that merely contains it.
            if (! entry.name.contains (promise.word))
                continue;
            if (promise.module != nullptr)
            {
                const auto prefix = juce::String (promise.module);
                EXPECT_GT (number (entry, (prefix + "Mix").toRawUTF8()), 0.0) << entry.name;
                EXPECT_GT (number (entry, (prefix + "MixRange").toRawUTF8()), 0.0) << entry.name;
            }
            if (promise.engineId != nullptr && promise.setting != nullptr)
                EXPECT_EQ (text (entry, promise.engineId), promise.setting) << entry.name;
            // A promise with an engine id but no setting ("Stutter") needs that id or "refreshMs",
            // and is not checked on frozen entries.
            if (promise.engineId != nullptr && promise.setting == nullptr && ! has (entry, "freeze"))
                EXPECT_TRUE (has (entry, promise.engineId) || has (entry, "refreshMs")) << entry.name;
        }

        if (entry.name.contains ("Echo"))
            EXPECT_TRUE (text (entry, "rdlyOn") == "1" || number (entry, "delayMix") > 0.0) << entry.name;
        if (entry.category == "Frozen Pads & Drones")
            EXPECT_EQ (text (entry, "freeze"), "1") << entry.name;

        const auto only = [&] (const char* path, bool buffer, bool delay, bool reverb)
        {
            if (! entry.name.startsWith (path))
                return;
            // Absent flags read as the defaults given here (buffer on, delay and reverb off), and
            // the names that begin with these words must match exactly.
            EXPECT_EQ (static_cast<bool> (entry.params.getWithDefault ("bufOn", true)), buffer) << entry.name;
            EXPECT_EQ (static_cast<bool> (entry.params.getWithDefault ("rdlyOn", false)), delay) << entry.name;
            EXPECT_EQ (static_cast<bool> (entry.params.getWithDefault ("rvbOn", false)), reverb) << entry.name;
        };
        only ("Delay Alone", false, true, false);
        only ("Reverb Alone", false, false, true);
        only ("All Three", true, true, true);
        only ("Delay Plus Reverb", false, true, true);
    }
}

TEST_F (FactoryPresetTest, LoadingAnEntryReplacesEveryParameter)
{
    set ("pageNum", 3.0f);
    set ("mix", 20.0f);
    // Init has no params, so loading it resets every ranged parameter to its default, except the
    // preset index, which records the load itself.
    manager.loadFactoryPreset (0);

    for (auto* base : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter != nullptr && parameter->paramID != "currentPresetIndex")
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->paramID;
    }
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");
    EXPECT_EQ (static_cast<int> (property ("presetIndex")), 0);
    EXPECT_EQ (property ("presetName").toString(), "Init");
    EXPECT_FLOAT_EQ (value ("currentPresetIndex"), 0.0f);

    manager.loadFactoryPreset (1);
    EXPECT_EQ (manager.getCurrentPresetName(), "Reverse Cymbal");
    // "1/4" is stored as 16 on this parameter. Reverse Cymbal does not set "mix", so mix takes its
    // default of 100 here.
    EXPECT_FLOAT_EQ (value ("lengthDiv"), 16.0f); // "1/4"
    EXPECT_FLOAT_EQ (value ("xfade"), 40.0f);
    EXPECT_FLOAT_EQ (value ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (value ("currentPresetIndex"), 1.0f);
    EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), 1);
}

TEST_F (FactoryPresetTest, StepsFollowTheMenuOrder)
{
    struct Case
    {
        int from; // -1: no factory preset in use
        bool next;
        int expected;
    };
    // Stepping follows `order`, not index order: entry 17 sits last in "Essentials" and entry 2
    // first in "Vocal Swells". With no factory preset loaded, previous goes to the last entry and
    // next to the first.
    const Case cases[] = {
        { 17, true, 2 },    // last of "Essentials" to the first "Vocal Swells" entry
        { 249, true, 0 },   // wraps round
        { 0, false, 249 },  // and back
        { 2, false, 17 },
        { 4, true, 8 },     // entries listed early still step in their category's order
        { -1, false, 249 },
        { -1, true, 0 },
    };
    for (const auto& c : cases)
    {
        if (c.from >= 0)
            manager.loadFactoryPreset (c.from);
        else
            manager.loadDefaultPreset();
        c.next ? manager.loadNextPreset() : manager.loadPreviousPreset();
        EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), c.expected) << c.from << (c.next ? " next" : " previous");
        EXPECT_EQ (manager.getCurrentPresetName(), bank().entries.getReference (c.expected).name);
    }
}

TEST_F (FactoryPresetTest, IndicesOutsideTheBankDoNothing)
{
    manager.loadFactoryPreset (5);
    set ("mix", 12.0f);
    // Any index outside 0 to 249 is ignored: the current preset, its name and the user's edit to
    // mix all stay.
    for (const auto index : { -1, 250, 100000 })
    {
        manager.loadFactoryPreset (index);
        EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), 5);
        EXPECT_EQ (manager.getCurrentPresetName(), "Frozen Wash");
        EXPECT_FLOAT_EQ (value ("mix"), 12.0f);
    }
}

TEST_F (FactoryPresetTest, ListsComeFromTheBank)
{
    const auto names = manager.getFactoryPresetNames();
    const auto categories = manager.getFactoryPresetCategories();
    // Both lists are indexed by entry, not by menu position, so index 116 names entry 116.
    ASSERT_EQ (names.size(), 250);
    ASSERT_EQ (categories.size(), 250);
    EXPECT_EQ (names[116], "Transient Flip");
    EXPECT_EQ (categories[116], "Rhythmic Reverse");
    EXPECT_EQ (manager.getCategoryNames(), bank().categories);
    EXPECT_EQ (FactoryPresetData::indexOfName (bank(), "Source Follow Crusher"), 228);
    // Name lookup is exact and case-sensitive, and a miss returns -1.
    EXPECT_EQ (FactoryPresetData::indexOfName (bank(), "source follow crusher"), -1);
}

TEST_F (FactoryPresetTest, EntryValuesAreReadByTheirParameterKind)
{
    struct Case
    {
        const char* params;
        const char* id;
        float expected;
        const char* problem; // null: none
    };
    // Each case builds a one-key entry and checks both the value written for one id and the exact
    // problem text. A bad or unknown value is reported and the parameter keeps the value the test
    // expects, such as mix's default of 100. Out-of-range numbers are clamped, while 4.99995 is
    // close enough to 5 to pass without a problem. Keys that are not parameters are reported and
    // skipped.
    const Case cases[] = {
        { R"({"lengthDiv": "1/8 T"})", "lengthDiv", 12.0f, nullptr },
        { R"({"lengthDiv": "1/7"})", "lengthDiv", 14.0f, R"(Case: lengthDiv has no setting "1/7")" },
        { R"({"align": "Locked"})", "align", 1.0f, nullptr },
        { R"({"align": "locked"})", "align", 0.0f, R"(Case: align has no choice "locked")" },
        { R"({"distortionTone": "Mojo"})", "distortionTone", 3.0f, nullptr },
        { R"({"rdlyOn": true})", "rdlyOn", 1.0f, nullptr },
        { R"({"bufOn": false})", "bufOn", 0.0f, nullptr },
        { R"({"lengthMs": 4.99995})", "lengthMs", 5.0f, nullptr },
        { R"({"lengthMs": 4.999})", "lengthMs", 5.0f, "Case: lengthMs = 4.999 is out of range" },
        { R"({"mix": 250})", "mix", 100.0f, "Case: mix = 250 is out of range" },
        { R"({"mix": "loud"})", "mix", 100.0f, R"(Case: mix has no setting "loud")" },
        { R"({"noSuchKnob": 1})", "mix", 100.0f, "Case: no parameter noSuchKnob" },
        { R"({"fill": 1})", "mix", 100.0f, "Case: no parameter fill" },
    };
    for (const auto& c : cases)
    {
        FactoryPresetData::Entry entry;
        entry.name = "Case";
        entry.params = juce::JSON::parse (c.params).getDynamicObject()->getProperties();
        juce::StringArray problems;
        const auto document = FactoryPresetData::stateXml (processor, "PARAMETERS", entry, &problems);

        ASSERT_NE (document, nullptr);
        auto* child = document->getChildByAttribute ("id", c.id);
        ASSERT_NE (child, nullptr) << c.params;
        EXPECT_FLOAT_EQ (static_cast<float> (child->getDoubleAttribute ("value")), c.expected) << c.params;
        if (c.problem == nullptr)
            EXPECT_TRUE (problems.isEmpty()) << c.params << ": " << problems.joinIntoString ("; ");
        else
            EXPECT_EQ (problems, juce::StringArray (c.problem)) << c.params;
        // Every document carries a MIDI_MAPPINGS child, even when the entry has no mappings.
        EXPECT_NE (document->getChildByName ("MIDI_MAPPINGS"), nullptr);
    }
}

TEST (FactoryListParser, DamagedTextGivesWhatCanBeRead)
{
    // Empty or truncated text yields an empty book rather than a failure.
    EXPECT_TRUE (FactoryPresetData::parse ("").entries.isEmpty());
    EXPECT_TRUE (FactoryPresetData::parse ("{\"presets\": [").entries.isEmpty());

    // Damage is read leniently. The number 7 becomes the category "7", an entry without a name
    // gets "", and a params value that is not an object gives no params. Entries 1 (no category)
    // and 2 ("B", unlisted) stay in `entries` but are left out of `order`.
    const auto book = FactoryPresetData::parse (
        R"({"categories": ["A", 7], "presets": [{"name": "One", "category": "A"}, {"params": 3},
            {"name": "Two", "category": "B", "params": {"mix": 5}}, {"name": "Three", "category": "A"}]})");
    ASSERT_EQ (book.entries.size(), 4);
    EXPECT_EQ (book.categories, juce::StringArray ("A", "7"));
    EXPECT_EQ (book.entries.getReference (1).name, "");
    EXPECT_EQ (book.entries.getReference (1).params.size(), 0);
    EXPECT_EQ (book.entries.getReference (2).params["mix"], juce::var (5));
    EXPECT_EQ (book.order, (std::vector<int> { 0, 3 })) << "an entry of an unlisted category is left out";
}
} // namespace
