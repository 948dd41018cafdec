#!/usr/bin/env bash
# Plays a short game as a player would: Return starts it, the formation and the heads-up display
# appear, a shot fired with Space scores 10 once its bullet is used up, and Escape quits.
# Usage: bash tests/scripts/play_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

start_xvfb
start_game "$PWD"
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
sleep 1
screenshot "$window" title

check "Return starts a game: the heads-up display reads Lives: 3 and Score: 0"
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
sleep 1
screenshot "$window" play
expect_text play 2 2 "lives:"
expect_text play 50 2 "3"
expect_text play 400 2 "score:"
expect_text play 450 2 "0"

check "the formation shows where the title screen had only the backdrop"
changed=$(awk 'NR == FNR { before[$1 " " $2] = $3; next }
    $2 >= 50 && $2 < 340 && before[$1 " " $2] != $3 { ++changed }
    END { print changed + 0 }' "$scratch/title.txt" "$scratch/play.txt")
info "$changed pixels of the formation's band changed"
[ "$changed" -ge 10000 ] || fail "only $changed pixels changed where 46 aliens should be"

check "Space pressed and released fires; the used-up bullet scores 10 within a few seconds"
# The aliens fire too: Return first brings the ship back in case it was lost meanwhile.
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
timeout 10 xdotool keydown --window "$window" space || fail "xdotool could not press Space"
sleep 0.2
timeout 10 xdotool keyup --window "$window" space || fail "xdotool could not release Space"
scored=""
for _ in $(seq 1 20); do
    sleep 0.5
    screenshot "$window" shot
    if [ "$(text_mismatches shot 450 2 "10")" -eq 0 ]; then
        scored=yes
        break
    fi
done
[ -n "$scored" ] || fail "the score does not read 10 within 10 s of the shot"
expect_text shot 450 2 "10"

check "Escape quits with exit status 0"
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"

echo "PASS: play"
