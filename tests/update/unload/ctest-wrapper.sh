#!/usr/bin/env bash
# The unload tests run their jobs in the HTTPS tests' private network, whose name server answers
# "late.test" a second late.
exec bash "$(cd "$(dirname "$0")" && pwd)/../https/ctest-wrapper.sh" "$@"
