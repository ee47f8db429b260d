#include "StateChunkReader.h"

#include "core/Utf8Check.h"
#include "plugin/xml/XmlDocumentReader.h"

#include <cstring>

namespace twv
{
namespace
{
// "VC2!" read as a little-endian number: the framework's mark of an XML state chunk.
constexpr juce::uint32 kChunkMagic = 0x21324356;
constexpr int kMagicBytes = 4;
constexpr int kHeaderBytes = 8;
} // namespace

std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kHeaderBytes)
        return nullptr;
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kChunkMagic)
        return nullptr;

    // The length is read as the framework reads it, a signed number, so one past 2^31 is no length.
    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + kMagicBytes));
    if (length <= 0)
        return nullptr;

    const auto* text = bytes + kHeaderBytes;
    const auto available = static_cast<std::size_t> (juce::jmin (length, sizeInBytes - kHeaderBytes));
    if (! isWellFormedUtf8 (text, available))
        return nullptr;

    const auto* end = static_cast<const char*> (std::memchr (text, 0, available));
    return readXmlDocument (text, end != nullptr ? static_cast<std::size_t> (end - text) : available);
}
} // namespace twv
