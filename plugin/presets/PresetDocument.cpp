#include "PresetDocument.h"

#include "plugin/state/ParameterXmlNames.h"
#include "plugin/state/ABCompare.h"
#include "plugin/state/UnitSession.h"

#include <cmath>

namespace twv::PresetDocument
{
void stripSessionParts (juce::XmlElement& document)
{
    while (auto* ab = document.getChildByName (ABCompare::kSessionTag))
        document.removeChildElement (ab, true);
    // The unit selection travels in a session, never in a preset: taken off and dropped.
    UnitSession::take (document);
}

void replaceNonFiniteValues (juce::XmlElement& document, juce::AudioProcessorValueTreeState& tree)
{
    for (auto* child : document.getChildIterator())
    {
        if (! child->hasAttribute (kIdAttribute) || ! child->hasAttribute (kValueAttribute))
            continue;
        auto* parameter = tree.getParameter (child->getStringAttribute (kIdAttribute));
        if (parameter == nullptr)
            continue;

        // Judged in single precision, as the parameter will hold it: 1e39 is finite only as a double.
        const auto value = static_cast<float> (child->getDoubleAttribute (kValueAttribute));
        if (! std::isfinite (value))
            child->setAttribute (kValueAttribute,
                                 static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue())));
    }
}
} // namespace twv::PresetDocument
