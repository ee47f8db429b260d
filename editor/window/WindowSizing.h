#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The editor window's size rules: a fixed 1000 : 962 proportion between two limits, and a first
// size that fits nine tenths of the screen's usable height without going above the natural size.
namespace twv::window
{
inline constexpr int kNaturalWidth = 1000;
inline constexpr int kNaturalHeight = 962;
inline constexpr int kMinWidth = 750;
inline constexpr int kMinHeight = 721;
inline constexpr int kMaxWidth = 2000;
inline constexpr int kMaxHeight = 1924;
inline constexpr double kAspectRatio = static_cast<double> (kNaturalWidth) / kNaturalHeight;

// The share of the screen's usable height a new window takes, and the scales it keeps between.
inline constexpr double kScreenShare = 0.9;
inline constexpr double kSmallestFirstScale = 0.75;
inline constexpr double kLargestFirstScale = 1.0;

// The first scale for a screen whose user area (without menu or task bar) is this many logical
// pixels high; 1 when there is no screen.
double firstScale (std::optional<double> userAreaHeight);

// The window size at a scale: each side in double precision, to the nearest integer, halves to even.
juce::Point<int> sizeFor (double scale);

// The user area height of the primary display, when the system reports one.
std::optional<double> primaryUserAreaHeight();
} // namespace twv::window
