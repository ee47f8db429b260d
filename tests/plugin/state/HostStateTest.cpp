/*
 * Exercises the processor's host state path end to end. Each test builds or damages a chunk, hands
 * it to setStateInformation through the fixture's restore, and judges the result in one of two
 * ways: by the parameters, unit selection, MIDI mappings and A/B store, or by comparing a fresh
 * save byte for byte with an earlier one. The helpers in the anonymous namespace build a mapping
 * tree, a chunk with a valid header around any text, and an XML copy with one parameter value
 * replaced or added. Loops that reuse the fixture's processor set the checked values again before
 * each case, so a leftover from the previous case cannot pass for a result.
 */
#include "StateFixture.h"

#include <clocale>
#include <cstring>
#include <string>

namespace
{
using HostState = twv::test::StateFixture;

// Builds the tree midiLearn.restoreFrom takes: a PARAMETERS root holding one MIDI_MAPPINGS list
// with a MAP child per tuple, whose cc, channel and id become the properties cc, ch and param.
juce::ValueTree mappings (std::initializer_list<std::tuple<int, int, const char*>> maps)
{
    juce::ValueTree root ("PARAMETERS");
    juce::ValueTree list ("MIDI_MAPPINGS");
    for (const auto& [cc, channel, id] : maps)
    {
        juce::ValueTree map ("MAP");
        map.setProperty ("cc", cc, nullptr).setProperty ("ch", channel, nullptr).setProperty ("param", id, nullptr);
        list.appendChild (map, nullptr);
    }
    root.appendChild (list, nullptr);
    return root;
}

// A chunk with a correct header around any text.
juce::MemoryBlock rawChunk (const char* text)
{
    // The layout matches what copyXmlToBinary writes: four magic bytes, the text length as a
    // 32-bit value, the text, then one zero byte, so "hello" gives 4 + 4 + 5 + 1 = 14 bytes.
    const auto length = static_cast<juce::uint32> (std::strlen (text));
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    // swapIfBigEndian makes the stored length little-endian on either kind of machine, matching
    // littleEndianInt in the layout check.
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
    chunk.append (&littleEndian, 4);
    chunk.append (text, length);
    // The trailing zero byte completes the layout; the ChunkLayout test checks that a real save
    // ends with one.
    chunk.append ("", 1);
    return chunk;
}

// Sets the value on the first child whose id matches, or appends a new PARAM child with that id
// and value when none does; it takes and returns ownership, so calls chain by reassignment.
std::unique_ptr<juce::XmlElement> withParam (std::unique_ptr<juce::XmlElement> xml, const char* id, const char* value)
{
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == id)
        {
            child->setAttribute ("value", value);
            return xml;
        }
    auto* child = xml->createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    child->setAttribute ("value", value);
    return xml;
}
} // namespace

