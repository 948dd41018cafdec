#!/usr/bin/env bash
# Plays a game without ever firing and watches for the aliens' shots: within 30 seconds diving
# aliens must fire bullets, solid white blocks 2 pixels wide and 4 tall, at the ship. Return is
# pressed after every screenshot, so a lost ship comes back at once and the game goes on. The
# aliens run at the arcade pace, their timers at the rates the game was written with: on the
# gentler paces a few shots in 30 s may all fall between screenshots.
# Usage: bash tests/scripts/alien_fire_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

watch_seconds=30
wanted_screenshots=3  # seen in this many screenshots, so one stray shape is not enough

start_xvfb
start_game "$PWD" "$ZORVANE" --difficulty arcade
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
sleep 1

# Presses Return on the game's window, looking for the window afresh if it has been replaced.
press_return() {
    timeout 10 xdotool key --window "$window" Return 2>/dev/null && return 0
    window=$(find_window Zorvane 10) || fail "the game window is gone"
    timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
}
press_return

# Takes a screenshot of the window and prints how many solid white 2x4 blocks with no white
# around them it holds, below the heads-up display. The player's bullet has the same shape, but
# the player never fires here. Only the white pixels are read back, which is much faster than
# every pixel.
bullet_count() {
    timeout 20 import -window "$window" "png:$scratch/play.png" ||
        fail "cannot take a screenshot of window $window"
    timeout 20 convert "$scratch/play.png" +transparent white sparse-color:- | tr ' ' '\n' |
        awk -F, '/^[0-9]/ { white[$1 " " $2] = 1; x[++n] = $1; y[n] = $2 }
        END {
            for (i = 1; i <= n; ++i) {
                left = x[i]; top = y[i]
                if (top < 20) continue
                block = 1
                for (dx = -1; dx <= 2 && block; ++dx) {
                    for (dy = -1; dy <= 4 && block; ++dy) {
                        inside = dx >= 0 && dx <= 1 && dy >= 0 && dy <= 3
                        if (((left + dx) " " (top + dy) in white) != inside) block = 0
                    }
                }
                count += block
            }
            print count + 0
        }'
}

check "alien bullets show within $watch_seconds s of play without firing"
start=$SECONDS
shots=0
seen=0
taken=0
while [ $((SECONDS - start)) -lt "$watch_seconds" ] && [ "$seen" -lt "$wanted_screenshots" ]; do
    taken=$((taken + 1))
    count=$(bullet_count)
    if [ "$count" -gt 0 ]; then
        seen=$((seen + 1))
        shots=$((shots + count))
        cp "$scratch/play.png" "$scratch/bullets-$seen.png"
    fi
    press_return
    sleep 0.3
done
info "$shots alien bullets in $seen of $taken screenshots over $((SECONDS - start)) s"
[ "$seen" -ge "$wanted_screenshots" ] ||
    fail "alien bullets in only $seen screenshots within $watch_seconds s"

check "Escape quits with exit status 0"
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"

echo "PASS: alien fire"
