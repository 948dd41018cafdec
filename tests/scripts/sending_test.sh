#!/usr/bin/env bash
# Sending scores from the real program to a real score server on the loopback, with sending on in
# the settings and the server given by --score-server: a game played to its end with a typed name
# reaches the server's board; a game that ends while the server is stopped waits in the outbox and
# arrives once the server is back; a program killed with a game in its outbox sends it at its next
# start; a server that accepts the connection and never answers leaves the frame times as they
# were (measured from the games' own recordings) and the program quits promptly.
# Usage: bash tests/scripts/sending_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

build=$(dirname "$ZORVANE")
server="$build/zorvane-server"
[ -x "$server" ] || fail "no $server: build the target zorvane-server"
command -v curl >/dev/null || fail "curl is not installed (tools/setup.sh test)"
source "$(dirname "$0")/server_lib.sh"
trap 'stop_servers; [ -n "${listener:-}" ] && kill "$listener" 2>/dev/null; cleanup' EXIT

export SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME/zorvane"
# Arcade: the ship standing still is lost within seconds, so a whole game is short.
printf 'send_scores = true\ndifficulty = "arcade"\n' >"$XDG_CONFIG_HOME/zorvane/settings.toml"
outbox="$XDG_DATA_HOME/zorvane/outbox"
database="$scratch/boards.sqlite"

# Starts a game from the title and plays it as a player who stands still: Return every two
# seconds brings the ship back, until "Game Over" asks for the name (its help line in the mark's
# colour); then types the name and confirms it.
play_and_name() {
    local name=$1
    timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return"
    for _ in $(seq 120); do
        sleep 2
        timeout 20 import -window "$window" -crop 800x36+0+564 "png:$scratch/help.png" \
            2>/dev/null || continue
        if timeout 20 convert "$scratch/help.png" -depth 8 txt:- | grep -q '#FFE040'; then
            timeout 10 xdotool type --window "$window" --delay 100 "$name"
            timeout 10 xdotool key --window "$window" Return
            return 0
        fi
        timeout 10 xdotool key --window "$window" Return
    done
    fail "no name asked within 4 minutes"
}

on_board() {
    curl -s -m 10 "http://$address/api/v1/boards/arcade" | grep -q "\"name\":\"$1\""
}

# Waits at most the given seconds for the name on the arcade board.
wait_for_entry() {
    local name=$1 seconds=$2
    for _ in $(seq $((seconds * 2))); do
        on_board "$name" && return 0
        sleep 0.5
    done
    fail "$name is not on the board after $seconds s; stderr: $(cat "$scratch/stderr")"
}

waiting_games() { find "$outbox" -maxdepth 1 -name '*.replay' 2>/dev/null | wc -l; }

# Starts the server again on the port it had, with the same boards.
restart_server() {
    "$server" --listen "$address" --database "$database" --per-minute 100000 \
        --per-day 100000 >"$scratch/server-again.log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 100); do
        grep -q listening "$scratch/server-again.log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the server did not start again: $(cat "$scratch/server-again.log")"
}

# Whether the window's picture changes within half a second (the stars move on every screen):
# a frame loop held up would show the same picture.
moving() {
    timeout 20 import -window "$window" "rgb:$scratch/before.rgb" 2>/dev/null || return 1
    sleep 0.5
    timeout 20 import -window "$window" "rgb:$scratch/after.rgb" 2>/dev/null || return 1
    ! cmp -s "$scratch/before.rgb" "$scratch/after.rgb"
}

# Escape is released on the X server once the game is gone (quit_with_escape): released on a
# window already closed, it would stay held and quit the next game on its title.
quit_game() {
    quit_with_escape 20
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
}

start_xvfb
start_server "$scratch/server.log" --database "$database"

check "a game played to its end with a typed name reaches the server's board"
open_game --score-server "http://$address"
play_and_name zoe
wait_for_entry ZOE 60
token="$XDG_DATA_HOME/zorvane/player_token"
grep -qx '[0-9a-f]\{32\}' "$token" || fail "no player's token in $token"
[ "$(stat -c %a "$token")" = 600 ] || fail "the token can be read by others"
[ "$(waiting_games)" -eq 0 ] || fail "the sent game is still in the outbox"
! grep -q "$(cat "$token")" "$XDG_CONFIG_HOME/zorvane/settings.toml" ||
    fail "the token is in the settings file"
info "ZOE on the board; the token kept apart from the settings"