TEST_F (HostState, RoundTripIntoFreshInstanceGivesIdenticalChunk)
{
    set ("mix", 42.0f);
    processor.abCompare.swap(); // A (mix 42) stored, B live
    set ("mix", 17.5f);
    set ("rdlyTime", 1234.0f);
    set ("pageNum", 5.0f);
    // Preset name and index are plain properties on the live tree, so they travel as root
    // attributes of the saved document.
    processor.apvts.state.setProperty ("presetName", "Night", nullptr);
    processor.apvts.state.setProperty ("presetIndex", 7, nullptr);
    processor.setUnit (ostrel::unit::unit3);
    processor.setUnitLinked (true);
    processor.midiLearn.restoreFrom (mappings ({ { 20, 1, "mix" }, { 74, 16, "input" } }));

    const auto first = save (processor);
    OSTidewendAudioProcessor fresh;
    restore (fresh, first);
    // Both the parsed text and the raw bytes are compared, so a header or formatting difference
    // that the parsed comparison would hide still fails the byte check.
    EXPECT_EQ (parse (save (fresh))->toString(), parse (first)->toString());
    EXPECT_EQ (save (fresh), first);

    EXPECT_FLOAT_EQ (get (fresh, "mix"), 17.5f);
    EXPECT_FLOAT_EQ (get (fresh, "rdlyTime"), 1234.0f);
    EXPECT_FLOAT_EQ (get (fresh, "pageNum"), 5.0f);
    EXPECT_EQ (fresh.apvts.state["presetName"].toString(), "Night");
    EXPECT_EQ (static_cast<int> (fresh.apvts.state["presetIndex"]), 7);
    EXPECT_EQ (fresh.character.selectedUnit(), ostrel::unit::unit3);
    EXPECT_TRUE (fresh.character.isLinked());
    ASSERT_EQ (fresh.midiLearn.getMappings().size(), 2u);
    EXPECT_EQ (fresh.midiLearn.getMappings()[1].paramID, "input");
    // The restored instance keeps B as the live side, and its stored side still holds A's mix of
    // 42 rather than the live 17.5.
    EXPECT_TRUE (fresh.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (storedValue (fresh, "mix"), 42.0f);

    // Swapping in the restored instance brings back side A.
    fresh.abCompare.swap();
    EXPECT_FLOAT_EQ (get (fresh, "mix"), 42.0f);
}

TEST_F (HostState, ChunkLayout)
{
    processor.apvts.state.setProperty ("presetName", "First", nullptr);
    processor.apvts.state.setProperty ("presetIndex", 2, nullptr);
    processor.midiLearn.restoreFrom (mappings ({ { 1, 1, "mix" } }));
    const auto chunk = save (processor);

    // A valid chunk is the 8-byte header plus the trailing zero byte plus text, so more than 9
    // bytes means some text is present.
    ASSERT_GT (chunk.getSize(), 9u);
    const auto* bytes = static_cast<const std::uint8_t*> (chunk.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length field counts only the text: the total size minus 4 magic bytes, 4 length bytes
    // and 1 trailing zero.
    EXPECT_EQ (length, chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto xml = parse (chunk);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // Exactly these root attributes must appear, in this order; the unit is written even though
    // setUnit was never called, here as "1" with the link off.
    const juce::StringArray attributes { "presetName", "presetIndex", "ostUnit", "ostUnitLink" };
    ASSERT_EQ (xml->getNumAttributes(), attributes.size());
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("ostUnit"), "1");
    EXPECT_EQ (xml->getStringAttribute ("ostUnitLink"), "0");

    const int n = xml->getNumChildElements();
    // One PARAM per processor parameter comes first, followed by exactly two session elements: the
    // MIDI mappings, then the A/B store last.
    ASSERT_EQ (n, static_cast<int> (processor.getParameters().size()) + 2);
    for (int i = 0; i < n - 2; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");
    EXPECT_EQ (xml->getChildElement (n - 2)->getTagName(), "MIDI_MAPPINGS");
    EXPECT_EQ (xml->getChildElement (n - 2)->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (n - 1)->getTagName(), "TWV_AB");
    // No swap happened, so side A is live.
    EXPECT_EQ (xml->getChildElement (n - 1)->getStringAttribute ("live"), "a");
}

TEST_F (HostState, SavingLeavesTheLiveTreeAlone)
{
    processor.midiLearn.restoreFrom (mappings ({ { 5, 2, "output" } }));
    // Snapshots the live tree before and after saving; the mappings must reach only the written
    // document, and the last check confirms the tree gained no MIDI_MAPPINGS child.
    const auto before = processor.apvts.copyState().toXmlString();
    save (processor);
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("MIDI_MAPPINGS").isValid());
}

TEST_F (HostState, RestoredLiveTreeHoldsNoSessionParts)
{
    processor.setUnit (ostrel::unit::unit2);
    const auto chunk = save (processor);
    OSTidewendAudioProcessor fresh;
    restore (fresh, chunk);
    // The restore applies the A/B store and unit attributes to their owners and strips them from
    // the live tree, yet the unit set before saving still reaches character.
    EXPECT_FALSE (fresh.apvts.state.getChildWithName ("TWV_AB").isValid());
    EXPECT_FALSE (fresh.apvts.state.hasProperty ("ostUnit"));
    EXPECT_FALSE (fresh.apvts.state.hasProperty ("ostUnitLink"));
    EXPECT_EQ (fresh.character.selectedUnit(), ostrel::unit::unit2);
}

TEST_F (HostState, UnitAttributesFallBackToUnitOneAndTheTableLink)
{
    struct Case
    {
        const char* unit; // nullptr: attribute absent
        const char* link;
        ostrel::unit::Unit expectedUnit;
        bool expectedLink;
    };
    // Unit text other than "1" to "3", or not a number, falls back to unit1; the link is on only
    // for "1", so "x", "0" and an absent attribute all give false. The two fall back
    // independently, as the case "4" with "1" shows.
    const Case cases[] = {
        { "3", "1", ostrel::unit::unit3, true }, { "2", "0", ostrel::unit::unit2, false },
        { "0", nullptr, ostrel::unit::unit1, false }, { "4", "1", ostrel::unit::unit1, true },
        { "-2", "x", ostrel::unit::unit1, false }, { "abc", "1", ostrel::unit::unit1, true },
        { nullptr, nullptr, ostrel::unit::unit1, false },
    };
    // The base document is a save of the untouched processor; each case edits a copy of it.
    const auto base = parse (save (processor));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.unit ? c.unit : "-") << " " << (c.link ? c.link : "-"));
        // Unit2 and linked are set before every restore, so a case expecting unit1 or no link
        // proves the fallback ran instead of seeing the previous case's state.
        processor.setUnit (ostrel::unit::unit2);
        processor.setUnitLinked (true);
        juce::XmlElement xml (*base);
        xml.removeAttribute ("ostUnit");
        xml.removeAttribute ("ostUnitLink");
        if (c.unit != nullptr)
            xml.setAttribute ("ostUnit", c.unit);
        if (c.link != nullptr)
            xml.setAttribute ("ostUnitLink", c.link);
        restore (processor, chunkOf (xml));
        EXPECT_EQ (processor.character.selectedUnit(), c.expectedUnit);
        EXPECT_EQ (processor.character.isLinked(), c.expectedLink);
    }
}

