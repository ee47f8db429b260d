#!/usr/bin/env bash
# Renders one table of settings through two builds of the plug-in and compares the files byte
# for byte: the proof that a speed change left the sound alone.
#
#   bench/compare-renders.sh BEFORE AFTER [WORK_DIR]
#
# BEFORE and AFTER are build directories holding twv_render, or twv_render binaries. Every row
# of the table below (each rack module on, with a few settings; the defaults; the three paths;
# every module at once) is rendered at every rate and block size of TWV_COMPARE_RUNS, from a stereo test
# signal (and a mono one for the rows marked so), by both builds. The renders are written as
# 32-bit floats when both tools can (--float), so the comparison sees every bit of the output.
#
# Every file that differs is listed with its largest sample difference; the exit status is 0
# when every pair is identical, 1 when any differs, 2 on a usage or render failure. When both
# builds also have twv_port_render, every ported effect's own output in 32 and 64 bits is
# compared as well.
#
# TWV_COMPARE_RUNS   rate/block pairs (default "44100/64 48000/512 96000/2048 48000/37")
# TWV_COMPARE_JOBS   renders run at once (default 4)
# TWV_COMPARE_ONLY   a grep pattern: only the rows whose name matches (for example "^lofi")
# TWV_COMPARE_KEEP   1 keeps the renders in WORK_DIR after the comparison

set -euo pipefail

usage() {
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
}

