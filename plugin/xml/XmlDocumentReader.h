#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace twv
{
// The one way text from outside (a preset file, a host's state chunk) becomes an XML tree.
// The framework's own XML reader can loop for ever on some damaged documents, so the text is
// parsed by expat, which refuses malformed input in time linear in its length, and the tree is
// built from what it reports. Refused, with no tree, are: text that is not a well-formed XML
// document in UTF-8 (a declared encoding is not followed), any document type declaration or
// entity declaration, and nesting deeper than any of the product's documents could reach.
// Comments and processing instructions are skipped; character data becomes text elements as the
// framework's reader makes them; anything after the root element's end is ignored, as the
// framework's reader ignores it.
std::unique_ptr<juce::XmlElement> readXmlDocument (const char* utf8Text, std::size_t numBytes);
} // namespace twv
