#!/usr/bin/env bash
# The title, its demonstration and a name for the score table, as a player meets them: the game's
# name stands in large letters on the title; after twenty idle seconds a game plays on its own,
# and a key brings the title back; a game lost with a score that enters the table asks for a
# name, which the keys type and the table file and the settings then hold.
# Usage: bash tests/scripts/attract_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

export SDL_AUDIODRIVER=dummy
# The name offered first comes from the login name when none was entered yet.
export USER=qa
table="$XDG_DATA_HOME/zorvane/scores"
settings="$XDG_CONFIG_HOME/zorvane/settings.toml"

# Counts the columns of the title's letters in screenshot NAME: runs of columns, within the rows
# of the large name, that hold at least four of the letters' gold to orange pixels (reddish, little
# blue: neither the backdrop's blues and violets nor the white of the text). Prints the number of
# runs and of pixels.
title_letters() {
    awk 'function byte(hex) {
            digits = "0123456789ABCDEF"
            return (index(digits, substr(hex, 1, 1)) - 1) * 16 + index(digits, substr(hex, 2, 1)) - 1
        }
        $2 >= 90 && $2 < 130 {
            r = byte(substr($3, 1, 2)); b = byte(substr($3, 5, 2))
            if (r >= 128 && r > b + 40) { ++count[$1]; ++pixels }
        }
        END {
            runs = 0; lit = 0
            for (x = 0; x < 800; ++x) {
                now = count[x] >= 4
                if (now && !lit) ++runs
                lit = now
            }
            print runs, pixels + 0
        }' "$scratch/$1.txt"
}

start_xvfb
start_game "$PWD"
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no window titled Zorvane within 40 s; stderr: $(cat "$scratch/stderr")"

check "the title shows the game's name in seven large letters"
sleep 1.5
screenshot "$window" title
read -r runs pixels < <(title_letters title)
info "$runs letters, $pixels pixels of theirs"
[ "$runs" -eq 7 ] || fail "expected the seven letters of ZORVANE, saw $runs"
[ "$pixels" -ge 3000 ] || fail "only $pixels pixels of the letters"

check "after twenty idle seconds a game plays on its own"
sleep 20
# The recording starts on its own title: its play (the heads-up display) follows within seconds.
for _ in $(seq 1 15); do
    screenshot "$window" demo
    [ "$(text_mismatches demo 760 9 "wave")" -eq 0 ] && break
    sleep 1
done
expect_text demo 760 9 "wave"
demo_dots=$(awk '$2 >= 40 && $2 < 45 && $3 == "FFE040"' "$scratch/demo.txt" | wc -l)
info "$demo_dots dots of \"DEMO\" over it"
[ "$demo_dots" -ge 20 ] || fail "\"DEMO\" is not shown over the game"

check "a key brings the title back"
timeout 10 xdotool key --window "$window" x || fail "xdotool could not press x"
sleep 1
screenshot "$window" back
read -r runs pixels < <(title_letters back)
[ "$runs" -eq 7 ] || fail "the title did not come back ($runs letters)"
[ "$(text_mismatches back 760 9 "wave")" -gt 0 ] || fail "the demonstration still shows"
quit_with_escape 20
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
! grep -q warning "$scratch/stderr" || fail "unexpected warnings: $(cat "$scratch/stderr")"

# Whether the help under the table, shown only while a name is asked for, is on screen.
asking_name() {
    timeout 20 import -window "$window" "png:$scratch/ask.png" 2>/dev/null || return 1
    [ "$(timeout 20 convert "$scratch/ask.png" -crop 800x36+0+564 -depth 8 txt:- |
        grep -c '#FFE040')" -ge 20 ]
}

check "a game lost with a score for the table takes a typed name"
# On arcade an idle ship lasts about a second: Return brings each one back until none is left.
start_game "$PWD" "$ZORVANE" --difficulty arcade
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no window titled Zorvane within 40 s; stderr: $(cat "$scratch/stderr")"
sleep 1
asked=""
for _ in $(seq 1 40); do
    if asking_name; then
        asked=yes
        break
    fi
    timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
    sleep 2
done
[ -n "$asked" ] || fail "no name was asked for within the game"
screenshot "$window" asked
expect_text asked 268 338 "your score: 0   wave 1" 2
timeout 10 xdotool key --window "$window" z e d Return || fail "xdotool could not type the name"
sleep 1
quit_with_escape 20
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
info "table: $(grep -v '^#' "$table" | tr '\n' '|')"
head -n1 "$table" | grep -qx 'zorvane scores 4' || fail "the table is not of the present version"
grep -q ' "ZED"$' "$table" || fail "the table does not hold the name typed"
grep -q '^player_name = "ZED"' "$settings" || fail "the settings do not keep the name"

echo "PASS: title, demonstration and names"