TEST_F (HostState, OlderChunkIsMigrated)
{
    auto xml = parse (save (processor));
    // Gives the document the marks of an older save, an editor-view attribute and no refresh
    // parameters, then sets tail 40 with both paths on so it folds into the path levels.
    xml->setAttribute ("twvEditorView", "2");
    for (const auto* id : { "refreshSync", "refreshMs", "refreshDiv" })
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);
    xml = withParam (std::move (xml), "tail", "40");
    xml = withParam (std::move (xml), "rdlyOn", "1");
    xml = withParam (std::move (xml), "rdlyLevel", "-6");
    xml = withParam (std::move (xml), "rvbOn", "1");
    // An A/B side from the same version goes through the migration on its own.
    auto* side = xml->getChildByName ("TWV_AB")->getChildByName ("PARAMETERS");
    // The stored side gets tail 0 and loses its refresh sync and time, so its own migration should
    // switch both paths off and add the refresh parameters.
    side->getChildByAttribute ("id", "tail")->setAttribute ("value", 0.0);
    side->removeChildElement (side->getChildByAttribute ("id", "refreshMs"), true);
    side->removeChildElement (side->getChildByAttribute ("id", "refreshSync"), true);

    // These live refresh values differ from what the migration writes, so the checks below pass
    // only if the migrated values were applied.
    set ("refreshMs", 300.0f);
    set ("refreshSync", 0.0f);
    set ("refreshDiv", 6.0f);
    restore (processor, chunkOf (*xml));

    // Tail 40 folds to a delay of -13 dB and a reverb of -33.8 dB with tail reset to 100, the same
    // row as in the StateMigration table.
    EXPECT_FLOAT_EQ (get ("tail"), 100.0f);
    EXPECT_NEAR (get ("rdlyLevel"), -13.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (get ("rdlyOn"), 1.0f);
    EXPECT_NEAR (get ("rvbLevel"), -33.8f, 1.0e-4f);
    EXPECT_FLOAT_EQ (get ("refreshSync"), 1.0f);
    EXPECT_FLOAT_EQ (get ("refreshMs"), 5.0f);
    EXPECT_FLOAT_EQ (get ("refreshDiv"), 0.0f);
    // The editor-view attribute is dropped rather than copied onto the live tree.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("twvEditorView"));

    // Tail 0 in the stored side switched off both paths there, and its missing refresh time became
    // 5.
    EXPECT_FLOAT_EQ (storedValue (processor, "rdlyOn"), 0.0f);
    EXPECT_FLOAT_EQ (storedValue (processor, "rvbOn"), 0.0f);
    EXPECT_FLOAT_EQ (storedValue (processor, "refreshMs"), 5.0f);
}

