/*
 * Maps element ids and module names to icon file names through the layout tables. It also turns an
 * embedded SVG icon into a path, parsed once per file name and then kept.
 */
#include "editor/look/Icons.h"

#include "editor/LayoutTables.h"

#include "editor/look/EmbeddedResource.h"

#include <map>

namespace twv::Icons
{
namespace
{
juce::Path parseOutline (const juce::String& file)
{
    const auto resource = EmbeddedResource::withFileName (file);
    if (! resource.exists())
        return {};

    // The length comes from the resource size, since the embedded bytes carry no terminator of
    // their own.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (resource.data), resource.size);
    const auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr)
        return {};

    const auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};
    return drawable->getOutlineAsPath();
}
} // namespace

juce::String forElement (const juce::String& id)
{
    return juce::String (elementIconFile (id.toStdString()));
}

juce::String forModule (const juce::String& module)
{
    return juce::String (moduleIconFile (module.toStdString()));
}

const juce::Path& outline (const juce::String& file)
{
    static std::map<juce::String, juce::Path> cache;
    auto found = cache.find (file);
    if (found == cache.end())
        found = cache.emplace (file, parseOutline (file)).first;
    return found->second;
}
} // namespace twv::Icons
