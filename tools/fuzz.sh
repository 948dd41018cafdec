#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (coverage feedback, address and
# undefined-behaviour sanitizers), replays every input kept in tests/fuzz/regressions, then fuzzes
# each target for the given number of seconds, all targets at once. Any finding fails the script
# and leaves the input that caused it in build-fuzz/findings/.
# Usage: bash tools/fuzz.sh [seconds per target, 60 by default]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build="build-fuzz"
targets=(image_loader stb_image_loader drawing replay_reader settings score_table server_request)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

cmake --preset fuzz >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

# Allocations larger than this count as findings: no picture the loader accepts needs that much
# in one piece (64 million pixels of 16-bit RGBA take 512 MiB).
limits=(-malloc_limit_mb=1024)

for name in "${targets[@]}"; do
    inputs=(tests/fuzz/regressions/"$name"/*)
    if [ -e "${inputs[0]}" ]; then
        echo "replaying ${#inputs[@]} regression inputs of $name"
        "$build/${name}_fuzzer" "${limits[@]}" "${inputs[@]}" \
            >"$build/$name-regressions.log" 2>&1 || {
            tail -n 60 "$build/$name-regressions.log"
            echo "FAIL: a regression input of $name fails again" >&2
            exit 1
        }
    fi
done

# New inputs go to the first folder, which lives in the build folder and grows from run to run;
# the committed seeds (and, for the loader, the game's own pictures) are only read.
mkdir -p "$build/findings"
pids=()
for name in "${targets[@]}"; do
    mkdir -p "$build/corpus/$name"
    seeds=()
    [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
    # The browser's loader starts from the desktop loader's pictures.
    [ "$name" = stb_image_loader ] && seeds+=(tests/fuzz/corpus/image_loader)
    [ "$name" = image_loader ] || [ "$name" = stb_image_loader ] && seeds+=(assets)
    [ "$name" = replay_reader ] && [ -d tests/replays ] && seeds+=(tests/replays)
    "$build/${name}_fuzzer" "${limits[@]}" -max_total_time="$seconds" -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
        "$build/corpus/$name" "${seeds[@]}" \
        >"$build/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    name=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(awk '/^stat::number_of_executed_units/ { print $NF }' "$build/$name.log")
        rate=$(awk '/^stat::average_exec_per_sec/ { print $NF }' "$build/$name.log")
        echo "$name: ${runs:-?} inputs in ${seconds} s (${rate:-?} a second), no finding"
    else
        tail -n 60 "$build/$name.log"
        echo "FAIL: fuzzing $name found a fault; the input is in $build/findings/" >&2
        failed=1
    fi
done
exit "$failed"
