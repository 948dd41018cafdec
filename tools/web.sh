#!/usr/bin/env bash
# The browser build: `bash tools/web.sh` builds the page into build-web/ with Debian's emscripten
# and serves it on http://127.0.0.1:8080/ until stopped (Ctrl+C); `bash tools/web.sh build` only
# builds. The page (index.html, page.js, score_sending.js, sound_worklet.js, zorvane.js,
# zorvane.wasm, zorvane.data) is static and can be put on any web server as it is; build-web/replays/ holds
# the golden recordings for ?replay=NAME, used by the browser test (?replay=ID, a number, is a
# game of the score server that serves the page under /play/).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${ZORVANE_WEB_PORT:-8080}

# Debian's emscripten runs its tools with the node on PATH; a node not Debian's own does not
# look in Debian's folder of node modules, where emscripten's (acorn) are.
if [ -d /usr/share/nodejs ]; then
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fi
if ! command -v emcmake >/dev/null; then
    echo "emscripten is missing: bash tools/setup.sh web" >&2
    exit 1
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
mkdir -p build-web/replays
cp tests/replays/*.replay build-web/replays/

[ "${1:-serve}" = build ] && exit 0
echo "Serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
