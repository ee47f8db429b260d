#pragma once

namespace ostrel::update
{
// The key that picks this build's installer from the update list.
#if defined(__APPLE__)
inline constexpr const char* kPlatformKey = "mac-universal";
#elif defined(_WIN32)
inline constexpr const char* kPlatformKey = "win-x64";
#else
inline constexpr const char* kPlatformKey = "linux-x64";
#endif
} // namespace ostrel::update
