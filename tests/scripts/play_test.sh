#!/usr/bin/env bash
# Plays a short game as a player would: Return starts it, the formation and the heads-up display
# (the ships left, the score, the best and the wave) appear, a shot fired with Space scores 10 once its bullet is used up, and Escape quits.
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

check "Return starts a game: the heads-up display reads score 0 and wave 1, with three ships"
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
sleep 1
screenshot "$window" play
expect_text play 250 9 "score 0"
expect_text play 760 9 "wave 1"
# Each small ship has some white in its middle rows; a fourth place, where no ship is, has none
# of that picture's pixels that the title's backdrop lacked.
ships=$(awk 'NR == FNR { before[$1 " " $2] = $3; next }
    $2 >= 8 && $2 < 16 && $1 < 80 && before[$1 " " $2] != $3 { ++changed[int(($1 - 4) / 19)] }
    END { for (i = 0; i < 4; ++i) printf "%d ", changed[i] + 0 }' "$scratch/title.txt" "$scratch/play.txt")
info "pixels changed in the four places of the ships: $ships"
read -r first second third fourth <<<"$ships"
[ "$first" -ge 20 ] && [ "$second" -ge 20 ] && [ "$third" -ge 20 ] && [ "$fourth" -lt 10 ] ||
    fail "three small ships are not shown: $ships"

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
    if [ "$(text_mismatches shot 250 9 "score 10")" -eq 0 ]; then
        scored=yes
        break
    fi
done
[ -n "$scored" ] || fail "the score does not read 10 within 10 s of the shot"
expect_text shot 250 9 "score 10"

check "Escape quits with exit status 0"
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"

echo "PASS: play"
