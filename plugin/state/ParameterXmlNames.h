#pragma once

namespace twv
{
// How host state and preset files write each parameter: <PARAM id="..." value="..."/>.
inline constexpr const char* kParamTag = "PARAM";
inline constexpr const char* kIdAttribute = "id";
inline constexpr const char* kValueAttribute = "value";
} // namespace twv
