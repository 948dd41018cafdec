/*
 * Plays the game's sound through SDL_mixer with one music hook, mixAll, that builds every buffer
 * on the mixer's thread. Each block takes the music's levels from MusicStream and passes them to
 * `mix` under `mixing` to produce the final levels. start opens the device, checks that it gives
 * 16-bit samples, prepares the mix, sets the music's rate and only then installs the hook. Each
 * frame, playFrame applies mute and pause, plays queued events and hands over a new music cue.
 * stop removes the hooks before closing the device. With tracing on, a post-mix hook counts the
 * bytes mixed so that traced events can print a frame position.
 */
#include "app/sound/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "audio/effect_sheet.h"
#include "audio/render_song.h"
#include "audio/song_sheet.h"
#include "game/game_event_queue.h"
#include "platform/clock.h"
#include "platform/quiet_standard_error.h"
#include "session/contract/sound_of_event.h"

namespace {

// 48 kHz stereo; the device may change the rate and the channel count, never the format.
constexpr int wantedRate = 48000;
constexpr int wantedChannels = 2;
// About 11 ms at 48 kHz: a shot is heard within a frame or two of the key.
constexpr int mixBufferFrames = 512;

// Opens the device, with the sound libraries' own diagnostics kept quiet, and has the mixer count
// what it mixes into `counted` when given. Without a device to play on, says so in one line on
// standard error and returns false.
bool openDevice(SoundPlayer* counted) {
    // Stays empty until a step fails; the one failure message is printed after the quiet scope
    // ends, so it still reaches standard error.
    char reason[256] = "";
    {
        QuietStandardError quiet;
        // Counting starts before the device plays its first buffer.
        if (counted != nullptr) Mix_SetPostMix(SoundPlayer::countMixed, counted);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::snprintf(reason, sizeof reason, "%s", SDL_GetError());
        } else {
            const char* driver = SDL_GetCurrentAudioDriver();
            // SDL's dummy driver plays into nothing: as good as no device.
            if (driver != nullptr && std::strcmp(driver, "dummy") == 0) {
                std::snprintf(reason, sizeof reason, "no audio device");
            } else if (Mix_OpenAudioDevice(
                           wantedRate, AUDIO_S16SYS, wantedChannels, mixBufferFrames, nullptr,
                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) ==
                       0) {
                return true;
            } else {
                std::snprintf(reason, sizeof reason, "%s", Mix_GetError());
            }
            // Reached after the dummy driver or a failed open: the audio subsystem this call
            // started is shut down again before returning false.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    std::fprintf(stderr, "No sound: %s\n", reason);
    return false;
}

}  // namespace

SoundPlayer::SoundPlayer()
    : playing(false),
      muted(false),
      paused(false),
      volume(PlayerOptions::volumeLimit),
      sampleRate(0),
      channels(0),
      renderMs(0.0),
      held(false),
      musicLevels{},
      mixLevels{},
      musicSerial(0),
      trace(false),
      bytesMixed(0) {}

void SoundPlayer::mixAll(void* player, uint8_t* stream, int bytes) {
    SoundPlayer& self = *static_cast<SoundPlayer*>(player);
    const int32_t channels = self.channels;
    // Each frame holds one 16-bit sample per channel, so 4096 bytes in stereo are 1024 frames.
    // `channels` is set in start before the hook is installed, so it is never 0 here.
    const int32_t frames = bytes / (static_cast<int>(sizeof(int16_t)) * channels);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    // While held, the whole buffer is zeroed and neither the music nor the effects advance, so
    // both go on from where they stopped.
    if (self.held.load(std::memory_order_acquire)) {
        std::fill_n(out, static_cast<size_t>(frames) * channels, int16_t{0});
        return;
    }
    for (int32_t done = 0; done < frames;) {
        const int32_t run = std::min(MusicStream::blockFrames, frames - done);
        self.music.fillLevels(self.musicLevels, run);
        {
            // The lock covers one block's mix, so a call from the frame loop waits at most one
            // block of work.
            std::lock_guard<Lock> guard(self.mixing);
            self.mix.mix(self.musicLevels, self.mixLevels, run);
        }
        int16_t* frame = out + static_cast<size_t>(done) * channels;
        for (int32_t i = 0; i < run; ++i) {
            std::fill_n(frame, channels, sampleOfLevel(self.mixLevels[i]));
            frame += channels;
        }
        done += run;
    }
}

void SoundPlayer::countMixed(void* player, uint8_t* /*stream*/, int bytes) {
    static_cast<SoundPlayer*>(player)->bytesMixed.fetch_add(bytes, std::memory_order_relaxed);
}

int64_t SoundPlayer::framesMixed() const {
    // Before start sets `channels`, frameBytes is 0 and the result is 0 rather than a division by
    // zero.
    const int64_t frameBytes = static_cast<int64_t>(sizeof(int16_t)) * channels;
    return frameBytes > 0 ? bytesMixed.load(std::memory_order_relaxed) / frameBytes : 0;
}

SoundPlayer::~SoundPlayer() {
    stop();
}

bool SoundPlayer::start(int32_t startVolume, bool startMuted) {
    // Mute is applied before the device opens, so the first buffer the hook fills already follows
    // it.
    muted = startMuted;
    music.muted.store(startMuted, std::memory_order_relaxed);
    volume = std::clamp(startVolume, 0, PlayerOptions::volumeLimit);
    // Tracing is decided before openDevice because the counting hook is installed when the device
    // opens.
    trace = std::getenv("ZORVANE_SOUND_TRACE") != nullptr;
    if (!openDevice(trace ? this : nullptr)) return false;
    int rate = 0;
    Uint16 format = 0;
    int outputs = 0;
    // mixAll writes int16_t samples, so any other format, or a failed query, closes the device
    // again and gives up.
    if (Mix_QuerySpec(&rate, &format, &outputs) == 0 || format != AUDIO_S16SYS || rate <= 0 ||
        outputs <= 0) {
        std::fprintf(stderr, "No sound: the audio device has no 16-bit format\n");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sampleRate = rate;
    channels = outputs;
    playing = true;

    // renderMs times mix.start under the lock: 25,000 ticks at a frequency of 10,000,000 give 2.5
    // ms.
    const int64_t frequency = counterFrequency();
    const int64_t before = counterNow();
    {
        std::lock_guard<Lock> guard(mixing);
        mix.start(rate);
        mix.effectsVolume = static_cast<float>(volume) / PlayerOptions::volumeLimit;
    }
    renderMs = static_cast<double>(counterNow() - before) * 1000.0 / static_cast<double>(frequency);

    // SDL_mixer's own channels stay unused: the hook makes the whole mix.
    Mix_AllocateChannels(0);
    // The rate is set before the hook is installed, so the first fillLevels already starts songs
    // at the device's rate.
    music.setRate(sampleRate);
    Mix_HookMusic(mixAll, this);
    std::printf("sound: %d Hz, %d channels, 16-bit; every effect made in %.1f ms\n", sampleRate,
                channels, renderMs);
    std::fflush(stdout);
    return true;
}

void SoundPlayer::playEvents(GameEventQueue& events) {
    if (playing && !muted) {
        // While muted or without a device, events are dropped rather than kept; the queue is
        // emptied either way, so old events never play later.
        for (GameEvent event : events) {
            if (const std::optional<SoundEffect> effect = soundOfEvent(event)) play(*effect);
        }
    }
    events.clear();
}

void SoundPlayer::playFrame(bool mute, bool pause, GameEventQueue& events, const MusicCue& music) {
    // Only a change calls setMuted, so stopEffects does not run on every muted frame.
    if (mute != muted) setMuted(mute);
    setPaused(pause);
    playEvents(events);
    playMusic(music);
}

void SoundPlayer::play(SoundEffect effect) {
    // Effects raised while muted are dropped, not delayed.
    if (!playing || muted) return;
    // Read before the play, so that the sound starts at or after the traced position.
    const int64_t position = framesMixed();
    {
        std::lock_guard<Lock> guard(mixing);
        mix.play(effect);
    }
    if (trace) {
        std::printf("sound %s at frame %" PRId64 "\n", effectSheet(effect).name, position);
        std::fflush(stdout);
    }
}

void SoundPlayer::playMusic(const MusicCue& cue) {
    // musicSerial starts at 0, so a cue with serial 0 is ignored until the serial changes.
    if (cue.serial == musicSerial) return;
    musicSerial = cue.serial;
    // Read before the cue is handed over, so that the song starts at or after the traced position.
    const int64_t position = framesMixed();
    music.cue(cue);
    if (trace && playing && cue.playing) {
        std::printf("music %s at frame %" PRId64 "\n", songSheet(cue.song).name, position);
        std::fflush(stdout);
    }
}

void SoundPlayer::setMuted(bool mute) {
    muted = mute;
    music.muted.store(mute, std::memory_order_relaxed);
    // Effects that are playing are cut off when muting and do not come back on unmute; the music
    // keeps its place through music.muted.
    if (playing && muted) {
        std::lock_guard<Lock> guard(mixing);
        mix.stopEffects();
    }
}

void SoundPlayer::setVolume(int32_t newVolume) {
    // A value above the limit becomes the limit and a negative value becomes 0; the effects read
    // the result as a share from 0 to 1.
    volume = std::clamp(newVolume, 0, PlayerOptions::volumeLimit);
    std::lock_guard<Lock> guard(mixing);
    mix.effectsVolume = static_cast<float>(volume) / PlayerOptions::volumeLimit;
}

void SoundPlayer::setMusicVolume(int32_t newVolume) {
    music.volume.store(std::clamp(newVolume, 0, PlayerOptions::volumeLimit),
                       std::memory_order_relaxed);
}

void SoundPlayer::setPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    music.paused.store(pause, std::memory_order_relaxed);
    // `held` is stored last, with release, after the music's own pause flag.
    held.store(pause, std::memory_order_release);
}

void SoundPlayer::stop() {
    if (!playing) return;
    playing = false;
    // Both hooks are removed before the device closes, so the mixer's thread no longer calls into
    // this object.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    if (trace) {
        std::printf("sound stopped at frame %" PRId64 "\n", framesMixed());
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
