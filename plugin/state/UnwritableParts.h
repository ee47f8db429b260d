#pragma once

#include <juce_core/juce_core.h>

namespace twv
{
// The XML reader accepts element and attribute names that the writer then puts out as they are
// and the reader refuses the next time. Restored, such a name would stay in the live tree and
// make every later save of the session unreadable, so they are dropped, with their content, as
// soon as a chunk is read.
void dropUnwritableParts (juce::XmlElement& xml);
} // namespace twv
