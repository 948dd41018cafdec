#!/usr/bin/env bash
# Pauses a game as a player would: P stills the picture (a running game's stars twinkle, so two
# screenshots a second apart differ) under a dimmed frame with "PAUSED" in the middle; P again
# plays on; another window taking the focus pauses too, and the focus coming back does not resume;
# Escape quits a paused game with exit status 0.
# Usage: bash tests/scripts/pause_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

# The large word's letters and the hint's, beside those lib.sh knows.
glyph_rows[d]="oooo: o:::o o:::o o:::o oooo:"
glyph_rows[m]="oo:o: o:o:o o:o:o o:::o o:::o"
readonly word_left=328 word_top=288 dot=4 hint_left=349 hint_top=322

other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; cleanup' EXIT

# Fails unless screenshots A and B are the same picture (same="yes") or differ (same="").
expect_same() {
    local a=$1 b=$2 same=$3
    if cmp -s "$scratch/$a.txt" "$scratch/$b.txt"; then
        info "$a and $b are the same picture"
        [ -n "$same" ] || fail "the picture stands still while playing ($a, $b)"
    else
        info "$a and $b differ"
        [ -z "$same" ] || fail "the picture moves while paused ($a, $b)"
    fi
}

# Fails unless screenshot NAME shows the pause: "paused" in white squares of dot pixels at the
# word's place (every dot's square checked), the hint under it, and most of the rest of the frame
# at half the brightness of screenshot BEFORE, taken just before the pause.
expect_paused() {
    local name=$1 before=$2 rows="" letter wrong dimmed
    for letter in p a u s e d; do rows="$rows ${glyph_rows[$letter]}"; done
    wrong=$(echo "$rows" | awk -v left="$word_left" -v top="$word_top" -v dot="$dot" '{
        for (i = 0; i * 5 < NF; ++i)
            for (r = 0; r < 5; ++r)
                for (k = 0; k < 5; ++k)
                    if (substr($(i * 5 + r + 1), k + 1, 1) == "o")
                        for (y = 0; y < dot; ++y)
                            for (x = 0; x < dot; ++x)
                                print left + (6 * i + k) * dot + x, top + r * dot + y
    }' | awk 'NR == FNR { want[$1 " " $2] = 1; ++total; next }
        ($1 " " $2) in want && $3 == "FFFFFF" { ++found }
        END { print total - found }' - "$scratch/$name.txt")
    info "\"paused\" at ($word_left, $word_top): $wrong dot pixels missing"
    [ "$wrong" -eq 0 ] || fail "no \"paused\" in the middle of the $name screenshot"
    expect_text "$name" "$hint_left" "$hint_top" "press p to resume"
    # Away from the texts, a pixel is half its brightness before the pause unless the game moved
    # it in the frames between the screenshots (undimmed, next to none would be).
    dimmed=$(awk 'BEGIN {
            for (i = 0; i < 256; ++i) half[sprintf("%02X", i)] = sprintf("%02X", int(i / 2))
        }
        NR == FNR { if ($1 % 3 == 0 && $2 % 3 == 0) before[$1 " " $2] = $3; next }
        ($2 < 280 || $2 > 340) && $1 % 3 == 0 && $2 % 3 == 0 {
            b = before[$1 " " $2]
            ++all
            if ($3 == half[substr(b, 1, 2)] half[substr(b, 3, 2)] half[substr(b, 5, 2)]) ++dim
        }
        END { print int(100 * dim / all) }' "$scratch/$before.txt" "$scratch/$name.txt")
    info "$dimmed% of the frame at half its brightness"
    [ "$dimmed" -ge 80 ] || fail "only $dimmed% of the $name screenshot is dimmed"
}

press() {
    timeout 10 xdotool key --window "$window" "$1" || fail "xdotool could not press $1"
}

start_xvfb
open_focused_game
press Return
sleep 0.5

check "a running game moves; P stills it, dimmed under \"paused\""
screenshot "$window" running
press p
sleep 0.3
screenshot "$window" paused
sleep 0.5
screenshot "$window" paused-later
expect_same running paused ""
expect_same paused paused-later yes
expect_paused paused running

check "P again plays on"
press p
sleep 0.3
screenshot "$window" resumed
sleep 0.3
screenshot "$window" resumed-later
expect_same resumed resumed-later ""

check "another window taking the focus pauses; the focus coming back does not resume"
xmessage -geometry +0+0 elsewhere >/dev/null 2>&1 &
other_pid=$!
other=$(find_window xmessage 10) || fail "the other window did not appear"
timeout 10 xdotool windowfocus --sync "$other" || fail "cannot give the other window the focus"
sleep 0.5
screenshot "$window" unfocused
expect_paused unfocused resumed-later
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the game the focus back"
sleep 0.5
screenshot "$window" refocused
expect_same unfocused refocused yes

check "Escape quits while paused, with exit status 0"
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
timeout 10 xdotool keyup Escape
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"

echo "PASS: pause"
