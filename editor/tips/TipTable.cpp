// The help texts of the panel, written once here: every tooltip, its label and its options line
// comes from these rows. Labels are lower case; texts are full sentences.

#include "editor/tips/TipTable.h"

namespace twv::tips
{
namespace
{
// The one options line shared by the three sync switches (lengthSync, refreshSync and rdlySync);
// it is a single constexpr pointer, so all three rows point at the same literal. It uses the same
// "Options: ... ." form that rangeOf builds for choice parameters.
constexpr auto kFreeOrSync = "Options: free or sync.";

// Each row is a key, a label, a help sentence and an options line, which most rows leave null. The
// double braces fill std::array's inner array, so kTipRowCount must move with the rows: more rows
// than the count fail to compile, fewer leave value-initialised rows at the end. Rack keys join a
// module prefix and a capitalised knob name. Labels repeat, and lopassQ and hipassQ even share
// their text, so only the key tells rows apart. Some numbers restate other code: xfade's quarter
// window is the limit in crossfadeFraction, and rvbDecay's "1.6 s to 2 minutes" follows
// rt60Seconds (1.6 s floor, about 122 s at the top).
constexpr std::array<KeyedTip, kTipRowCount> kRows {{
    // The header.
    { "presetMenu", { "preset files",
          "Load a preset file, save the settings as one, or reset every control to where a new instance "
          "has it.",
          nullptr } },
    { "presetSave", { "save preset", "Save the current settings as a preset file.", nullptr } },
    { "presetName", { "preset",
          "The preset loaded now. Click for the 250 factory presets, by category, and the preset files.",
          nullptr } },
    { "presetPrev", { "previous preset",
          "Load the previous factory preset, in the menu's order.",
          nullptr } },
    { "presetNext", { "next preset", "Load the next factory preset, in the menu's order.", nullptr } },
    { "compareA", { "compare: A",
          "Edit setting A. A and B are two whole sets of settings: switch between them to compare, and "
          "each is kept with the session. Its light is on while A is the one you hear.",
          nullptr } },
    { "compareB", { "compare: B",
          "Edit setting B. A and B are two whole sets of settings: switch between them to compare, and "
          "each is kept with the session. Its light is on while B is the one you hear.",
          nullptr } },
    { "compareCopy", { "copy A to B",
          "Copy setting A over setting B, so the two start the same and you can change one.",
          nullptr } },
    { "undo", { "undo",
          "Step back through what you have changed: a knob turned, a key pressed, a preset loaded, A and B "
          "switched.",
          nullptr } },
    { "redo", { "redo", "Step forward again through what undo took back.", nullptr } },
    { "help", { "help", "Open the manual in your browser.", nullptr } },
    { "settings", { "settings",
          "Choose the window size, clear the midi mappings, read the third-party notices and see the "
          "version.",
          nullptr } },

    // The screen row and the options.
    { "align", { "align",
          "What the plugin reports as latency. Live reports none: the reverse arrives after the note, and "
          "you can record through it. Locked delays the dry by two windows so each swell lands on or "
          "before its source, for mixing.",
          nullptr } },
    { "freeze", { "freeze",
          "Hold the window: the input stops being recorded and the held window keeps playing backwards. "
          "Press again to let the input back in.",
          nullptr } },
    { "fire", { "fire", "Start a window now, whichever trigger is set.", nullptr } },
    { "unit", { "analog unit",
          "The same circuit, voiced like another box off the bench.",
          "Options: 1, 2 or 3. Kept with the session, never in a preset." } },
    { "unitLink", { "link",
          "Left and right channels identical. Off, each side of the box is voiced a touch apart.",
          "Options: off or on." } },
    { "hostSync", { "daw sync",
          "Follow the host's transport. On, the windows line up with its bars, and stop when it stops; "
          "off, the plugin runs on its own clock, as a performance effect does.",
          nullptr } },

    // The window.
    { "lengthMs", { "length",
          "How much sound is captured and played backwards at a time, by every engine at once. Its sync "
          "switch picks milliseconds or a note division; the glass below prints what it comes to.",
          nullptr } },
    { "lengthDiv", { "length",
          "How much sound is captured and played backwards at a time, as a note division at the host's "
          "tempo. Its sync switch goes back to milliseconds; the glass below prints what it comes to.",
          nullptr } },
    { "refreshMs", { "refresh",
          "How often a new buffer is captured. Up to the length, every window takes a new one; past it, "
          "each buffer plays again until the next, a stutter that moves on.",
          nullptr } },
    { "refreshDiv", { "refresh",
          "How often a new buffer is captured, as a note division at the host's tempo. Past the length, "
          "each buffer plays again until the next, a stutter that moves on.",
          nullptr } },
    { "lengthSync", { "length sync",
          "Set the length as a note division at the host's tempo (sync) or in milliseconds (free). Both "
          "are kept.",
          kFreeOrSync } },
    { "refreshSync", { "refresh sync",
          "Set the refresh as a note division at the host's tempo (sync) or in milliseconds (free). Both "
          "are kept.",
          kFreeOrSync } },
    { "mix", { "mix",
          "Blend the dry input with everything the plugin adds: the three engines and the rack. At 100 you "
          "hear only the reversed sound.",
          nullptr } },
    { "input", { "in",
          "Trim the signal before anything else, so it also sets how hard the engines and the rack are "
          "driven.",
          nullptr } },
    { "output", { "out",
          "The level of everything the plugin sends on, dry and wet together, after the mix.",
          nullptr } },

    // The three engines and the trigger row.
    { "bufOn", { "buffer",
          "Switch the reversed buffer on or off: the window itself, played backwards. Off, you hear only "
          "the delay and the reverb.",
          nullptr } },
    { "bufLevel", { "buffer level",
          "How loud the reversed buffer is among the three engines. At the bottom it is silent.",
          nullptr } },
    { "xfade", { "xfade",
          "How far each window overlaps the next. Short keeps the reverse crisp; long smooths the joins. "
          "Held to a quarter of the window.",
          nullptr } },
    { "trigger", { "trigger",
          "What starts a window: grid, one every length; transient, each hit in the sound; midi, each note "
          "played to the plugin.",
          nullptr } },
    { "trigSens", { "sens",
          "How small a hit starts a window when trigger is on transient: at 0 only hard hits, at 100 "
          "almost any attack.",
          nullptr } },
    { "captureSidechain", { "capture",
          "What is recorded: main, the track the plugin is on, or side, the host's sidechain input, so one "
          "sound can be reversed under another.",
          "Options: main or side." } },
    { "rdlyOn", { "delay",
          "Switch the reverse delay on or off: a tape echo on the reversed sound, whose repeats come back "
          "reversed.",
          nullptr } },
    { "rdlyLevel", { "delay level",
          "How loud the reverse delay is among the three engines. At the bottom it is silent.",
          nullptr } },
    { "rdlyFeedback", { "feedback",
          "How much of each repeat is fed back for the next. Repeats change colour as they go, set by "
          "damp.",
          nullptr } },
    { "rdlyTime", { "time",
          "The time between repeats while the delay's sync is off. The tape echo reaches about 71 ms to "
          "1.84 s.",
          nullptr } },
    { "rdlyDiv", { "time",
          "The time between repeats while the delay's sync is on, as a note division at the host's tempo.",
          nullptr } },
    { "rdlySync", { "delay sync",
          "Set the delay's time as a note division at the host's tempo (sync) or in milliseconds (free). "
          "Both are kept.",
          kFreeOrSync } },
    { "rdlyDamp", { "damp",
          "Tilt the repeats darker or brighter: the centre of the band they pass through.",
          nullptr } },
    { "rvbOn", { "reverb",
          "Switch the reverse reverb on or off: a vintage hall that swells in before each note.",
          nullptr } },
    { "rvbLevel", { "reverb level",
          "How loud the reverse reverb is among the three engines. At the bottom it is silent.",
          nullptr } },
    { "rvbDecay", { "decay",
          "How long the hall rings, and so how long each swell takes to build. The glass beside it prints "
          "the reverb time, from about 1.6 s to 2 minutes.",
          nullptr } },
    { "rackBypass", { "rack bypass",
          "Take the whole rack out, so you hear the three engines alone. Its light is orange while the "
          "rack is out; your rack settings are kept.",
          nullptr } },

    // The rack modules' own knobs, in the rack's order.
    { "gateThreshold", { "threshold",
          "The gate's threshold: at 0 it never closes; higher, only louder sound gets through.",
          nullptr } },
    { "gateAttack", { "filter",
          "Which part of the sound the gate works on: below this frequency passes untouched. At 0 the "
          "whole sound is gated.",
          nullptr } },
    { "gateRelease", { "release",
          "How long the gate takes to close once the sound falls under the threshold, from 10 ms to 1 s.",
          nullptr } },
    { "sidechainVol", { "reduction",
          "How hard the pump compresses: high settings clamp every hit, and the level swells back between "
          "them.",
          nullptr } },
    { "sidechainShape", { "filter",
          "Keep the low end from driving the pump, from 20 Hz to 500 Hz. It filters only what the pump "
          "listens to.",
          nullptr } },
    { "fadeVol", { "volume",
          "The fade's level. Set it low and alt-drag its sweep up, and each window fades up into its "
          "attack.",
          nullptr } },
    { "lopassFreq", { "frequency",
          "The cutoff: the filter takes away what lies above it, so lower settings sound darker.",
          nullptr } },
    { "lopassQ", { "q", "The resonance at the cutoff: higher rings a peak there. 0.71 is flat.", nullptr } },
    { "lopassSlope", { "slope",
          "How steeply it cuts above the cutoff: 12 dB per octave at 0, up to 60 at 4.",
          nullptr } },
    { "hipassFreq", { "frequency",
          "The cutoff: the filter takes away what lies below it, so higher settings sound thinner.",
          nullptr } },
    { "hipassQ", { "q", "The resonance at the cutoff: higher rings a peak there. 0.71 is flat.", nullptr } },
    { "hipassSlope", { "slope",
          "How steeply it cuts below the cutoff: 12 dB per octave at 0, up to 60 at 4.",
          nullptr } },
    { "telephonePeak", { "peak",
          "Sharpen the telephone band: 0 is a plain 300 Hz to 3.4 kHz band, 100 a boxy, honking one.",
          nullptr } },
    { "saturationDrive", { "drive",
          "How hard the sound is pushed into the tubes: a warm thickening low, a dense glow high.",
          nullptr } },
    { "saturationWarmth", { "harmonics",
          "A lift around 6.5 kHz before the tube stage, for more or less bite.",
          nullptr } },
    { "distortionDrive", { "drive",
          "The distortion's input gain, 0 to +12 dB: harsher and louder as it rises.",
          nullptr } },
    { "distortionTone", { "mode",
          "Pick one of five distortion curves, from smooth thickening to hard breakup.",
          "Options: density, drive, spiral, mojo or dyno." } },
    { "exciterFreq", { "area",
          "Which part of the sound the exciter adds its harmonics to: turn it to move the sparkle up or "
          "down.",
          nullptr } },
    { "exciterAmt", { "amount",
          "How much the exciter adds: the sound grows brighter and more forward as it rises.",
          nullptr } },
    { "bitcrusherBit", { "rez",
          "How much resolution is kept: 100 is untouched, lower is grittier.",
          nullptr } },
    { "lofiDegrade", { "degrade",
          "Lower the sample rate and the bit depth together, for an old sampler's grit. At 0 nothing "
          "happens.",
          nullptr } },
    { "vinylAge", { "dust",
          "How much surface dust and crackle play over the sound: a few ticks low, a worn record high.",
          nullptr } },
    { "vibratoRate", { "speed", "How fast the pitch warbles, like tape running unevenly.", nullptr } },
    { "vibratoDepth", { "depth", "How far the pitch bends with each warble.", nullptr } },
    { "tremoloSpeed", { "speed",
          "How fast the tremolo chops, from about 0.9 s a cycle to 0.12 s.",
          nullptr } },
    { "tremoloDepth", { "depth", "How far each chop drops: at 100 it reaches silence.", nullptr } },
    { "tapesimWow", { "wow",
          "The slow drift of the tape's speed: a gentle sway in the pitch that grows as it rises.",
          nullptr } },
    { "tapesimFlutter", { "flutter",
          "The quick wobble of the tape's speed: a shimmer in the pitch that grows as it rises.",
          nullptr } },
    { "chorusDepth", { "range",
          "How far the chorus voices drift from the sound: a wider, fuller ensemble as it rises.",
          nullptr } },
    { "chorusRate", { "speed", "How fast the chorus voices drift.", nullptr } },
    { "flangerDepth", { "depth",
          "How far the flanger sweeps: a deeper, more obvious swoosh as it rises.",
          nullptr } },
    { "flangerRate", { "rate", "How many times a second the flanger sweeps up and back.", nullptr } },
    { "flangerFeedback", { "feedback",
          "Feed the flanger back into itself: positive rings metallic, negative sounds hollow. Watch the "
          "output near either end.",
          nullptr } },
    { "phaserDepth", { "depth",
          "How far the phaser's notches sweep: a deeper swirl as it rises.",
          nullptr } },
    { "phaserRate", { "rate", "How many times a second the phaser sweeps up and back.", nullptr } },
    { "deesserFreq", { "filter", "Which band the de-esser listens to for harsh esses.", nullptr } },
    { "deesserThreshold", { "intensity",
          "How hard the de-esser turns harsh esses down: more taming as it rises.",
          nullptr } },
    { "delayTime", { "time",
          "The rack delay's repeat time; the tape echo reaches about 71 ms to 1.84 s. Moving it bends the "
          "pitch, as tape does.",
          nullptr } },
    { "delayFeedback", { "feedback",
          "How much of each repeat is fed back: 0 is one repeat, 0.95 a long trail.",
          nullptr } },
    { "reverbTail", { "decay", "How long the rack's hall rings, from about 1.6 s to 2 minutes.", nullptr } },
    { "reverbPreDelay", { "pre-delay",
          "A gap before the hall answers, so the start of each sound stays clear of the reverb.",
          nullptr } },
    { "reverbDiffuse", { "diffusion",
          "At 100 the reflections blur into a smooth wash; lower, the first repeats stay distinct.",
          nullptr } },
    { "spreadWidth", { "width",
          "How far the stereo image is pushed apart: at 0 it stays as it came, higher spreads it wider.",
          nullptr } },
    { "compressorThreshold", { "threshold",
          "The level over which the compressor turns the sound down. No make-up gain: raise output to "
          "match.",
          nullptr } },
    { "compressorRatio", { "ratio",
          "How hard it pushes down past the threshold, from 1:1 (none) to 20:1.",
          nullptr } },
    { "compressorAttack", { "attack",
          "How quickly the compressor reacts once the sound goes over the threshold: short catches every "
          "hit, long lets the attacks through.",
          nullptr } },
    { "compressorRelease", { "release",
          "How quickly the compressor lets go once the sound falls back under the threshold.",
          nullptr } },
    { "limiterThreshold", { "threshold",
          "Where the limiter starts limiting; its output stays under 0 dBFS. No make-up gain: raise output "
          "to match.",
          nullptr } },
    { "limiterRelease", { "release",
          "How quickly the limiter lets go after a peak: short sounds louder, long sounds smoother.",
          nullptr } },
}};

// Rows for the four knobs that every rack module shares, keyed by a bare capitalised word that
// differs from the "mix", "input" and "output" keys above only in case. The texts speak of "this
// module" or "the selected module" and name no module. kSharedRackRowCount must match these rows
// in the same way as kTipRowCount.
constexpr std::array<KeyedTip, kSharedRackRowCount> kSharedRackRows {{
    { "Follow", { "follow",
          "What moves the selected module's sweeps: window, across each reversed window; source, the "
          "input's level; inactive switches the module out.",
          nullptr } },
    { "Mix", { "mix",
          "Blend this module's effect with what reaches it. Every module starts at 0, so the rack does "
          "nothing until you raise one.",
          nullptr } },
    { "Input", { "input",
          "Gain into this module's effect only; raising it drives the effect harder.",
          nullptr } },
    { "Output", { "output", "Gain on everything this module passes.", nullptr } },
}};

// One short phrase per rack module, keyed by a lower-case module name, in the same order as the
// rack rows above; the second key is "pump", while those rows use the prefix "sidechain". The
// phrases are lower case with no closing full stop, unlike the rows' sentences, and
// kModuleBlurbCount must match the 24 entries.
constexpr std::array<ModuleBlurb, kModuleBlurbCount> kModuleBlurbs {{
    { "gate", "a drum gate" },
    { "pump", "a vintage opto leveler that clamps each hit and swells back" },
    { "fade", "a fade across each window" },
    { "lopass", "a resonant low-pass filter" },
    { "hipass", "a resonant high-pass filter" },
    { "telephone", "a telephone band" },
    { "saturation", "twin-stage tube saturation" },
    { "distortion", "analog-style distortion, five curves" },
    { "exciter", "a 70s harmonic exciter" },
    { "bitcrusher", "an early-digital bit crusher" },
    { "lofi", "a late-80s 12-bit sampler" },
    { "vinyl", "surface dust and crackle" },
    { "vibrato", "tape-warble vibrato" },
    { "tremolo", "a rhythmic tremolo chopper" },
    { "tapesim", "a vintage 15 ips tape machine, with wow and flutter" },
    { "chorus", "a 70s ensemble chorus" },
    { "flanger", "a classic flanger" },
    { "phaser", "a six-stage phaser" },
    { "deesser", "a smooth de-esser" },
    { "delay", "a tape echo" },
    { "reverb", "a vintage digital concert hall" },
    { "spread", "a stereo widener" },
    { "compressor", "a clean digital compressor" },
    { "limiter", "a three-band mid/side mastering maximiser" },
}};
} // namespace

// The arrays sit in an unnamed namespace with static storage, so these accessors are how other
// files reach them, and the references they return stay valid for the whole run.
const std::array<KeyedTip, kTipRowCount>& tipRows() { return kRows; }
// The same, for the shared rack-knob rows.
const std::array<KeyedTip, kSharedRackRowCount>& sharedRackRows() { return kSharedRackRows; }
// The same, for the module phrases.
const std::array<ModuleBlurb, kModuleBlurbCount>& moduleBlurbs() { return kModuleBlurbs; }
} // namespace twv::tips
