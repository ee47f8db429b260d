#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and runs all tests under CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TWV_BUILD_DIR:-$root/build}"
jobs=$(nproc)

bash "$root/scripts/setup.sh"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${TWV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs"

# Tests that open windows or a stand-alone player need a display; the plug-in writes settings
# under HOME, so point it at a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
run_ctest() {
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 900 "$@"
}
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    export -f run_ctest
    export build jobs
    xvfb-run -a bash -c run_ctest
else
    run_ctest
fi
