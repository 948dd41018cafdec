#!/usr/bin/env bash
# Runs the unit tests in a build with line coverage and prints the share of lines run, a folder
# of the code at a time (the tests, tools and benchmarks themselves left out). The per-file
# report is left in build-coverage/coverage.txt.
# Usage: bash tools/coverage.sh   (from anywhere inside the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh coverage
jobs=$(nproc)

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j"$jobs"
# Counts from an earlier run would add up with this one's.
find build-coverage -name '*.gcda' -delete
ctest --preset coverage -j"$jobs" >build-coverage/unit-tests.log || {
    tail -n 40 build-coverage/unit-tests.log
    exit 1
}

folders=(platform render game threads audio records app)
filters=()
for folder in "${folders[@]}"; do filters+=(--filter "$folder/"); done
gcovr --root . "${filters[@]}" --exclude-unreachable-branches --sort-percentage \
    --output build-coverage/coverage.txt build-coverage
for folder in "${folders[@]}"; do
    gcovr --root . --filter "$folder/" build-coverage | awk -v folder="$folder" '/^TOTAL/ {
        printf "%-9s %6s lines, %5s run\n", folder, $2, $4 }'
done
echo "per file: build-coverage/coverage.txt"
