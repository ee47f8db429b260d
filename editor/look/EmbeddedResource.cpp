/*
 * Looks up embedded resources in the generated binary-data table when TWV_HAS_BINARY_DATA is set;
 * without it, both lookups give an empty resource. withFileName finds the file name in the table's
 * original file names, then hands the matching identifier to named.
 */
#include "editor/look/EmbeddedResource.h"

#if TWV_HAS_BINARY_DATA
 #include <BinaryData.h>
#endif

namespace twv
{
EmbeddedResource EmbeddedResource::named (const juce::String& identifier)
{
    EmbeddedResource found;
#if TWV_HAS_BINARY_DATA
    if (identifier.isNotEmpty())
        found.data = BinaryData::getNamedResource (identifier.toRawUTF8(), found.size);
#else
    juce::ignoreUnused (identifier);
#endif
    // A failed lookup leaves null data, so the size is forced to zero and never reports bytes that
    // are not there.
    if (found.data == nullptr)
        found.size = 0;
    return found;
}

EmbeddedResource EmbeddedResource::withFileName (const juce::String& fileName)
{
#if TWV_HAS_BINARY_DATA
    if (fileName.isNotEmpty())
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (fileName == BinaryData::originalFilenames[i])
                return named (BinaryData::namedResourceList[i]);
#else
    juce::ignoreUnused (fileName);
#endif
    return {};
}
} // namespace twv
