#include "update/card/LineBreaks.h"

namespace ostrel::update
{
namespace
{
    constexpr juce::juce_wchar kZeroWidthJoiner = 0x200d;

    struct CharacterRange
    {
        juce::juce_wchar first;
        juce::juce_wchar last;
    };

    // The combining diacritical marks, the variation selectors and the zero-width joiner: the
    // characters that draw onto, or join, the character before them.
    constexpr CharacterRange kJoinsThePrevious[] = {
        { 0x0300, 0x036f },   // combining diacritical marks
        { 0x1ab0, 0x1aff },   // their extension
        { 0x1dc0, 0x1dff },   // their supplement
        { kZeroWidthJoiner, kZeroWidthJoiner },
        { 0x20d0, 0x20ff },   // combining marks for symbols
        { 0xfe00, 0xfe0f },   // variation selectors
        { 0xfe20, 0xfe2f },   // combining half marks
        { 0xe0100, 0xe01ef }, // variation selectors supplement
    };

    bool joinsThePrevious (juce::juce_wchar character)
    {
        for (const auto& range : kJoinsThePrevious)
            if (character >= range.first && character <= range.last)
                return true;
        return false;
    }
} // namespace

bool mayBreakBetween (juce::juce_wchar before, juce::juce_wchar after)
{
    return before != kZeroWidthJoiner && ! joinsThePrevious (after);
}

size_t lastBreakWithin (const juce::juce_wchar* characters, size_t from, size_t to)
{
    for (auto at = to; at > from; --at)
        if (mayBreakBetween (characters[at - 1], characters[at]))
            return at;
    return 0;
}
} // namespace ostrel::update
