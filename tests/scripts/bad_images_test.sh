#!/usr/bin/env bash
# Starts the game with one picture of assets/ broken at a time, in every way a file can be broken:
# it must end through the fatal-error route, naming the file, with exit status 1: never a crash,
# never a hang. The backdrop is read on the first frame, so its cases run without a display and
# the message is read from standard error; the other pictures are read when Return starts a game,
# so their cases run under Xvfb, where the message comes in a box captioned ERROR.
# Usage: bash tests/scripts/bad_images_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

pictures=(background commander green purple red ball)
kinds=(empty random half bad-header zero-size one-by-100000 folder unreadable)

# Two well-formed PNGs, checksums right: one declaring 0 x 0 pixels, one a 1 x 100000 white
# column.
zero_png=iVBORw0KGgoAAAANSUhEUgAAAAAAAAAACAYAAAA7i3wSAAAACElEQVR42gMAAAAAAW/dyZEAAAAASUVORK5CYII=
tall_png=iVBORw0KGgoAAAANSUhEUgAAAAEAAYagCAAAAADPUoZIAAAA2klEQVR42u3CMQ0AAAACIPuX1gz+DNIAAAAAAAAA\
AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\
AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\
AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAKcB+PowLI54rX8A\
AAAASUVORK5CYII=

# The message each kind must end with: a folder opens but is no picture, and a file that may not
# be read is there but cannot be read.
message_for() {
    echo "Cannot read image: assets/$2.png"
}

# As root every file can be read whatever its permissions: the unreadable cases then run the game
# as the unprivileged user "nobody", when that user can run it at all.
run_as=()
unreadable_note=""
if [ "$(id -u)" -eq 0 ]; then
    if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$ZORVANE" 2>/dev/null; then
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod 711 "$scratch"
    else
        unreadable_note="running as root, and the user nobody cannot run $ZORVANE"
    fi
fi

