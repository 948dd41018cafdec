#!/usr/bin/env bash
# Plays the title screen as a player sees it: the window opens, "Press start" stands in white with
# its shadow over the backdrop and the star dots, and Escape quits cleanly.
# Usage: bash tests/scripts/title_screen_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

start_xvfb
start_game "$PWD"

check "a window titled Zorvane opens"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = 800x600 ] || fail "the window is $geometry, not 800x600"

sleep 1.5  # a good many frames, so the title screen is drawn
screenshot "$window" title

check "\"Press start\" is drawn at (375, 300) in white dots, each with a black shadow beneath"
expect_text title 375 300 "press start"

check "the backdrop shows elsewhere: neither black nor one flat colour"
read -r samples black distinct < <(awk '$2 >= 380 && $1 % 7 == 3 && $2 % 11 == 5 {
        ++samples; if ($3 == "000000") ++black; if (!seen[$3]++) ++distinct
    } END { print samples, black + 0, distinct }' "$scratch/title.txt")
info "$samples samples below the text: $black black, $distinct distinct colours"
[ "$black" -le $((samples / 20)) ] || fail "too much black: the backdrop is missing"
[ "$distinct" -ge 20 ] || fail "only $distinct colours: the backdrop is missing or flat"

check "star dots are shown in their two yellows"
star_pixels=$(awk '$3 == "FDFF00" || $3 == "FFEEAA"' "$scratch/title.txt" | wc -l)
info "$star_pixels star pixels"
[ "$star_pixels" -ge 200 ] || fail "too few star pixels ($star_pixels) for about 200 visible stars"

check "Escape quits with exit status 0"
# Only the press: the game quits on it, and its window may be gone before a release could follow.
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"

echo "PASS: title screen"
