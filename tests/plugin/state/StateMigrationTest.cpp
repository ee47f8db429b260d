/*
 * Tests migrateState directly on hand-built PARAMETERS documents. The cases cover folding an old
 * tail value into the delay and reverb levels, adding refresh parameters when the sync one is
 * missing, and removing the editor-view attribute. Current documents and nested elements must be
 * left as they are. The helpers build a flat list of PARAM children and look values up by id among
 * direct children only.
 */
#include "plugin/state/StateMigration.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct Param
{
    const char* id;
    double value;
};

std::unique_ptr<juce::XmlElement> document (std::initializer_list<Param> params)
{
    auto xml = std::make_unique<juce::XmlElement> ("PARAMETERS");
    for (const auto& p : params)
    {
        auto* child = xml->createNewChildElement ("PARAM");
        child->setAttribute ("id", p.id);
        child->setAttribute ("value", p.value);
    }
    return xml;
}

// Returns the value of the first direct child with that id, or nullopt when there is none; the
// tests dereference it where the parameter must exist.
std::optional<double> valueOf (const juce::XmlElement& xml, const char* id)
{
    for (auto* child : xml.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return std::nullopt;
}

// Counts direct children with that id, to catch a parameter added twice.
int countOf (const juce::XmlElement& xml, const char* id)
{
    int n = 0;
    for (auto* child : xml.getChildIterator())
        n += child->getStringAttribute ("id") == id ? 1 : 0;
    return n;
}

constexpr double kLevelTolerance = 1.0e-5;
} // namespace

// The fold of the old tail with "rdlyLevel" at -6 dB and "rvbLevel" at 0 dB before it.
TEST (StateMigration, FoldsTailIntoPathLevels)
{
    struct Case
    {
        double tail;
        std::optional<double> delayLevel; // nullopt: the delay path is switched off instead
        std::optional<double> reverbLevel;
    };
    // Tail 100 or more leaves both levels as they were, as 150 shows. At 30 and below the reverb
    // path is switched off, and at 0 or below the delay path too, as -20 shows. A switched-off
    // path keeps its starting level.
    const Case cases[] = {
        { 100.0, -6.0, 0.0 },    { 80.0, -6.0, -5.8 },         { 60.0, -6.0, -14.7 },
        { 50.0, -9.2, -21.8 },   { 40.0, -13.0, -33.8 },       { 30.0, -18.0, std::nullopt },
        { 20.0, -25.1, std::nullopt }, { 0.0, std::nullopt, std::nullopt },
        { 150.0, -6.0, 0.0 },    { -20.0, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tail);
        auto xml = document ({ { "rdlyOn", 1.0 }, { "rdlyLevel", -6.0 }, { "tail", c.tail }, { "rvbOn", 1.0 },
                               { "rvbLevel", 0.0 }, { "refreshSync", 0.0 } });
        twv::migrateState (*xml);

        // In every case tail ends at 100, and with refreshSync present nothing is added, so six
        // children remain.
        EXPECT_EQ (*valueOf (*xml, "tail"), 100.0);
        EXPECT_NEAR (*valueOf (*xml, "rdlyLevel"), c.delayLevel.value_or (-6.0), kLevelTolerance);
        EXPECT_EQ (*valueOf (*xml, "rdlyOn"), c.delayLevel ? 1.0 : 0.0);
        EXPECT_NEAR (*valueOf (*xml, "rvbLevel"), c.reverbLevel.value_or (0.0), kLevelTolerance);
        EXPECT_EQ (*valueOf (*xml, "rvbOn"), c.reverbLevel ? 1.0 : 0.0);
        EXPECT_EQ (xml->getNumChildElements(), 6);
    }
}

TEST (StateMigration, CurrentDocumentIsUnchanged)
{
    auto xml = document ({ { "tail", 100.0 }, { "rdlyLevel", -6.5 }, { "refreshSync", 0.0 }, { "refreshMs", 40.0 } });
    xml->setAttribute ("presetName", "Keep");
    const auto before = xml->toString();
    twv::migrateState (*xml);
    EXPECT_EQ (xml->toString(), before);
}

