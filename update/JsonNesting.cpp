/*
 * Walks the text one character at a time, skipping quoted strings and their escapes and counting
 * the brackets still open. It refuses the text the moment more than kMaxJsonNesting brackets are
 * open.
 */
#include "update/JsonNesting.h"

namespace ostrel::update
{
bool isShallowJsonObject (const juce::String& text)
{
    auto character = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*character))
        ++character;
    if (*character != '{')
        return false;

    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; ! character.isEmpty(); ++character)
    {
        const auto c = *character;
        if (inString)
        {
            // A character after a backslash, a quote included, never ends the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > kMaxJsonNesting)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    // Only the depth is checked here: text that is unbalanced or otherwise invalid still gives
    // true.
    return true;
}
} // namespace ostrel::update
