#pragma once

#include "editor/tips/Tips.h"

#include <array>

// The rows of help as written, in the order they are listed; the look-ups of Tips.h read them.
namespace twv::tips
{
struct KeyedTip
{
    const char* key;  // an element or parameter id, or, for the shared rack rows, an id's ending
    Tip tip;
};

struct ModuleBlurb
{
    const char* moduleName;  // the rack view's display name
    const char* blurb;       // lower case, without a full stop
};

inline constexpr int kTipRowCount = 93;
inline constexpr int kSharedRackRowCount = 4;
inline constexpr int kModuleBlurbCount = 24;

const std::array<KeyedTip, kTipRowCount>& tipRows();
// Tested in this order: "Follow", "Mix", "Input", "Output".
const std::array<KeyedTip, kSharedRackRowCount>& sharedRackRows();
const std::array<ModuleBlurb, kModuleBlurbCount>& moduleBlurbs();
} // namespace twv::tips
