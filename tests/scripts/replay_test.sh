#!/usr/bin/env bash
# Recording and replaying games with the real program: the golden replays of tests/replays play
# headless to the last checksum; a changed one is caught at its frame; broken files end with one
# line naming them; a game played under Xvfb with --record replays headless and in a window,
# where P pauses it and P again lets it go on.
# Usage: bash tests/scripts/replay_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

check "every golden replay plays headless with every checksum matching"
for golden in tests/replays/*.replay; do
    out=$(timeout 120 "$ZORVANE" --replay "$golden" --headless 2>&1) ||
        fail "$golden: exit status $?: $out"
    info "$out"
done

# Prints the program's exit status and its standard error, one line, for a headless replay.
replay_headless() {
    local status=0
    timeout 120 "$ZORVANE" --replay "$1" --headless >/dev/null 2>"$scratch/replay.err" || status=$?
    echo "$status $(tr '\n' '|' <"$scratch/replay.err")"
}

check "a changed replay is caught at the frame where it shows"
golden=tests/replays/dives-and-shots.replay
size=$(stat -c %s "$golden")
cp "$golden" "$scratch/last-checksum.replay"
# The last 8 bytes are the checksum after frame 7200.
printf '\x55' | dd of="$scratch/last-checksum.replay" bs=1 seek=$((size - 3)) conv=notrunc 2>/dev/null
result=$(replay_headless "$scratch/last-checksum.replay")
info "last checksum changed: $result"
[ "$result" = "1 Replay diverged at frame 7200|" ] || fail "expected a divergence at frame 7200"
# Frame 1's time (the 4 bytes after the 28-byte header) made 1000 ms: the game's timers run ahead
# and the screen differs at one of the next checksums.
cp "$golden" "$scratch/frame-time.replay"
printf '\x00\x00\x7a\x44' | dd of="$scratch/frame-time.replay" bs=1 seek=28 conv=notrunc 2>/dev/null
result=$(replay_headless "$scratch/frame-time.replay")
info "first frame time changed: $result"
[[ "$result" =~ ^1\ Replay\ diverged\ at\ frame\ [0-9]*0\|$ ]] || fail "expected a divergence"

check "broken replay files end with one line naming the file, exit status 1"
printf '' >"$scratch/empty.replay"
head -c 1000 "$golden" >"$scratch/cut.replay"
cp assets/ball.png "$scratch/picture.replay"
{ cat "$golden"; printf 'junk'; } >"$scratch/junk.replay"
mkdir "$scratch/folder.replay"
for name in empty cut picture junk folder missing; do
    file="$scratch/$name.replay"
    result=$(replay_headless "$file")
    info "$name: $result"
    case "$result" in
        "1 "*"$file"*"|") ;;
        *) fail "$name: expected exit status 1 and one line naming $file" ;;
    esac
    [ "$(echo "$result" | tr -cd '|' | wc -c)" -eq 1 ] || fail "$name: more than one line"
done

check "a game played with --record replays headless, every checksum matching"
start_xvfb
start_game "$PWD" "$ZORVANE" --record "$scratch/played.replay"
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no window titled Zorvane within 40 s; stderr: $(cat "$scratch/stderr")"
sleep 0.5
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
sleep 0.5
for key in Left Right space Left space; do
    timeout 10 xdotool keydown --window "$window" "$key"
    sleep 0.4
    timeout 10 xdotool keyup --window "$window" "$key"
done
sleep 1.5
quit_with_escape 20
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
grep -q "Recorded [0-9]* frames to $scratch/played.replay" "$scratch/stdout" ||
    fail "no word of the recording: $(cat "$scratch/stdout")"
result=$(replay_headless "$scratch/played.replay")
info "played game replayed headless: $result"
[ "$result" = "0 " ] || fail "the recorded game does not replay"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$scratch/stdout")
[ "$frames" -ge 120 ] || fail "only $frames frames recorded: no checksum to compare"

check "--replay shows the recorded game in a window and ends by itself with status 0"
start_game "$PWD" "$ZORVANE" --replay "$scratch/played.replay"
window=$(find_window Zorvane 40)
[ -n "$window" ] || fail "no replay window within 40 s; stderr: $(cat "$scratch/stderr")"
sleep 2
screenshot "$window" replayed
expect_text replayed 250 9 "score "

check "P pauses the replay shown: the picture stands still until P again"
timeout 10 xdotool key --window "$window" p || fail "xdotool could not press P"
sleep 0.5
screenshot "$window" paused-first
sleep 1
screenshot "$window" paused-later
cmp -s "$scratch/paused-first.txt" "$scratch/paused-later.txt" ||
    fail "the replay moves while paused"
timeout 10 xdotool key --window "$window" p || fail "xdotool could not press P"
sleep 1
screenshot "$window" resumed
! cmp -s "$scratch/paused-later.txt" "$scratch/resumed.txt" || fail "the replay does not go on"
wait_for_exit 60
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
! grep -q diverged "$scratch/stderr" || fail "the paused replay diverged: $(cat "$scratch/stderr")"

echo "PASS: replay"