// What each bad chunk leaves behind: nothing at all when it is not a parameter document of ours;
// otherwise every good piece is applied and each bad one falls back on its own.
TEST_F (HostState, BadChunks)
{
    set ("mix", 33.0f);
    set ("input", -7.0f);
    processor.setUnit (ostrel::unit::unit2);
    // The reference chunk: each bad restore below must leave the processor saving exactly these
    // bytes.
    const auto good = save (processor);
    const auto goodXml = parse (good);

    // A fixed seed makes the noise the same on every run.
    juce::Random random (17);
    juce::MemoryBlock noise (512);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    // Each variant spoils the header or the length. They are half a chunk, the header without
    // text, a zero length field, and a wrong first magic byte. The last sets all four length bytes
    // to 0xff, claiming far more text than the block holds.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock headerOnly (good.getData(), 8);
    juce::MemoryBlock zeroLength (good);
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock hugeLength (good);
    std::memset (static_cast<char*> (hugeLength.getData()) + 4, 0xff, 4);
    // Well-formed XML whose root tag is not PARAMETERS.
    auto wrongRoot = std::make_unique<juce::XmlElement> (*goodXml);
    wrongRoot->setTagName ("PARAMS");

    struct Unchanged
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    const Unchanged unchanged[] = {
        { "empty", {} },          { "random bytes", noise },    { "truncated", truncated },
        { "header only", headerOnly }, { "zero length", zeroLength }, { "wrong magic", wrongMagic },
        { "huge length", hugeLength }, { "wrong root", chunkOf (*wrongRoot) },
        { "not xml", rawChunk ("<PARAMETERS><PARAM id=\"mix\" value=\"1\"") },
        { "text only", rawChunk ("hello") },
    };
    for (const auto& c : unchanged)
    {
        SCOPED_TRACE (c.name);
        restore (processor, c.chunk);
        EXPECT_EQ (save (processor), good);
    }
    // A null pointer with a nonzero size must also be refused without touching state.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (save (processor), good);

    // Unreadable values: that parameter takes its default, the rest of the chunk still applies.
    for (const auto* bad : { "nan", "-inf", "inf", "1e999", "abc", "", "1.5.5x" })
    {
        SCOPED_TRACE (bad);
        auto xml = withParam (std::make_unique<juce::XmlElement> (*goodXml), "mix", bad);
        xml = withParam (std::move (xml), "input", "-2");
        // mix is moved to 50 first, so reading 100 afterwards shows its default was applied rather
        // than the old value kept.
        set ("mix", 50.0f);
        restore (processor, chunkOf (*xml));
        EXPECT_FLOAT_EQ (get ("mix"), 100.0f);
        // input and the unit still take the chunk's values, so one bad value does not reject the
        // rest of the document.
        EXPECT_FLOAT_EQ (get ("input"), -2.0f);
        EXPECT_EQ (processor.character.selectedUnit(), ostrel::unit::unit2);
    }
}

// Chunks whose text was cut and spliced: an XML declaration or a processing instruction inside
// the parameter list, a tag left open at the end. The framework's own XML reader never returns
// on these; the restore must refuse each at once and change nothing.
TEST_F (HostState, SplicedChunksChangeNothing)
{
    set ("mix", 33.0f);
    const auto before = save (processor);
    // Each text goes through rawChunk, so the header is correct and only the spliced text is at
    // fault; the processor must still save exactly the bytes it saved before.
    for (const auto* text :
         { "<?F-8\"?>\n<PARAMETERS product=\"Tidewend\" ostUnit=\"1\" ostUn=\"0\"><PARAM id= Rl<?xmTF-8\"\"/?>\n><<PARAMETERS proP",
           "<PARAMETERS ostUnit=\"2\"><PARAM id=mix<?xml version=\"1.0\" encoding=\"UTF-8\"?>><PARAM id=\"input\" value=\"0.0\"/></PARAMETERS>",
           "<PARAMETERS ostUnit=\"2\"><PARAM id=mix<?twv?> value=\"20\"/></PARAMETERS>",
           "<PARAMETERS ostUnit=\"2\"><PARAM id=\"mix\" value=\"20\"/><PARAM id= input<?x?>><<PARAMETERS ost" })
    {
        SCOPED_TRACE (text);
        restore (processor, rawChunk (text));
        EXPECT_EQ (save (processor), before);
    }
}

