#!/usr/bin/env bash
# Starts the game where its pictures are missing or broken: it must say which file is wrong on
# standard error, and in a box captioned ERROR as well when there is a display, and end with exit
# status 1.
# Usage: bash tests/scripts/missing_assets_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

empty="$scratch/empty"
broken="$scratch/broken"
title_only="$scratch/title_only"
mkdir -p "$empty" "$broken/assets" "$title_only/assets"
echo "not a picture" >"$broken/assets/background.png"
cp assets/background.png "$title_only/assets/"

# Presses Return on the ERROR box and expects the program to end with status 1, the box's message,
# which begins as the argument says, on standard error too.
dismiss_error_box() {
    local box
    box=$(find_window ERROR 20)
    [ -n "$box" ] || fail "no window titled ERROR within 20 s; stderr: $(cat "$scratch/stderr")"
    grep -qF "$1" "$scratch/stderr" ||
        fail "the box is up but stderr lacks \"$1\"; it reads: $(cat "$scratch/stderr")"
    info "ERROR box found; pressing Return"
    timeout 10 xdotool key --window "$box" Return || fail "xdotool could not press Return"
    wait_for_exit 10
    [ "$exit_status" -eq 1 ] || fail "exit status $exit_status after the ERROR box, not 1"
}

check "no display, no assets: the missing file is named on standard error, exit status 1"
(cd "$empty" && unset DISPLAY WAYLAND_DISPLAY && export SDL_VIDEODRIVER=dummy && timeout -k 5 20 "$ZORVANE") >/dev/null \
    2>"$scratch/stderr"
status=$?
grep -qF "File not found: assets/background.png" "$scratch/stderr" ||
    fail "stderr lacks the message; it reads: $(cat "$scratch/stderr")"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

check "no display, a backdrop that is not a picture: it cannot be read, exit status 1"
(cd "$broken" && unset DISPLAY WAYLAND_DISPLAY && export SDL_VIDEODRIVER=dummy && timeout -k 5 20 "$ZORVANE") >/dev/null \
    2>"$scratch/stderr"
status=$?
grep -qF "Cannot read image: assets/background.png" "$scratch/stderr" ||
    fail "stderr lacks the message; it reads: $(cat "$scratch/stderr")"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"

start_xvfb

check "with a display and no assets: an ERROR box appears, Return dismisses it, exit status 1"
start_game "$empty"
dismiss_error_box "File not found: assets/background.png"

check "only the backdrop: the title shows, Return to start a game brings the ERROR box"
start_game "$title_only"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
sleep 1
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
dismiss_error_box "File not found: assets/"

echo "PASS: missing assets"
