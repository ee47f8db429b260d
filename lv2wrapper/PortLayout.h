#pragma once

#include <cstdint>

namespace twv::lv2wrapper
{
// The port numbers of JUCE's LV2 wrapper for this plug-in: the audio inputs of every bus (the main
// pair, then the sidechain pair), the audio outputs, and then the event input, the event output,
// the latency, free-wheeling and enabled ports. The hosting test checks them against dsp.ttl.
inline constexpr uint32_t kMainInputPorts = 2;
inline constexpr uint32_t kSidechainInputPorts = 2;
inline constexpr uint32_t kAudioInputPorts = kMainInputPorts + kSidechainInputPorts;
inline constexpr uint32_t kAudioOutputPorts = 2;
inline constexpr uint32_t kAudioPorts = kAudioInputPorts + kAudioOutputPorts;
inline constexpr uint32_t kEventInputPort = kAudioPorts;
inline constexpr uint32_t kEventOutputPort = kAudioPorts + 1;

constexpr bool isAudioPort (uint32_t port) noexcept { return port < kAudioPorts; }
constexpr bool isAudioInputPort (uint32_t port) noexcept { return port < kAudioInputPorts; }
} // namespace twv::lv2wrapper
