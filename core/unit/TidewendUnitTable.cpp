/*
 * Defines this product's unit table. Each entry names a setting by role, kind, source and label.
 * It says whether its deviation is added or multiplied, and gives a 3-by-4 grid of values: rows
 * are linked, left and right, and columns are the reference unit and units 1 to 3. UnitCharacter
 * reads a value as value[row][unit] and finds entries by index. So the rows here must follow the
 * EntryIndex order, and the output balance and trim must stay at 33 and 34, where the output stage
 * looks for them. The table also lists the roles whose noise is seeded per unit and sets unlinked
 * as the default.
 */
#include "TidewendUnitTable.h"

namespace ostrel::unit::tables::Tidewend
{
namespace
{

// Column 0 of every row is the reference unit and holds the identity.
// Most settings deviate both channels alike: the three rows are equal.
#define TWV_FACTOR_ROW(u1, u2, u3) { { 1.0, u1, u2, u3 }, { 1.0, u1, u2, u3 }, { 1.0, u1, u2, u3 } }
// An offset row starts at 0, the identity of an additive entry, just as a factor row starts at 1.
// Both macros repeat one set of three values across the linked, left and right rows. Entries
// flagged 1 use offset rows. For example, the saturation drive for unit 3 adds 0.38 on the left
// row. Entries flagged 0 use factor rows: the lowpass cutoff for unit 2 turns 1000 into 994.61.
// The two output entries are in decibels. The balance's linked row is all zero, so a linked or
// mono output gets no balance change. A trim of 0.025 dB becomes a gain of about 1.00288.
#define TWV_OFFSET_ROW(u1, u2, u3) { { 0.0, u1, u2, u3 }, { 0.0, u1, u2, u3 }, { 0.0, u1, u2, u3 } }

// Measured deviations of the three units. The slot input trims (saturation,
// tape) and the output balance differ between the left and right channel.
const Entry entries[] = {
    { "reverse_delay_regen", "mod.feedback", "airwindows/TapeDelay2", "Regen", 0, TWV_FACTOR_ROW (1.00837, 1.00904, 1.01049) },
    { "reverse_delay_tone", "eq.freq", "airwindows/TapeDelay2", "Freq", 0, TWV_FACTOR_ROW (0.98659, 1.00056, 0.99904) },
    { "reverse_reverb_decay", "verb.decay", "reveng/Amberlode", "decay", 0, TWV_FACTOR_ROW (0.9826, 0.99116, 1.02207) },
    { "gate_threshold", "comp.threshold", "reveng/Kelvo", "threshold", 1, TWV_OFFSET_ROW (0.011, -0.165, 0.354) },
    { "gate_hold", "comp.time", "reveng/Kelvo", "hold", 0, TWV_FACTOR_ROW (0.9977, 1.00953, 1.00917) },
    { "pump_sidechain", "comp.sidechain", "reveng/LUMEO", "detector highpass", 0, TWV_FACTOR_ROW (1.02046, 0.99868, 0.98869) },
    { "lopass_freq", "eq.freq", "juce/StateVariableTPT", "lowpass cutoff", 0, TWV_FACTOR_ROW (0.99729, 0.99461, 1.00172) },
    { "hipass_freq", "eq.freq", "juce/StateVariableTPT", "highpass cutoff", 0, TWV_FACTOR_ROW (0.98481, 1.00146, 0.98504) },
    { "telephone_band", "eq.freq", "juce/StateVariableTPT", "phone band corners", 0, TWV_FACTOR_ROW (0.99886, 0.9985, 0.9957) },
    { "saturation_drive", "sat.drive", "reveng/Brassel", "slot input trim", 1,
      { { 0.0, -0.107, 0.066, 0.43 }, { 0.0, -0.065, -0.009, 0.38 }, { 0.0, -0.158, 0.05, 0.494 } } },
    { "distortion_drive", "sat.drive", "airwindows/Distortion", "Input", 1, TWV_OFFSET_ROW (-0.188, 0.566, 0.226) },
    { "exciter_amount", "eq.gain", "reveng/PELVAR", "Amount", 0, TWV_FACTOR_ROW (0.98256, 1.01023, 1.02023) },
    { "vibrato_depth", "mod.depth", "airwindows/Vibrato", "Depth", 0, TWV_FACTOR_ROW (0.97692, 0.99968, 0.98616) },
    { "tremolo_rate", "mod.rate", "reveng/Quenta", "Chop", 0, TWV_FACTOR_ROW (1.00358, 0.99871, 1.00402) },
    { "tremolo_depth", "mod.depth", "reveng/Quenta", "Dry", 0, TWV_FACTOR_ROW (0.9998, 1.00729, 0.98936) },
    { "tapesim_drive", "sat.drive", "reveng/Spoolwyn", "slot input trim", 1,
      { { 0.0, -0.044, 0.058, -0.122 }, { 0.0, -0.002, 0.075, -0.065 }, { 0.0, -0.039, 0.176, -0.121 } } },
    { "tapesim_wow_depth", "sat.wowdepth", "airwindows/Flutter2", "Flutter", 0, TWV_FACTOR_ROW (0.99986, 1.057, 0.97717) },
    { "tapesim_flutter_depth", "sat.wowdepth", "airwindows/Flutter2", "Flutter", 0, TWV_FACTOR_ROW (0.99598, 0.92408, 0.99434) },
    { "chorus_rate", "mod.rate", "airwindows/ChorusEnsemble", "Speed", 0, TWV_FACTOR_ROW (0.99722, 1.00163, 0.99856) },
    { "chorus_depth", "mod.depth", "airwindows/ChorusEnsemble", "Range", 0, TWV_FACTOR_ROW (1.00102, 1.00199, 1.02478) },
    { "flanger_rate", "mod.rate", "juce/Chorus", "rate", 0, TWV_FACTOR_ROW (1.01026, 0.99213, 0.99127) },
    { "flanger_depth", "mod.depth", "juce/Chorus", "depth", 0, TWV_FACTOR_ROW (1.01091, 0.973, 1.01313) },
    { "phaser_rate", "mod.rate", "juce/Phaser", "rate", 0, TWV_FACTOR_ROW (1.00571, 1.00339, 0.99794) },
    { "phaser_centre", "eq.freq", "juce/Phaser", "centre frequency", 0, TWV_FACTOR_ROW (1.00714, 0.99836, 0.99548) },
    { "delay_regen", "mod.feedback", "airwindows/TapeDelay2", "Regen", 0, TWV_FACTOR_ROW (1.00204, 1.01989, 0.99852) },
    { "delay_tone", "eq.freq", "airwindows/TapeDelay2", "Freq", 0, TWV_FACTOR_ROW (0.99355, 0.97893, 0.99906) },
    { "reverb_decay", "verb.decay", "reveng/Amberlode", "decay", 0, TWV_FACTOR_ROW (0.99914, 1.00659, 1.01139) },
    { "reverb_diffusion", "verb.diffusion", "reveng/Amberlode", "diffusion", 0, TWV_FACTOR_ROW (1.00367, 0.98282, 0.99489) },
    { "compressor_threshold", "comp.threshold", "juce/Compressor", "threshold", 1, TWV_OFFSET_ROW (0.098, 0.03, 0.066) },
    { "compressor_ratio", "comp.ratio", "juce/Compressor", "ratio", 0, TWV_FACTOR_ROW (1.01038, 1.01312, 1.00353) },
    { "compressor_release", "comp.time", "juce/Compressor", "release", 0, TWV_FACTOR_ROW (0.99266, 0.99854, 1.04636) },
    { "limiter_release", "limiter.release", "reveng/PLINTOR", "release", 0, TWV_FACTOR_ROW (1.03055, 1.01378, 0.96999) },
    { "vinyl_level", "noise.level", "airwindows/TapeDust", "Dust", 1, TWV_OFFSET_ROW (0.179, 0.297, -0.354) },
    { "output_lr", "stereo.gain", "", "post gain", 1,
      { { 0.0, 0.0, 0.0, 0.0 }, { 0.0, 0.006, 0.018, 0.083 }, { 0.0, -0.055, -0.033, -0.027 } } },
    { "trim_output", "trim", "", "", 1, TWV_OFFSET_ROW (0.025, 0.008, -0.03) },
};

#undef TWV_FACTOR_ROW
#undef TWV_OFFSET_ROW

// Catches a row added or removed without the index enum changing with it. Rows reordered at the
// same count pass this check, so the row order must be kept by hand.
static_assert (sizeof (entries) / sizeof (entries[0]) == numEntries, "the table and its index list must agree");

// The vinyl slot's dust is seeded per unit so that each unit has its own crackle.
const char* const noiseRoles[] = { "rack.vinyl" };

} // namespace

// Fields follow Table's order: product, entries, count, noise roles and their count, then the link
// default. With the default false, a stereo bus reads the per-channel rows when a session stores
// no link state.
const Table table = {
    "Tidewend",
    entries,
    numEntries,
    noiseRoles,
    static_cast<std::int32_t> (sizeof (noiseRoles) / sizeof (noiseRoles[0])),
    false,
};

} // namespace ostrel::unit::tables::Tidewend
