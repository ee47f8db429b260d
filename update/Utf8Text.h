#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel::update
{
// Bytes from the network as text. JUCE's strings trust their UTF-8 and walk past the end of a
// truncated sequence, so bytes that are not well-formed UTF-8, or that hold a zero byte, give
// no text at all.
std::optional<juce::String> textFromUtf8 (const juce::MemoryBlock& bytes);

// The ellipsis that ends a text cut short.
inline constexpr juce::juce_wchar kEllipsis = 0x2026;

// The text whole when it has at most maxCharacters characters, else its first maxCharacters
// followed by kEllipsis. It reads no further into the text than that, so a text of any length
// costs what a short one does.
juce::String shortenedTo (const juce::String& text, int maxCharacters);
} // namespace ostrel::update
