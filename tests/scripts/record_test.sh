#!/usr/bin/env bash
# Recording with the real program when things go wrong: a path that cannot be recorded to is
# refused before any window opens (one line, status 2, no stray file); a game killed with
# SIGKILL while recording leaves a file that replays to where it stopped, all but its last
# second kept, and says so.
# Usage: bash tests/scripts/record_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"
start_xvfb

check "a path that cannot be recorded to ends the program at once with one line and status 2"
mkdir "$scratch/folder" "$scratch/read-only"
chmod 555 "$scratch/read-only"
for target in "$scratch/missing/x.replay" "$scratch/folder" "$scratch/read-only/x.replay"; do
    [ "$(id -u)" -eq 0 ] && [ "$target" = "$scratch/read-only/x.replay" ] && continue
    status=0
    timeout 20 "$ZORVANE" --record "$target" >"$scratch/out" 2>"$scratch/err" || status=$?
    info "$target: status $status: $(cat "$scratch/err")"
    [ "$status" -eq 2 ] || fail "$target: exit status $status, expected 2"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -qF "$target" "$scratch/err" ||
        fail "$target: expected one line naming it: $(cat "$scratch/err")"
    ! grep -q "application started" "$scratch/out" || fail "$target: the game started"
done
[ -z "$(ls -A "$scratch/folder")" ] || fail "stray files in the folder: $(ls -A "$scratch/folder")"
[ -z "$(find "$scratch" -maxdepth 1 -name '.*tmp-*')" ] || fail "a stray temporary beside it"

check "a game killed while recording leaves a file that replays to where it stopped"
start_game "$PWD" "$ZORVANE" --record "$scratch/killed.replay"
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no window titled Zorvane within 40 s; stderr: $(cat "$scratch/stderr")"
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
timeout 10 xdotool keydown --window "$window" Left
sleep 4
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
timeout 10 xdotool keyup Left || true
[ -s "$scratch/killed.replay" ] || fail "no recording after the kill"
timeout 120 "$ZORVANE" --replay "$scratch/killed.replay" --headless >"$scratch/out" 2>"$scratch/err" ||
    fail "the cut recording does not replay: $(cat "$scratch/err")"
info "$(cat "$scratch/out") / $(cat "$scratch/err")"
frames=$(sed -n 's/.*matched: \([0-9]*\) frames.*/\1/p' "$scratch/out")
# Four seconds played, at most the last second (and a frame) lost.
[ "${frames:-0}" -ge 150 ] || fail "only ${frames:-no} frames kept of about 240"
grep -q "cut short; it plays to frame $frames" "$scratch/err" || fail "no word of where it ends"

echo "PASS: record"
