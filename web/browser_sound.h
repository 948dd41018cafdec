// BrowserSound: the program's sound in the page, through Web Audio (page.js). Browsers let a page
// make sound only after the player's first key or click; until then, and without Web Audio, the
// game plays silently and every call is a no-op. Once the page's audio starts, the mix the
// desktop plays (audio/sound_mix.h: every effect rendered at the page's rate, the same voices,
// gains and master stage) is made here; each frame then starts the effects of the game's events
// and follows the session's muting, pause and music. The page's audio worklet is fed the whole
// mix, a buffer at a time (musicFill: the music from the session's cue under the effects).
#pragma once

#include <cstdint>

#include "audio/sequencer.h"
#include "audio/sound_mix.h"
#include "game/game_event_queue.h"
#include "session/contract/music_cue.h"

class BrowserSound {
public:
    // The largest buffer the page asks the music for at once, in samples.
    static constexpr int32_t maxMusicSamples = 4096;

    bool ready;  // the page's audio runs and has the effects
    int32_t sampleRate;
    bool muted;
    bool paused;
    // The player's volumes, 0 to 1, applied to the mix as the desktop applies them: the effects'
    // and the music's, each on its own side of the mix.
    float effectsVolume;
    float musicVolume;
    MusicCue cue;     // the last cue seen
    Sequencer music;  // played by musicFill
    bool following;   // cue.next plays once the song ends
    SoundMix mix;     // the effects playing, over the music, through the master stage
    float musicLevels[maxMusicSamples];
    float musicBuffer[maxMusicSamples];  // the whole mix handed to the page

    BrowserSound();

    // Once a frame after the tick: plays what the game raised (then empties the queue), follows
    // muting and pause, and starts the cued music.
    void playFrame(bool mute, bool pause, GameEventQueue& events, const MusicCue& musicCue);
    // The next count samples of the whole mix (mono, 1 full scale, never reached) in
    // musicBuffer; silence while paused.
    const float* musicFill(int32_t count);
    // The player's volumes, 0 to PlayerOptions::volumeLimit, from now on.
    void setVolumes(int32_t effects, int32_t music);

private:
    // Starts the mix once the page's audio runs; false until then.
    bool start();
};
