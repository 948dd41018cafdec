#!/usr/bin/env bash
# Sets up and runs every test: the unit tests under address+undefined sanitizers with leak
# checking, the thread tests under ThreadSanitizer, then the release build with its unit tests
# and the end-to-end tests that play the real program under Xvfb, and last the browser build and
# its tests in chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
jobs=$(nproc)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

step() { printf '\n==== %s\n' "$*"; }

step "address + undefined sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

step "address + undefined sanitizers: the real program, one game played end to end"
# Run through a wrapper that keeps the software GL driver of the X server under test loaded to the
# end: it keeps a few blocks of its own (suppressed in tests/lsan.supp), and once unloaded its
# frames could not be named. Anything the game itself leaves behind fails the test.
gl_driver=/usr/lib/$(gcc -dumpmachine)/dri/swrast_dri.so
[ -e "$gl_driver" ] || gl_driver=""
printf '#!/bin/sh\nLD_PRELOAD="%s %s" exec "%s" "$@"\n' "$(gcc -print-file-name=libasan.so)" \
    "$gl_driver" "$PWD/build-asan/zorvane" >build-asan/zorvane-checked
chmod +x build-asan/zorvane-checked
bash tests/scripts/play_test.sh build-asan/zorvane-checked

step "thread sanitizer: thread wrapper, task pool, the sound shared with the device's thread, the score sender and the boards' fetcher"
# The preset builds only the thread tests.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
# The first report ends the test program with a failure.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66" \
    ctest --preset tsan -j"$jobs"

step "fuzzing: the kept regression inputs, then 30 s of each fuzz target (all at once)"
bash tools/fuzz.sh 30

step "release build, unit and end-to-end tests"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

# The browser build and its tests take about four minutes on two cores; ZORVANE_SKIP_WEB=1 leaves
# them out (where emscripten or chromium cannot be installed).
if [ "${ZORVANE_SKIP_WEB:-0}" != 1 ]; then
    step "browser build: the golden recordings under node, the page played in chromium"
    bash tests/web/web_test.sh
fi