[[ $# -ge 2 && $# -le 3 ]] || usage

tool_of() {
    if [[ -d $1 ]]; then
        echo "$1/twv_render"
    else
        echo "$1"
    fi
}

before_tool=$(realpath "$(tool_of "$1")")
after_tool=$(realpath "$(tool_of "$2")")
for tool in "$before_tool" "$after_tool"; do
    [[ -x $tool ]] || { echo "compare-renders: no twv_render at $tool" >&2; exit 2; }
done

work_dir=${3:-$(mktemp -d "${TMPDIR:-/tmp}/twv-compare.XXXXXX")}
mkdir -p "$work_dir/before" "$work_dir/after"
work_dir=$(realpath "$work_dir")
runs=${TWV_COMPARE_RUNS:-"44100/64 48000/512 96000/2048 48000/37"}
jobs=${TWV_COMPARE_JOBS:-4}

# 24-bit files would hide the last bits of every sample: use floats when both tools write them.
format_option=--float
for tool in "$before_tool" "$after_tool"; do
    if ! "$tool" --help | grep -q -- '--float'; then
        format_option=
        echo "compare-renders: $tool writes 24-bit files only; comparing at 24 bits" >&2
    fi
done

# name | stereo or mono | twv_render options. The Mix knob and its range at 100 put a module
# fully in the signal; a knob and its Range twin set apart sweep the knob within each block.
table=$(cat <<'EOF'
defaults|stereo|
all_paths|stereo|--set bufOn=1 --set rdlyOn=1 --set rvbOn=1
gate_half|stereo|--set gateMix=100 --set gateMixRange=100 --set gateThreshold=50
gate_shut|stereo|--set gateMix=100 --set gateMixRange=100 --set gateThreshold=80 --set gateAttack=50 --set gateRelease=20
sidechain_default|stereo|--set sidechainMix=100 --set sidechainMixRange=100 --set sidechainVol=60
sidechain_deep|stereo|--set sidechainMix=100 --set sidechainMixRange=100 --set sidechainVol=100 --set sidechainShape=80
fade_down|stereo|--set fadeMix=100 --set fadeMixRange=100 --set fadeVol=-12
fade_swept|stereo|--set fadeMix=100 --set fadeMixRange=100 --set fadeVol=-40 --set fadeVolRange=-3
lopass_steep|stereo|--set lopassMix=100 --set lopassMixRange=100 --set lopassFreq=1000 --set lopassQ=2 --set lopassSlope=2
lopass_swept|stereo|--set lopassMix=100 --set lopassMixRange=100 --set lopassFreq=200 --set lopassFreqRange=6000 --set lopassSlope=4
hipass_gentle|stereo|--set hipassMix=100 --set hipassMixRange=100 --set hipassFreq=2000 --set hipassSlope=1
hipass_resonant|stereo|--set hipassMix=100 --set hipassMixRange=100 --set hipassFreq=500 --set hipassQ=5 --set hipassSlope=3
telephone_low|stereo|--set telephoneMix=100 --set telephoneMixRange=100 --set telephonePeak=20
telephone_high|stereo|--set telephoneMix=100 --set telephoneMixRange=100 --set telephonePeak=90
saturation_default|stereo|--set saturationMix=100 --set saturationMixRange=100
saturation_light|stereo|--set saturationMix=100 --set saturationMixRange=100 --set saturationDrive=30
saturation_hard_cold|stereo|--set saturationMix=100 --set saturationMixRange=100 --set saturationDrive=100 --set saturationWarmth=0
saturation_warm|stereo|--set saturationMix=100 --set saturationMixRange=100 --set saturationDrive=70 --set saturationWarmth=100
saturation_swept|stereo|--set saturationMix=60 --set saturationMixRange=100 --set saturationDrive=10 --set saturationDriveRange=90 --set saturationWarmth=20 --set saturationWarmthRange=80
saturation_mono|mono|--set saturationMix=100 --set saturationMixRange=100 --set saturationDrive=60
distortion_density|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=50 --set distortionTone=0
distortion_drive|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=50 --set distortionTone=1
distortion_spiral|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=50 --set distortionTone=2
distortion_mojo|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=50 --set distortionTone=3
distortion_dyno|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=50 --set distortionTone=4
distortion_none|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=0
distortion_full_swept|stereo|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=100 --set distortionDriveRange=20 --set distortionTone=2
distortion_mono|mono|--set distortionMix=100 --set distortionMixRange=100 --set distortionDrive=70 --set distortionTone=3
exciter_default|stereo|--set exciterMix=100 --set exciterMixRange=100
exciter_bright|stereo|--set exciterMix=100 --set exciterMixRange=100 --set exciterFreq=30 --set exciterAmt=90
bitcrusher_default|stereo|--set bitcrusherMix=100 --set bitcrusherMixRange=100
bitcrusher_half|stereo|--set bitcrusherMix=100 --set bitcrusherMixRange=100 --set bitcrusherBit=50
bitcrusher_crushed|stereo|--set bitcrusherMix=100 --set bitcrusherMixRange=100 --set bitcrusherBit=0
bitcrusher_swept|stereo|--set bitcrusherMix=70 --set bitcrusherMixRange=100 --set bitcrusherBit=20 --set bitcrusherBitRange=90
bitcrusher_mono|mono|--set bitcrusherMix=100 --set bitcrusherMixRange=100 --set bitcrusherBit=35
lofi_default|stereo|--set lofiMix=100 --set lofiMixRange=100
lofi_some|stereo|--set lofiMix=100 --set lofiMixRange=100 --set lofiDegrade=30
lofi_full|stereo|--set lofiMix=100 --set lofiMixRange=100 --set lofiDegrade=100
lofi_swept|stereo|--set lofiMix=80 --set lofiMixRange=100 --set lofiDegrade=0 --set lofiDegradeRange=100
lofi_mono|mono|--set lofiMix=100 --set lofiMixRange=100 --set lofiDegrade=60
vinyl_default|stereo|--set vinylMix=100 --set vinylMixRange=100
vinyl_old|stereo|--set vinylMix=100 --set vinylMixRange=100 --set vinylAge=100
vibrato_default|stereo|--set vibratoMix=100 --set vibratoMixRange=100
vibrato_wide|stereo|--set vibratoMix=100 --set vibratoMixRange=100 --set vibratoRate=100 --set vibratoDepth=100
tremolo_default|stereo|--set tremoloMix=100 --set tremoloMixRange=100
tremolo_fast|stereo|--set tremoloMix=100 --set tremoloMixRange=100 --set tremoloSpeed=90 --set tremoloDepth=100
tapesim_default|stereo|--set tapesimMix=100 --set tapesimMixRange=100
tapesim_wow|stereo|--set tapesimMix=100 --set tapesimMixRange=100 --set tapesimWow=100 --set tapesimFlutter=0
chorus_default|stereo|--set chorusMix=100 --set chorusMixRange=100
chorus_deep|stereo|--set chorusMix=100 --set chorusMixRange=100 --set chorusDepth=100 --set chorusRate=20
chorus_swept|stereo|--set chorusMix=50 --set chorusMixRange=100 --set chorusDepth=10 --set chorusDepthRange=90 --set chorusRate=80
chorus_mono|mono|--set chorusMix=100 --set chorusMixRange=100 --set chorusDepth=70
flanger_default|stereo|--set flangerMix=100 --set flangerMixRange=100
flanger_feedback|stereo|--set flangerMix=100 --set flangerMixRange=100 --set flangerDepth=80 --set flangerRate=5 --set flangerFeedback=0.8
flanger_negative|stereo|--set flangerMix=100 --set flangerMixRange=100 --set flangerFeedback=-0.9
phaser_default|stereo|--set phaserMix=100 --set phaserMixRange=100
phaser_deep|stereo|--set phaserMix=100 --set phaserMixRange=100 --set phaserDepth=100 --set phaserRate=8
deesser_default|stereo|--set deesserMix=100 --set deesserMixRange=100
deesser_hard|stereo|--set deesserMix=100 --set deesserMixRange=100 --set deesserFreq=80 --set deesserThreshold=20
deesser_swept|stereo|--set deesserMix=100 --set deesserMixRange=100 --set deesserFreq=10 --set deesserFreqRange=90 --set deesserThreshold=0
deesser_mono|mono|--set deesserMix=100 --set deesserMixRange=100 --set deesserThreshold=10
delay_default|stereo|--set delayMix=100 --set delayMixRange=100
delay_short_feedback|stereo|--set delayMix=100 --set delayMixRange=100 --set delayTime=40 --set delayFeedback=0.9
delay_swept|stereo|--set delayMix=100 --set delayMixRange=100 --set delayTime=100 --set delayTimeRange=900 --set delayFeedback=0.5
delay_mono|mono|--set delayMix=100 --set delayMixRange=100 --set delayTime=120
reverb_default|stereo|--set reverbMix=100 --set reverbMixRange=100
reverb_long|stereo|--set reverbMix=100 --set reverbMixRange=100 --set reverbTail=90 --set reverbPreDelay=100 --set reverbDiffuse=30
spread_full|stereo|--set spreadMix=100 --set spreadMixRange=100
spread_none|stereo|--set spreadMix=100 --set spreadMixRange=100 --set spreadWidth=0
spread_half|stereo|--set spreadMix=100 --set spreadMixRange=100 --set spreadWidth=50
spread_swept|stereo|--set spreadMix=60 --set spreadMixRange=100 --set spreadWidth=10 --set spreadWidthRange=100
spread_mono|mono|--set spreadMix=100 --set spreadMixRange=100 --set spreadWidth=80
compressor_default|stereo|--set compressorMix=100 --set compressorMixRange=100
compressor_hard|stereo|--set compressorMix=100 --set compressorMixRange=100 --set compressorThreshold=-30 --set compressorRatio=8 --set compressorAttack=0.5 --set compressorRelease=50
limiter_default|stereo|--set limiterMix=100 --set limiterMixRange=100
limiter_hard|stereo|--set limiterMix=100 --set limiterMixRange=100 --set limiterThreshold=-12 --set limiterRelease=5
all_modules|stereo|ALL_MODULES
all_paths_all_modules|stereo|--set bufOn=1 --set rdlyOn=1 --set rvbOn=1 ALL_MODULES
all_paths_all_modules_mono|mono|--set bufOn=1 --set rdlyOn=1 --set rvbOn=1 ALL_MODULES
EOF
)

all_modules=""
for prefix in gate sidechain fade lopass hipass telephone saturation distortion exciter bitcrusher lofi \
              vinyl vibrato tremolo tapesim chorus flanger phaser deesser delay reverb spread compressor limiter; do
    all_modules+=" --set ${prefix}Mix=100 --set ${prefix}MixRange=100"
done

# The test signal: decorrelated noise bursts, a sine sweep, loud square waves that drive the
# shapers hard, clicks, and silence (which the ports fill with their near-silence stand-in), at
# 48 kHz as 32-bit floats. The left and right channels always differ, so a change that mixes
# up the channels' states shows.
make_signal() {
    python3 - "$1" "$2" <<'PYTHON'
import math, random, struct, sys
path, channels = sys.argv[1], int(sys.argv[2])
rate, seconds = 48000, 1.5
count = int(rate * seconds)
random.seed(7)
frames = []
for n in range(count):
    t = n / rate
    section = int(t / 0.25)
    row = []
    for ch in range(channels):
        if section == 0:
            value = (random.random() - 0.5) * 0.6
        elif section == 1:
            value = 0.5 * math.sin(2 * math.pi * (40 + 8000 * t * t) * t + ch)
        elif section == 2:
            value = 0.95 if math.sin(2 * math.pi * (110 + 37 * ch) * t) >= 0 else -0.95
        elif section == 3:
            value = 0.0
        elif section == 4:
            value = 0.9 if n % (4801 + 13 * ch) == 0 else (random.random() - 0.5) * 0.002
        else:
            value = (random.random() - 0.5) * 1.8 * (1 - (t - 1.25) / 0.25)
        row.append(value)
    frames.append(row)
data = b"".join(struct.pack("<%df" % channels, *row) for row in frames)
fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
    f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
    f.write(b"data" + struct.pack("<I", len(data)) + data)
PYTHON
}
make_signal "$work_dir/stereo.wav" 2
make_signal "$work_dir/mono.wav" 1

# One line per render: side, tool, input, output, options.
job_list="$work_dir/jobs.txt"
: > "$job_list"
while IFS='|' read -r name channels options; do
    [[ -n $name ]] || continue
    if [[ -n ${TWV_COMPARE_ONLY:-} ]] && ! grep -q -- "$TWV_COMPARE_ONLY" <<< "$name"; then
        continue
    fi
    options=${options//ALL_MODULES/$all_modules}
    for run in $runs; do
        rate=${run%/*}
        block=${run#*/}
        file="${name}_${rate}_${block}.wav"
        for side in before after; do
            tool=$before_tool
            [[ $side == after ]] && tool=$after_tool
            # xargs joins a line that ends in a blank to the next one: no trailing blanks.
            line="$tool $work_dir/$channels.wav $work_dir/$side/$file --rate $rate --block $block $format_option $options"
            echo "${line%"${line##*[! ]}"}" >> "$job_list"
        done
    done
done <<< "$table"

renders=$(wc -l < "$job_list")
echo "compare-renders: $((renders / 2)) settings x runs, $renders renders in $work_dir"
if ! xargs -P "$jobs" -L 1 env < "$job_list"; then
    echo "compare-renders: a render failed" >&2
    exit 2
fi

# Largest absolute sample difference and the number of samples that differ, for a pair of
# float (or 24-bit) WAV files.
describe_difference() {
    python3 - "$1" "$2" <<'PYTHON'
import struct, sys
def samples(path):
    data = open(path, "rb").read()
    position, fmt, payload = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            payload = body
        position += 8 + size + (size & 1)
    bits = fmt[5]
    if bits == 32:
        return struct.unpack("<%df" % (len(payload) // 4), payload)
    return [int.from_bytes(payload[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, len(payload), 3)]
a, b = samples(sys.argv[1]), samples(sys.argv[2])
if len(a) != len(b):
    print("lengths differ: %d and %d samples" % (len(a), len(b)))
else:
    differences = [abs(x - y) for x, y in zip(a, b) if x != y]
    print("%d of %d samples differ, largest by %.3g" % (len(differences), len(a), max(differences, default=0.0)))
PYTHON
}

identical=0
different=0
shopt -s nullglob
for before_file in "$work_dir"/before/*.wav; do
    file=$(basename "$before_file")
    if cmp -s "$before_file" "$work_dir/after/$file"; then
        identical=$((identical + 1))
    else
        different=$((different + 1))
        echo "DIFFERS $file: $(describe_difference "$before_file" "$work_dir/after/$file")"
    fi
done

format_name="32-bit float"
[[ -n $format_option ]] || format_name="24-bit"
echo "compare-renders: $identical identical, $different different ($format_name files)"

# The ported effects on their own, in both sample precisions (the plug-in runs them in 32 bits
# only), when both builds have the tool beside twv_render.
before_ports=$(dirname "$before_tool")/twv_port_render
after_ports=$(dirname "$after_tool")/twv_port_render
if [[ -x $before_ports && -x $after_ports ]]; then
    mkdir -p "$work_dir/ports-before" "$work_dir/ports-after"
    "$before_ports" "$work_dir/ports-before" & before_pid=$!
    "$after_ports" "$work_dir/ports-after" & after_pid=$!
    wait "$before_pid" && wait "$after_pid" || { echo "compare-renders: twv_port_render failed" >&2; exit 2; }
    port_identical=0
    port_different=0
    for before_file in "$work_dir"/ports-before/*.raw; do
        file=$(basename "$before_file")
        if cmp -s "$before_file" "$work_dir/ports-after/$file"; then
            port_identical=$((port_identical + 1))
        else
            port_different=$((port_different + 1))
            echo "DIFFERS port output $file"
        fi
    done
    echo "compare-renders: ported effects, 32- and 64-bit: $port_identical identical, $port_different different"
    identical=$((identical + port_identical))
    different=$((different + port_different))
else
    echo "compare-renders: no twv_port_render in both builds; the ports' 64-bit path is not compared"
fi

if [[ ${TWV_COMPARE_KEEP:-0} != 1 ]]; then
    rm -rf "$work_dir/before" "$work_dir/after" "$work_dir/ports-before" "$work_dir/ports-after"
fi
[[ $identical -gt 0 && $different -eq 0 ]]
