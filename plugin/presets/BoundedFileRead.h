#pragma once

#include <juce_core/juce_core.h>

namespace twv
{
enum class BoundedReadOutcome
{
    read,       // bytes holds the whole file
    tooLarge,   // the file holds more than the limit
    notRegular, // a FIFO, device, socket or directory, or a link to one: never opened for reading
    failed      // missing, unreadable, or a read error
};

// Reads a regular file of at most maxBytes into bytes, reading at most maxBytes + 1 so that a
// file that grows while it is read is still caught. Anything that is not a regular file is refused
// before it is read, so a FIFO or a device can neither block nor feed endless data.
BoundedReadOutcome readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
} // namespace twv
