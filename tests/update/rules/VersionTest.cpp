/*
 * Tests Version::parse and compare. The parse rows accept surrounding whitespace, one optional v
 * or V directly before the digits, and one to four dot-separated parts of one to six digits each.
 * Leading zeros are dropped when printing. Any other text gives no value. Compare rows are checked
 * in both orders and must give exactly -1, 0 or 1, with missing parts counting as zero.
 */
#include "update/Version.h"

#include <gtest/gtest.h>

using ostrel::update::Version;

namespace
{
struct ParseCase
{
    const char* text;
    const char* printed; // nullptr: not a version
};

// "  V01.002 " prints as "1.2": whitespace and V are dropped and each part loses its leading
// zeros, while "000000" keeps a single 0. "1234567" is refused for its seventh digit.
const ParseCase parseCases[] = {
    { "1.0.1", "1.0.1" },
    { "  V01.002 ", "1.2" },
    { "v1.0", "1.0" },
    { "1", "1" },
    { "000000", "0" },
    { "000001.2", "1.2" },
    { "999999.999999.999999.999999", "999999.999999.999999.999999" },
    { "", nullptr },
    { "v", nullptr },
    { "vv1.0", nullptr },
    { "v 1.0", nullptr },
    { "1..2", nullptr },
    { ".1", nullptr },
    { "1.", nullptr },
    { "1.2.3.4.5", nullptr },
    { "1234567", nullptr },
    { "-1", nullptr },
    { "1. 2", nullptr },
    { "1.0.1-beta", nullptr },
    { "1.0a", nullptr },
};

TEST (Version, ParsesAndPrintsExactlyTheGivenParts)
{
    for (const auto& c : parseCases)
    {
        const auto parsed = Version::parse (c.text);
        if (c.printed == nullptr)
            EXPECT_FALSE (parsed.has_value()) << "'" << c.text << "'";
        else
        {
            ASSERT_TRUE (parsed.has_value()) << "'" << c.text << "'";
            EXPECT_EQ (parsed->toString(), juce::String (c.printed)) << "'" << c.text << "'";
        }
    }
}

struct CompareCase
{
    const char* left;
    const char* right;
    int expected;
};

const CompareCase compareCases[] = {
    { "1.2", "1.2.0.1", -1 },
    { "1.2.0.0", "1.2", 0 },
    { "1", "1.0.0.0", 0 },
    { "10", "9.9.9.9", 1 },
    { "1.10", "1.9", 1 },
    { "2", "1.999999", 1 },
    { "1.0.1", "1.0.2", -1 },
};

TEST (Version, ComparesWithMissingPartsAsZero)
{
    for (const auto& c : compareCases)
    {
        const auto left = Version::parse (c.left);
        const auto right = Version::parse (c.right);
        ASSERT_TRUE (left.has_value() && right.has_value());
        EXPECT_EQ (left->compare (*right), c.expected) << c.left << " vs " << c.right;
        // Swapping the sides must negate the exact result, so compare is checked as antisymmetric
        // on every row.
        EXPECT_EQ (right->compare (*left), -c.expected) << c.right << " vs " << c.left;
    }
}
} // namespace
