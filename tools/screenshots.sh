#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb: the title screen and a moment of
# play, written to tools/screenshots/. Run from anywhere after a build, e.g.
#   bash tools/screenshots.sh build/zorvane
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR
source tests/scripts/lib.sh
set +u
require_program "${1:-build/zorvane}"

start_xvfb
start_game "$PWD"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane"
sleep 2
screenshot "$window" title
cp "$scratch/title.png" tools/screenshots/title.png

xdotool key --window "$window" Return
sleep 1.5
# Two shots from a moving ship, so that bullets are on show.
for direction in Left Right; do
    xdotool keydown --window "$window" "$direction" space
    sleep 0.4
    xdotool keyup --window "$window" "$direction" space
    sleep 0.5
done
screenshot "$window" play
cp "$scratch/play.png" tools/screenshots/play.png
xdotool keydown --window "$window" Escape
wait_for_exit 10
echo "wrote tools/screenshots/title.png and tools/screenshots/play.png"
