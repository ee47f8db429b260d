#!/usr/bin/env bash
# Times CI as it runs on a small machine: a fresh clone of this repository's committed HEAD,
# `CI=true bash .ci/run` on the given cores, with its own compiler cache.
#
#   bash scripts/ci-time.sh [cores] [cache-dir]
#
# cores      the CPUs to run on, as taskset takes them (default 6,7: two cores)
# cache-dir  the compiler cache to use; a missing or empty folder gives a cold run, the same
#            folder again a warm one (default: a new empty folder, so a cold run)
#
# Prints each stage's start with the time since the run began, and at the end the wall time and
# the CPU time (user + system) of the whole run. The shared ~/.cache/ccache is never touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores="${1:-6,7}"
cache="${2:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/twv-ci-time.XXXXXX")
if [ -z "$cache" ]; then
    cache="$work/ccache"
fi
mkdir -p "$cache"
git clone -q "$root" "$work/clone"
echo "clone of $(git -C "$work/clone" rev-parse --short HEAD) in $work/clone; cores $cores; cache $cache"

start=$(date +%s)
status=0
CI=true CCACHE_DIR="$cache" /usr/bin/time -v -o "$work/time.txt" \
    taskset -c "$cores" bash "$work/clone/.ci/run" 2>&1 \
    | while IFS= read -r line; do
        now=$(( $(date +%s) - start ))
        printf '[%02d:%02d] %s\n' $((now / 60)) $((now % 60)) "$line"
    done | tee "$work/log.txt" || status=$?

elapsed=$(( $(date +%s) - start ))
user=$(awk -F': ' '/User time/ { print $2 }' "$work/time.txt")
system=$(awk -F': ' '/System time/ { print $2 }' "$work/time.txt")
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", u + s }')
echo "exit status: $status"
printf 'wall time: %d min %02d s; CPU time: %d min %02d s (user %s s, system %s s)\n' \
    $((elapsed / 60)) $((elapsed % 60)) $((cpu / 60)) $((cpu % 60)) "$user" "$system"
echo "log: $work/log.txt"
exit "$status"
