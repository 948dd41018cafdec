# shellcheck shell=bash disable=SC2034,SC2154  # lib.sh's variables, and those the tests read
# Listening to the program as a player would: it plays into SDL's disk audio driver, which writes
# the mixed stream to a file, read back here. Helpers of the sound and music tests; source it after
# lib.sh, then export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$stream" ZORVANE_SOUND_TRACE=1.

stream="$scratch/stream.raw"
settings_file="$XDG_CONFIG_HOME/zorvane/settings.toml"

# Escape quits; it is released on the X server's own keyboard too, through which xdotool presses
# the keys of the focused window, or the next game would find it held and quit at once.
quit_game() {
    timeout 10 xdotool keydown --window "$window" Escape
    wait_for_exit 10
    timeout 10 xdotool keyup Escape
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status; stderr: $(cat "$scratch/stderr")"
}

# Return (bringing back a lost ship, or starting a game) and a shot.
return_and_fire() {
    timeout 10 xdotool key --window "$window" Return
    timeout 10 xdotool keydown --window "$window" space keyup --window "$window" space
}

# Starts the program with the given options, playing into a fresh stream, and waits for its
# window and its sound. The stream's format: 16-bit signed samples in the machine's order, as the
# program opens the device, at the rate and channel count it reports.
start_listening() {
    rm -f "$stream"
    (cd "$PWD" && exec setsid "$ZORVANE" "$@") >"$scratch/stdout" 2>"$scratch/stderr" &
    game_pid=$!
    window=$(find_window Zorvane 20) || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
    timeout 10 sh -c "until grep -q '^sound: ' '$scratch/stdout'; do sleep 0.1; done" ||
        fail "the program does not report its sound format; stdout: $(cat "$scratch/stdout")"
    read -r rate channels < <(sed -n 's/^sound: \([0-9]*\) Hz, \([0-9]*\) channels, 16-bit.*/\1 \2/p' "$scratch/stdout")
    [ -n "${rate:-}" ] || fail "unreadable format line: $(grep '^sound: ' "$scratch/stdout")"
    frame_bytes=$((2 * channels))
    sleep 1  # keys sent before the window shows are lost
}

frames_written() { echo $(($(stat -c %s "$stream") / frame_bytes)); }
ms_of() { echo $(($1 * 1000 / rate)); }

# Waits (at most 10 s) until the stream reaches the given frame: the disk driver writes in real
# time, and a loaded machine may fall behind.
wait_for_frame() {
    local frame=$1 tries=0
    while [ "$(frames_written)" -lt "$frame" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || fail "the stream stopped short of frame $frame"
        sleep 0.05
    done
}

# Prints the first frame at or after FROM, looking at most COUNT frames, where any sample is not
# silent, or -1 when there is none.
first_sound() {
    local from=$1 count=$2
    wait_for_frame $((from + count))
    tail -c +$((from * frame_bytes + 1)) "$stream" | head -c $((count * frame_bytes)) |
        od -An -v -t d2 -w"$frame_bytes" |
        awk -v from="$from" '{ for (i = 1; i <= NF; ++i) if ($i != 0) { print from + NR - 1; exit } }' |
        grep . || echo -1
}

# Prints the loudest sample's magnitude over COUNT frames from FROM.
peak() {
    local from=$1 count=$2
    wait_for_frame $((from + count))
    tail -c +$((from * frame_bytes + 1)) "$stream" | head -c $((count * frame_bytes)) |
        od -An -v -t d2 | awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > p) p = v } }
                               END { print p + 0 }'
}

# Waits (at most 10 s) until the last 150 ms of the stream are silent, so that the next sound
# can be told apart.
wait_for_quiet() {
    local quiet=$((rate * 150 / 1000)) tries=0 end
    while :; do
        end=$(frames_written)
        if [ "$end" -gt "$quiet" ] && [ "$(peak $((end - quiet)) "$quiet")" -eq 0 ]; then return 0; fi
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || fail "the stream never fell quiet for 150 ms"
        sleep 0.05
    done
}

# Prints the stream frame of the first traced sound NAME after trace line LINE, or nothing.
traced_after() {
    local line=$1 name=$2
    tail -n +$((line + 1)) "$scratch/stdout" | sed -n "s/^sound $name at frame \([0-9]*\)$/\1/p" | head -n1
}
trace_lines() { wc -l <"$scratch/stdout"; }
# Any other sound traced after LINE and up to frame UNTIL: then an onset cannot be told apart.
others_before() {
    local line=$1 name=$2 until=$3
    tail -n +$((line + 1)) "$scratch/stdout" |
        awk -v name="$name" -v until="$until" '/^sound .* at frame/ {
            frame = $NF; sub(/^sound /, ""); sub(/ at frame [0-9]*$/, "")
            if ($0 != name && frame + 0 <= until + 0) print $0 }' | head -n1
}
