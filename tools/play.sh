#!/usr/bin/env bash
# Sets up, builds and starts the game from the repository root (it reads assets/ from there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DZORVANE_BUILD_TESTS=OFF \
    -DZORVANE_BUILD_BENCHMARKS=OFF -DZORVANE_BUILD_TOOLS=OFF >/dev/null
cmake --build build-play -j"$(nproc)" --target zorvane
exec ./build-play/zorvane
