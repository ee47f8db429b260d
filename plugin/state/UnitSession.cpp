/*
 * Saves the selected unit and its link flag as two root attributes of a session tree, and on
 * loading reads them from the XML and strips them.
 */
#include "UnitSession.h"

namespace twv
{
namespace
{
const juce::Identifier kUnitAttribute { "ostUnit" };
const juce::Identifier kLinkAttribute { "ostUnitLink" };
} // namespace

void UnitSession::write (juce::ValueTree& tree, const ostrel::unit::UnitCharacter& character)
{
    tree.setProperty (kUnitAttribute, static_cast<int> (character.selectedUnit()), nullptr);
    tree.setProperty (kLinkAttribute, character.isLinked(), nullptr);
}

UnitSession::Taken UnitSession::take (juce::XmlElement& xml)
{
    Taken taken;
    taken.hasUnit = xml.hasAttribute (kUnitAttribute);
    // A missing attribute reads as unit 0 or unlinked; hasUnit and hasLink tell those apart from
    // saved values.
    taken.unit = xml.getIntAttribute (kUnitAttribute, 0);
    taken.hasLink = xml.hasAttribute (kLinkAttribute);
    taken.link = xml.getBoolAttribute (kLinkAttribute, false);
    xml.removeAttribute (kUnitAttribute);
    xml.removeAttribute (kLinkAttribute);
    return taken;
}
} // namespace twv
