/*
 * Edits a preset's XML document in three independent ways. It migrates the document through the
 * state migration when that header is present. It strips the session-only A/B child and unit
 * attributes. It rewrites parameter values that would not be finite as floats with each
 * parameter's default.
 */
#include "PresetDocument.h"

#if __has_include("core/state/StateMigration.h")
 #include "core/state/StateMigration.h"
 #define TWV_HAS_STATE_MIGRATION 1
#else
 // Without the header, migrate leaves the document as it is.
 #define TWV_HAS_STATE_MIGRATION 0
#endif

#include <cmath>

namespace twv::PresetDocument
{
namespace
{
constexpr const char* kAbChildTag = "TWV_AB";
// The unit selection travels in a session, never in a preset.
constexpr const char* kUnitAttribute = "ostUnit";
constexpr const char* kUnitLinkAttribute = "ostUnitLink";
constexpr const char* kIdAttribute = "id";
constexpr const char* kValueAttribute = "value";
} // namespace

void migrate (juce::XmlElement& document)
{
#if TWV_HAS_STATE_MIGRATION
    twv::migrateState (document);
#else
    juce::ignoreUnused (document);
#endif
}

void stripSessionParts (juce::XmlElement& document)
{
    // getChildByName returns only the first match, so the loop repeats until none is left. Each
    // removed child is also deleted.
    while (auto* ab = document.getChildByName (kAbChildTag))
        document.removeChildElement (ab, true);
    document.removeAttribute (kUnitAttribute);
    document.removeAttribute (kUnitLinkAttribute);
}

void replaceNonFiniteValues (juce::XmlElement& document, juce::AudioProcessorValueTreeState& tree)
{
    for (auto* child : document.getChildIterator())
    {
        // Only children that have both an id and a value are treated as parameters. Ids the tree
        // does not know are left as they are.
        if (! child->hasAttribute (kIdAttribute) || ! child->hasAttribute (kValueAttribute))
            continue;
        auto* parameter = tree.getParameter (child->getStringAttribute (kIdAttribute));
        if (parameter == nullptr)
            continue;

        // Judged in single precision, as the parameter will hold it: 1e39 is finite only as a double.
        const auto value = static_cast<float> (child->getDoubleAttribute (kValueAttribute));
        // getDefaultValue is normalised to 0 to 1. convertFrom0to1 maps it back into the
        // parameter's own range before it is written.
        if (! std::isfinite (value))
            child->setAttribute (kValueAttribute,
                                 static_cast<double> (parameter->convertFrom0to1 (parameter->getDefaultValue())));
    }
}
} // namespace twv::PresetDocument
