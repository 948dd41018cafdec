#!/usr/bin/env bash
# The kept scores in the real program: the best ones on the title (a table of the first version,
# read with empty names); the final score and its game's table with the new game marked on "Game
# Over" (shown by replaying a recorded game of the classic game, which leaves the file alone and
# asks no name); a damaged
# table moved aside with one warning; a folder that cannot be written, one warning and play goes
# on.
# Usage: bash tests/scripts/scores_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

# A silent sound device, so that standard error holds only what the scores have to say.
export SDL_AUDIODRIVER=dummy
table="$XDG_DATA_HOME/zorvane/scores"
mkdir -p "$(dirname "$table")"
cat >"$table" <<'TABLE'
zorvane scores 1
# score difficulty finished-at seconds-played, best first
4560 normal 2026-12-01T20:15:00 301
1000 hard 2026-12-02T21:00:00 95
30 easy 2026-12-03T22:45:10 12
TABLE
cp "$table" "$scratch/table-before"

quit_game() {
    quit_with_escape 20
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
}

start_xvfb

check "the title screen shows the best scores kept, an older table's without names"
open_game
screenshot "$window" title
expect_text title 328 438 "1.     4560       normal"
expect_text title 328 458 "3.       30       easy  "
quit_game
! grep -q warning "$scratch/stderr" || fail "unexpected warnings: $(cat "$scratch/stderr")"

check "Game Over shows the final score and its game's table with the new game marked"
open_game --replay tests/replays/game-over-restart.replay
# Watches the table's rows with small cheap captures until the mark shows, then reads that very
# capture back whole.
shown=""
for _ in $(seq 1 60); do
    sleep 0.5
    # A capture may fail while the window is busy; the next one counts.
    timeout 20 import -window "$window" "png:$scratch/over.png" 2>/dev/null || continue
    if timeout 20 convert "$scratch/over.png" -crop 800x200+0+358 -depth 8 txt:- |
        grep -q '#FFE040'; then
        shown=yes
        break
    fi
done
[ -n "$shown" ] || fail "no marked game under Game Over within 30 s"
timeout 60 convert "$scratch/over.png" -depth 8 txt:- |
    awk -F'[,: ]+' '/^[0-9]/ { colour = $0; sub(/.*#/, "", colour); sub(/ .*/, "", colour);
                               print $1, $2, substr(colour, 1, 6) }' >"$scratch/over.txt"
# The recording is of the classic game: its game over names it, and its table holds none of the
# arcade games kept, only the new game, first and marked. Twice the text's size, centred: 23
# characters of 12 pixels.
expect_text over 262 338 "your score: 0   classic" 2
marked=$(awk '$2 >= 358 && $2 < 558 && $3 == "FFE040" { print int(($2 - 358) / 20) }' \
    "$scratch/over.txt" | sort -u | tr '\n' ' ')
white=$(awk '$2 >= 358 && $2 < 558 && $3 == "FFFFFF" { print int(($2 - 358) / 20) }' \
    "$scratch/over.txt" | sort -u | tr '\n' ' ')
info "rows in the mark's colour: $marked; rows in white: $white"
[ "$marked" = "0 " ] || fail "expected only the first row marked"
[ -z "$white" ] || fail "expected none of the arcade games kept in the classic game's table"
quit_game
cmp -s "$table" "$scratch/table-before" || fail "replaying a game changed the score table"

check "a damaged table is moved aside with one warning naming both files"
printf 'zorvane scores 1\n4560 normal 2026-12-01T20:15:00\n\x00\x01junk' >"$table"
cp "$table" "$scratch/damaged"
open_game
sleep 1
screenshot "$window" fresh
quit_game
aside=$(ls "$XDG_DATA_HOME/zorvane/" | grep '^scores\.bad-' || true)
[ -n "$aside" ] || fail "no scores.bad-<time> beside the table"
cmp -s "$XDG_DATA_HOME/zorvane/$aside" "$scratch/damaged" || fail "$aside is not the damaged file"
info "stderr: $(cat "$scratch/stderr")"
[ "$(grep -c warning "$scratch/stderr")" -eq 1 ] || fail "expected exactly one warning"
grep -q "warning: .*$table.* is damaged.*moved it to $XDG_DATA_HOME/zorvane/$aside" \
    "$scratch/stderr" || fail "the warning does not name both files"
[ "$(text_mismatches fresh 328 438 "1.     4560       normal")" -gt 0 ] ||
    fail "the damaged table's best score is still shown"

check "a data folder that cannot be written: one warning, and the game plays"
XDG_DATA_HOME=/proc/zorvane-cannot-be-made open_game
sleep 0.5
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
sleep 1
screenshot "$window" playing
expect_text playing 250 9 "score "
quit_game
info "stderr: $(cat "$scratch/stderr")"
[ "$(grep -c warning "$scratch/stderr")" -eq 1 ] || fail "expected exactly one warning"
grep -q "^warning: .*/proc/zorvane-cannot-be-made" "$scratch/stderr" ||
    fail "the warning does not name the folder"

echo "PASS: scores"
