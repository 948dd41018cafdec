#!/usr/bin/env bash
# The long form of the soak tests that tools/test.sh runs short: 100,000 frames of random play and
# 10,000 restarts under the address and undefined-behaviour sanitizers with leak checking, then
# the same in the release build, where the restarts must also leave the resident memory flat, and
# the scripted game under valgrind. ZORVANE_SOAK_FRAMES and ZORVANE_SOAK_RESTARTS override the
# counts; ZORVANE_ASAN_BUILD and ZORVANE_RELEASE_BUILD the build folders (those of tools/test.sh
# by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
jobs=$(nproc)
asan_build=${ZORVANE_ASAN_BUILD:-build-asan}
release_build=${ZORVANE_RELEASE_BUILD:-build}

export ZORVANE_SOAK_FRAMES=${ZORVANE_SOAK_FRAMES:-100000}
export ZORVANE_SOAK_RESTARTS=${ZORVANE_SOAK_RESTARTS:-10000}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

step() { printf '\n==== %s\n' "$*"; }

step "soak under address + undefined sanitizers: $ZORVANE_SOAK_FRAMES frames, $ZORVANE_SOAK_RESTARTS restarts"
cmake --preset asan -B "$asan_build" >/dev/null
cmake --build "$asan_build" -j"$jobs" --target soak_test
"$asan_build/soak_test"

step "soak in the release build, and the scripted game under valgrind"
cmake --preset release -B "$release_build" >/dev/null
cmake --build "$release_build" -j"$jobs" --target soak_test
"$release_build/soak_test"
ctest --test-dir "$release_build" --output-on-failure -L valgrind
