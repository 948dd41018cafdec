// MusicDirector: chooses the music from what the game shows, frame by frame. The title theme on
// the title screen; at the start of a game silence while the start sound plays, then the play
// tune, a little quicker each wave (playTempoPercent); a fanfare when a wave is cleared and a
// flourish when a ship is won, each followed by the play tune from its start; on "Game Over"
// silence while its sound plays, then the jingle, then silence. It counts the game's ticks, not
// the clock, so that a paused game holds a wait where it is.
#pragma once

#include <cstdint>

#include "session/contract/music_cue.h"
#include "session/run/screen_phase.h"

// The play tune's tempo in wave `wave` (from 1), in percent of its written tempo: 5% quicker a
// wave, up to 40% quicker.
int32_t playTempoPercent(int32_t wave);

class MusicDirector {
public:
    static constexpr int32_t firstWave = 1;
    static constexpr int32_t tempoStepPercent = 5;
    static constexpr int32_t maxTempoPercent = 140;
    static constexpr int32_t writtenTempo = 100;

    // The ticks a song waits for the sound it follows: the game's start, and "Game Over".
    const int32_t startSoundTicks;
    const int32_t gameOverSoundTicks;

    MusicCue cue;  // what plays now
    bool begun;    // stepped at least once
    ScreenPhase shown;
    int32_t wave;
    int32_t lives;
    MusicCue waiting;   // cued once waitTicks have run out
    int32_t waitTicks;  // 0 when nothing waits

    MusicDirector();

    // One frame: the screen the last tick drew, the game's wave (from 1) and the ships it has
    // left, and whether the game ticked in this frame.
    void step(ScreenPhase screen, int32_t currentWave, int32_t livesLeft, bool ticked);

    // Silence, until the next step starts its screen's song from the beginning: the
    // demonstration game plays no music, as it plays no effects.
    void hush();

private:
    void start(MusicCue next);
    void after(int32_t ticks, MusicCue next);
};
