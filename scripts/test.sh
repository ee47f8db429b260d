#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and runs all tests under CTest; then the
# same tests under the address and undefined-behaviour sanitizers, each fuzz target for a short
# fixed time from its seed corpus, and the cross-thread tests under the thread sanitizer.
# TWV_QUICK=1 runs only the Release tests.
# Every stage uses as many jobs as there are cores this script may run on (nproc honours taskset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TWV_BUILD_DIR:-$root/build}"
jobs=$(nproc)
fuzz_seconds="${TWV_FUZZ_SECONDS:-20}"
# A single fuzz input that runs longer than this is a hang.
fuzz_input_timeout="${TWV_FUZZ_INPUT_TIMEOUT:-5}"
# The product's own sources compile this many to a file (cmake/Unity.cmake); 0 compiles each alone.
# 64 puts each top-level folder in one file: a batch of 8 spent most of its time reading and
# compiling the framework's headers and inline code that every other batch compiled as well.
batch_size="${TWV_UNITY_BATCH_SIZE:-64}"

bash "$root/scripts/setup.sh"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Lets the sanitizer builds reuse the JUCE objects of the Release build from the cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

# Tests that open windows or a stand-alone player need a display; the plug-in writes settings
# under HOME, so point it at a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a "$@"
    else
        "$@"
    fi
}
run_ctest() {
    local dir=$1
    shift
    HOME="$scratch/home" with_display ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 900 "$@"
}
mkdir -p "$scratch/home"

# The folders are layers: core/ at the bottom, airwindows/ and rack/ on it, reverse/ on those,
# plugin/ on everything below, update/ on plugin/, editor/ on update/, and the tools, benchmarks
# and tests on top. A lower folder never includes an upper one.
layer_faults=$(cd "$root" && {
    grep -rnE '#include[[:space:]]+"(reverse|plugin|editor|update)/' core airwindows rack 2>/dev/null
    grep -rnE '#include[[:space:]]+"(airwindows|rack)/' core 2>/dev/null
    grep -rnE '#include[[:space:]]+"(plugin|editor|update)/' reverse 2>/dev/null
    grep -rnE '#include[[:space:]]+"(editor|update)/' plugin 2>/dev/null
    grep -rnE '#include[[:space:]]+"editor/' update 2>/dev/null
    grep -rnE '#include[[:space:]]+"(tools|bench|tests|support)/' core airwindows rack reverse plugin update editor 2>/dev/null
} || true)
if [ -n "$layer_faults" ]; then
    echo "A lower folder includes an upper one:"
    echo "$layer_faults"
    exit 1
fi

stage() {
    echo "== $1 ($(date -u +%H:%M:%S))"
}

# The benchmark program is left out: no stage runs it.
stage "Release build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWV_BUILD_BENCHMARKS=OFF \
    -DTWV_UNITY_BATCH_SIZE="$batch_size" ${TWV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs"

