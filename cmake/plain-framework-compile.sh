#!/usr/bin/env bash
# Compiler launcher of the fuzz build (CMakeLists.txt). The JUCE modules that no fuzz input
# reaches are not instrumented; each of them goes to the Release build's compiler with the very
# command the Release build gives it, so the compiler cache hands over the object that build has
# already made instead of clang compiling the module again. Every other compile runs unchanged.
#
#   plain-framework-compile.sh PLAIN_CXX CXX MODULES_DIR INSTRUMENTED LAUNCHER... CXX ARGUMENTS...
#
# PLAIN_CXX    the Release build's compiler
# CXX          this build's compiler, as it appears in the command
# MODULES_DIR  JUCE's modules folder
# INSTRUMENTED the modules that stay with this build's compiler, separated by '|'
set -euo pipefail
plain=$1 compiler=$2 modules=$3 instrumented=$4
shift 4

source=""
previous=""
for argument in "$@"; do
    if [ "$previous" = "-c" ]; then
        source=$argument
    fi
    previous=$argument
done

case "$source" in
    "$modules"/*)
        relative=${source#"$modules"/}
        module=${relative%%/*}
        if [[ "|$instrumented|" != *"|$module|"* ]]; then
            command=()
            swapped=0
            for argument in "$@"; do
                if [ "$swapped" = 0 ] && [ "$argument" = "$compiler" ]; then
                    command+=("$plain")
                    swapped=1
                else
                    command+=("$argument")
                fi
            done
            exec "${command[@]}"
        fi
        ;;
esac
exec "$@"
