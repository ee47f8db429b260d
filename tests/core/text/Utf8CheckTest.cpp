// The one UTF-8 check that text from outside passes (host state chunks, the update list): every
// well-formed form is taken, at the edges of each length and around the surrogates, and every
// ill-formed one is refused, wherever it stands in the text.

#include "core/Utf8Check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Utf8Case
{
    const char* label;
    std::string bytes;
    bool wellFormed;
};

const Utf8Case utf8Cases[] = {
    { "nothing", "", true },
    { "ASCII", "plain text", true },
    { "a zero byte, U+0000", std::string ("a\0b", 3), true },
    { "U+007F, the last one-byte form", "\x7f", true },
    { "U+0080, the first two-byte form", "\xc2\x80", true },
    { "U+07FF, the last two-byte form", "\xdf\xbf", true },
    { "U+0800, the first three-byte form", "\xe0\xa0\x80", true },
    { "U+D7FF, just below the surrogates", "\xed\x9f\xbf", true },
    { "U+E000, just above the surrogates", "\xee\x80\x80", true },
    { "U+FFFF, the last three-byte form", "\xef\xbf\xbf", true },
    { "U+10000, the first four-byte form", "\xf0\x90\x80\x80", true },
    { "U+10FFFF, the last code point", "\xf4\x8f\xbf\xbf", true },
    { "every length in a row", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true },

    { "a stray continuation byte", "\x80", false },
    { "the last continuation byte alone", "\xbf", false },
    { "a stray continuation byte in ASCII", "ab\x80" "cd", false },
    { "one continuation byte too many", "\xc3\xa9\xa9", false },
    { "a two-byte form cut at the end", "ab\xc3", false },
    { "a three-byte form cut at the end", "ab\xe2\x82", false },
    { "a four-byte form cut at the end", "ab\xf0\x9f\x8e", false },
    { "a four-byte lead alone at the end", "ab\xf4", false },
    { "a two-byte form whose second byte leads", "\xdf\xc0", false },
    { "a three-byte form whose third byte is ASCII", "\xe2\x82\x28", false },
    { "a four-byte form whose last byte is ASCII", "\xf0\x9f\x8e\x41", false },
    { "overlong two-byte U+0000", "\xc0\x80", false },
    { "overlong two-byte U+007F", "\xc1\xbf", false },
    { "overlong three-byte U+0000", "\xe0\x80\x80", false },
    { "overlong three-byte U+07FF", "\xe0\x9f\xbf", false },
    { "overlong four-byte U+0000", "\xf0\x80\x80\x80", false },
    { "overlong four-byte U+FFFF", "\xf0\x8f\xbf\xbf", false },
    { "U+D800, the first surrogate", "\xed\xa0\x80", false },
    { "U+DFFF, the last surrogate", "\xed\xbf\xbf", false },
    { "a surrogate pair written as two forms", "\xed\xa0\xbd\xed\xb2\xa9", false },
    { "U+110000, just past the last code point", "\xf4\x90\x80\x80", false },
    { "the largest four-byte form", "\xf7\xbf\xbf\xbf", false },
    { "lead C0", "\xc0\xaf", false },
    { "lead C1", "\xc1\x81", false },
    { "lead F5", "\xf5\x80\x80\x80", false },
    { "lead F8, a five-byte form", "\xf8\x88\x80\x80\x80", false },
    { "lead FE", "\xfe", false },
    { "lead FF", "\xff", false },
};

// Each case is checked in a buffer of its exact length, so that a read past the end shows under
// the address sanitizer, and again behind well-formed text, so that the check does not stop
// looking after the first character.
TEST (Utf8Check, TakesEveryWellFormedFormAndRefusesEveryIllFormedOne)
{
    for (const auto& c : utf8Cases)
    {
        const std::vector<char> exact (c.bytes.begin(), c.bytes.end());
        EXPECT_EQ (twv::isWellFormedUtf8 (exact.data(), exact.size()), c.wellFormed) << c.label;

        const std::string behind = "x\xc3\xa9" + c.bytes;
        const std::vector<char> behindExact (behind.begin(), behind.end());
        EXPECT_EQ (twv::isWellFormedUtf8 (behindExact.data(), behindExact.size()), c.wellFormed) << c.label << ", behind text";
    }
}

// Only the given bytes count: a form that goes on past them is cut, and what lies past them is
// never read.
TEST (Utf8Check, LooksOnlyAtTheGivenBytes)
{
    const std::string text = "a\xc3\xa9\x80";
    EXPECT_TRUE (twv::isWellFormedUtf8 (text.data(), 1));
    EXPECT_FALSE (twv::isWellFormedUtf8 (text.data(), 2));
    EXPECT_TRUE (twv::isWellFormedUtf8 (text.data(), 3));
    EXPECT_FALSE (twv::isWellFormedUtf8 (text.data(), 4));
}
} // namespace