TEST (StateMigration, MissingLevelFoldsFromZeroAndIsAppended)
{
    auto xml = document ({ { "tail", 50.0 }, { "refreshSync", 1.0 } });
    twv::migrateState (*xml);
    // With no delay level the fold starts from 0 dB: tail 50 lowers it by 3.2 dB, just as it
    // lowers -6 to -9.2 in the table above.
    EXPECT_NEAR (*valueOf (*xml, "rdlyLevel"), -3.2, kLevelTolerance);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getStringAttribute ("id"), "rvbLevel");
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "PARAM");
}

TEST (StateMigration, FullDelayGainStillRoundsAndClampsTheLevel)
{
    // At tail 70 the delay level keeps its value apart from rounding to one decimal (-7.26 to
    // -7.3) and clamping to -60 to 12 dB (12.34 to 12.0, -60.04 to -60.0).
    for (const auto& [before, after] : { std::pair { 12.34, 12.0 }, std::pair { -60.04, -60.0 }, std::pair { -7.26, -7.3 } })
    {
        auto xml = document ({ { "tail", 70.0 }, { "rdlyLevel", before }, { "refreshSync", 1.0 } });
        twv::migrateState (*xml);
        EXPECT_NEAR (*valueOf (*xml, "rdlyLevel"), after, kLevelTolerance) << before;
    }
}

TEST (StateMigration, TailWithoutValueCountsAsFull)
{
    auto xml = document ({ { "rdlyLevel", -6.0 }, { "refreshSync", 1.0 } });
    xml->createNewChildElement ("PARAM")->setAttribute ("id", "tail");
    twv::migrateState (*xml);
    // A tail with no value attribute counts as 100, so nothing is folded or appended and three
    // children remain.
    EXPECT_EQ (*valueOf (*xml, "rdlyLevel"), -6.0);
    EXPECT_EQ (*valueOf (*xml, "tail"), 100.0);
    EXPECT_EQ (xml->getNumChildElements(), 3);
}

TEST (StateMigration, RefreshParametersAddedOnlyWhenSyncIsAbsent)
{
    auto old = document ({ { "refreshMs", 80.0 } });
    // Without refreshSync, the existing refreshMs is overwritten in place rather than added a
    // second time.
    twv::migrateState (*old);
    EXPECT_EQ (*valueOf (*old, "refreshSync"), 1.0);
    EXPECT_EQ (*valueOf (*old, "refreshMs"), 5.0);
    EXPECT_EQ (*valueOf (*old, "refreshDiv"), 0.0);
    EXPECT_EQ (countOf (*old, "refreshMs"), 1);

    auto current = document ({ { "refreshSync", 0.0 }, { "refreshMs", 80.0 } });
    // With refreshSync present, the refresh parameters are left alone and no refreshDiv appears.
    twv::migrateState (*current);
    EXPECT_EQ (*valueOf (*current, "refreshMs"), 80.0);
    EXPECT_FALSE (valueOf (*current, "refreshDiv").has_value());
}

TEST (StateMigration, EmptyDocumentGainsTailAndRefresh)
{
    juce::XmlElement xml ("PARAMETERS");
    xml.setAttribute ("twvEditorView", "3");
    twv::migrateState (xml);
    EXPECT_FALSE (xml.hasAttribute ("twvEditorView"));
    ASSERT_EQ (xml.getNumChildElements(), 4);
    const char* order[] = { "tail", "refreshSync", "refreshMs", "refreshDiv" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (xml.getChildElement (i)->getTagName(), "PARAM");
        EXPECT_EQ (xml.getChildElement (i)->getStringAttribute ("id"), order[i]);
    }
}

TEST (StateMigration, NestedElementsAreLeftAlone)
{
    auto xml = document ({ { "refreshSync", 1.0 } });
    auto* ab = xml->createNewChildElement ("TWV_AB");
    auto* side = ab->createNewChildElement ("PARAMETERS");
    auto* tail = side->createNewChildElement ("PARAM");
    tail->setAttribute ("id", "tail");
    tail->setAttribute ("value", 0.0);
    // Only direct children are migrated: the nested tail keeps 0, and the one top-level tail
    // counted is the one the migration added.
    twv::migrateState (*xml);
    EXPECT_EQ (side->getNumChildElements(), 1);
    EXPECT_EQ (tail->getDoubleAttribute ("value"), 0.0);
    EXPECT_EQ (countOf (*xml, "tail"), 1);
}
