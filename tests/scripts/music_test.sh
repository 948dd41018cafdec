#!/usr/bin/env bash
# Listens to the music as a player would (see listening.sh): the title theme is heard within two
# seconds of the start, under full scale (its loudness: loudness_test.sh); M silences the music and the effects alike
# and M again brings the music back; a pause holds the music and resuming lets it go on; with
# --music-volume 0, or music_volume = 0 in the settings file, the title is silent and a shot is
# still heard, and --music-volume 40 plays the title at about 40%.
# Usage: bash tests/scripts/music_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"
source "$(dirname "$0")/listening.sh"

readonly heard_within_s=2

# Prints the stream frame at which song NAME was cued after trace line LINE, or nothing.
music_after() {
    local line=$1 name=$2
    tail -n +$((line + 1)) "$scratch/stdout" | sed -n "s/^music $name at frame \([0-9]*\)$/\1/p" | head -n1
}

# Fails unless nothing at all is heard for a second from now, with an effect raised meanwhile
# (Return starts or resumes a game; a shot).
expect_silence_with_effects() {
    local what=$1 from to loudest
    sleep 0.2  # what was mixed before the key may still be written
    from=$(frames_written)
    return_and_fire
    sleep 1
    to=$(frames_written)
    loudest=$(peak "$from" $((to - from)))
    info "$(ms_of $((to - from))) ms $what, loudest sample $loudest"
    [ "$loudest" -eq 0 ] || fail "sound $what (loudest sample $loudest)"
}

start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$stream" ZORVANE_SOUND_TRACE=1

check "the title theme is heard within $heard_within_s s of the start, under full scale"
start_listening
onset=$(first_sound 0 $((heard_within_s * rate)))
[ "$onset" -ge 0 ] || fail "nothing heard in the first $heard_within_s s on the title"
[ -n "$(music_after 0 "title theme")" ] || fail "no title theme traced; stdout: $(cat "$scratch/stdout")"
title_peak=$(peak 0 $((3 * rate)))
info "the title theme heard from $(ms_of "$onset") ms, its peak over 3 s $title_peak"
# Set by its loudness (loudness_test.sh), it plays alone, and the master keeps it unclipped.
[ "$title_peak" -lt 32767 ] || fail "the title theme reaches full scale"

check "M silences the title theme; M again brings it back"
timeout 10 xdotool key --window "$window" m
sleep 0.2
from=$(frames_written)
sleep 1
loudest=$(peak "$from" $(($(frames_written) - from)))
info "muted on the title: loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "the title theme is heard while muted (loudest sample $loudest)"
timeout 10 xdotool key --window "$window" m
from=$(frames_written)
onset=$(first_sound "$from" $((rate / 2)))
[ "$onset" -ge 0 ] || fail "the title theme does not come back within 500 ms of unmuting"
info "the theme back $(ms_of $((onset - from))) ms after unmuting"

check "muted, neither the game's start, its shots nor the play tune are heard"
timeout 10 xdotool key --window "$window" m
line=$(trace_lines)
expect_silence_with_effects "muted in play"
timeout 10 xdotool key --window "$window" m
for _ in $(seq 1 30); do
    [ -n "$(music_after "$line" "play tune")" ] && break
    sleep 0.1
done
[ -n "$(music_after "$line" "play tune")" ] || fail "the play tune is not cued after the game's start"

check "a pause holds the music and the effects; resuming lets the tune go on"
wait_for_frame $(($(frames_written) + rate / 2))
line=$(trace_lines)
timeout 10 xdotool key --window "$window" p
sleep 0.2
from=$(frames_written)
sleep 1
loudest=$(peak "$from" $(($(frames_written) - from)))
info "paused: loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "sound while paused (loudest sample $loudest)"
timeout 10 xdotool key --window "$window" p
from=$(frames_written)
onset=$(first_sound "$from" $((rate / 2)))
[ "$onset" -ge 0 ] || fail "nothing heard within 500 ms of resuming"
[ -z "$(music_after "$line" "play tune")" ] || fail "the play tune started again rather than going on"
quit_game

check "with --music-volume 0 the title is silent, and a shot is still heard"
start_listening --music-volume 0
sleep "$heard_within_s"
loudest=$(peak 0 "$(frames_written)")
info "$(ms_of "$(frames_written)") ms of the title at music volume 0, loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "the title is heard at music volume 0 (loudest sample $loudest)"
shot_onset=""
for _ in $(seq 1 10); do
    wait_for_quiet
    line=$(trace_lines)
    from=$(frames_written)
    return_and_fire
    sleep 0.6
    shot=$(traced_after "$line" "player shot")
    [ -n "$shot" ] || continue  # the ship was down
    shot_onset=$(first_sound "$from" $((rate / 2)))
    break
done
[ -n "$shot_onset" ] || fail "no shot fired in 10 attempts"
[ "$shot_onset" -ge 0 ] || fail "the shot is not heard at music volume 0"
info "the shot heard at music volume 0, peak $(peak "$shot_onset" $((rate / 10)))"
quit_game

check "music_volume = 0 in the settings file silences the title; --music-volume 40 plays it at about 40%"
mkdir -p "$(dirname "$settings_file")"
printf 'music_volume = 0\n' >"$settings_file"
start_listening
sleep "$heard_within_s"
loudest=$(peak 0 "$(frames_written)")
info "the title with music_volume = 0: loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "the title is heard with music_volume = 0 in the settings (loudest sample $loudest)"
quit_game
start_listening --music-volume 40
quiet_peak=$(peak 0 $((3 * rate)))
info "the title at music volume 40: peak $quiet_peak, against $title_peak at 100"
if [ $((quiet_peak * 100)) -lt $((title_peak * 30)) ] || [ $((quiet_peak * 100)) -gt $((title_peak * 50)) ]; then
    fail "the title at music volume 40 peaks at $quiet_peak, not about 40% of $title_peak"
fi
quit_game
grep -qx 'music_volume = 0' "$settings_file" || fail "--music-volume changed the settings file"

echo "PASS: music (the title theme heard within $heard_within_s s, peak $title_peak)"
