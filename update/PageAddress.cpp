#include "update/PageAddress.h"

#include "update/AddressRules.h"

#include <array>

namespace ostrel::update
{
namespace
{
    // The characters of an address (RFC 3986: unreserved, reserved and the percent sign of an
    // escape) without "$", which no download page needs and which a shell expands even inside
    // double quotes.
    constexpr const char* kPageCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                            "-._~:/?#[]@!&'()*+,;=%";
    constexpr const char* kHexDigits = "0123456789abcdefABCDEF";
    constexpr char kEscapeSign = '%';
    constexpr int kEscapeDigits = 2;
    constexpr int kByteValues = 256;

    using ByteSet = std::array<bool, kByteValues>;

    constexpr ByteSet byteSetOf (const char* characters)
    {
        ByteSet set {};
        for (; *characters != 0; ++characters)
            set[static_cast<unsigned char> (*characters)] = true;
        return set;
    }

    // Every byte of a multi-byte UTF-8 character is outside both sets, so a page with anything
    // but ASCII address characters is refused at its first such byte.
    constexpr ByteSet kPageBytes = byteSetOf (kPageCharacters);
    constexpr ByteSet kHexBytes = byteSetOf (kHexDigits);

    // Only the page's characters, every "%" beginning an escape of two hexadecimal digits, and
    // no more bytes than the bound: one pass over the UTF-8 bytes, which ends at the bound, so
    // a page of any length costs no more than a page of the longest safe length.
    bool charactersSafe (const juce::String& page)
    {
        const auto* bytes = page.toRawUTF8();
        auto escapeDigitsDue = 0;
        for (auto length = 0; bytes[length] != 0; ++length)
        {
            if (length == kLongestPageAddress)
                return false;

            const auto byte = static_cast<unsigned char> (bytes[length]);
            if (escapeDigitsDue > 0)
            {
                if (! kHexBytes[byte])
                    return false;
                --escapeDigitsDue;
            }
            else if (! kPageBytes[byte])
            {
                return false;
            }
            else if (byte == kEscapeSign)
            {
                escapeDigitsDue = kEscapeDigits;
            }
        }
        return escapeDigitsDue == 0;
    }
} // namespace

bool pageAddressSafe (const juce::String& page)
{
    // The character pass first: it bounds the page that the address rule then reads.
    return charactersSafe (page) && urlAllowedForManifest (page);
}
} // namespace ostrel::update
