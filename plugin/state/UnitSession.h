#pragma once

#include "core/unit/UnitCharacter.h"

#include <juce_data_structures/juce_data_structures.h>

namespace twv
{
// The unit selection as two root attributes of a saved session: "ostUnit" and "ostUnitLink".
struct UnitSession
{
    struct Taken
    {
        bool hasUnit = false;
        int unit = 0;
        bool hasLink = false;
        bool link = false;
    };

    static void write (juce::ValueTree& tree, const ostrel::unit::UnitCharacter& character);

    // Reads both attributes and removes them, present or not, so they never reach the live tree.
    static Taken take (juce::XmlElement& xml);
};
} // namespace twv