# Makes "$scratch/NAME-KIND" holding copies of the good pictures, with NAME's broken as KIND.
make_case() {
    local name=$1 kind=$2
    local folder="$scratch/$name-$kind"
    local file="$folder/assets/$name.png"
    mkdir -p "$folder/assets"
    cp assets/*.png "$folder/assets/"
    case $kind in
        empty) : >"$file" ;;
        random) tr '\000-\377' '\123-\377\000-\122' <"assets/$name.png" >"$file" ;;
        half) head -c $(($(stat -c %s "assets/$name.png") / 2)) "assets/$name.png" >"$file" ;;
        bad-header) printf 'X' | dd of="$file" bs=1 seek=1 conv=notrunc status=none ;;
        zero-size) base64 -d <<<"$zero_png" >"$file" ;;
        one-by-100000) base64 -d <<<"$tall_png" >"$file" ;;
        folder) rm "$file" && mkdir "$file" ;;
        unreadable) ;;  # its permissions are taken away below
    esac
    chmod -R a+rX "$folder"
    [ "$kind" = unreadable ] && chmod 000 "$file"
    echo "$folder"
}

# Checks the end of a run: the exit status, and for runs without a display the message.
expect_fatal_end() {
    local what=$1 status=$2 expected=$3
    [ "$status" -ne 124 ] || fail "$what: the program hangs (still running after the time limit)"
    [ "$status" -eq 1 ] ||
        fail "$what: exit status $status, not 1; stderr: $(head -c 2000 "$scratch/stderr")"
    if [ -n "$expected" ]; then
        grep -qxF "$expected" "$scratch/stderr" ||
            fail "$what: standard error lacks \"$expected\"; it reads: $(head -c 2000 "$scratch/stderr")"
    fi
}

# Runs the game without a display in the folder; the backdrop is read on the first frame.
run_without_display() {
    local folder=$1 prefix=()
    [ "$2" = unreadable ] && prefix=("${run_as[@]}")
    (cd "$folder" && unset DISPLAY WAYLAND_DISPLAY && export SDL_VIDEODRIVER=dummy && exec timeout 20 "${prefix[@]}" "$ZORVANE") \
        >/dev/null 2>"$scratch/stderr"
}

# Starts the game under Xvfb in the folder, presses Return on its window until the ERROR box
# appears (the title screen may not take the first press), presses Return on the box and waits
# for the end. Sets exit_status.
run_with_box() {
    local folder=$1 prefix=()
    [ "$2" = unreadable ] && prefix=("${run_as[@]}")
    (cd "$folder" && exec setsid "${prefix[@]}" "$ZORVANE") >/dev/null 2>"$scratch/stderr" &
    game_pid=$!
    local window box tries=0
    window=$(find_window Zorvane 20)
    until box=$(find_window ERROR 1); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait_for_exit 1
            fail "the program ended with status $exit_status before any ERROR box; stderr: $(head -c 2000 "$scratch/stderr")"
        fi
        tries=$((tries + 1))
        # Generous: a loaded machine may take a while to map the box.
        [ "$tries" -le 40 ] || fail "no window titled ERROR within 40 s (game window: ${window:-none}; stderr: $(head -c 2000 "$scratch/stderr"))"
        # A slow start may show the game window late: keep looking for it.
        [ -n "$window" ] || window=$(find_window Zorvane 1)
        # A window that is gone was replaced: look for it afresh on the next round.
        [ -n "$window" ] && { timeout 5 xdotool key --window "$window" Return 2>/dev/null || window=""; }
    done
    timeout 10 xdotool key --window "$box" Return || fail "xdotool could not press Return on the box"
    wait_for_exit 10
}

# The cases with a box take about three seconds each, most of it spent waiting for windows: they
# run in two lanes at once, each a copy of this script with an X server and a scratch folder of
# its own taking every other case.
lanes=2
lane=${BAD_IMAGES_LANE:-}

# The cases with a box, one "name kind" a line.
box_cases() {
    local name kind
    for kind in random folder; do echo "background $kind"; done
    for name in "${pictures[@]:1}"; do
        for kind in "${kinds[@]}"; do
            [ "$kind" = unreadable ] && [ -n "$unreadable_note" ] && continue
            echo "$name $kind"
        done
    done
}

if [ -n "$lane" ]; then
    start_xvfb
    cases=0
    index=0
    while read -r name kind; do
        index=$((index + 1))
        [ $((index % lanes)) -eq "$lane" ] || continue
        check "with a display, $name $kind: an ERROR box, Return on it, exit status 1"
        run_with_box "$(make_case "$name" "$kind")" "$kind"
        expect_fatal_end "$name $kind, with a box" "$exit_status" ""
        cases=$((cases + 1))
    done < <(box_cases)
    echo "lane cases: $cases"
    exit 0
fi

cases=0
for kind in "${kinds[@]}"; do
    if [ "$kind" = unreadable ] && [ -n "$unreadable_note" ]; then
        info "SKIPPED the unreadable files: $unreadable_note"
        continue
    fi
    check "no display, the backdrop $kind: the message names it, exit status 1"
    folder=$(make_case background "$kind")
    run_without_display "$folder" "$kind"
    expect_fatal_end "background $kind" $? "$(message_for "$kind" background)"
    cases=$((cases + 1))
done

lane_pids=()
for ((i = 0; i < lanes; i++)); do
    BAD_IMAGES_LANE=$i bash "$0" "$ZORVANE" >"$scratch/lane-$i.log" 2>&1 &
    lane_pids+=($!)
done
failed=0
for ((i = 0; i < lanes; i++)); do
    wait "${lane_pids[$i]}" || failed=1
    cat "$scratch/lane-$i.log"
    lane_cases=$(sed -n 's/^lane cases: //p' "$scratch/lane-$i.log" | head -n1)
    cases=$((cases + ${lane_cases:-0}))
done
[ "$failed" -eq 0 ] || fail "a case with a box failed (above)"

echo "PASS: bad images ($cases cases)"
