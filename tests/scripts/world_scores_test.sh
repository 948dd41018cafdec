#!/usr/bin/env bash
# The world scores screen of the real program against a real score server on the loopback: the
# boards fetched in the background come up with the player's own row marked; with the server
# stopped they say offline; a server that takes the connection and never answers leaves the
# screen loading and moving until the fetch is given up (offline, as with no server), and the
# program quits promptly with a fetch under way.
# Usage: bash tests/scripts/world_scores_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

source "$(dirname "$0")/server_lib.sh"
find_server_tools
trap 'stop_servers; [ -n "${listener:-}" ] && kill "$listener" 2>/dev/null; cleanup' EXIT

export SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_DATA_HOME/zorvane" "$scratch/usual" "$scratch/daily"

# The panel's own colour, and the player's rows' (the mark's).
panel=101828
mark=FFE040
# Where the screen draws, on the 800x600 window: the chosen difficulty's board on the left (its
# state line, then its ten rows), today's daily board on the right (its rows after the first).
state_line="210x18+130+200"
left_rows="210x215+130+200"
right_rows="210x40+490+222"

# The title menu's "World scores", four lines below Start.
open_world_scores() {
    for key in Down Down Down Down Return; do
        timeout 10 xdotool key --window "$window" "$key" || fail "xdotool could not press $key"
        sleep 0.2
    done
}

# Escape on the screen goes back to the title; Return there opens it again.
reopen_world_scores() {
    timeout 10 xdotool key --window "$window" Escape
    sleep 0.3
    timeout 10 xdotool key --window "$window" Return
}

# How many pixels of a region of the window are of the colour, or (with "other") of any colour
# but the panel's and black.
count_pixels() {
    local region=$1 colour=$2
    timeout 20 import -window "$window" -crop "$region" "png:$scratch/region.png" 2>/dev/null ||
        fail "cannot take a screenshot of window $window"
    timeout 20 convert "$scratch/region.png" -depth 8 rgb:- | od -An -v -tx1 -w3 |
        awk -v want="$colour" -v panel="$panel" '{ c = toupper($1 $2 $3) }
            want == "other" && c != panel && c != "000000" { ++n }
            want != "other" && c == want { ++n }
            END { print n + 0 }'
}

# The state line's picture, for comparing one screen's state with another's.
state_picture() {
    timeout 20 import -window "$window" -crop "$state_line" "rgb:$scratch/$1.rgb" ||
        fail "cannot take a screenshot of window $window"
}

# Whether the window's picture changes within half a second (the stars move around the panel):
# a frame loop held up would show the same picture.
moving() {
    timeout 20 import -window "$window" "rgb:$scratch/before.rgb" 2>/dev/null || return 1
    sleep 0.5
    timeout 20 import -window "$window" "rgb:$scratch/after.rgb" 2>/dev/null || return 1
    ! cmp -s "$scratch/before.rgb" "$scratch/after.rgb"
}

back_and_quit() {
    timeout 10 xdotool key --window "$window" Escape
    sleep 0.3
    quit_with_escape 20
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
}

start_xvfb
start_server "$scratch/server.log" --database "$scratch/boards.sqlite"
today=$(date -u +%Y-%m-%d)
"$maker" "$scratch/usual" 4 normal >/dev/null || fail "cannot make the games"
"$maker" "$scratch/daily" 3 "daily-$today" >/dev/null || fail "cannot make the daily games"
for i in 0 1 2; do
    submit "$scratch/usual/game-$i.replay" "$((i + 1))" >/dev/null
    submit "$scratch/daily/game-$i.replay" "$((i + 1))" >/dev/null
done
# The player's own game, under the token the program reads from its data folder.
token 4242 >"$XDG_DATA_HOME/zorvane/player_token"
answer=$(submit "$scratch/usual/game-3.replay" 4242)
grep -q '"rank":' <<<"$answer" || fail "the player's game was not ranked: $answer"
curl -s -m 10 "http://$address/api/v1/boards/daily-$today" | grep -q '"rank":2' ||
    fail "fewer than two games on today's daily board"

check "the boards come from the server in the background, the player's row marked"
open_game --score-server "http://$address"
open_world_scores
shown=""
for _ in $(seq 50); do
    sleep 0.2
    if [ "$(count_pixels "$left_rows" "$mark")" -gt 0 ] &&
        [ "$(count_pixels "$right_rows" other)" -gt 0 ]; then
        shown=yes
        break
    fi
done
[ -n "$shown" ] || fail "no board with the player's row within 10 s; stderr: $(cat "$scratch/stderr")"
info "both boards shown, the player's row in the mark's colour"

check "with the server stopped the boards say offline"
stop_servers
reopen_world_scores
sleep 2
[ "$(count_pixels "$left_rows" "$mark")" -eq 0 ] || fail "a row of the player's with no server"
[ "$(count_pixels "$right_rows" other)" -eq 0 ] || fail "the daily board's rows with no server"
state_picture offline
back_and_quit
info "no rows, a state line instead"

check "a server that never answers: loading and moving, then offline; quitting does not wait"
start_silent_listener
open_game --score-server "http://127.0.0.1:$hang_port"
open_world_scores
sleep 1
grep -q accepted "$scratch/listener.log" || fail "the fetcher never connected to the listener"
state_picture loading
cmp -s "$scratch/loading.rgb" "$scratch/offline.rgb" && fail "offline at once, not loading"
moving || fail "the screen stands still while a board is fetched"
# Each request is given up after 5 s in all; a few seconds more on a busy machine.
offline=""
for _ in $(seq 40); do
    sleep 0.5
    state_picture waited
    if cmp -s "$scratch/waited.rgb" "$scratch/offline.rgb"; then
        offline=yes
        break
    fi
done
[ -n "$offline" ] || fail "still not offline 20 s after the server stopped answering"
reopen_world_scores
sleep 1
state_picture loading-again
cmp -s "$scratch/loading-again.rgb" "$scratch/loading.rgb" || fail "not loading on reopening"
started=$(date +%s%N)
back_and_quit
quit_ms=$((($(date +%s%N) - started) / 1000000))
info "quit in $quit_ms ms with a fetch under way"
# A fetch that went on to its own time-out would hold the end for over 3.5 s more.
[ "$quit_ms" -lt 3000 ] || fail "the program took $quit_ms ms to quit"
echo "PASS"