check "a game that ends while the server is stopped arrives once it is started again"
stop_servers
play_and_name bob
sleep 1
[ "$(waiting_games)" -eq 1 ] || fail "the game is not in the outbox"
sleep 3
restart_server
wait_for_entry BOB 60
[ "$(waiting_games)" -eq 0 ] || fail "the sent game is still in the outbox"
info "BOB arrived after the server came back"
quit_game

check "a program killed with a game in its outbox sends it at its next start"
stop_servers
open_game --score-server "http://$address"
play_and_name cat
sleep 1
[ "$(waiting_games)" -eq 1 ] || fail "the game is not in the outbox"
kill -9 -- "-$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
restart_server
! on_board CAT || fail "CAT reached the board with no program running"
open_game --score-server "http://$address"
wait_for_entry CAT 30
[ "$(waiting_games)" -eq 0 ] || fail "the sent game is still in the outbox"
info "CAT arrived at the next start"
quit_game

check "a server that never answers changes no frame's time, and the program quits promptly"
# The baseline: ZOE's game, played while the sender had nothing to do, as the server keeps it.
baseline_id=$(curl -s "http://$address/api/v1/boards/arcade" |
    grep -o '"id":[0-9]*,"name":"ZOE"' | grep -o '[0-9]*' | head -n 1)
curl -s -o "$scratch/baseline.replay" "http://$address/api/v1/games/$baseline_id/replay" ||
    fail "cannot fetch ZOE's recording"
stop_servers
start_silent_listener
# A game already waiting: the sender is stuck on it while the next game is played.
mkdir -p "$outbox"
cp "$scratch/baseline.replay" "$outbox/000000000001-ZOE.replay"
open_game --score-server "http://127.0.0.1:$hang_port"
grep -q accepted "$scratch/listener.log" || fail "the sender never connected to the listener"
moving || fail "the title stands still while the sender waits"
play_and_name dan
sleep 1
moving || fail "\"Game Over\" stands still while the sender waits"
stalled=$(find "$outbox" -maxdepth 1 -name '*-DAN.replay' | head -n 1)
[ -n "$stalled" ] || fail "DAN's game is not in the outbox"
cp "$stalled" "$scratch/stalled.replay"
started=$(date +%s%N)
quit_game
quit_ms=$((($(date +%s%N) - started) / 1000000))
info "quit in $quit_ms ms with a send under way"
[ "$quit_ms" -lt 5000 ] || fail "the program took $quit_ms ms to quit"
[ "$(waiting_games)" -eq 2 ] || fail "the games not sent are not both kept"
# Each game's frame times as its recording has them (the first frame, before the game's title,
# has none): mean, median, 99th percentile and longest, in milliseconds (the game counts a
# frame as 100 ms at most).
frame_times() {
    python3 - "$1" <<'TIMES'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 8
version, = struct.unpack_from("<H", data, at); at += 2
at += 1 + data[at]
at += 4 + 4 + (1 if version >= 2 else 0)
count, = struct.unpack_from("<I", data, at); at += 4
times = []
for frame in range(count):
    delta, events = struct.unpack_from("<fB", data, at); at += 5 + 3 * events
    if (frame + 1) % 60 == 0: at += 8
    times.append(delta)
times = sorted(times[1:])
print("%.3f %.3f %.3f %.3f %d" % (sum(times) / len(times), times[len(times) // 2],
                                  times[int(len(times) * 0.99)], times[-1], len(times)))
TIMES
}
read -r base_mean base_median base_p99 base_max base_frames < <(frame_times "$scratch/baseline.replay")
read -r hang_mean hang_median hang_p99 hang_max hang_frames < <(frame_times "$scratch/stalled.replay")
info "frame times without a stall: mean $base_mean ms, median $base_median, 99th percentile $base_p99, longest $base_max ($base_frames frames)"
info "frame times with the server hanging: mean $hang_mean ms, median $hang_median, 99th percentile $hang_p99, longest $hang_max ($hang_frames frames)"
# The machine's other work moves the slow frames from run to run; the usual frame stays the
# pacer's 1/60 s, and the mean within a tenth.
awk -v b="$base_mean" -v h="$hang_mean" -v bm="$base_median" -v hm="$hang_median" 'BEGIN {
    exit !(hm - bm < 1 && bm - hm < 1 && h < b * 1.1 && b < h * 1.1) }' ||
    fail "the frame times changed with the server hanging"

echo "PASS: sending"
