/*
 * Checks the Tidewend unit table and the UnitCharacter class that reads it. The table tests
 * inspect entries directly: 35 unique roles, column 0 equal to each entry's identity, exactly
 * three entries whose left and right rows differ from the linked row, and spot values from the
 * unit sheet. The UnitCharacter tests cover several behaviours: setUnit and setLinked report only
 * real changes, the reference unit deviates nothing, apply adds or multiplies the selected unit's
 * deviation, entries past a shortened table's count act as identity, channelRow picks the row from
 * link state and bus width, and outputGain turns the summed trim and balance decibels into a
 * linear gain.
 */
#include "core/unit/TidewendUnitTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace
{
using namespace ostrel::unit;
namespace tidewend = ostrel::unit::tables::Tidewend;

const Table& productTable() { return tidewend::table; }

// Decibels to linear gain; for example, 0.025 dB gives 10^0.00125 ≈ 1.00288.
double gainOf (double decibels) { return std::pow (10.0, decibels / 20.0); }

// additive selects whether apply adds the deviation or multiplies by it; unitValues are read from
// the linked row.
struct EntryCase
{
    int index;
    const char* role;
    bool additive;
    double unitValues[3];  // row 0, units 1 to 3
};

// Spot checks across the table, one per kind of row, written from the product's unit sheet.
const EntryCase entryCases[] = {
    { tidewend::reverseDelayRegen, "reverse_delay_regen", false, { 1.00837, 1.00904, 1.01049 } },
    { tidewend::reverseDelayTone, "reverse_delay_tone", false, { 0.98659, 1.00056, 0.99904 } },
    { tidewend::reverseReverbDecay, "reverse_reverb_decay", false, { 0.9826, 0.99116, 1.02207 } },
    { tidewend::gateThreshold, "gate_threshold", true, { 0.011, -0.165, 0.354 } },
    { tidewend::saturationDrive, "saturation_drive", true, { -0.107, 0.066, 0.43 } },
    { tidewend::tapesimDrive, "tapesim_drive", true, { -0.044, 0.058, -0.122 } },
    { tidewend::tapesimWowDepth, "tapesim_wow_depth", false, { 0.99986, 1.057, 0.97717 } },
    { tidewend::compressorThreshold, "compressor_threshold", true, { 0.098, 0.03, 0.066 } },
    { tidewend::limiterRelease, "limiter_release", false, { 1.03055, 1.01378, 0.96999 } },
    { tidewend::vinylLevel, "vinyl_level", true, { 0.179, 0.297, -0.354 } },
    { tidewend::outputLeftRight, "output_lr", true, { 0.0, 0.0, 0.0 } },
    { tidewend::trimOutput, "trim_output", true, { 0.025, 0.008, -0.03 } },
};

TEST (UnitTable, HasThirtyFiveUniqueRolesAndTheProductKeys)
{
    const Table& t = productTable();
    EXPECT_STREQ (t.product, "Tidewend");
    ASSERT_EQ (t.count, 35);
    ASSERT_EQ (t.noiseRoleCount, 1);
    EXPECT_STREQ (t.noiseRoles[0], "rack.vinyl");
    EXPECT_FALSE (t.linkDefault);

    std::set<std::string> roles;
    for (int i = 0; i < t.count; ++i)
        roles.insert (t.entries[i].role);
    EXPECT_EQ (roles.size(), 35u);
}

// Column 0 holds the identity in every row, which is why the reference unit leaves every setting
// unchanged.
TEST (UnitTable, ColumnZeroIsTheIdentityInEveryRow)
{
    const Table& t = productTable();
    for (int i = 0; i < t.count; ++i)
        for (int row = 0; row < kNumRows; ++row)
            EXPECT_EQ (t.entries[i].value[row][0], identityOf (t.entries[i])) << t.entries[i].role << " row " << row;
}

TEST (UnitTable, OnlyTheTrimsAndTheBalanceDifferPerChannel)
{
    const Table& t = productTable();
    const std::set<int> perChannel { tidewend::saturationDrive, tidewend::tapesimDrive, tidewend::outputLeftRight };
    for (int i = 0; i < t.count; ++i)
    {
        // memcmp compares whole rows, column 0 included, so rows count as equal only if every unit
        // matches exactly.
        const bool rowsEqual = std::memcmp (t.entries[i].value[0], t.entries[i].value[1], sizeof (t.entries[i].value[0])) == 0
                               && std::memcmp (t.entries[i].value[0], t.entries[i].value[2], sizeof (t.entries[i].value[0])) == 0;
        EXPECT_EQ (rowsEqual, perChannel.count (i) == 0) << t.entries[i].role;
    }
}

TEST (UnitTable, SpotEntriesMatchTheUnitSheet)
{
    for (const auto& c : entryCases)
    {
        const Entry& e = productTable().entries[c.index];
        EXPECT_STREQ (e.role, c.role);
        EXPECT_EQ (e.additive != 0, c.additive) << c.role;
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ (e.value[rowLinked][u + 1], c.unitValues[u]) << c.role << " unit " << u + 1;
    }
}

TEST (UnitTable, PerChannelRowsMatchTheUnitSheet)
{
    const Table& t = productTable();
    struct RowCase { int index; int row; double values[3]; };
    const RowCase rows[] = {
        { tidewend::saturationDrive, rowLeft, { -0.065, -0.009, 0.38 } },
        { tidewend::saturationDrive, rowRight, { -0.158, 0.05, 0.494 } },
        { tidewend::tapesimDrive, rowLeft, { -0.002, 0.075, -0.065 } },
        { tidewend::tapesimDrive, rowRight, { -0.039, 0.176, -0.121 } },
        { tidewend::outputLeftRight, rowLeft, { 0.006, 0.018, 0.083 } },
        { tidewend::outputLeftRight, rowRight, { -0.055, -0.033, -0.027 } },
    };
    for (const auto& r : rows)
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ (t.entries[r.index].value[r.row][u + 1], r.values[u]) << t.entries[r.index].role << " row " << r.row;
}

TEST (UnitCharacter, SetUnitMapsEverythingOutsideOneToThreeToOne)
{
    UnitCharacter c (&productTable(), unitReference, false);
    EXPECT_TRUE (c.setUnit (unitReference));
    EXPECT_EQ (c.selectedUnit(), unit1);
    // setUnit sends any value outside 1 to 3, including the reference unit, 7, -2 and 4, to unit
    // 1, and returns true only when the selection actually changes.
    EXPECT_FALSE (c.setUnit (static_cast<Unit> (7)));  // 7 becomes 1: no change
    EXPECT_FALSE (c.setUnit (static_cast<Unit> (-2)));
    EXPECT_TRUE (c.setUnit (unit3));
    EXPECT_EQ (c.selectedUnit(), unit3);
    EXPECT_FALSE (c.setUnit (unit3));
    EXPECT_TRUE (c.setUnit (static_cast<Unit> (4)));
    EXPECT_EQ (c.selectedUnit(), unit1);
}

TEST (UnitCharacter, SetLinkedReportsOnlyChanges)
{
    UnitCharacter c (&productTable(), unit1, false);
    EXPECT_FALSE (c.setLinked (false));
    EXPECT_TRUE (c.setLinked (true));
    EXPECT_TRUE (c.isLinked());
    EXPECT_FALSE (c.setLinked (true));
}

TEST (UnitCharacter, ReferenceUnitDeviatesNothing)
{
    const UnitCharacter c (&productTable(), unitReference, false);
    for (int i = 0; i < productTable().count; ++i)
    {
        // With the reference unit every deviation is the identity, so apply returns its input
        // unchanged and both output gains are exactly 1.
        EXPECT_EQ (c.deviation (i), identityOf (productTable().entries[i]));
        EXPECT_FALSE (c.deviates (i, rowLeft));
        EXPECT_EQ (c.apply (i, 0.37), 0.37);
    }
    EXPECT_EQ (c.outputGain (0, 2), 1.0f);
    EXPECT_EQ (c.outputGain (1, 2), 1.0f);
}

TEST (UnitCharacter, ApplyAddsOrMultiplies)
{
    const UnitCharacter c (&productTable(), unit2, false);
    // Unit 2 traced: regen is multiplicative, so 0.5 × 1.00904; the gate threshold is additive, so
    // -20 - 0.165; saturation drive on the right row is additive with 0.05, so 1.0 + 0.05 = 1.05.
    EXPECT_DOUBLE_EQ (c.apply (tidewend::reverseDelayRegen, 0.5), 0.5 * 1.00904);
    EXPECT_DOUBLE_EQ (c.apply (tidewend::gateThreshold, -20.0), -20.0 - 0.165);
    EXPECT_DOUBLE_EQ (c.apply (tidewend::saturationDrive, 1.0, rowRight), 1.05);
    // The balance has no linked deviation: the setting is left alone.
    EXPECT_FALSE (c.deviates (tidewend::outputLeftRight));
}

TEST (UnitCharacter, MissingEntriesUseTheIdentity)
{
    // A table with count 3 keeps only the first three entries. reverseReverbDecay lies among them,
    // while the gate threshold and the output trim and balance fall past the count, so they behave
    // as identity.
    const Table shortTable { "Short", productTable().entries, 3, nullptr, 0, false };
    const UnitCharacter c (&shortTable, unit3, false);
    EXPECT_TRUE (c.deviates (tidewend::reverseReverbDecay));
    EXPECT_FALSE (c.deviates (tidewend::gateThreshold));
    EXPECT_EQ (c.apply (tidewend::gateThreshold, -12.0), -12.0);
    EXPECT_EQ (c.outputGain (0, 2), 1.0f);
}

TEST (UnitCharacter, ChannelRowFollowsLinkAndBusWidth)
{
    UnitCharacter c (&productTable(), unit1, false);
    // A stereo bus that is unlinked takes the left or right row per channel. A one-channel bus, or
    // a linked unit, uses the linked row.
    EXPECT_EQ (c.channelRow (0, 2), rowLeft);
    EXPECT_EQ (c.channelRow (1, 2), rowRight);
    EXPECT_EQ (c.channelRow (0, 1), rowLinked);
    c.setLinked (true);
    EXPECT_EQ (c.channelRow (1, 2), rowLinked);
}

struct GainCase
{
    Unit unit;
    bool linked;
    int numChannels;
    double leftDb;   // summed trim and balance deviations
    double rightDb;
};

class UnitOutputGain : public ::testing::TestWithParam<GainCase> {};

TEST_P (UnitOutputGain, IsTrimTimesBalance)
{
    const auto& p = GetParam();
    const UnitCharacter c (&productTable(), p.unit, p.linked);
    // Channel 0 and channel 1 gains are compared with the decibel sums converted to linear, within
    // 1e-6.
    EXPECT_NEAR (c.outputGain (0, p.numChannels), gainOf (p.leftDb), 1e-6);
    EXPECT_NEAR (c.outputGain (1, p.numChannels), gainOf (p.rightDb), 1e-6);
}

// Worked case for unit 3 unlinked in stereo: left is -0.03 + 0.083 = 0.053 dB, a gain of about
// 1.0061; right is -0.03 - 0.027 = -0.057 dB, about 0.9935.
INSTANTIATE_TEST_SUITE_P (Units, UnitOutputGain, ::testing::Values (
    GainCase { unit3, false, 2, -0.03 + 0.083, -0.03 - 0.027 },
    GainCase { unit1, false, 2, 0.025 + 0.006, 0.025 - 0.055 },
    GainCase { unit2, false, 2, 0.008 + 0.018, 0.008 - 0.033 },
    GainCase { unit1, true, 2, 0.025, 0.025 },       // linked: the balance row 0 is 0
    GainCase { unit3, false, 1, -0.03, -0.03 }));    // mono: row 0 as well

TEST (UnitOutputGain, DefaultUnitIsNotUnity)
{
    // Unit 1 unlinked is what a fresh processor selects; its output is deliberately not unity.
    const UnitCharacter c (&productTable(), unit1, false);
    // Unit 1 unlinked gives 0.031 dB on the left and -0.03 dB on the right, so neither gain can be
    // 1.
    EXPECT_NE (c.outputGain (0, 2), 1.0f);
    EXPECT_NE (c.outputGain (1, 2), 1.0f);
}

TEST (UnitOutputGain, ThirtyFourRowsUseBalanceOnly)
{
    // Dropping the last entry, the trim, leaves the balance rows, so unit 3's gains come from the
    // balance alone: 0.083 dB on the left and -0.027 dB on the right.
    const Table t34 { "Short", productTable().entries, 34, nullptr, 0, false };
    const UnitCharacter c (&t34, unit3, false);
    EXPECT_NEAR (c.outputGain (0, 2), gainOf (0.083), 1e-6);
    EXPECT_NEAR (c.outputGain (1, 2), gainOf (-0.027), 1e-6);
}

} // namespace
