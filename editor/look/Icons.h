#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv::Icons
{
// The icon file of a panel element ("settings" gives "gear-six-bold.svg"); empty for an element
// without an icon.
juce::String forElement (const juce::String& id);

// The icon file of a rack module by its display name ("pump" gives "heartbeat-bold.svg"); empty
// for any other name, the module prefixes that differ from their display name included.
juce::String forModule (const juce::String& module);

// The side of the square view box every icon is drawn in.
constexpr float kViewBox = 256.0f;

// The outline of the embedded icon with that file name ("gear-six-bold.svg"), in its
// 256 x 256 view box. Each file is parsed once per process; the path stays valid for the life of
// the process. A file the program does not carry, or one that cannot be read, gives an empty path,
// which is kept too. Message thread only.
const juce::Path& outline (const juce::String& file);
} // namespace twv::Icons
