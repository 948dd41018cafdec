#!/usr/bin/env bash
# Listens to a game as a player would: the program plays into SDL's disk audio driver, which
# writes the mixed stream to a file, and the stream is read back. A shot is heard within 100 ms
# of releasing Space, an alien hit within 100 ms of the hit, M silences everything and M again
# brings the sound back; the settings file's volume and mute are obeyed, a mute by M is kept
# there and --mute is not; without a device the game plays silently after one line on stderr.
# Usage: bash tests/scripts/sound_test.sh /path/to/zorvane   (from the repository root)
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
require_program "$@"

readonly latency_limit_ms=100
source "$(dirname "$0")/listening.sh"

start_xvfb

check "without a device (SDL's dummy driver) the game says so in one line and plays on"
SDL_AUDIODRIVER=dummy start_game "$PWD"
window=$(find_window Zorvane 20) || fail "no window titled Zorvane within 20 s; stderr: $(cat "$scratch/stderr")"
sleep 1
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return on window $window"
timeout 10 xdotool keydown --window "$window" space keyup --window "$window" space
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended without a sound device"
quit_game
info "stderr: $(cat "$scratch/stderr")"
if [ "$(wc -l <"$scratch/stderr")" -ne 1 ] || ! grep -qx "No sound: no audio device" "$scratch/stderr"; then
    fail "stderr is not the one line \"No sound: no audio device\": $(cat "$scratch/stderr")"
fi

# The X server may list the ended game's window a moment longer; the next game must not be
# mistaken for it.
timeout 10 sh -c "while xwininfo -root -tree | grep -q '^ *$window '; do sleep 0.1; done" ||
    fail "the first game's window $window outlives its program"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$stream" ZORVANE_SOUND_TRACE=1
# The effects are listened to alone: the music (music_test.sh) would never let the stream fall
# quiet.
readonly no_music=(--music-volume 0)

start_listening "${no_music[@]}"
info "stream: $rate Hz, $channels channels, 16-bit; $(grep -o 'every effect.*' "$scratch/stdout")"

check "Return starts a game, and the start is heard"
timeout 10 xdotool key --window "$window" Return || fail "xdotool could not press Return on window $window"
for _ in $(seq 1 50); do
    started=$(traced_after 0 "game start")
    [ -n "$started" ] && break
    sleep 0.1
done
[ -n "$started" ] || fail "no game start sound traced; stdout: $(cat "$scratch/stdout")"
[ "$(first_sound "$started" $((rate / 10)))" -ge 0 ] || fail "the game start is not heard"

check "a shot is heard within $latency_limit_ms ms of releasing Space; an alien hit within $latency_limit_ms ms of the hit"
shot_latency=""
hit_latency=""
for attempt in $(seq 1 15); do
    # A lost ship comes back with Return; a lost game starts again.
    timeout 10 xdotool key --window "$window" Return
    wait_for_quiet
    line=$(trace_lines)
    timeout 10 xdotool keydown --window "$window" space
    before_release=$(frames_written)
    timeout 10 xdotool keyup --window "$window" space
    # The release happened between the two readings, the later one once the X server has it.
    released=$(frames_written)
    sleep 1.6  # the bullet's flight up the screen
    shot=$(traced_after "$line" "player shot")
    [ -n "$shot" ] || { info "attempt $attempt: no shot (the ship was down)"; continue; }
    if [ -z "$shot_latency" ] && [ -z "$(others_before "$line" "player shot" "$shot")" ]; then
        onset=$(first_sound "$before_release" $((rate / 2)))
        [ "$onset" -ge 0 ] || fail "nothing heard within 500 ms of the shot"
        # The aliens dive and fire with sounds of their own: one that began just before the shot
        # cannot be told apart, so try again.
        if [ "$onset" -lt "$shot" ]; then
            info "attempt $attempt: another sound began at frame $onset, before the shot at frame $shot"
            continue
        fi
        shot_latency=$(ms_of $((onset - shot)))
        from_key=$(ms_of $((onset > released ? onset - released : 0)))
        shot_peak=$(peak "$onset" $((rate / 10)))
        info "shot: heard $shot_latency ms after it was fired, $from_key ms after Space was released (at most $(ms_of $((onset - before_release))) ms), peak $shot_peak"
        [ "$shot_latency" -le "$latency_limit_ms" ] || fail "the shot is heard only $shot_latency ms after it was fired"
        [ "$from_key" -le "$latency_limit_ms" ] || fail "the shot is heard only $from_key ms after Space was released"
    fi
    hit=$(traced_after "$line" "alien hit")
    if [ -z "$hit" ]; then
        info "attempt $attempt: the bullet hit no alien"
    elif [ "$(peak $((hit - rate * 50 / 1000)) $((rate * 50 / 1000)))" -ne 0 ]; then
        info "attempt $attempt: the hit came while other sounds played"
    else
        onset=$(first_sound "$hit" $((rate / 2)))
        [ "$onset" -ge 0 ] || fail "nothing heard within 500 ms of the alien hit"
        hit_latency=$(ms_of $((onset - hit)))
        info "alien hit: heard $hit_latency ms after the frame of the hit"
        [ "$hit_latency" -le "$latency_limit_ms" ] || fail "the hit is heard only after $hit_latency ms"
    fi
    [ -n "$shot_latency" ] && [ -n "$hit_latency" ] && break
