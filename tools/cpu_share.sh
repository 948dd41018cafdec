#!/usr/bin/env bash
# Measures how much of one core a game in play costs a player's machine, under Xvfb (no graphics
# card: whatever draws, the processor does it): the program's own time and the X server's, which
# copies what the program hands it into the screen. In a window at 1x and in full screen on a
# 1920x1080 display, with the renderer the program picks (SDL's software renderer here, the
# program drawing in the window's pixels) and with OpenGL asked for by name (Mesa's, on the
# processor). The same is measured for an earlier program, built by this script from the given
# commit in a folder of its own, one after the other on the same display, and each line ends
# with the new total as a share of the earlier one's. Run from anywhere after a build:
#   bash tools/cpu_share.sh [build/zorvane] [seconds measured, 10 by default] [earlier commit]
# The earlier commit is by default the last one before the frame was drawn in the window's own
# pixels; "none" measures the given program alone.
set -euo pipefail
program=${1:-build/zorvane}
seconds=${2:-10}
earlier=${3:-c4fd336b9fa19acd081f4d4f1d8933aa8a6d45f0}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
cd "$(dirname "$0")/.."
repository=$PWD
# shellcheck source-path=SCRIPTDIR
source tests/scripts/lib.sh
set +u
require_program "$program"
export SDL_AUDIODRIVER=dummy

# Builds the program of the earlier commit (only the program, through ccache when there is one)
# into the scratch folder and prints its path.
build_earlier() {
    local source="$scratch/earlier" build="$scratch/earlier-build"
    git -C "$repository" worktree add --detach "$source" "$earlier" >"$scratch/worktree.log" 2>&1 ||
        fail "cannot check out $earlier: $(cat "$scratch/worktree.log")"
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    {
        cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVANE_BUILD_TESTS=OFF \
            -DZORVANE_BUILD_BENCHMARKS=OFF -DZORVANE_BUILD_TOOLS=OFF "${launcher[@]}" &&
            cmake --build "$build" -j2 --target zorvane
    } >"$scratch/earlier-build.log" 2>&1 || fail "the earlier program did not build: $(tail -n 20 "$scratch/earlier-build.log")"
    echo "$build/zorvane"
}

# A process's own CPU time so far, in clock ticks (user and system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Plays one game of the given program with the given options on the running X server; sets
# measured to "program X-server" shares of a core, in per cent, and shown to its display line.
measure() {
    local game=$1
    shift
    start_game "$PWD" "$game" "$@"
    window=$(find_window Zorvane 20) || fail "no window titled Zorvane; stderr: $(cat "$scratch/stderr")"
    sleep 1
    xdotool key --window "$window" Return
    sleep 2
    local before after server_before server_after ticks
    geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    before=$(cpu_ticks "$game_pid")
    server_before=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$game_pid")
    server_after=$(cpu_ticks "$xvfb_pid")
    ticks=$(getconf CLK_TCK)
    measured=$(awk -v used=$((after - before)) -v server=$((server_after - server_before)) \
        -v ticks="$ticks" -v seconds="$seconds" \
        'BEGIN { printf "%.1f %.1f", 100 * used / ticks / seconds, 100 * server / ticks / seconds }')
    shown=$(sed -n 's/^display: //p' "$scratch/stdout")
    xdotool keydown --window "$window" Escape
    wait_for_exit 10
    xdotool keyup Escape
}

# One case: the earlier program, then this one, on the same display; one line of both.
compare() {
    local label=$1
    shift
    local line earlier_total=""
    if [ -n "$earlier_program" ]; then
        measure "$earlier_program" "$@"
        earlier_total=$(awk -v m="$measured" 'BEGIN { split(m, p, " "); print p[1] + p[2] }')
        printf '%-14s %-10s earlier %5.1f%% + X %4.1f%% = %5.1f%%\n' "$label" "$geometry" \
            ${measured% *} ${measured#* } "$earlier_total"
    fi
    measure "$ZORVANE" "$@"
    local total
    total=$(awk -v m="$measured" 'BEGIN { split(m, p, " "); print p[1] + p[2] }')
    printf '%-14s %-10s now     %5.1f%% + X %4.1f%% = %5.1f%% of a core' "$label" "$geometry" \
        ${measured% *} ${measured#* } "$total"
    if [ -n "$earlier_total" ]; then
        awk -v now="$total" -v before="$earlier_total" \
            'BEGIN { if (before > 0) printf ", %.2f times the earlier", now / before }'
    fi
    printf '  (%s)\n' "$shown"
}

# A display as large as full HD, so that full screen fills 1920x1080; a window manager carries
# out the switch to full screen.
start_xvfb_sized() {
    # XVFB_DISPLAY picks the display's number; by default the server picks a free one.
    if [ -n "${XVFB_DISPLAY:-}" ]; then
        Xvfb ":$XVFB_DISPLAY" -screen 0 1920x1080x24 -nolisten tcp -noreset \
            >"$scratch/xvfb.log" 2>&1 &
        xvfb_pid=$!
        DISPLAY=":$XVFB_DISPLAY"
    else
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" \
            >"$scratch/xvfb.log" 2>&1 &
        xvfb_pid=$!
        timeout 10 sh -c "until grep -q '^[0-9]' '$scratch/display' 2>/dev/null; do sleep 0.1; done"
        DISPLAY=":$(head -n1 "$scratch/display" | tr -dc '0-9')"
    fi
    export DISPLAY
    timeout 10 sh -c 'until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done'
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    openbox_pid=$!
    sleep 1
}

openbox_pid=""
finish() {
    [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null
    git -C "$repository" worktree remove --force "$scratch/earlier" 2>/dev/null
    cleanup
}
trap finish EXIT
earlier_program=""
if [ "$earlier" != none ]; then
    info "building the program of $earlier"
    earlier_program=$(build_earlier)
fi
start_xvfb_sized
for renderer in "" opengl; do
    if [ -n "$renderer" ]; then export SDL_RENDER_DRIVER=$renderer; else unset SDL_RENDER_DRIVER; fi
    compare "window at 1x" --windowed --scale 1
    compare "full screen" --fullscreen
done
