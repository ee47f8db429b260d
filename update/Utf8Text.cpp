/*
 * Turns network bytes into text only after checking them, and cuts long text for display.
 */
#include "update/Utf8Text.h"

#include "core/Utf8Check.h"

#include <cstring>

namespace ostrel::update
{
std::optional<juce::String> textFromUtf8 (const juce::MemoryBlock& bytes)
{
    // Empty input counts as valid and gives empty text rather than no text.
    if (bytes.isEmpty())
        return juce::String();

    const auto* data = static_cast<const char*> (bytes.getData());
    // Nothing the update service sends holds a zero byte, and JUCE's strings would end there.
    if (std::memchr (data, 0, bytes.getSize()) != nullptr)
        return std::nullopt;
    if (! twv::isWellFormedUtf8 (data, bytes.getSize()))
        return std::nullopt;
    return juce::String::fromUTF8 (data, static_cast<int> (bytes.getSize()));
}

juce::String shortenedTo (const juce::String& text, int maxCharacters)
{
    auto end = text.getCharPointer();
    for (int i = 0; i < maxCharacters && ! end.isEmpty(); ++i)
        ++end;
    // At most maxCharacters characters are walked, so `end` is empty only if the text fit. For
    // example, "abc" with 3 gives "abc", and with 2 gives "ab…".
    if (end.isEmpty())
        return text;
    return juce::String (text.getCharPointer(), end) + juce::String::charToString (kEllipsis);
}
} // namespace ostrel::update
