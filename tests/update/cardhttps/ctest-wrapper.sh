#!/usr/bin/env bash
# The update card against the same local HTTPS server as the checker's own HTTPS tests, in the
# same private network; skips (77) where that network cannot be made.
exec bash "$(cd "$(dirname "$0")" && pwd)/../https/ctest-wrapper.sh" "$@"