if [ "${TWV_QUICK:-0}" != "1" ]; then
    # JUCE keeps its plain compile here, so its objects come from the Release build's cache. The
    # hosting tests load the plug-in binaries and stay in the Release run.
    stage "address and undefined-behaviour sanitizers"
    cmake -S "$root" -B "$build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWV_SANITIZE=address \
        -DTWV_BUILD_BENCHMARKS=OFF -DTWV_UNITY_BATCH_SIZE="$batch_size"
    cmake --build "$build-asan" --parallel "$jobs" --target twv_unhosted_tests
    # The hosting program is not built here, so its stand-in test (test_host_NOT_BUILT) is left out too.
    unhosted=(--label-exclude '^(host|acceptance)$' --exclude-regex '^test_host_NOT_BUILT$')
    # The run's output is kept, so a failure shows what the failing program printed that time.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest "$build-asan" "${unhosted[@]}" >"$scratch/sanitizers.log" 2>&1 \
        || { echo "sanitizer run failed"; grep -v '^ *Start \|Passed' "$scratch/sanitizers.log" | tail -150; exit 1; }
    echo "address and undefined-behaviour sanitizers: all tests passed"

    stage "fuzz targets, ${fuzz_seconds} s each"
    CC=clang CXX=clang++ cmake -S "$root" -B "$build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWV_FUZZ=ON \
        -DTWV_BUILD_TESTS=OFF -DTWV_BUILD_BENCHMARKS=OFF -DTWV_WERROR=OFF -DTWV_UNITY_BATCH_SIZE="$batch_size"
    cmake --build "$build-fuzz" --parallel "$jobs" --target twv_fuzzers
    # Each target starts from a copy of its seeds, with its dictionary; a single input that takes
    # longer than the time-out is a hang and fails the run. A target must end at or above its
    # floor of covered edges (tests/fuzz/edge-floors.txt, stated in the README), so a target that
    # goes blind is noticed.
    # The targets run side by side, as many at a time as there are cores, each on a core of its own.
    fuzz_dir="$root/tests/fuzz"
    fuzz_one() {
        local fuzzer=$1 name seeds dict floor corpus log edges
        name=$(basename "$fuzzer")
        seeds="$fuzz_dir/corpus/$name"
        dict="$fuzz_dir/dict/$name.dict"
        floor=$(awk -v target="$name" '$1 == target { print $2 }' "$fuzz_dir/edge-floors.txt")
        if [ ! -d "$seeds" ] || [ ! -f "$dict" ] || [ -z "$floor" ]; then
            echo "$name needs tests/fuzz/corpus/$name/, tests/fuzz/dict/$name.dict and a line in tests/fuzz/edge-floors.txt"
            return 1
        fi
        corpus="$scratch/corpus-$name"
        mkdir -p "$corpus"
        cp "$seeds"/* "$corpus"/
        log="$scratch/$name.log"
        HOME="$scratch/home" ASAN_OPTIONS=detect_leaks=1 \
            "$fuzzer" -max_total_time="$fuzz_seconds" -timeout="$fuzz_input_timeout" -rss_limit_mb=4096 \
            -malloc_limit_mb=512 -dict="$dict" -artifact_prefix="$scratch/$name-" "$corpus" 2>"$log" \
            || { tail -40 "$log"; echo "$name: the input that failed is in $scratch (kept)"; return 2; }
        edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
        if [ "${edges:-0}" -lt "$floor" ]; then
            echo "$name: ${edges:-0} edges covered, below its floor of $floor"
            return 1
        fi
        echo "$name: no fault in ${fuzz_seconds} s, $edges edges covered (floor $floor)"
    }
    running=()
    fuzz_status=0
    for fuzzer in "$build-fuzz"/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        fuzz_one "$fuzzer" &
        running+=($!)
        if [ ${#running[@]} -ge "$jobs" ]; then
            wait "${running[0]}" || fuzz_status=$(( $? > fuzz_status ? $? : fuzz_status ))
            running=("${running[@]:1}")
        fi
    done
    for pid in "${running[@]}"; do
        wait "$pid" || fuzz_status=$(( $? > fuzz_status ? $? : fuzz_status ))
    done
    if [ "$fuzz_status" -ne 0 ]; then
        # A crashing input stays in the scratch folder.
        [ "$fuzz_status" -eq 2 ] && trap - EXIT
        exit 1
    fi

    # The JUCE modules that no thread hand-off passes through keep their plain compile, taken
    # from the cache that the Release build has filled.
    stage "thread sanitizer"
    tsan_targets=(test_concurrency test_plugin_callback test_plugin_state test_plugin_presets test_editor_widgets
        test_editor_undo test_editor_window test_update_jobs test_update_cardhttps test_update_https)
    cmake -S "$root" -B "$build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWV_SANITIZE=thread \
        -DTWV_BUILD_BENCHMARKS=OFF -DTWV_UNITY_BATCH_SIZE="$batch_size"
    cmake --build "$build-tsan" --parallel "$jobs" --target "${tsan_targets[@]}"
    tsan_regex="^($(IFS='|'; echo "${tsan_targets[*]}"))\$"
    TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" \
        run_ctest "$build-tsan" --tests-regex "$tsan_regex"
    echo "thread sanitizer: all tests passed"
fi

stage "Release tests"
# The closing summary CI reads: the Release run of every test.
run_ctest "$build"
