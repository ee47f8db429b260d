#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace twv
{
// Reads the XML document out of a host state chunk, the container the framework's
// AudioProcessor::copyXmlToBinary writes: the magic "VC2!", the text's length as a little-endian
// 32-bit number, the text, a zero byte. The chunk is outside input: it is taken as the framework
// takes it (at least 9 bytes, the magic, a length above zero, at most the bytes present, the text
// ending at its first zero byte), refused unless that text is well-formed UTF-8, and parsed by
// the product's own XML reader. Null when the chunk holds no readable document.
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes);
} // namespace twv
