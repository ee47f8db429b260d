#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel::update
{
// Bytes from the network as text. JUCE's strings trust their UTF-8 and walk past the end of a
// truncated sequence, so bytes that are not well-formed UTF-8, or that hold a zero byte, give
// no text at all.
std::optional<juce::String> textFromUtf8 (const juce::MemoryBlock& bytes);
} // namespace ostrel::update
