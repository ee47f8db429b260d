/*
 * Builds, once, a table that pairs each overlay layout rectangle with its embedded picture bytes,
 * and looks up entries and knob rings by element id with linear scans. The pointers returned point
 * into static storage, so they stay valid for the life of the process.
 */
#include "editor/look/OverlayImages.h"

#include "editor/look/EmbeddedResource.h"

namespace twv::render
{
const std::array<Entry, kOverlayRects.size()>& entries()
{
    // A function-local static set by a lambda is initialised exactly once, even when first calls
    // race.
    static const auto made = []
    {
        std::array<Entry, kOverlayRects.size()> table {};
        for (size_t i = 0; i < kOverlayRects.size(); ++i)
        {
            const auto& rect = kOverlayRects[i];
            const auto picture = EmbeddedResource::named (rect.resource);
            table[i] = { rect.id, picture.data, picture.size, rect.x, rect.y, rect.w, rect.h };
        }
        return table;
    }();
    return made;
}

const Entry* find (const juce::String& id)
{
    for (const auto& entry : entries())
        if (id == entry.id)
            return &entry;
    return nullptr;
}

juce::Image imageOf (const Entry& entry)
{
    if (entry.data == nullptr || entry.size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (entry.data, entry.size);
}
} // namespace twv::render

namespace twv
{
const Ring* ringFor (const juce::String& id)
{
    for (const auto& ring : kRings)
        if (id == ring.id)
            return &ring;
    return nullptr;
}
} // namespace twv
