#pragma once

#include <juce_core/juce_core.h>

namespace twv
{
// Brings a settings document written by an earlier version up to date, in place, before it
// becomes a parameter tree: drops the retired editor-view attribute, folds the retired "tail"
// percentage into the reverse-delay and reverse-reverb levels, and adds the refresh parameters
// when the document predates them. A current document passes through unchanged, apart from
// "tail" being written as 100 again. Never fails.
void migrateState (juce::XmlElement& xml);
} // namespace twv
