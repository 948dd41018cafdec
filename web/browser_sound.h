// BrowserSound: the program's sound in the page, through Web Audio (page.js). Browsers let a page
// make sound only after the player's first key or click; until then, and without Web Audio, the
// game plays silently and every call is a no-op. Once the page's audio starts, every effect is
// rendered at its rate and handed over once; each frame then plays the effects of the game's
// events and follows the session's muting, pause and music. The music is rendered on demand by
// the page's audio callback (musicFill), a buffer at a time, from the session's cue.
#pragma once

#include <cstdint>

#include "audio/sequencer.h"
#include "game/game_event_queue.h"
#include "session/music_cue.h"

class BrowserSound {
public:
    // The largest buffer the page asks the music for at once, in samples.
    static constexpr int32_t maxMusicSamples = 4096;

    bool ready;  // the page's audio runs and has the effects
    int32_t sampleRate;
    bool muted;
    bool paused;
    MusicCue cue;     // the last cue seen
    Sequencer music;  // played by musicFill
    bool following;   // cue.next plays once the song ends
    float musicBuffer[maxMusicSamples];

    BrowserSound();

    // Once a frame after the tick: plays what the game raised (then empties the queue), follows
    // muting and pause, and starts the cued music.
    void playFrame(bool mute, bool pause, GameEventQueue& events, const MusicCue& musicCue);
    // The next count samples of music (mono, 1 full scale) in musicBuffer; silence while paused.
    const float* musicFill(int32_t count);

private:
    void start();
};