TEST_F (HostState, RestoreReportsTheNewLatencyAsynchronously)
{
    // A second processor supplies a chunk whose align and length settings call for latency;
    // prepareToPlay on the target sets its sample rate and block size first.
    OSTidewendAudioProcessor locked;
    set (locked, "align", 1.0f);
    set (locked, "lengthSync", 0.0f);
    set (locked, "lengthMs", 500.0f);
    const auto chunk = save (locked);

    processor.prepareToPlay (48000.0, 256);
    twv::test::pumpMessages (100);
    // Checked at 0 first, so the later value can only come from the restore.
    ASSERT_EQ (processor.getLatencySamples(), 0);
    restore (processor, chunk);
    // The latency report arrives through the message loop, so messages are pumped again before
    // checking.
    twv::test::pumpMessages (100);
    EXPECT_EQ (processor.getLatencySamples(), 48000);
}

// Damaged copies of a real chunk: wherever the damage lands, the restore leaves every parameter
// inside its range and the processor able to save a chunk it accepts again.
TEST_F (HostState, DamagedChunksNeverLeaveAParameterOutOfRange)
{
    processor.midiLearn.restoreFrom (mappings ({ { 3, 1, "mix" } }));
    processor.abCompare.swap();
    const auto good = save (processor);
    // The first 8 bytes are the magic and length, left intact so each damaged chunk passes the
    // header and reaches the XML reader.
    constexpr int kHeaderBytes = 8;
    constexpr int kRounds = 300;
    constexpr int kMaxDamagedBytes = 12;
    // Replacement bytes are drawn from this set; sizeof minus one leaves out the literal's
    // terminating zero.
    const char replacements[] = "<>\"=/ 0-9eEnaif.PARAMTWV_ABx\xc3\xff";

    juce::Random random (2024);
    for (int round = 0; round < kRounds; ++round)
    {
        juce::MemoryBlock damaged (good);
        auto* text = static_cast<char*> (damaged.getData()) + kHeaderBytes;
        // textSize also excludes the trailing zero byte, so damage lands only in the text; nextInt
        // (textSize) gives an index from 0 to textSize - 1.
        const int textSize = static_cast<int> (damaged.getSize()) - kHeaderBytes - 1;
        // Damages between 1 and 12 bytes; the same index may be hit more than once.
        for (int n = 1 + random.nextInt (kMaxDamagedBytes); --n >= 0;)
            text[random.nextInt (textSize)] = replacements[random.nextInt (static_cast<int> (sizeof (replacements) - 1))];

        // A fresh target each round keeps damage from one round out of the next.
        OSTidewendAudioProcessor target;
        restore (target, damaged);
        for (auto* parameter : target.getParameters())
        {
            // getValue is the normalized value, so the range check is 0 to 1 whatever each
            // parameter's plain range.
            const auto value = parameter->getValue();
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "round " << round << " " << parameter->getName (64);
        }
        // Whatever was applied, the state must still save into a chunk that parses.
        ASSERT_NE (parse (save (target)), nullptr) << round;
    }
}

TEST_F (HostState, RepeatedSessionElementsCountOnceAndDoNotLinger)
{
    auto xml = parse (save (processor));
    // The first A/B element says B is live and the appended copy says A; the checks show that only
    // the first of each kind counts.
    auto* firstAb = xml->getChildByName ("TWV_AB");
    firstAb->setAttribute ("live", "b");
    auto* secondAb = new juce::XmlElement (*firstAb);
    secondAb->setAttribute ("live", "a");
    xml->addChildElement (secondAb);
    auto* firstMaps = xml->getChildByName ("MIDI_MAPPINGS");
    // The saved mapping list starts empty, so the new MAP is child 0 and gets its cc and channel
    // there.
    firstMaps->createNewChildElement ("MAP")->setAttribute ("param", "mix");
    firstMaps->getChildElement (0)->setAttribute ("cc", 9);
    firstMaps->getChildElement (0)->setAttribute ("ch", 1);
    // A second, empty mapping list follows; it must not replace the one mapping from the first.
    xml->addChildElement (new juce::XmlElement ("MIDI_MAPPINGS"));

    restore (processor, chunkOf (*xml));
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_EQ (processor.midiLearn.getMappings().size(), 1u);
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("TWV_AB").isValid());

    // A save after the restore must write each session element once, not carry the duplicates on.
    const auto again = parse (save (processor));
    int abCount = 0, mapsCount = 0;
    for (auto* child : again->getChildIterator())
    {
        abCount += child->hasTagName ("TWV_AB") ? 1 : 0;
        mapsCount += child->hasTagName ("MIDI_MAPPINGS") ? 1 : 0;
    }
    EXPECT_EQ (abCount, 1);
    EXPECT_EQ (mapsCount, 1);
    EXPECT_EQ (again->getChildByName ("MIDI_MAPPINGS")->getNumChildElements(), 1);
}

