#pragma once

#include <array>
#include <string_view>

// Where everything on the panel sits, written once as data. The panel builds and places its
// controls from these rows, the look draws pointers, lights and icons from them, and the art
// tool paints the background, the overlays and the mode art from the very same rows, so the
// picture and the controls drawn over it cannot drift apart.
//
// Coordinates are units of the 1000 x 962 design frame, origin top left.

namespace twv
{

inline constexpr int kFrameWidth = 1000;
inline constexpr int kFrameHeight = 962;

//==============================================================================
// Element kinds: what the panel makes of a row.
namespace ElementKind
{
inline constexpr int toggleButton = 0;    // freeze and the three engine switches
inline constexpr int momentaryButton = 1; // fire
inline constexpr int bypassButton = 2;    // rack bypass
inline constexpr int headerButton = 3;    // the 11 buttons of the header bar
inline constexpr int fader = 4;
inline constexpr int smallKnob = 5;
inline constexpr int largeKnob = 6;
inline constexpr int rackKnob = 7;        // the knob row under the rack
inline constexpr int meter = 8;
inline constexpr int rackCell = 9;
inline constexpr int rocker = 10;         // switches that take their position count from a parameter
inline constexpr int selectorRocker = 11; // unit, align, fill, trigger, capture
inline constexpr int display = 12;        // glass displays and the rack's family captions
} // namespace ElementKind

// Row groups of the panel.
namespace ElementSection
{
inline constexpr int options = 0;    // freeze, fire, daw sync, latency
inline constexpr int paths = 1;      // buffer, delay, reverb and the trigger row
inline constexpr int header = 2;
inline constexpr int window = 3;     // refresh, length, mix and the levels
inline constexpr int rack = 4;
inline constexpr int screenRow = 5;
} // namespace ElementSection

struct Element
{
    const char* id;
    int section;
    int x, y, w, h;
    int kind;
    const char* label; // caption in lower case, or null
    int flag;          // 1 on every captioned row except the rack-row knobs
};

inline constexpr std::array<Element, 91> kElements {{
    { "presetMenu", 2, 286, 13, 32, 32, 3, nullptr, 0 },
    { "presetSave", 2, 322, 13, 32, 32, 3, nullptr, 0 },
    { "presetName", 2, 358, 13, 248, 32, 12, nullptr, 0 },
    { "presetPrev", 2, 610, 13, 32, 32, 3, nullptr, 0 },
    { "presetNext", 2, 646, 13, 32, 32, 3, nullptr, 0 },
    { "compareA", 2, 694, 13, 32, 32, 3, nullptr, 0 },
    { "compareB", 2, 730, 13, 32, 32, 3, nullptr, 0 },
    { "compareCopy", 2, 766, 13, 32, 32, 3, nullptr, 0 },
    { "undo", 2, 814, 13, 32, 32, 3, nullptr, 0 },
    { "redo", 2, 850, 13, 32, 32, 3, nullptr, 0 },
    { "settings", 2, 886, 13, 32, 32, 3, nullptr, 0 },
    { "help", 2, 922, 13, 32, 32, 3, nullptr, 0 },
    { "screen", 5, 34, 64, 716, 140, 12, nullptr, 0 },
    { "busMeter", 5, 754, 64, 68, 140, 8, "level", 1 },
    { "unit", 5, 826, 64, 68, 68, 11, "analog unit", 1 },
    { "unitLink", 5, 826, 136, 68, 68, 10, "link", 1 },
    { "align", 5, 898, 64, 68, 140, 11, "align", 1 },
    { "freeze", 0, 34, 224, 140, 140, 0, "freeze", 1 },
    { "fire", 0, 178, 224, 68, 68, 1, "fire", 1 },
    { "hostSync", 0, 178, 296, 68, 68, 10, "daw sync", 1 },
    { "latencyReadout", 0, 34, 368, 212, 68, 12, nullptr, 0 },
    { "refreshMs", 3, 286, 224, 224, 140, 6, "refresh", 1 },
    { "lengthMs", 3, 514, 224, 224, 140, 6, "length", 1 },
    { "mix", 3, 742, 224, 224, 140, 6, "mix", 1 },
    { "refreshSync", 3, 286, 368, 72, 68, 10, "sync", 1 },
    { "refreshReadout", 3, 362, 368, 148, 68, 12, nullptr, 0 },
    { "lengthSync", 3, 514, 368, 72, 68, 10, "sync", 1 },
    { "lengthReadout", 3, 590, 368, 148, 68, 12, nullptr, 0 },
    { "input", 3, 742, 368, 72, 68, 5, "in", 1 },
    { "duck", 3, 818, 368, 72, 68, 5, "duck", 1 },
    { "output", 3, 894, 368, 72, 68, 5, "out", 1 },
    { "bufLevel", 1, 34, 484, 68, 140, 4, "level", 1 },
    { "bufOn", 1, 106, 484, 68, 140, 0, "buffer", 1 },
    { "xfade", 1, 178, 484, 140, 140, 6, "xfade", 1 },
    { "rdlyLevel", 1, 358, 484, 68, 140, 4, "level", 1 },
    { "rdlyOn", 1, 430, 484, 68, 140, 0, "delay", 1 },
    { "rdlyFeedback", 1, 502, 484, 140, 140, 6, "feedback", 1 },
    { "rvbLevel", 1, 682, 484, 68, 140, 4, "level", 1 },
    { "rvbOn", 1, 754, 484, 68, 140, 0, "reverb", 1 },
    { "rvbDecay", 1, 826, 484, 140, 140, 6, "decay", 1 },
    { "fill", 1, 34, 628, 68, 68, 11, "fill", 1 },
    { "trigger", 1, 106, 628, 68, 68, 11, "trigger", 1 },
    { "trigSens", 1, 178, 628, 68, 68, 5, "sens", 1 },
    { "captureSidechain", 1, 250, 628, 68, 68, 11, "capture", 1 },
    { "rdlyTime", 1, 358, 628, 68, 68, 5, "time", 1 },
    { "rdlySync", 1, 430, 628, 68, 68, 10, "sync", 1 },
    { "rdlyDamp", 1, 502, 628, 68, 68, 5, "damp", 1 },
    { "rdlyPingPong", 1, 574, 628, 68, 68, 10, "ping pong", 1 },
    { "rvbSpill", 1, 682, 628, 68, 68, 5, "spill", 1 },
    { "reverbGlass", 1, 754, 628, 212, 68, 12, nullptr, 0 },
    { "rackBypass", 4, 34, 716, 68, 140, 2, "bypass", 1 },
    { "family_envelope", 4, 106, 716, 212, 68, 12, "envelope", 1 },
    { "rackCell00", 4, 110, 736, 65, 44, 9, "gate", 1 },
    { "rackCell01", 4, 179, 736, 66, 44, 9, "pump", 1 },
    { "rackCell02", 4, 249, 736, 65, 44, 9, "fade", 1 },
    { "family_filter", 4, 322, 716, 212, 68, 12, "filter", 1 },
    { "rackCell03", 4, 326, 736, 65, 44, 9, "lopass", 1 },
    { "rackCell04", 4, 395, 736, 66, 44, 9, "hipass", 1 },
    { "rackCell05", 4, 465, 736, 65, 44, 9, "telephone", 1 },
    { "family_drive", 4, 538, 716, 284, 68, 12, "drive", 1 },
    { "rackCell06", 4, 542, 736, 66, 44, 9, "saturation", 1 },
    { "rackCell07", 4, 612, 736, 66, 44, 9, "distortion", 1 },
    { "rackCell08", 4, 682, 736, 66, 44, 9, "exciter", 1 },
    { "rackCell09", 4, 752, 736, 66, 44, 9, "bitcrusher", 1 },
    { "family_lo-fi", 4, 826, 716, 140, 68, 12, "lo-fi", 1 },
    { "rackCell10", 4, 830, 736, 64, 44, 9, "lofi", 1 },
    { "rackCell11", 4, 898, 736, 64, 44, 9, "vinyl", 1 },
    { "family_modulation", 4, 106, 788, 428, 68, 12, "modulation", 1 },
    { "rackCell12", 4, 110, 808, 67, 44, 9, "vibrato", 1 },
    { "rackCell13", 4, 181, 808, 66, 44, 9, "tremolo", 1 },
    { "rackCell14", 4, 251, 808, 67, 44, 9, "tapesim", 1 },
    { "rackCell15", 4, 322, 808, 67, 44, 9, "chorus", 1 },
    { "rackCell16", 4, 393, 808, 66, 44, 9, "flanger", 1 },
    { "rackCell17", 4, 463, 808, 67, 44, 9, "phaser", 1 },
    { "family_space", 4, 538, 788, 284, 68, 12, "space", 1 },
    { "rackCell18", 4, 542, 808, 66, 44, 9, "deesser", 1 },
    { "rackCell19", 4, 612, 808, 66, 44, 9, "delay", 1 },
    { "rackCell20", 4, 682, 808, 66, 44, 9, "reverb", 1 },
    { "rackCell21", 4, 752, 808, 66, 44, 9, "spread", 1 },
    { "family_dynamics", 4, 826, 788, 140, 68, 12, "dynamics", 1 },
    { "rackCell22", 4, 830, 808, 64, 44, 9, "compressor", 1 },
    { "rackCell23", 4, 898, 808, 64, 44, 9, "limiter", 1 },
    { "rackFollow", 4, 34, 860, 68, 68, 10, "follow", 1 },
    { "rackModule", 4, 106, 860, 356, 68, 12, nullptr, 0 },
    { "rackSlot_m0", 4, 466, 860, 68, 68, 7, "thresh", 0 },
    { "rackSlot_m1", 4, 538, 860, 68, 68, 7, "ratio", 0 },
    { "rackSlot_m2", 4, 610, 860, 68, 68, 7, "attack", 0 },
    { "rackSlot_m3", 4, 682, 860, 68, 68, 7, "release", 0 },
    { "rackSlot_mix", 4, 754, 860, 68, 68, 7, "mix", 0 },
    { "rackSlot_input", 4, 826, 860, 68, 68, 7, "in", 0 },
    { "rackSlot_output", 4, 898, 860, 68, 68, 7, "out", 0 },
}};

//==============================================================================
// LED centres: buttons and rockers light theirs raised on their caps, the meter flat in its
// window. A rocker's LED index is its position.
struct Led
{
    const char* elementId;
    int index;
    float x, y;
};

inline constexpr std::array<Led, 88> kLeds {{
    { "compareA", 0, 716.0f, 29.0f },
    { "compareB", 0, 752.0f, 29.0f },
    // The meter: input column 0-13, wet column 14-27, bottom LED first.
    { "busMeter", 0, 779.0f, 182.0f }, { "busMeter", 1, 779.0f, 174.5f },
    { "busMeter", 2, 779.0f, 166.9f }, { "busMeter", 3, 779.0f, 159.4f },
    { "busMeter", 4, 779.0f, 151.8f }, { "busMeter", 5, 779.0f, 144.3f },
    { "busMeter", 6, 779.0f, 136.8f }, { "busMeter", 7, 779.0f, 129.2f },
    { "busMeter", 8, 779.0f, 121.7f }, { "busMeter", 9, 779.0f, 114.2f },
    { "busMeter", 10, 779.0f, 106.6f }, { "busMeter", 11, 779.0f, 99.1f },
    { "busMeter", 12, 779.0f, 91.5f }, { "busMeter", 13, 779.0f, 84.0f },
    { "busMeter", 14, 797.0f, 182.0f }, { "busMeter", 15, 797.0f, 174.5f },
    { "busMeter", 16, 797.0f, 166.9f }, { "busMeter", 17, 797.0f, 159.4f },
    { "busMeter", 18, 797.0f, 151.8f }, { "busMeter", 19, 797.0f, 144.3f },
    { "busMeter", 20, 797.0f, 136.8f }, { "busMeter", 21, 797.0f, 129.2f },
    { "busMeter", 22, 797.0f, 121.7f }, { "busMeter", 23, 797.0f, 114.2f },
    { "busMeter", 24, 797.0f, 106.6f }, { "busMeter", 25, 797.0f, 99.1f },
    { "busMeter", 26, 797.0f, 91.5f }, { "busMeter", 27, 797.0f, 84.0f },
    { "unit", 0, 835.5f, 91.2f }, { "unit", 1, 835.5f, 105.2f }, { "unit", 2, 835.5f, 119.2f },
    { "unitLink", 0, 835.5f, 163.2f }, { "unitLink", 1, 835.5f, 177.2f },
    { "align", 0, 907.5f, 91.2f }, { "align", 1, 907.5f, 105.2f },
    { "freeze", 0, 164.0f, 234.0f },
    { "fire", 0, 236.0f, 234.0f },
    { "hostSync", 0, 187.5f, 323.2f }, { "hostSync", 1, 187.5f, 337.2f },
    { "refreshSync", 0, 295.5f, 395.2f }, { "refreshSync", 1, 295.5f, 409.2f },
    { "lengthSync", 0, 523.5f, 395.2f }, { "lengthSync", 1, 523.5f, 409.2f },
    { "bufOn", 0, 164.0f, 494.0f },
    { "rdlyOn", 0, 488.0f, 494.0f },
    { "rvbOn", 0, 812.0f, 494.0f },
    { "fill", 0, 43.5f, 655.2f }, { "fill", 1, 43.5f, 669.2f }, { "fill", 2, 43.5f, 683.2f },
    { "trigger", 0, 115.5f, 655.2f }, { "trigger", 1, 115.5f, 669.2f }, { "trigger", 2, 115.5f, 683.2f },
    { "captureSidechain", 0, 259.5f, 655.2f }, { "captureSidechain", 1, 259.5f, 669.2f },
    { "rdlySync", 0, 439.5f, 655.2f }, { "rdlySync", 1, 439.5f, 669.2f },
    { "rdlyPingPong", 0, 583.5f, 655.2f }, { "rdlyPingPong", 1, 583.5f, 669.2f },
    { "rackBypass", 0, 92.0f, 726.0f },
    { "rackCell00", 0, 166.0f, 745.0f }, { "rackCell01", 0, 236.0f, 745.0f },
    { "rackCell02", 0, 305.0f, 745.0f }, { "rackCell03", 0, 382.0f, 745.0f },
    { "rackCell04", 0, 452.0f, 745.0f }, { "rackCell05", 0, 521.0f, 745.0f },
    { "rackCell06", 0, 599.0f, 745.0f }, { "rackCell07", 0, 669.0f, 745.0f },
    { "rackCell08", 0, 739.0f, 745.0f }, { "rackCell09", 0, 809.0f, 745.0f },
    { "rackCell10", 0, 885.0f, 745.0f }, { "rackCell11", 0, 953.0f, 745.0f },
    { "rackCell12", 0, 168.0f, 817.0f }, { "rackCell13", 0, 238.0f, 817.0f },
    { "rackCell14", 0, 309.0f, 817.0f }, { "rackCell15", 0, 380.0f, 817.0f },
    { "rackCell16", 0, 450.0f, 817.0f }, { "rackCell17", 0, 521.0f, 817.0f },
    { "rackCell18", 0, 599.0f, 817.0f }, { "rackCell19", 0, 669.0f, 817.0f },
    { "rackCell20", 0, 739.0f, 817.0f }, { "rackCell21", 0, 809.0f, 817.0f },
    { "rackCell22", 0, 885.0f, 817.0f }, { "rackCell23", 0, 953.0f, 817.0f },
    { "rackFollow", 0, 43.5f, 887.2f }, { "rackFollow", 1, 43.5f, 901.2f }, { "rackFollow", 2, 43.5f, 915.2f },
}};

//==============================================================================
// The rack's 24 modules in processing order: the prefix of their parameter ids and the name
// the panel shows (the sidechain module is the "pump"). The display names key the icons, the
// mode art and the tooltips.
inline constexpr int kRackModuleCount = 24;

inline constexpr std::array<const char*, kRackModuleCount> kRackPrefixes {{
    "gate", "sidechain", "fade", "lopass", "hipass", "telephone", "saturation", "distortion",
    "exciter", "bitcrusher", "lofi", "vinyl", "vibrato", "tremolo", "tapesim", "chorus",
    "flanger", "phaser", "deesser", "delay", "reverb", "spread", "compressor", "limiter",
}};

inline constexpr std::array<const char*, kRackModuleCount> kRackModuleNames {{
    "gate", "pump", "fade", "lopass", "hipass", "telephone", "saturation", "distortion",
    "exciter", "bitcrusher", "lofi", "vinyl", "vibrato", "tremolo", "tapesim", "chorus",
    "flanger", "phaser", "deesser", "delay", "reverb", "spread", "compressor", "limiter",
}};

// The rack view's cells, by module index; every cell is kChainCellHeight high.
struct ChainCell
{
    int x, y, w, h;
};

inline constexpr int kChainCellHeight = 44;

inline constexpr std::array<ChainCell, kRackModuleCount> kChainCells {{
    { 110, 736, 65, 44 }, { 179, 736, 66, 44 }, { 249, 736, 65, 44 }, { 326, 736, 65, 44 },
    { 395, 736, 66, 44 }, { 465, 736, 65, 44 }, { 542, 736, 66, 44 }, { 612, 736, 66, 44 },
    { 682, 736, 66, 44 }, { 752, 736, 66, 44 }, { 830, 736, 64, 44 }, { 898, 736, 64, 44 },
    { 110, 808, 67, 44 }, { 181, 808, 66, 44 }, { 251, 808, 67, 44 }, { 322, 808, 67, 44 },
    { 393, 808, 66, 44 }, { 463, 808, 67, 44 }, { 542, 808, 66, 44 }, { 612, 808, 66, 44 },
    { 682, 808, 66, 44 }, { 752, 808, 66, 44 }, { 830, 808, 64, 44 }, { 898, 808, 64, 44 },
}};

//==============================================================================
// Knob rings: the centre and radius of every knob's travel, where its cap sits in the art.
struct Ring
{
    const char* id;
    float cx, cy, r;
};

inline constexpr std::array<Ring, 20> kRings {{
    { "refreshMs", 398.0f, 290.0f, 50.0f },
    { "lengthMs", 626.0f, 290.0f, 58.0f },
    { "mix", 854.0f, 290.0f, 50.0f },
    { "input", 782.0f, 402.0f, 19.0f },
    { "duck", 858.0f, 402.0f, 19.0f },
    { "output", 934.0f, 402.0f, 19.0f },
    { "xfade", 248.0f, 550.0f, 42.0f },
    { "rdlyFeedback", 572.0f, 550.0f, 42.0f },
    { "rvbDecay", 896.0f, 550.0f, 42.0f },
    { "trigSens", 216.0f, 662.0f, 19.0f },
    { "rdlyTime", 396.0f, 662.0f, 19.0f },
    { "rdlyDamp", 540.0f, 662.0f, 19.0f },
    { "rvbSpill", 720.0f, 662.0f, 19.0f },
    { "rackSlot_m0", 504.0f, 894.0f, 19.0f },
    { "rackSlot_m1", 576.0f, 894.0f, 19.0f },
    { "rackSlot_m2", 648.0f, 894.0f, 19.0f },
    { "rackSlot_m3", 720.0f, 894.0f, 19.0f },
    { "rackSlot_mix", 792.0f, 894.0f, 19.0f },
    { "rackSlot_input", 864.0f, 894.0f, 19.0f },
    { "rackSlot_output", 936.0f, 894.0f, 19.0f },
}};

//==============================================================================
// Overlay pictures: parts drawn over the background because they move or hide (fader thumbs,
// the rack row's knob caps). The rectangle is relative to the element's top-left corner for
// knobs and to the thumb origin for faders; each picture has twice its rectangle's size in
// pixels and is drawn at half that.
struct OverlayRect
{
    const char* id;
    const char* resource;
    float x, y, w, h;
};

inline constexpr int kOverlayPixelsPerUnit = 2;

inline constexpr std::array<OverlayRect, 10> kOverlayRects {{
    { "bufLevel", "TWV_ov_bufLevel_png", -12.5f, -10.5f, 52.5f, 45.0f },
    { "rackSlot_input", "TWV_ov_rackSlot_input_png", 14.5f, 10.5f, 83.0f, 83.5f },
    { "rackSlot_m0", "TWV_ov_rackSlot_m0_png", 14.5f, 10.5f, 79.0f, 83.5f },
    { "rackSlot_m1", "TWV_ov_rackSlot_m1_png", 14.5f, 10.5f, 79.5f, 83.5f },
    { "rackSlot_m2", "TWV_ov_rackSlot_m2_png", 14.5f, 10.5f, 80.5f, 83.5f },
    { "rackSlot_m3", "TWV_ov_rackSlot_m3_png", 15.0f, 10.5f, 80.5f, 83.5f },
    { "rackSlot_mix", "TWV_ov_rackSlot_mix_png", 14.5f, 10.5f, 82.0f, 83.5f },
    { "rackSlot_output", "TWV_ov_rackSlot_output_png", 14.5f, 10.5f, 83.5f, 83.5f },
    { "rdlyLevel", "TWV_ov_rdlyLevel_png", -11.0f, -10.5f, 51.0f, 45.0f },
    { "rvbLevel", "TWV_ov_rvbLevel_png", -10.0f, -10.5f, 51.5f, 45.0f },
}};

//==============================================================================
// Icons (bold Phosphor icons, by file name), keyed by element id or by module display name.
struct IconEntry
{
    const char* key;
    const char* file;
};

inline constexpr std::array<IconEntry, 11> kElementIcons {{
    { "presetMenu", "list-bold.svg" },
    { "presetSave", "floppy-disk-bold.svg" },
    { "presetPrev", "caret-left-bold.svg" },
    { "presetNext", "caret-right-bold.svg" },
    { "undo", "arrow-u-up-left-bold.svg" },
    { "redo", "arrow-u-up-right-bold.svg" },
    { "settings", "gear-six-bold.svg" },
    { "help", "question-bold.svg" },
    { "freeze", "snowflake-bold.svg" },
    { "fire", "play-bold.svg" },
    { "rackBypass", "prohibit-bold.svg" },
}};

inline constexpr std::array<IconEntry, kRackModuleCount> kModuleIcons {{
    { "gate", "door-open-bold.svg" },
    { "pump", "heartbeat-bold.svg" },
    { "fade", "trend-down-bold.svg" },
    { "lopass", "arrow-line-down-bold.svg" },
    { "hipass", "arrow-line-up-bold.svg" },
    { "telephone", "phone-bold.svg" },
    { "saturation", "flame-bold.svg" },
    { "distortion", "lightning-bold.svg" },
    { "exciter", "sparkle-bold.svg" },
    { "bitcrusher", "grid-four-bold.svg" },
    { "lofi", "radio-bold.svg" },
    { "vinyl", "vinyl-record-bold.svg" },
    { "vibrato", "wave-sine-bold.svg" },
    { "tremolo", "pulse-bold.svg" },
    { "tapesim", "cassette-tape-bold.svg" },
    { "chorus", "users-three-bold.svg" },
    { "flanger", "spiral-bold.svg" },
    { "phaser", "intersect-bold.svg" },
    { "deesser", "text-strikethrough-bold.svg" },
    { "delay", "repeat-bold.svg" },
    { "reverb", "waves-bold.svg" },
    { "spread", "arrows-out-line-horizontal-bold.svg" },
    { "compressor", "arrows-in-line-vertical-bold.svg" },
    { "limiter", "wall-bold.svg" },
}};

// Icon sizes and the rack cell's icon spot (units).
inline constexpr float kTallIconMinHeight = 50.0f; // elements at least this high centre their icon higher
inline constexpr float kTallIconRaise = 5.0f;
inline constexpr float kFreezeIconSize = 26.0f;
inline constexpr float kTallIconSize = 20.0f;
inline constexpr float kLabelledIconSize = 14.0f;
inline constexpr float kLabelledIconRightInset = 34.0f;
inline constexpr float kPlainIconSize = 17.0f;
inline constexpr float kCellIconSize = 13.0f;
inline constexpr float kCellIconCentreX = 12.5f;
inline constexpr float kCellIconCentreY = 12.0f;

//==============================================================================
// Mode art: one picture per rack module (by display name) and one per engine switch, each
// stored at 1x and at 2x, in resource order.
inline constexpr std::array<const char*, 27> kModeArtNames {{
    "bitcrusher", "buffer", "chorus", "compressor", "deesser", "delay", "delayengine",
    "distortion", "exciter", "fade", "flanger", "gate", "hipass", "limiter", "lofi", "lopass",
    "phaser", "pump", "reverb", "reverbengine", "saturation", "spread", "tapesim", "telephone",
    "tremolo", "vibrato", "vinyl",
}};

inline constexpr int kModuleArtWidth = 132;
inline constexpr int kModuleArtHeight = 48;
inline constexpr int kEngineArtWidth = 52;
inline constexpr int kEngineArtHeight = 60;

// The engine switches show a picture of their engine in a recess below their LED.
struct EngineTile
{
    const char* elementId;
    const char* artName;
};

inline constexpr std::array<EngineTile, 3> kEngineTiles {{
    { "bufOn", "buffer" },
    { "rdlyOn", "delayengine" },
    { "rvbOn", "reverbengine" },
}};

inline constexpr float kEngineTileTop = 34.0f; // below the element's top edge

//==============================================================================
// The panel's own widgets, placed by fixed rectangles rather than by layout rows.
struct FrameRect
{
    const char* id;
    int x, y, w, h;
};

inline constexpr std::array<FrameRect, 10> kWidgetRects {{
    { "timeline", 46, 114, 692, 78 },
    { "readout", 46, 72, 692, 38 },
    { "latencyGlass", 40, 374, 200, 56 },
    { "moduleGlass", 112, 866, 344, 56 },
    { "modeArt", 318, 870, 132, 48 },
    { "reverbGlass", 760, 634, 200, 56 },
    { "refreshGlass", 368, 374, 136, 56 },
    { "lengthGlass", 596, 374, 136, 56 },
    { "rack", 106, 716, 860, 140 },
    { "presetGlass", 362, 17, 240, 24 },
}};

// Glass windows of the plate: the glass widgets draw only their text on them.
inline constexpr std::array<FrameRect, 7> kGlassWindows {{
    { "screen", 40, 70, 704, 128 },
    { "latencyGlass", 40, 374, 200, 56 },
    { "refreshGlass", 368, 374, 136, 56 },
    { "lengthGlass", 596, 374, 136, 56 },
    { "reverbGlass", 760, 634, 200, 56 },
    { "moduleGlass", 112, 866, 344, 56 },
    { "presetGlass", 362, 17, 240, 24 },
}};

//==============================================================================
// Depth. The panel is seen from kViewDistance units above its centre; a part kRaisedHeight
// above the plate (button and rocker caps, rack cells) is drawn slightly away from the centre.
inline constexpr float kViewCentreX = 500.0f;
inline constexpr float kViewCentreY = 481.0f;
inline constexpr float kViewDistance = 520.0f;
inline constexpr float kRaisedHeight = 1.2f;
inline constexpr float kRaisedFactor = 1.002313f; // nearest float to 520 / 518.8

struct FramePoint
{
    float x, y;
};

struct FrameArea
{
    float x, y, w, h;
};

constexpr FramePoint liftedBy (float x, float y, float factor)
{
    return { (x - kViewCentreX) * factor + kViewCentreX, (y - kViewCentreY) * factor + kViewCentreY };
}

constexpr FramePoint raised (float x, float y) { return liftedBy (x, y, kRaisedFactor); }

constexpr float liftFactorFor (float height) { return kViewDistance / (kViewDistance - height); }

// A knob's pointer runs on top of its cap: the cap's height above the plate and the pointer's
// length, both in units.
struct PointerGeometry
{
    float lift;
    float length;
};

constexpr bool sameId (const char* a, std::string_view b) { return a != nullptr && std::string_view (a) == b; }

constexpr PointerGeometry pointerGeometryFor (const Element& element)
{
    if (element.kind == ElementKind::largeKnob)
    {
        if (sameId (element.id, "lengthMs"))
            return { 12.5f, 26.8f };
        if (sameId (element.id, "refreshMs") || sameId (element.id, "mix"))
            return { 11.5f, 21.8f };
        return { 10.0f, 17.8f };
    }
    return { 5.5f, 11.6f };
}

// Knobs whose caps are light, so their pointers are ink rather than white.
constexpr bool hasLightCap (std::string_view id) { return id == "rvbDecay" || id == "rvbSpill"; }

// Faders: the slot the thumb runs in, and the thumb's body at its origin.
inline constexpr float kFaderTrackEndInset = 26.0f;
inline constexpr float kFaderTrackWidth = 6.0f;
inline constexpr float kFaderThumbWidth = 18.0f;
inline constexpr float kFaderThumbHeight = 12.0f;

constexpr FrameArea faderTrackFor (const Element& e)
{
    return { float (e.x) + float (e.w) / 2.0f - kFaderTrackWidth / 2.0f, float (e.y) + kFaderTrackEndInset,
             kFaderTrackWidth, float (e.h) - 2.0f * kFaderTrackEndInset };
}

// Thumb origin (top-left of its body) at a proportion of the fader's travel, 0 bottom, 1 top.
constexpr FramePoint faderThumbOrigin (const Element& e, float proportion)
{
    const auto track = faderTrackFor (e);
    return { track.x + track.w / 2.0f - kFaderThumbWidth / 2.0f,
             track.y + track.h - proportion * track.h - kFaderThumbHeight / 2.0f };
}

// Knobs and faders show their value in a strip along the bottom of their box.
inline constexpr float kValueLabelStripHeight = 19.5f;
inline constexpr float kValueLabelSideInset = 6.0f;

constexpr bool hasValueLabel (const Element& e)
{
    return e.kind == ElementKind::fader || e.kind == ElementKind::smallKnob || e.kind == ElementKind::largeKnob
        || e.kind == ElementKind::rackKnob;
}

constexpr FrameArea valueLabelStripFor (const Element& e)
{
    return { float (e.x) + kValueLabelSideInset, float (e.y + e.h) - kValueLabelStripHeight,
             float (e.w) - 2.0f * kValueLabelSideInset, kValueLabelStripHeight };
}

constexpr FrameArea engineTileFor (const Element& e)
{
    return { float (e.x) + float (e.w) / 2.0f - float (kEngineArtWidth) / 2.0f, float (e.y) + kEngineTileTop,
             float (kEngineArtWidth), float (kEngineArtHeight) };
}

//==============================================================================
// Look-ups: linear searches in table order, first match; null when nothing matches.
constexpr const Element* findElement (std::string_view id)
{
    for (const auto& e : kElements)
        if (id == e.id)
            return &e;
    return nullptr;
}

constexpr const Ring* findRing (std::string_view id)
{
    for (const auto& r : kRings)
        if (id == r.id)
            return &r;
    return nullptr;
}

constexpr const OverlayRect* findOverlayRect (std::string_view id)
{
    for (const auto& o : kOverlayRects)
        if (id == o.id)
            return &o;
    return nullptr;
}

constexpr const Led* findLed (std::string_view elementId, int index)
{
    for (const auto& l : kLeds)
        if (l.index == index && elementId == l.elementId)
            return &l;
    return nullptr;
}

template <std::size_t N>
constexpr const char* iconFileIn (const std::array<IconEntry, N>& table, std::string_view key)
{
    for (const auto& entry : table)
        if (key == entry.key)
            return entry.file;
    return nullptr;
}

constexpr const char* elementIconFile (std::string_view id) { return iconFileIn (kElementIcons, id); }
constexpr const char* moduleIconFile (std::string_view module) { return iconFileIn (kModuleIcons, module); }

constexpr const char* engineArtFor (std::string_view elementId)
{
    for (const auto& tile : kEngineTiles)
        if (elementId == tile.elementId)
            return tile.artName;
    return nullptr;
}

constexpr bool isEngineArt (std::string_view name)
{
    for (const auto& tile : kEngineTiles)
        if (name == tile.artName)
            return true;
    return false;
}

// Where an element's icon goes (centre before raising, and its square size); size 0 when the
// element has no icon.
struct IconSpot
{
    float centreX, centreY, size;
};

constexpr IconSpot iconSpotFor (const Element& e)
{
    if (elementIconFile (e.id) == nullptr)
        return { 0.0f, 0.0f, 0.0f };
    const float centreX = float (e.x) + float (e.w) / 2.0f;
    const float centreY = float (e.y) + float (e.h) / 2.0f;
    if (float (e.h) >= kTallIconMinHeight)
        return { centreX, centreY - kTallIconRaise, sameId (e.id, "freeze") ? kFreezeIconSize : kTallIconSize };
    if (e.label != nullptr)
        return { float (e.x + e.w) - kLabelledIconRightInset, centreY, kLabelledIconSize };
    return { centreX, centreY, kPlainIconSize };
}

} // namespace twv
