#include "web/browser_sound.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "audio/song_sheet.h"
#include "audio/sound_effect.h"
#include "game/game_event.h"
#include "session/contract/player_options.h"
#include "session/contract/sound_of_event.h"

// The page's side (page.js): Module.zorvaneAudio, present once the player's first key or click
// started Web Audio.
EM_JS(int, pageAudioRate, (), {
    return Module.zorvaneAudio && Module.zorvaneAudio.running() ? Module.zorvaneAudio.rate : 0;
});
// The page's count of effects played, which its test reads; the effects themselves are mixed
// here.
EM_JS(void, pageAudioCountEffect, (), {
    if (window.zorvane) window.zorvane.effectsPlayed += 1;
});
EM_JS(void, pageAudioMute, (bool mute), { Module.zorvaneAudio.mute(mute); });
EM_JS(void, pageAudioPause, (bool pause), { Module.zorvaneAudio.pause(pause); });

BrowserSound::BrowserSound()
    : ready(false),
      sampleRate(0),
      muted(false),
      paused(false),
      effectsVolume(1.0f),
      musicVolume(1.0f),
      cue{},
      following(false),
      musicLevels{},
      musicBuffer{} {}

bool BrowserSound::start() {
    sampleRate = pageAudioRate();
    if (sampleRate <= 0) return false;
    mix.start(sampleRate);
    mix.effectsVolume = effectsVolume;
    mix.musicVolume = musicVolume;
    ready = true;
    pageAudioMute(muted);
    pageAudioPause(paused);
    return true;
}

void BrowserSound::playFrame(bool mute, bool pause, GameEventQueue& events,
                             const MusicCue& musicCue) {
    // The cue playing when the page's audio starts plays from its beginning.
    const bool started = !ready && start();
    if (ready && mute != muted) {
        pageAudioMute(mute);
        // As on the desktop: muting stops what plays, and nothing starts while muted.
        if (mute) mix.stopEffects();
    }
    if (ready && pause != paused) pageAudioPause(pause);
    muted = mute;
    paused = pause;
    if (ready) {
        // Every event's effect, as on the desktop (the mix keeps at most two copies of one); none
        // while muted.
        for (GameEvent event : events) {
            const std::optional<SoundEffect> effect = soundOfEvent(event);
            if (effect && !mute) {
                mix.play(*effect);
                pageAudioCountEffect();
            }
        }
        if (started || musicCue.serial != cue.serial) {
            if (musicCue.playing) {
                music.start(songSheet(musicCue.song), sampleRate, musicCue.tempo);
            } else {
                music.stop();
            }
            following = musicCue.playing && musicCue.followed;
        }
    }
    cue = musicCue;
    events.clear();
}

const float* BrowserSound::musicFill(int32_t count) {
    count = std::clamp(count, 0, maxMusicSamples);
    if (!ready || paused) {
        std::fill_n(musicBuffer, count, 0.0f);
        return musicBuffer;
    }
    for (int32_t done = 0; done < count;) {
        if (following && !music.playing()) {
            music.start(songSheet(cue.next), sampleRate, cue.nextTempo);
            following = false;
        }
        int32_t run = count - done;
        // A song with a follower is rendered to its last sample and no further.
        if (following) {
            run =
                static_cast<int32_t>(std::min<int64_t>(run, music.endSample() - music.position()));
        }
        music.render(musicLevels + done, run);
        done += run;
    }
    // Muted, the music goes on silently, as on the desktop: the master stage then hears the same
    // silence and comes out of it as the desktop's does.
    if (muted) std::fill_n(musicLevels, count, 0.0f);
    mix.mix(musicLevels, musicBuffer, count);
    return musicBuffer;
}

void BrowserSound::setVolumes(int32_t effects, int32_t music) {
    constexpr int32_t limit = PlayerOptions::volumeLimit;
    effectsVolume = static_cast<float>(std::clamp(effects, 0, limit)) / limit;
    musicVolume = static_cast<float>(std::clamp(music, 0, limit)) / limit;
    mix.effectsVolume = effectsVolume;
    mix.musicVolume = musicVolume;
}
