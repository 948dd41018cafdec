#!/usr/bin/env bash
# Measures how much of one core the real program takes while a game plays under Xvfb (no graphics
# card: whatever draws, the processor does it): in a window at 1x and in full screen on a
# 1920x1080 display, with the renderer the program picks (SDL's software renderer here, the
# program scaling the picture itself) and with OpenGL asked for by name (Mesa's, on the
# processor). Prints one line a case. Run from anywhere after a build:
#   bash tools/cpu_share.sh [build/zorvane] [seconds measured, 10 by default]
set -euo pipefail
program=${1:-build/zorvane}
seconds=${2:-10}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR
source tests/scripts/lib.sh
set +u
require_program "$program"
export SDL_AUDIODRIVER=dummy

# The process's own CPU time so far, in clock ticks (user and system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Plays one game with the given options on the running X server and prints its share of a core.
measure() {
    local label=$1
    shift
    start_game "$PWD" "$ZORVANE" "$@"
    window=$(find_window Zorvane 20) || fail "no window titled Zorvane; stderr: $(cat "$scratch/stderr")"
    sleep 1
    xdotool key --window "$window" Return
    sleep 2
    local geometry before after ticks
    geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    before=$(cpu_ticks "$game_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$game_pid")
    ticks=$(getconf CLK_TCK)
    awk -v label="$label" -v geometry="$geometry" -v used=$((after - before)) -v ticks="$ticks" \
        -v seconds="$seconds" -v shown="$(sed -n 's/^display: //p' "$scratch/stdout")" \
        'BEGIN { printf "%-14s %-10s %5.1f%% of a core  (%s)\n", label, geometry,
                 100 * used / ticks / seconds, shown }'
    xdotool keydown --window "$window" Escape
    wait_for_exit 10
    xdotool keyup Escape
}

# A display as large as full HD, so that full screen fills 1920x1080; a window manager carries
# out the switch to full screen.
start_xvfb_sized() {
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    timeout 10 sh -c "until grep -q '^[0-9]' '$scratch/display' 2>/dev/null; do sleep 0.1; done"
    DISPLAY=":$(head -n1 "$scratch/display" | tr -dc '0-9')"
    export DISPLAY
    timeout 10 sh -c 'until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done'
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    openbox_pid=$!
    trap 'kill "$openbox_pid" 2>/dev/null; cleanup' EXIT
    sleep 1
}

start_xvfb_sized
for renderer in "" opengl; do
    if [ -n "$renderer" ]; then export SDL_RENDER_DRIVER=$renderer; else unset SDL_RENDER_DRIVER; fi
    measure "window at 1x" --windowed --scale 1
    measure "full screen" --fullscreen
done
