#!/usr/bin/env bash
# The browser build's tests: builds it (tools/web.sh build), plays every golden recording in it
# headless under node (the same checksums as the desktop's, frame for frame), then plays the page
# in Debian's chromium (tests/web/browser_test.js), watches a game ranked by the release build's
# score server in it (tests/web/watch_test.js), sends games from it to that server
# (tests/web/score_sending_test.js under node, tests/web/send_test.js in chromium), and prints the
# page's weight.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/web.sh build >/dev/null 2>&1 || { bash tools/web.sh build; exit 1; }
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Node 18 and later fetch the .wasm with their own fetch, which takes no file path; without it
# the runtime reads the file.
node_flags=()
if node --no-experimental-fetch -e '' 2>/dev/null; then node_flags=(--no-experimental-fetch); fi
for replay in tests/replays/*.replay; do
    node "${node_flags[@]}" build-web/zorvane_replay.js "$replay"
done

node tests/web/score_sending_test.js
node tests/web/browser_test.js build-web

# The score server serving the page and the games it ranked: the release build's (built here if
# it is not yet, as when this script is run by itself).
build_server() {
    cmake --preset release && cmake --build --preset release --target zorvane-server \
        make_finished_games
}
build_server >/dev/null 2>&1 || build_server
node tests/web/watch_test.js build-web build/zorvane-server build/make_finished_games
node tests/web/send_test.js build-web build/zorvane-server

# The page's weight: what a player downloads (the page, its script, the program and its data).
page_files=(build-web/index.html build-web/page.js build-web/score_sending.js
    build-web/sound_worklet.js build-web/zorvane.js build-web/zorvane.wasm build-web/zorvane.data)
total=0
gzipped=0
for file in "${page_files[@]}"; do
    total=$((total + $(stat -c %s "$file")))
    gzipped=$((gzipped + $(gzip -9 -c "$file" | wc -c)))
done
echo "figure: the page weighs $total bytes, $gzipped gzipped (index.html, page.js, score_sending.js, sound_worklet.js, zorvane.js, .wasm, .data)"
