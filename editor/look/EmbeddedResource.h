#pragma once

#include <juce_core/juce_core.h>

namespace twv
{
// The bytes of one embedded resource; null data and size 0 when the program does not carry it.
struct EmbeddedResource
{
    const void* data = nullptr;
    int size = 0;

    bool exists() const { return data != nullptr && size > 0; }

    // By the resource's identifier ("ma_gate_1x_jpg").
    static EmbeddedResource named (const juce::String& identifier);

    // By the file name the resource was made from ("caret-up-bold.svg"): the first resource of
    // the table with that file name.
    static EmbeddedResource withFileName (const juce::String& fileName);
};
} // namespace twv
