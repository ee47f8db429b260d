#include "editor/look/Typefaces.h"

#include <cstring>
#include <iterator>

#if TWV_HAS_BINARY_DATA
 #include <BinaryData.h>
#endif

namespace twv
{
namespace
{
// A TrueType or OpenType font starts with a table directory: a version tag, the table count and
// one 16-byte record (tag, checksum, offset, length) per table, all big-endian.
constexpr size_t kDirectoryHeaderSize = 12;
constexpr size_t kTableRecordSize = 16;
constexpr juce::uint32 kTrueTypeVersion = 0x00010000;
constexpr juce::uint32 kOpenTypeVersion = 0x4F54544F; // "OTTO"
constexpr juce::uint32 kAppleTrueTypeVersion = 0x74727565; // "true"

// The framework hands font bytes straight to the platform's font engine, and on Linux that
// crashes on bytes that are no font. Only a complete table directory with the tables every font
// needs inside the bytes is handed on.
bool looksLikeFont (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (size < kDirectoryHeaderSize)
        return false;

    const auto version = juce::ByteOrder::bigEndianInt (bytes);
    if (version != kTrueTypeVersion && version != kOpenTypeVersion && version != kAppleTrueTypeVersion)
        return false;

    const auto tableCount = static_cast<size_t> (juce::ByteOrder::bigEndianShort (bytes + 4));
    if (tableCount == 0 || kDirectoryHeaderSize + tableCount * kTableRecordSize > size)
        return false;

    const char* const needed[] = { "cmap", "head", "hhea", "maxp" };
    int found = 0;
    for (size_t t = 0; t < tableCount; ++t)
    {
        const auto* record = bytes + kDirectoryHeaderSize + t * kTableRecordSize;
        const auto offset = static_cast<juce::uint64> (juce::ByteOrder::bigEndianInt (record + 8));
        const auto length = static_cast<juce::uint64> (juce::ByteOrder::bigEndianInt (record + 12));
        if (offset + length > size)
            return false;
        for (const auto* tag : needed)
            if (std::memcmp (record, tag, 4) == 0)
                ++found;
    }
    return found == static_cast<int> (std::size (needed));
}

juce::Typeface::Ptr makeTypeface (const Typefaces::Source& source, const char* resourceName)
{
    int size = 0;
    const void* data = source != nullptr ? source (resourceName, size) : nullptr;
    if (data == nullptr || size <= 0 || ! looksLikeFont (data, static_cast<size_t> (size)))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    // Some platforms hand back an empty face for bytes that are no font; it has no family name.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}

const void* embeddedResource (const char* resourceName, int& size)
{
    size = 0;
#if TWV_HAS_BINARY_DATA
    return BinaryData::getNamedResource (resourceName, size);
#else
    juce::ignoreUnused (resourceName);
    return nullptr;
#endif
}
} // namespace

Typefaces Typefaces::makeFrom (const Source& source)
{
    Typefaces made;
    made.regular = makeTypeface (source, regularResource);
    made.heavy = makeTypeface (source, boldResource);
    return made;
}

const Typefaces& Typefaces::shared()
{
    static const Typefaces process = makeFrom (embeddedResource);
    return process;
}

juce::Font Typefaces::font (float height, bool bold) const
{
    const auto& face = bold ? heavy : regular;
    if (face == nullptr)
        return juce::Font (height, juce::Font::plain);
    return juce::Font (face).withHeight (height);
}
} // namespace twv
