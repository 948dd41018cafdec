#!/usr/bin/env bash
# The window as a player handles it: resized, the picture fills it with its shape kept and black
# bars on the sides that are too long, with OpenGL (where the renderer scales) and with SDL's
# software renderer, which the program takes where the processor would run OpenGL (and then
# scales the picture itself); F11 under a window manager goes to full screen
# (the whole display filled) and back; a switch made during play is remembered in the settings file.
# Usage: bash tests/scripts/window_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

start_xvfb

# Starts a game (with the given options) and puts its whole window on the 1024x768 display, so
# that screenshots see all of it.
start_windowed_game() {
    start_game "$PWD" "$ZORVANE" "$@"
    window=$(find_window Zorvane 20)
    [ -n "$window" ] || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
    timeout 10 xdotool windowmove "$window" 0 0 || fail "xdotool windowmove failed"
}
start_windowed_game

geometry_of() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Waits (at most 5 s) until the window has the size WIDTHxHEIGHT; fails saying WHEN otherwise.
wait_for_geometry() {
    local want=$1 when=$2 tries=0
    until [ "$(geometry_of "$window")" = "$want" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "$when the window is $(geometry_of "$window"), not $want"
        sleep 0.1
    done
}

# Resizes the window, waits until it has the given size, then screenshots it.
resize_and_shoot() {
    local width=$1 height=$2 name=$3
    timeout 10 xdotool windowsize "$window" "$width" "$height" || fail "xdotool windowsize failed"
    wait_for_geometry "${width}x$height" "resized,"
    sleep 1  # frames drawn at the new size
    screenshot "$window" "$name"
}

# Counts the pixels of screenshot NAME inside the rectangle [x0, x1) x [y0, y1): all, and black.
count_black() {
    awk -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" \
        '$1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 { ++all; if ($3 == "000000") ++black }
         END { print all + 0, black + 0 }' "$scratch/$1.txt"
}

# Fails unless the rectangle is wholly black (a bar) or, for "picture", mostly not black.
expect_area() {
    local name=$1 kind=$2 all black
    read -r all black < <(count_black "$name" "$3" "$4" "$5" "$6")
    info "$name [$3,$4) x [$5,$6): $black of $all black"
    [ "$all" -gt 0 ] || fail "$name: the area [$3,$4) x [$5,$6) is empty"
    if [ "$kind" = bar ]; then
        [ "$black" -eq "$all" ] || fail "$name: the bar [$3,$4) x [$5,$6) is not all black"
    else
        [ "$black" -le $((all / 10)) ] || fail "$name: no picture in [$3,$4) x [$5,$6)"
    fi
}

# Resizes the window and checks where the picture and the bars land.
check_bars() {
    check "$1: a wide window: the picture at full height in the middle, bars left and right"
    resize_and_shoot 1000 600 wide
    expect_area wide bar 0 100 0 600
    expect_area wide picture 102 898 380 600
    expect_area wide bar 900 1000 0 600

    check "$1: a tall window: the picture at full width, scaled to 640x480, bars above and below"
    resize_and_shoot 640 760 tall
    expect_area tall bar 0 640 0 140
    expect_area tall picture 0 640 400 620
    expect_area tall bar 0 640 620 760
}

# Fails unless the program says it shows its frames as given.
expect_display() {
    timeout 10 sh -c "until grep -q '^display: ' '$scratch/stdout'; do sleep 0.1; done"
    grep -qx "display: $1" "$scratch/stdout" ||
        fail "not \"display: $1\": $(grep '^display: ' "$scratch/stdout")"
}

# OpenGL asked for by name, as with a graphics card: the renderer scales the picture, drawn by the
# game in the streaming texture's own memory.
SDL_RENDER_DRIVER=opengl start_windowed_game
expect_display "opengl renderer, the picture scaled by the renderer, drawn in the texture's own memory"
check_bars "OpenGL"
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
timeout 10 xdotool keyup Escape
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"

# Left to itself, the program finds the virtual X server's OpenGL run by the processor and takes
# SDL's software renderer, scaling the picture itself. The rest of the test, full screen
# included, plays on it.
start_windowed_game
expect_display "software renderer, the picture scaled by the display, drawn in the window's own pixels at 1x"
check_bars "the software renderer"

check "F11 under a window manager fills the display, and F11 again gives the window back"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
openbox_pid=$!
trap 'kill "$openbox_pid" 2>/dev/null; cleanup' EXIT
sleep 1
resize_and_shoot 800 600 before
timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
timeout 10 xdotool key --window "$window" F11 || fail "xdotool could not press F11"
wait_for_geometry 1024x768 "after F11"
sleep 1
screenshot "$window" full
expect_area full picture 0 1024 500 768
timeout 10 xdotool key --window "$window" F11 || fail "xdotool could not press F11"
wait_for_geometry 800x600 "after F11 again"

check "full screen chosen during play is kept in the settings file at the end"
timeout 10 xdotool key --window "$window" F11 || fail "xdotool could not press F11"
sleep 1
timeout 10 xdotool keydown --window "$window" Escape || fail "xdotool could not send Escape"
wait_for_exit 10
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
grep -qx 'fullscreen = true' "$scratch/config/zorvane/settings.toml" ||
    fail "settings file: $(cat "$scratch/config/zorvane/settings.toml" 2>&1)"
