#include "UnwritableParts.h"

namespace twv
{
namespace
{
constexpr const char* kNameStart = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
constexpr const char* kNameBody = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789-.:";

// Plain ASCII names only: every name this product writes is one, and the reader and writer agree
// on them, which they do not on every name the reader lets through.
bool isWritableName (const juce::String& name)
{
    return name.isNotEmpty() && juce::String (kNameStart).containsChar (name[0]) && name.containsOnly (kNameBody);
}
} // namespace

void dropUnwritableParts (juce::XmlElement& xml)
{
    bool anyUnwritable = false;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        anyUnwritable = anyUnwritable || ! isWritableName (xml.getAttributeName (i));
    if (anyUnwritable)
    {
        // Rebuilt rather than removed by name: such a name may not even make an identifier.
        juce::StringPairArray kept;
        kept.setIgnoresCase (false);
        juce::StringArray order;
        for (int i = 0; i < xml.getNumAttributes(); ++i)
            if (isWritableName (xml.getAttributeName (i)))
            {
                order.add (xml.getAttributeName (i));
                kept.set (xml.getAttributeName (i), xml.getAttributeValue (i));
            }
        xml.removeAllAttributes();
        for (const auto& name : order)
            xml.setAttribute (name, kept[name]);
    }

    auto* child = xml.getFirstChildElement();
    while (child != nullptr)
    {
        auto* next = child->getNextElement();
        if (child->isTextElement())
        {
            // Text carries nothing of a session and is written back escaped.
        }
        else if (! isWritableName (child->getTagName()))
            xml.removeChildElement (child, true);
        else
            dropUnwritableParts (*child);
        child = next;
    }
}
} // namespace twv
