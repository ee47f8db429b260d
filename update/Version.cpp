/*
 * Parses, compares and prints dotted versions, keeping each part as an int.
 */
#include "update/Version.h"

namespace ostrel::update
{
std::optional<Version> Version::parse (const juce::String& text)
{
    auto digits = text.trim();
    if (digits.startsWithChar ('v') || digits.startsWithChar ('V'))
        digits = digits.substring (1);

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789."))
        return std::nullopt;
    // Empty parts, as in ".1", "1." or "1..2", are refused.
    if (digits.startsWithChar ('.') || digits.endsWithChar ('.') || digits.contains (".."))
        return std::nullopt;

    const auto pieces = juce::StringArray::fromTokens (digits, ".", "");
    if (pieces.size() > kMaxParts)
        return std::nullopt;

    Version version;
    for (const auto& piece : pieces)
    {
        // The digit cap keeps every part far inside int range, at most 999999.
        if (piece.length() > kMaxDigitsPerPart)
            return std::nullopt;
        version.parts.push_back (piece.getIntValue());
    }
    return version;
}

int Version::compare (const Version& other) const
{
    const auto count = std::max (parts.size(), other.parts.size());
    for (size_t i = 0; i < count; ++i)
    {
        // The shorter version is padded with zeros, so 1.2 and 1.2.0 compare equal, though
        // toString still prints them differently.
        const auto mine = i < parts.size() ? parts[i] : 0;
        const auto theirs = i < other.parts.size() ? other.parts[i] : 0;
        if (mine != theirs)
            return mine > theirs ? 1 : -1;
    }
    return 0;
}

juce::String Version::toString() const
{
    juce::StringArray pieces;
    for (auto part : parts)
        pieces.add (juce::String (part));
    return pieces.joinIntoString (".");
}
} // namespace ostrel::update
