#pragma once

// The parts of the panel's tick that decide without drawing: the timeline's crossfade marks and
// the positions of the two unit rockers, which follow the processor rather than a parameter.
namespace twv::tick
{
// The timeline's default mark width, used before a window has a length.
inline constexpr float kDefaultCrossfadeFraction = 0.02f;

// The crossfade's share of the window (counted as at most a quarter of it), divided by 4.
float crossfadeFraction (float windowMs, float crossfadeMs);

// The unit rocker's position for the processor's unit: units 1 to 3 on positions 0 to 2, any
// other unit on the first; held to the rocker's positions.
int unitRockerPosition (int unit, int positionCount);
// The unit a click on the unit rocker selects: positions 0 to 2 are units 1 to 3, anything else 1.
int unitForRockerPosition (int position);

int linkRockerPosition (bool linked, int positionCount);
} // namespace twv::tick
