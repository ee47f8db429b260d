/*
 * Writes a parameter's range for the last line of a tooltip: booleans get a fixed sentence,
 * choices list or span their lower-cased names, and any other parameter is read at normalised 0
 * and 1 through endText, which respells units, tidies numbers and lower-cases any text it cannot
 * parse.
 */
#include "editor/tips/RangeText.h"

namespace twv::tips
{
namespace
{
const juce::String kNumberCharacters { "0123456789.-+" };
constexpr int kValueTextLength = 16;
constexpr double kKilo = 1000.0;
constexpr int kDecimals = 2;
// Up to this many choices are listed as options; more are told as a range.
constexpr int kMostListedOptions = 5;

juce::String tidyNumber (double value)
{
    // Two decimals, then trailing zeros and the point go: 12.5 -> "12.50" -> "12.5", 20 -> "20.00"
    // -> "20". The '.' check keeps "100" from losing its zeros, and a value that rounds to "-0" is
    // shown as "0".
    auto text = juce::String (value, kDecimals);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

juce::String proseUnit (const juce::String& unit)
{
    const auto lower = unit.trim().toLowerCase();
    if (lower == "db")
        return "dB";
    if (lower == "hz")
        return "Hz";
    return lower;
}

juce::String endText (const juce::RangedAudioParameter& param, float normalised)
{
    auto text = param.getText (normalised, kValueTextLength).trim();
    const auto unit = proseUnit (param.getLabel());

    // The '/' test keeps this to note divisions: "1/8 T" becomes "1/8 triplet", while "2 bars"
    // goes on to the later rules.
    if (text.containsChar ('/') && (text.endsWith (" T") || text.endsWith (" D")))
        return text.dropLastCharacters (2) + (text.endsWith (" T") ? " triplet" : " dotted");

    // Only bare numbers are parsed again; a text that already carries letters or a unit, such as
    // "20000 hz", skips to the lower-cased return below.
    if (text.isNotEmpty() && text.containsOnly (kNumberCharacters))
    {
        auto value = text.getDoubleValue();
        // The test is on the respelt unit, so a label "hz" counts too: 20000 becomes "20 kHz".
        if (std::abs (value) >= kKilo && unit == "Hz")
            return tidyNumber (value / kKilo) + " kHz";
        const auto number = tidyNumber (value);
        if (unit.isEmpty())
            return number;
        // A plus sign only for positive dB that does not round to zero: 12 -> "+12 dB", 0.001 ->
        // "0 dB".
        const auto sign = (unit == "dB" && value > 0.0 && number != "0") ? juce::String ("+") : juce::String();
        return sign + number + " " + unit;
    }
    return text.toLowerCase();
}

juce::String rangeOf (const juce::RangedAudioParameter& param)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&param) != nullptr)
        return "On or off.";
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
    {
        juce::StringArray names;
        for (const auto& name : choice->choices)
            names.add (name.toLowerCase());
        if (names.isEmpty())
            return {};
        // Six or more names give only the two ends, as a range.
        if (names.size() > kMostListedOptions)
            return "Range: " + names[0] + " to " + names[names.size() - 1] + ".";
        if (names.size() == 1)
            return "Options: " + names[0] + ".";
        // Two to five names: the last is split off and joined with "or", as in "Options: live or
        // locked.".
        const auto last = names[names.size() - 1];
        names.remove (names.size() - 1);
        return "Options: " + names.joinIntoString (", ") + " or " + last + ".";
    }
    return "Range: " + endText (param, 0.0f) + " to " + endText (param, 1.0f) + ".";
}
} // namespace twv::tips
