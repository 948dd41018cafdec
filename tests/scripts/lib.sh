# shellcheck shell=bash
# Shared helpers for the scripted tests: a private X server, starting the game, finding its
# window, screenshots read back as pixels, and cleanup that leaves no process behind.
# Source it from a test script after setting ZORVANE to the program's path.

set -u

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-e2e.XXXXXX")
xvfb_pid=""
game_pid=""

info() { printf '  %s\n' "$*"; }
check() { printf 'check: %s\n' "$*"; }
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

cleanup() {
    if [ -n "$game_pid" ]; then
        # The game runs in a process group of its own, with the helper process that shows a
        # message box. SIGTERM would only become a quit request the game never reads while its
        # box is up, so kill outright.
        kill -9 -- "-$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Takes the program's path from the first argument and makes it absolute.
require_program() {
    [ $# -ge 1 ] || fail "usage: $0 /path/to/zorvane"
    ZORVANE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    [ -x "$ZORVANE" ] || fail "no program at $1"
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY once it answers.
start_xvfb() {
    local display_file="$scratch/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local tries=0
    while ! [ -s "$display_file" ] || ! grep -q '^[0-9]' "$display_file"; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "Xvfb gave no display number within 10 s"
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$display_file" | tr -dc '0-9')"
    export DISPLAY
    timeout 10 sh -c 'until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done' ||
        fail "Xvfb on $DISPLAY does not answer"
    info "Xvfb running on $DISPLAY"
}

# Starts the program in the given folder (its assets/ are read from there), output to scratch.
start_game() {
    local folder=$1
    (cd "$folder" && exec setsid "$ZORVANE") >"$scratch/stdout" 2>"$scratch/stderr" &
    game_pid=$!
}

# Prints the id of the first window whose title is exactly the given name, waiting at most the
# given number of seconds. xwininfo rather than xdotool search, which misses the message box
# (its title is a UTF8_STRING only).
find_window() {
    local name=$1 seconds=$2 tries=0 id
    while [ "$tries" -lt $((seconds * 10)) ]; do
        id=$(xwininfo -root -tree 2>/dev/null |
            awk -v want="\"$name\"" '$1 ~ /^0x/ && $2 == want ":" { print $1; exit }')
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    return 1
}

# Waits at most the given number of seconds for the game to end and sets exit_status.
exit_status=
wait_for_exit() {
    local seconds=$1 tries=0
    while kill -0 "$game_pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt $((seconds * 10)) ] || fail "the program still runs after ${seconds} s"
        sleep 0.1
    done
    wait "$game_pid"
    # shellcheck disable=SC2034  # read by the test scripts
    exit_status=$?
    game_pid=""
}

# Screenshots a window into "$scratch/NAME.txt" with one "x y RRGGBB" line per pixel.
screenshot() {
    local window=$1 name=$2
    timeout 20 import -window "$window" "png:$scratch/$name.png" ||
        fail "cannot take a screenshot of window $window"
    timeout 60 convert "$scratch/$name.png" -depth 8 txt:- |
        awk -F'[,: ]+' '/^[0-9]/ { colour = $0; sub(/.*#/, "", colour); sub(/ .*/, "", colour);
                                   print $1, $2, substr(colour, 1, 6) }' >"$scratch/$name.txt"
    [ -s "$scratch/$name.txt" ] || fail "the screenshot could not be read back"
}
