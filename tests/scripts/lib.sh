# shellcheck shell=bash
# Shared helpers for the scripted tests: a private X server, starting the game, finding its
# window, screenshots read back as pixels, and cleanup that leaves no process behind.
# Source it from a test script after setting ZORVANE to the program's path.

set -u

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-e2e.XXXXXX")
# The games of a test keep their scores here, never in the player's own table.
export XDG_DATA_HOME="$scratch/data"
# Likewise their settings: a choice made in one test never reaches the next, nor the player.
export XDG_CONFIG_HOME="$scratch/config"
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
        # The game runs in a process group of its own. Killed outright, so that a game stuck
        # anywhere ends too; an ERROR box it shows goes with it.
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
    # -noreset: the server must not start afresh each time a game ends, or the next game may
    # connect to a server that is about to drop it.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" \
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

# Starts the program (ZORVANE unless a second argument names another) in the given folder (its
# assets/ are read from there), output to scratch. Any further arguments go to the program.
start_game() {
    local folder=$1 program=${2:-$ZORVANE}
    shift $(($# < 2 ? $# : 2))
    (cd "$folder" && exec setsid "$program" "$@") >"$scratch/stdout" 2>"$scratch/stderr" &
    game_pid=$!
}

# Prints the id of the first window whose title is exactly the given name, waiting at most the
# given number of seconds. xwininfo rather than xdotool search, which misses the message box
# (its title is a UTF8_STRING only).
# The id must stay the same for a few polls: SDL may replace a new window with another of the
# same title when it sets up its renderer, and keys sent to the first would be lost.
find_window() {
    local name=$1 seconds=$2 tries=0 id candidate="" steady=0
    while [ "$tries" -lt $((seconds * 10)) ]; do
        id=$(xwininfo -root -tree 2>/dev/null |
            awk -v want="\"$name\"" '$1 ~ /^0x/ && $2 == want ":" { print $1; exit }')
        if [ -n "$id" ] && [ "$id" = "$candidate" ]; then
            steady=$((steady + 1))
            if [ "$steady" -ge 5 ]; then
                echo "$id"
                return 0
            fi
        else
            candidate=$id
            steady=0
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    # Out of time: a window seen on the last poll is better than none.
    [ -n "$candidate" ] && echo "$candidate" && return 0
    return 1
}

# Starts the program with the given arguments in the current folder and waits for its window,
# then a moment more for its title to take keys.
open_game() {
    start_game "$PWD" "$ZORVANE" "$@"
    window=$(find_window Zorvane 40)
    [ -n "$window" ] || fail "no window titled Zorvane within 40 s; stderr: $(cat "$scratch/stderr")"
    sleep 1
}

# Starts the game in the current folder and waits for its window, given the keyboard's focus
# (looked up again a second later, when the window manager has settled it).
open_focused_game() {
    start_game "$PWD"
    window=$(find_window Zorvane 20)
    [ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
    sleep 1
    window=$(find_window Zorvane 5)
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot give the game the focus"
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
    # Raw bytes through od: many times faster than ImageMagick's own text output on a busy machine.
    local width
    width=$(timeout 20 identify -format '%w' "$scratch/$name.png") ||
        fail "cannot read the size of the screenshot"
    timeout 60 convert "$scratch/$name.png" -depth 8 rgb:- | od -An -v -tx1 -w3 |
        awk -v width="$width" '{ print (NR - 1) % width, int((NR - 1) / width), toupper($1 $2 $3) }' \
            >"$scratch/$name.txt"
    [ -s "$scratch/$name.txt" ] || fail "the screenshot could not be read back"
}

# Dot patterns of the 5x5 text's characters that the tests read, top row first ('o' a dot).
declare -A glyph_rows=(
    [a]=":ooo: o:::o ooooo o:::o o:::o" [b]="oooo: o:::o oooo: o:::o oooo:"
    [c]=":oooo o:::: o:::: o:::: :oooo" [n]="o:::o oo::o o:o:o o::oo o:::o"
    [u]="o:::o o:::o o:::o o:::o :oooo" [y]="o:::o o:::o :oooo ::::o :ooo:"
    [4]="o:::: o::o: ooooo :::o: :::o:" [5]="ooooo o:::: oooo: ::::o oooo:"
    [6]=":oooo o:::: oooo: o:::o :ooo:"
    [e]="ooooo o:::: oooo: o:::: ooooo" [i]="::o:: ::o:: ::o:: ::o:: ::o::"
    [l]="o:::: o:::: o:::: o:::: ooooo" [o]=":ooo: o:::o o:::o o:::o :ooo:"
    [p]="oooo: o:::o oooo: o:::: o::::" [r]="oooo: o:::o oooo: o:o:: o::o:"
    [s]=":oooo o:::: :ooo: ::::o oooo:" [t]="ooooo ::o:: ::o:: ::o:: ::o::"
    [v]="o:::o o:::o :o:o: :o:o: ::o::" [w]="o:::o o:::o o:o:o o:o:o :o:o:"
    [0]=":ooo: o::oo o:o:o oo::o :ooo:"
    [1]="::o:: :oo:: ::o:: ::o:: :ooo:" [3]="oooo: ::::o ::oo: ::::o oooo:"
    [:]="::::: ::::: ::o:: ::::: ::o::" [' ']="::::: ::::: ::::: ::::: :::::"
    [.]="::::: ::::: ::::: ::::: ::o::" [m]="oo:o: o:o:o o:o:o o:::o o:::o"
    [w]="o:::o o:::o o:o:o o:o:o :o:o:" [d]="oooo: o:::o o:::o o:::o oooo:"
    [h]="o:::o o:::o ooooo o:::o o:::o"
)

# Prints how many pixels of the text box at (left, top) of screenshot NAME differ from the game's
# 5x5 text: white dots, a black shadow under each dot, no white where a glyph has no dot. Text in
# lower case, from the characters of glyph_rows; SCALE (1 by default) for the text drawn at a
# whole multiple of its size, each dot a square.
text_mismatches() {
    local name=$1 left=$2 top=$3 text=$4 scale=${5:-1} rows="" i
    for ((i = 0; i < ${#text}; ++i)); do
        rows="$rows ${glyph_rows[${text:i:1}]:?no glyph for '${text:i:1}'}"
    done
    echo "$rows" | awk -v left="$left" -v top="$top" -v scale="$scale" '{
        for (i = 0; i * 5 < NF; ++i) {
            for (k = 0; k < 5; ++k) {
                above = 0
                for (r = 0; r <= 5; ++r) {
                    dot = r < 5 && substr($(i * 5 + r + 1), k + 1, 1) == "o"
                    kind = dot ? "dot" : above ? "shadow" : "blank"
                    for (dy = 0; dy < scale; ++dy) {
                        for (dx = 0; dx < scale; ++dx) {
                            print left + (6 * i + k) * scale + dx, top + r * scale + dy, kind
                        }
                    }
                    above = dot
                }
            }
        }
    }' >"$scratch/expected-text.txt"
    awk 'NR == FNR { kind[$1 " " $2] = $3; next }
        ($1 " " $2) in kind {
            want = kind[$1 " " $2]
            if ((want == "dot" && $3 != "FFFFFF") || (want == "shadow" && $3 != "000000") ||
                (want == "blank" && $3 == "FFFFFF")) ++count
        }
        END { print count + 0 }' "$scratch/expected-text.txt" "$scratch/$name.txt"
}

# Fails unless the text stands at (left, top) of screenshot NAME exactly as the game draws it.
expect_text() {
    local name=$1 left=$2 top=$3 text=$4 scale=${5:-1} wrong
    wrong=$(text_mismatches "$name" "$left" "$top" "$text" "$scale")
    info "\"$text\" at ($left, $top): $wrong wrong pixels"
    [ "$wrong" -eq 0 ] || fail "\"$text\" is not drawn at ($left, $top) of the $name screenshot"
}

# Quits the game with Escape and waits at most the given number of seconds (10 by default) for it
# to end, setting exit_status. The key is pressed on the window, and released only once the game
# has gone: the game quits on the press, and a release sent to its window may find it gone. The
# release goes to the X server's keyboard, or the next game on this server would find Escape held.
quit_with_escape() {
    timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
    wait_for_exit "${1:-10}"
    timeout 10 xdotool keyup Escape
}

# Starts the game in the given folder (as start_game) and checks the title screen as a player sees
# it ("Press start" drawn over the backdrop), then that Escape quits with exit status 0.
expect_title_then_escape() {
    local window
    start_game "$@"
    window=$(find_window Zorvane 20)
    [ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
    sleep 1.5  # a good many frames, so the title screen is drawn
    # Looked up again: the window first found may be replaced while the renderer starts.
    window=$(find_window Zorvane 5)
    [ -n "$window" ] || fail "the window titled Zorvane is gone; stderr: $(cat "$scratch/stderr")"
    screenshot "$window" title
    expect_text title 375 300 "press start"
    local distinct
    distinct=$(awk '$2 >= 380 && $1 % 7 == 3 && $2 % 11 == 5 && !seen[$3]++' "$scratch/title.txt" |
        wc -l)
    [ "$distinct" -ge 20 ] || fail "only $distinct colours below the text: no backdrop"
    timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
    wait_for_exit 10
    # Let go of the key, or the next game on this server finds it held and quits at once.
    timeout 10 xdotool keyup Escape
    [ "$exit_status" -eq 0 ] ||
        fail "exit status $exit_status after Escape; stderr: $(cat "$scratch/stderr")"
}