// Text that is no well-formed UTF-8 is no XML document: the reader would pass its bytes through
// into names that the next reading refuses, so the whole session would be lost at the next save.
TEST_F (HostState, ChunkTextThatIsNoUtf8ChangesNothing)
{
    set ("mix", 44.0f);
    const auto before = save (processor);
    // The element name is the one a fuzzer found; then an overlong form, a surrogate, a stray byte.
    for (const char* bad : { "<P\xc0\xad\xbe\xb2 id=\"tail\"/>", "<A b=\"\xc0\xaf\"/>", "<A b=\"\xed\xa0\x80\"/>",
                             "<A b=\"\x80\"/>", "<A b=\"\xf4\x90\x80\x80\"/>", "<A b=\"\xe2\x82\"/>" })
    {
        SCOPED_TRACE (bad);
        // The @ marks where each bad fragment is spliced into an otherwise valid document.
        const auto text = juce::String ("<PARAMETERS><PARAM id=\"mix\" value=\"20\"/>") + "@" + "</PARAMETERS>";
        const auto chunkText = text.toStdString();
        std::string withBad = chunkText.substr (0, chunkText.find ('@')) + bad + chunkText.substr (chunkText.find ('@') + 1);
        restore (processor, rawChunk (withBad.c_str()));
        // The bad document is refused whole: even its valid mix of 20 is not taken.
        EXPECT_EQ (save (processor), before);
    }

    // Well-formed text beyond ASCII is taken.
    restore (processor, rawChunk ("<PARAMETERS presetName=\"Caf\xc3\xa9 \xf0\x9f\x8e\xb5\"><PARAM id=\"mix\" value=\"20\"/></PARAMETERS>"));
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), juce::String::fromUTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5"));
}

// Names beyond plain ASCII are none of ours; kept, one the writer cannot give back would make
// every later save of the session unreadable.
TEST_F (HostState, NonAsciiNamesAreDropped)
{
    // Whether the reader takes a letter beyond ASCII in a name depends on the host's locale.
    const std::string previousLocale = std::setlocale (LC_ALL, nullptr);
    if (std::setlocale (LC_ALL, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no UTF-8 locale";
    // Puts the previous locale back when the test body ends, including when an ASSERT returns
    // early.
    struct RestoreLocale
    {
        std::string name;
        ~RestoreLocale() { std::setlocale (LC_ALL, name.c_str()); }
    } restoreLocale { previousLocale };

    restore (processor, rawChunk ("<PARAMETERS presetName=\"Kept\" t\xc3\xa9=\"1\"><PARAM id=\"mix\" value=\"20\"/>"
                                  "<P\xc3\xa9 id=\"tail\"><MAP cc=\"2\"/></P\xc3\xa9>"
                                  "<TWV_AB live=\"b\"><PARAMETERS><PARAM id=\"mix\" value=\"7\"/>"
                                  "<X\xc3\xa9 id=\"input\" value=\"1\"/></PARAMETERS></TWV_AB></PARAMETERS>"));
    // Only the entries with non-ASCII names are dropped: the root attribute, the element holding a
    // MAP, and the element in the stored side. The plain entries around them still apply.
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Kept");
    // presetName is the only property left on the live tree, so the non-ASCII attribute was not
    // kept.
    EXPECT_EQ (processor.apvts.state.getNumProperties(), 1);
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (storedValue (processor, "mix"), 7.0f);
    // input appeared only in the dropped element of the stored side, so its value of 1 was not
    // taken.
    EXPECT_FLOAT_EQ (storedValue (processor, "input"), 0.0f);

    // The result must parse and survive a fresh instance byte for byte, so later saves of the
    // session stay readable.
    const auto saved = save (processor);
    ASSERT_NE (parse (saved), nullptr);
    OSTidewendAudioProcessor fresh;
    restore (fresh, saved);
    EXPECT_EQ (save (fresh), saved);
}
