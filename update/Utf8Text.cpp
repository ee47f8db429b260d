#include "update/Utf8Text.h"

namespace ostrel::update
{
namespace
{
    // The number of continuation bytes a lead byte announces; -1 for a byte that cannot lead
    // (a continuation byte, an overlong two-byte lead, or a lead beyond U+10FFFF).
    int continuationBytesAfter (juce::uint8 lead)
    {
        if (lead < 0x80)
            return 0;
        if (lead >= 0xc2 && lead <= 0xdf)
            return 1;
        if (lead >= 0xe0 && lead <= 0xef)
            return 2;
        if (lead >= 0xf0 && lead <= 0xf4)
            return 3;
        return -1;
    }

    bool isWellFormedUtf8 (const juce::uint8* bytes, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            if (bytes[i] == 0)
                return false;
            const auto following = continuationBytesAfter (bytes[i]);
            if (following < 0 || size - i <= static_cast<size_t> (following))
                return false;
            for (int k = 1; k <= following; ++k)
                if ((bytes[i + static_cast<size_t> (k)] & 0xc0) != 0x80)
                    return false;
            i += static_cast<size_t> (following) + 1;
        }
        return true;
    }
} // namespace

std::optional<juce::String> textFromUtf8 (const juce::MemoryBlock& bytes)
{
    if (! isWellFormedUtf8 (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize()))
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
}
} // namespace ostrel::update
