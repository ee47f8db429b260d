#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace twv
{
// The two DM Sans typefaces every text of the editor is set in. The process-wide pair is made
// once from the embedded fonts; a pair can also be made from any other source of font bytes, so
// the fallback for a font that cannot be made is reachable without damaging the program's own.
struct Typefaces
{
    // Hands back the bytes of the named font resource and their count; null (and 0) when absent.
    using Source = std::function<const void* (const char* resourceName, int& size)>;

    static constexpr const char* regularResource = "DMSansRegular_ttf";
    static constexpr const char* boldResource = "DMSansBold_ttf";

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr heavy;

    // Makes the regular face first, then the bold one; a face that cannot be made stays null.
    static Typefaces makeFrom (const Source& source);

    // The pair made from the embedded resources, once per process, safely from any thread.
    static const Typefaces& shared();

    // A font of the given height on the bold or regular face; when that face is missing, the
    // framework's default font at that height, plain, whatever was asked.
    juce::Font font (float height, bool bold) const;
};
} // namespace twv