done
[ -n "$shot_latency" ] || fail "no shot could be heard apart from other sounds in 15 attempts"
[ -n "$hit_latency" ] || fail "no alien hit could be heard apart from other sounds in 15 attempts"

check "M mutes: nothing more is heard, though shots, dives and alien fire go on"
timeout 10 xdotool key --window "$window" m
sleep 0.2  # what was mixed before the key may still be written
muted_from=$(frames_written)
line=$(trace_lines)
for _ in 1 2 3 4; do
    return_and_fire
    sleep 0.8
done
muted_to=$(frames_written)
[ $((muted_to - muted_from)) -gt "$rate" ] || fail "the stream stopped while muted"
loudest=$(peak "$muted_from" $((muted_to - muted_from)))
info "$(ms_of $((muted_to - muted_from))) ms muted, loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "sound while muted (loudest sample $loudest)"
! tail -n +$((line + 1)) "$scratch/stdout" | grep -q '^sound .* at frame' ||
    fail "effects played while muted: $(tail -n +$((line + 1)) "$scratch/stdout")"

check "M again unmutes: the next shot is heard"
timeout 10 xdotool key --window "$window" m
heard=""
for _ in 1 2 3 4 5; do
    timeout 10 xdotool key --window "$window" Return
    from=$(frames_written)
    timeout 10 xdotool keydown --window "$window" space keyup --window "$window" space
    sleep 0.6
    if [ "$(first_sound "$from" $((rate / 2)))" -ge 0 ]; then
        heard=yes
        break
    fi
done
[ -n "$heard" ] || fail "nothing heard after unmuting"

quit_game
[ ! -e "$settings_file" ] || fail "muting and unmuting again wrote the settings file"

check "the settings file's mute and volume hold from the start; M unmutes at that volume and is kept"
mkdir -p "$(dirname "$settings_file")"
printf 'muted = true\nvolume = 30\n' >"$settings_file"
start_listening "${no_music[@]}"
for _ in 1 2 3; do
    return_and_fire
    sleep 0.6
done
loudest=$(peak 0 "$(frames_written)")
info "$(ms_of "$(frames_written)") ms from the start, loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "sound although the settings file has the sound off"
timeout 10 xdotool key --window "$window" m
volume_peak=""
for _ in $(seq 1 10); do
    wait_for_quiet
    line=$(trace_lines)
    from=$(frames_written)
    return_and_fire
    sleep 0.6
    shot=$(traced_after "$line" "player shot")
    if [ -z "$shot" ] || [ -n "$(others_before "$line" "player shot" $((shot + rate / 10)))" ]; then
        continue
    fi
    onset=$(first_sound "$from" $((rate / 2)))
    [ "$onset" -ge 0 ] || fail "nothing heard after unmuting"
    [ "$onset" -ge "$shot" ] || continue  # an alien's sound began first: try again
    volume_peak=$(peak "$onset" $((rate / 10)))
    break
done
[ -n "$volume_peak" ] || fail "no shot could be heard apart from other sounds after unmuting"
# At volume 30 the mixer scales by 38/128.
info "shot at volume 30: peak $volume_peak, against $shot_peak at volume 100"
if [ $((volume_peak * 100)) -lt $((shot_peak * 20)) ] || [ $((volume_peak * 100)) -gt $((shot_peak * 40)) ]; then
    fail "the shot at volume 30 peaks at $volume_peak, not about 30% of $shot_peak"
fi
quit_game
info "settings file: $(tr '\n' ' ' <"$settings_file")"
grep -qx 'muted = false' "$settings_file" || fail "the unmuting is not kept in the settings file"
grep -qx 'volume = 30' "$settings_file" || fail "the settings file lost its volume"

check "--mute silences one run only"
cp "$settings_file" "$scratch/settings-before"
start_listening --mute --volume 100 "${no_music[@]}"
for _ in 1 2 3; do
    return_and_fire
    sleep 0.6
done
loudest=$(peak 0 "$(frames_written)")
info "$(ms_of "$(frames_written)") ms with --mute, loudest sample $loudest"
[ "$loudest" -eq 0 ] || fail "sound with --mute"
quit_game
cmp -s "$settings_file" "$scratch/settings-before" || fail "--mute or --volume changed the settings file"

echo "PASS: sound (shot heard after $shot_latency ms, alien hit after $hit_latency ms)"
