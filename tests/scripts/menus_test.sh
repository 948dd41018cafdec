#!/usr/bin/env bash
# The menus and the controls as a player meets them: with fire bound to Z in the settings file, Z
# fires and Space does not; the options menu reached from the title with the arrows turns the
# volume down (and switches whole-number and smooth scaling on, the picture shown on), and the
# settings file holds them after quitting; the pause menu's "Quit to title" goes back to the
# title screen.
# Usage: bash tests/scripts/menus_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

settings="$XDG_CONFIG_HOME/zorvane/settings.toml"
mkdir -p "$(dirname "$settings")"

press() {
    timeout 10 xdotool key --window "$window" "$1" || fail "xdotool could not press $1"
    sleep 0.2
}

# Holds a key for a moment, as a shot needs: the game fires on the release.
hold() {
    timeout 10 xdotool keydown --window "$window" "$1" || fail "xdotool could not press $1"
    sleep 0.2
    timeout 10 xdotool keyup --window "$window" "$1" || fail "xdotool could not release $1"
}

# Waits at most 10 s for the score at the top to read the text; "" when it never does.
score_reads() {
    local want=$1
    for _ in $(seq 1 20); do
        sleep 0.5
        screenshot "$window" score
        [ "$(text_mismatches score 250 9 "score $want")" -eq 0 ] && return 0
    done
    return 1
}

start_xvfb

check "with fire = \"Z\" in the settings file, Space does not fire and Z does"
printf '# my keys\n[keys]\nfire = "Z"\n' >"$settings"
open_focused_game
press Return
sleep 1
press Return  # brings the ship back, should it have been lost meanwhile
hold space
sleep 3
screenshot "$window" after-space
expect_text after-space 250 9 "score 0"
press Return
hold z
score_reads 10 || fail "Z did not fire: the score does not read 10 within 10 s"
info "Z fired and scored 10"
quit_with_escape 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
grep -q '^fire = "Z"' "$settings" || fail "the binding left the settings file: $(cat "$settings")"

check "the options menu, reached with the arrows, turns the volume down and the file keeps it"
open_focused_game
press Down    # options
press Return  # opens them
press Down    # classic
press Down    # volume
press Left    # 100 -> 90
screenshot "$window" options
expect_text options 358 150 "options" 2
# Whole-number and smooth scaling take effect at once: the picture goes on being shown.
for key in Down Down Down Down Return Down Return; do press "$key"; done
sleep 0.5
screenshot "$window" scaled
expect_text scaled 358 150 "options" 2
press Escape  # back to the title
quit_with_escape 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
grep -q '^volume = 90$' "$settings" || fail "the file does not hold volume 90: $(cat "$settings")"
if ! grep -q '^integer_scale = true$' "$settings" || ! grep -q '^filter = "smooth"$' "$settings"; then
    fail "the file does not hold the scaling chosen: $(cat "$settings")"
fi
grep -q '^# my keys$' "$settings" || fail "the player's comment was lost: $(cat "$settings")"
info "the settings file holds volume = 90 and the player's comment"

check "the pause menu's \"Quit to title\" goes back to the title"
open_focused_game
press Return
sleep 0.5
press p
press Up      # the last line, "Quit to title"
press Return
sleep 0.5
screenshot "$window" back
expect_text back 375 300 "press start"
quit_with_escape 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"

echo "PASS: menus"
