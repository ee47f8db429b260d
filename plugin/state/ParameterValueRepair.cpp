/*
 * Checks the text of each parameter value before the tree reads it, writing the parameter's
 * default in real units wherever the text is not a finite number.
 */
#include "ParameterValueRepair.h"

#include "ParameterXmlNames.h"

#include <cmath>

namespace twv
{
namespace
{
constexpr const char* kNumberCharacters = "0123456789+-.eE";

// Only digits, signs, points and exponent letters are accepted, with at least one digit, so "nan",
// "inf" and a lone "-" all fail before any conversion.
bool isFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly (kNumberCharacters) || ! trimmed.containsAnyOf ("0123456789"))
        return false;
    return std::isfinite (static_cast<float> (trimmed.getDoubleValue()));
}
} // namespace

void repairParameterValues (juce::XmlElement& document, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* child : document.getChildIterator())
    {
        if (! child->hasAttribute (kValueAttribute))
            continue;
        auto* parameter = parameters.getParameter (child->getStringAttribute (kIdAttribute));
        // Children naming no parameter are left as they are, as is any finite value, even one
        // outside the parameter's range.
        if (parameter == nullptr || isFiniteNumber (child->getStringAttribute (kValueAttribute)))
            continue;
        child->setAttribute (kValueAttribute,
                             static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue())));
    }
}
} // namespace twv
