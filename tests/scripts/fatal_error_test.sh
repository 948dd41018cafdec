#!/usr/bin/env bash
# The ERROR box the program gives up with, under Xvfb: its message is on standard error too;
# SIGTERM, SIGINT and closing the box each end the program with status 1 and take the box away;
# the box goes as well when the program is killed outright; a headless replay never opens a
# window, and says what is wrong on standard error alone.
# Usage: bash tests/scripts/fatal_error_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

empty="$scratch/empty"
mkdir -p "$empty"
missing="File not found: assets/background.png"
# Seconds the program may take to end once told to; a box left behind is looked for as long.
end_seconds=3

start_xvfb

# Prints the ids of the top-level windows on the X server, one a line.
top_level_windows() {
    xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' | sort
}

# Prints how many windows titled ERROR the X server has.
error_boxes() {
    xwininfo -root -tree 2>/dev/null | awk '$1 ~ /^0x/ && $2 == "\"ERROR\":"' | wc -l
}

# Fails unless every ERROR box is gone within end_seconds; the argument says what ended the program.
expect_box_gone() {
    local tries
    for ((tries = 0; tries < end_seconds * 10; ++tries)); do
        [ "$(error_boxes)" -eq 0 ] && return 0
        sleep 0.1
    done
    fail "an ERROR box is still up $end_seconds s after $1 ended the program"
}

# Starts the program where it finds no assets and waits for its box; sets box. SIGINT is set to
# its default, as a terminal's Ctrl+C finds it: a script's background job would ignore it.
start_with_box() {
    start_game "$empty" env --default-signal=INT "$ZORVANE"
    box=$(find_window ERROR 20) ||
        fail "no window titled ERROR within 20 s; stderr: $(cat "$scratch/stderr")"
    grep -qF "$missing" "$scratch/stderr" ||
        fail "the box is up but stderr lacks the message; it reads: $(cat "$scratch/stderr")"
}

for signal in TERM INT; do
    check "SIG$signal while the box is up: exit status 1 within $end_seconds s, the box gone"
    start_with_box
    kill -s "$signal" "$game_pid"
    wait_for_exit "$end_seconds"
    [ "$exit_status" -eq 1 ] || fail "exit status $exit_status after SIG$signal, not 1"
    expect_box_gone "SIG$signal"
done

check "the box focused and Return pressed: exit status 1, the box gone"
start_with_box
timeout 10 xdotool windowfocus "$box" || fail "xdotool could not focus the box"
timeout 10 xdotool key Return || fail "xdotool could not press Return"
wait_for_exit 10
[ "$exit_status" -eq 1 ] || fail "exit status $exit_status after closing the box, not 1"
expect_box_gone "closing the box"

check "the program killed outright while the box is up: the box goes with it"
start_with_box
kill -s KILL "$game_pid"
wait_for_exit "$end_seconds"
expect_box_gone "SIGKILL"

check "a headless replay without assets: \"$missing\" on stderr, status 1, no window"
top_level_windows >"$scratch/windows-before"
start_game "$empty" "$ZORVANE" --replay "$PWD/tests/replays/short-game.replay" --headless
# Every window the server has while the program runs is compared with those it had before.
for ((tries = 0; tries < 200; ++tries)); do
    kill -0 "$game_pid" 2>/dev/null || break
    top_level_windows | comm -13 "$scratch/windows-before" - >"$scratch/windows-new"
    [ -s "$scratch/windows-new" ] &&
        fail "the headless run opened windows: $(xwininfo -root -tree | grep -F -f "$scratch/windows-new")"
    sleep 0.05
done
wait_for_exit 5
[ "$exit_status" -eq 1 ] || fail "exit status $exit_status, not 1; stderr: $(cat "$scratch/stderr")"
grep -qF "$missing" "$scratch/stderr" || fail "stderr lacks the message; it reads: $(cat "$scratch/stderr")"
[ "$(error_boxes)" -eq 0 ] || fail "an ERROR box is up after the headless run"

echo "PASS: fatal error"
