/*
 * Checks UTF-8 in a single pass, one sequence at a time. An ASCII byte moves on by one. A lead
 * byte sets how many continuation bytes must follow and may narrow the range allowed for the
 * second byte. Any other byte fails at once.
 */
#include "Utf8Check.h"

namespace twv
{
namespace
{
constexpr unsigned kContinuationMask = 0xc0, kContinuation = 0x80, kLastContinuation = 0xbf;
constexpr unsigned kLastAscii = 0x7f;
constexpr unsigned kFirstTwoByteLead = 0xc2, kFirstThreeByteLead = 0xe0, kFirstFourByteLead = 0xf0,
                   kLastFourByteLead = 0xf4;
constexpr unsigned kOverlongThreeByteLead = 0xe0, kSurrogateLead = 0xed, kOverlongFourByteLead = 0xf0;
constexpr unsigned kLowestSecondAfterOverlongThree = 0xa0, kHighestSecondBeforeSurrogate = 0x9f,
                   kLowestSecondAfterOverlongFour = 0x90, kHighestSecondBelowLimit = 0x8f;

// A continuation byte has 10 in its top two bits, so it lies between 0x80 and 0xbf.
bool isContinuation (unsigned byte) noexcept { return (byte & kContinuationMask) == kContinuation; }
} // namespace

bool isWellFormedUtf8 (const char* text, std::size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;
    while (i < numBytes)
    {
        const unsigned lead = bytes[i];
        if (lead <= kLastAscii)
        {
            ++i;
            continue;
        }

        std::size_t extra = 0;
        // Every continuation byte must lie between 0x80 and 0xbf. Only the second byte's range is
        // narrowed, and only after the leads that could start an overlong form, a surrogate or a
        // code point past U+10FFFF.
        unsigned low = kContinuation, high = kLastContinuation;
        // Leads below 0xc2 fall through to the failure: stray continuation bytes, and 0xc0 or
        // 0xc1, which could only start overlong two-byte forms. Leads above 0xf4 fail there too.
        if (lead >= kFirstTwoByteLead && lead < kFirstThreeByteLead)
            extra = 1;
        else if (lead >= kFirstThreeByteLead && lead < kFirstFourByteLead)
        {
            extra = 2;
            if (lead == kOverlongThreeByteLead)
                low = kLowestSecondAfterOverlongThree;
            else if (lead == kSurrogateLead)
                high = kHighestSecondBeforeSurrogate;
        }
        else if (lead >= kFirstFourByteLead && lead <= kLastFourByteLead)
        {
            extra = 3;
            if (lead == kOverlongFourByteLead)
                low = kLowestSecondAfterOverlongFour;
            else if (lead == kLastFourByteLead)
                high = kHighestSecondBelowLimit;
        }
        else
            return false;

        // i < numBytes here, so the subtraction cannot wrap. For example, a three-byte lead at i =
        // 8 of 10 bytes leaves 2 <= 2, and the sequence fails as truncated.
        if (numBytes - i <= extra)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        // The second byte was already checked against its narrowed range, so this loop starts at
        // the third byte.
        for (std::size_t k = 2; k <= extra; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;
        i += extra + 1;
    }
    // Zero bytes reach this line directly.
    return true;
}
} // namespace twv
