#!/usr/bin/env bash
# Plays the classic game as a player would: started with --classic, Return starts it and the
# game's own display reads "Lives: 3" and "Score: 0" along the top edge (none of the arcade game's
# display over it), a shot fired with Space scores 10, and the choice made for one run stays out
# of the settings file. Then the options' "classic" line chooses it on the title, and the file
# keeps that choice for the next run.
# Usage: bash tests/scripts/classic_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

settings="$XDG_CONFIG_HOME/zorvane/settings.toml"

press() {
    timeout 10 xdotool key --window "$window" "$1" || fail "xdotool could not press $1"
    sleep 0.2
}

# The game's own display: each label at the left of its half of the top edge, its number 50
# pixels into the half.
expect_classic_display() {
    local name=$1 lives=$2 score=$3
    expect_text "$name" 2 2 "lives: "
    expect_text "$name" 50 2 "$lives"
    expect_text "$name" 400 2 "score: "
    expect_text "$name" 450 2 "$score"
}

start_xvfb

check "with --classic, Return starts the classic game: its own display reads Lives: 3, Score: 0"
start_game "$PWD" "$ZORVANE" --classic
window=$(find_window Zorvane 20)
[ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
sleep 1
window=$(find_window Zorvane 5)
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the game the focus"
press Return
sleep 1
screenshot "$window" play
expect_classic_display play 3 0
# The arcade game's display ("score 0" in its place, "wave 1" at the right) is not drawn.
[ "$(text_mismatches play 250 9 "score 0")" -gt 0 ] || fail "the arcade game's score is drawn"
[ "$(text_mismatches play 760 9 "wave 1")" -gt 0 ] || fail "the arcade game's wave is drawn"

check "Space pressed and released fires; the used-up bullet scores 10 within a few seconds"
# The aliens fire too: Return first brings the ship back in case it was lost meanwhile.
press Return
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
[ -n "$scored" ] || fail "the game's own score does not read 10 within 10 s of the shot"
expect_text shot 400 2 "score: "
expect_text shot 2 2 "lives: "
quit_with_escape 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
if [ -e "$settings" ] && grep -q '^classic = true' "$settings"; then
    fail "--classic, given for one run, went into the settings file: $(cat "$settings")"
fi
info "the settings file does not keep a choice made for one run"

check "the options' classic line chooses the classic game on the title, and the file keeps it"
open_focused_game
press Down    # options
press Return  # opens them, on "difficulty"
press Down    # classic
press Return  # on
sleep 0.3
screenshot "$window" options
expect_text options 358 150 "options" 2
press Escape  # back to the title, on "options"
press Up      # start
press Return
sleep 1
screenshot "$window" chosen
expect_classic_display chosen 3 0
quit_with_escape 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
grep -q '^classic = true$' "$settings" || fail "the file does not hold classic: $(cat "$settings")"
info "the settings file holds classic = true"

echo "PASS: classic"
