/*
 * Turns each frame's screen, wave and lives into a MusicCue. step compares them with the previous
 * frame's values and picks a cue; start installs a cue under a new serial; after keeps silence
 * while ticked frames count down, then plays the waiting cue.
 */
#include "session/run/music_director.h"

#include <algorithm>
#include <cmath>

#include "audio/effect_sheet.h"
#include "session/run/game_run.h"

namespace {

int32_t ticksOf(float ms) {
    // Rounds up so that a sound ending partway through a frame is waited out whole: a 1010 ms
    // sound at 60 frames a second is 60.6, so 61 ticks.
    return static_cast<int32_t>(std::ceil(ms * GameRun::framesPerSecond / 1000.0f));
}

MusicCue songCue(Song song, int32_t tempo) {
    return MusicCue{0, true, song, static_cast<uint8_t>(tempo), false, song, 0};
}

// A jingle at its own tempo, then the play tune at the wave's.
MusicCue jingleThenPlay(Song jingle, int32_t wave) {
    return MusicCue{0,
                    true,
                    jingle,
                    MusicDirector::writtenTempo,
                    true,
                    Song::PlayTune,
                    static_cast<uint8_t>(playTempoPercent(wave))};
}

}  // namespace

int32_t playTempoPercent(int32_t wave) {
    const int32_t quickening =
        MusicDirector::tempoStepPercent * (std::max(wave, MusicDirector::firstWave) - 1);
    // Wave 3 gives 100 + 5 × 2 = 110. Wave 9 reaches 140, and later waves stay at 140. Waves below
    // 1 count as wave 1.
    return std::min(MusicDirector::writtenTempo + quickening, MusicDirector::maxTempoPercent);
}

MusicDirector::MusicDirector()
    : startSoundTicks(ticksOf(effectSheet(SoundEffect::GameStart).lengthMs())),
      gameOverSoundTicks(ticksOf(effectSheet(SoundEffect::GameOver).lengthMs())),
      cue{},
      begun(false),
      shown(ScreenPhase::Title),
      wave(firstWave),
      lives(0),
      waiting{},
      waitTicks(0) {}

void MusicDirector::start(MusicCue next) {
    // Every cue gets a new serial, even one that repeats the current song, so two cues of the same
    // song still differ.
    next.serial = static_cast<uint16_t>(cue.serial + 1);
    cue = next;
    waitTicks = 0;
}

void MusicDirector::after(int32_t ticks, MusicCue next) {
    start(MusicCue{});  // silence meanwhile
    waiting = next;
    waitTicks = ticks;
}

void MusicDirector::hush() {
    if (!begun) return;
    start(MusicCue{});
    begun = false;
}

void MusicDirector::step(ScreenPhase screen, int32_t currentWave, int32_t livesLeft, bool ticked) {
    // The first step after construction or hush, or a change of screen, restarts that screen's
    // music. The start inside this branch also replaces any earlier wait.
    if (!begun || screen != shown) {
        begun = true;
        shown = screen;
        switch (screen) {
            case ScreenPhase::Title:
                start(songCue(Song::TitleTheme, writtenTempo));
                break;
            case ScreenPhase::Play:
                after(startSoundTicks, songCue(Song::PlayTune, playTempoPercent(currentWave)));
                break;
            case ScreenPhase::GameOver:
                after(gameOverSoundTicks, songCue(Song::GameOver, writtenTempo));
                break;
        }
    } else if (screen == ScreenPhase::Play && currentWave > wave) {
        start(jingleThenPlay(Song::WaveCleared, currentWave));
    } else if (screen == ScreenPhase::Play && livesLeft > lives) {
        start(jingleThenPlay(Song::ExtraLife, currentWave));
    } else if (waitTicks > 0 && ticked && --waitTicks == 0) {
        start(waiting);
    }
    wave = currentWave;
    lives = livesLeft;
}
