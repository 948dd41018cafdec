#!/usr/bin/env bash
# Listens to the loudest a player hears (see listening.sh): 14 s of the title theme, then a
# minute of the busiest play, firing without pause (explosions, alien fire, lost ships brought
# back with Return, a wave's banner and fanfare if one is cleared), music and effects at 100.
# No sample reaches full scale, none sits off zero (a mean under 0.1%), and the title and play
# sit within 1 LU of the README's targets ("Levels"), measured with the loudness meter
# (tools/loudness.cpp, EBU R128 by libebur128) built beside the program. About 90 s.
# Usage: bash tests/scripts/loudness_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"
source "$(dirname "$0")/listening.sh"

# The README's targets, in LUFS, and how far the program may stray from them.
readonly title_target=-18.0 play_target=-18.0 allowed_lu=1.0
readonly title_seconds=14 play_seconds=60
meter="$(dirname "$ZORVANE")/loudness"
[ -x "$meter" ] || fail "no loudness meter beside the program at $meter (the tools build it)"

# Measures FRAMES frames from FROM: "LUFS peak at_full_scale mean%".
measure() {
    local from=$1 frames=$2 line
    wait_for_frame $((from + frames))
    line=$("$meter" "$stream" "$rate" "$channels" "$from" "$frames") || fail "the meter failed"
    info "$line" >&2
    echo "$line" | sed -n 's/^\(-*[0-9.]*\) LUFS, peak \([0-9]*\) .*, \([0-9]*\) at full scale, mean \(-*[0-9.]*\)%.*/\1 \2 \3 \4/p'
}

# Fails unless VALUE lies within allowed_lu of TARGET.
near_target() {
    awk -v v="$1" -v t="$2" -v a="$allowed_lu" 'BEGIN { d = v - t; if (d < 0) d = -d; exit !(d <= a) }'
}

# Fails unless the mean (in % of full scale) is under 0.1% either way: no constant offset.
no_offset() {
    awk -v m="$1" 'BEGIN { if (m < 0) m = -m; exit !(m < 0.1) }'
}

start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$stream" ZORVANE_SOUND_TRACE=1

start_listening --volume 100 --music-volume 100

check "the title theme: at its target loudness, nothing at full scale"
read -r lufs peak clipped mean < <(measure 0 $((title_seconds * rate)))
[ "$clipped" -eq 0 ] || fail "$clipped samples of the title at full scale"
no_offset "$mean" || fail "the title sits $mean% of full scale off zero"
near_target "$lufs" "$title_target" || fail "the title at $lufs LUFS, not within $allowed_lu LU of $title_target"
title_lufs=$lufs

check "a minute of the busiest play: at its target loudness, nothing at full scale"
timeout 10 xdotool key --window "$window" Return
sleep 1
from=$(frames_written)
# Space pressed four times a second, so that a shot leaves as soon as the last is gone; a lost
# ship comes back with Return, a lost game starts again.
until [ "$(frames_written)" -ge $((from + play_seconds * rate)) ]; do
    timeout 10 xdotool key --window "$window" Return
    for _ in 1 2 3 4 5 6 7 8; do
        timeout 10 xdotool keydown --window "$window" space keyup --window "$window" space
        sleep 0.2
    done
done
read -r lufs peak clipped mean < <(measure "$from" $((play_seconds * rate)))
info "traced: $(grep -c '^sound player shot' "$scratch/stdout") shots, $(grep -c '^sound alien hit' "$scratch/stdout") aliens hit, $(grep -c '^sound ship hit' "$scratch/stdout") ships lost, $(grep -c '^music wave cleared' "$scratch/stdout") fanfares"
[ "$clipped" -eq 0 ] || fail "$clipped samples of play at full scale (peak $peak)"
no_offset "$mean" || fail "play sits $mean% of full scale off zero"
near_target "$lufs" "$play_target" || fail "play at $lufs LUFS, not within $allowed_lu LU of $play_target"
quit_game

echo "PASS: loudness (title $title_lufs LUFS, play $lufs LUFS with peak $peak, none at full scale)"
