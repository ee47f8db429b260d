#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostrel::update
{
// A dotted version number of one to four parts, as this build, the update list and the
// operating system write them. A version keeps exactly the parts its text had.
class Version
{
public:
    static constexpr int kMaxParts = 4;
    static constexpr int kMaxDigitsPerPart = 6;

    static std::optional<Version> parse (const juce::String& text);

    // -1 when this version is lower, 0 when equal, +1 when higher; missing parts count as 0.
    int compare (const Version& other) const;

    juce::String toString() const;

    const std::vector<int>& getParts() const { return parts; }

private:
    std::vector<int> parts;
};
} // namespace ostrel::update
