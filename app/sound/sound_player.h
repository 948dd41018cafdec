// SoundPlayer: the program's sound. Opens the audio device through SDL_mixer and plays the
// game's events each frame through the shared mix (audio/sound_mix.h): every effect rendered once
// at the device's rate, a few at once with at most two copies of one, over the music, through the
// master stage that keeps every sample under full scale. The whole mix is made on the mixer's
// thread in SDL_mixer's music hook, so that the desktop and the page mix alike; the frame loop
// reaches it under a lock held for a few instructions. The music has a volume of its own. Without
// a device it says so in one line and stays silent; every call is then a no-op.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/sound/music_stream.h"
#include "audio/sound_effect.h"
#include "audio/sound_mix.h"
#include "platform/lock.h"
#include "session/contract/music_cue.h"
#include "session/contract/player_options.h"

class GameEventQueue;

class SoundPlayer {
public:
    static constexpr int channelCount = SoundMix::voiceCount;
    static constexpr int maxCopiesOfOneEffect = SoundMix::maxCopiesOfOneEffect;

    bool playing;  // a device is open
    bool muted;
    bool paused;     // what plays is held, to go on where it stopped
    int32_t volume;  // 0 to PlayerOptions::volumeLimit
    int32_t sampleRate;
    int32_t channels;
    double renderMs;  // how long making every effect took at start-up
    Lock mixing;      // held by the mixer's thread while it mixes, and by calls that touch `mix`
    SoundMix mix;     // the effects playing and the master stage, under `mixing`
    std::atomic<bool> held;  // paused: the mixer's thread writes silence and moves nothing on
    MusicStream music;       // played on the mixing thread
    float musicLevels[MusicStream::blockFrames];  // the mixer's thread's own
    float mixLevels[MusicStream::blockFrames];
    uint16_t musicSerial;  // of the last cue handed to the music
    // With ZORVANE_SOUND_TRACE set, each effect played and each song started is printed on
    // standard output with the stream position (in sample frames since the device opened) at
    // which it was queued.
    bool trace;
    // Counted by the mixing thread while tracing. It may mix its first buffers before start() has
    // read the device's format back, so it counts bytes and touches nothing else.
    std::atomic<int64_t> bytesMixed;

    SoundPlayer();
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Called once after SDL_Init: opens the device and renders the effects. Without a device (or
    // with SDL's dummy driver) prints one line on standard error and returns false; the game
    // then plays silently.
    bool start(int32_t startVolume, bool startMuted);
    // Called once a frame after the tick: plays what the game raised, then empties the queue.
    void playEvents(GameEventQueue& events);
    void play(SoundEffect effect);
    // Called once a frame after the tick: follows the session's muting and pause, plays what the
    // game raised, and hands the session's music to the mixing thread.
    void playFrame(bool mute, bool pause, GameEventQueue& events, const MusicCue& music);
    void playMusic(const MusicCue& cue);
    // The mixer's music hook: the whole mix, music and effects. Runs on the mixing thread.
    static void mixAll(void* player, uint8_t* stream, int bytes);
    // The mixer's hook while tracing; runs on the mixing thread.
    static void countMixed(void* player, uint8_t* stream, int bytes);
    // What the mixer has handed to the device since it opened, in sample frames.
    int64_t framesMixed() const;
    // Silences the effects and the music alike.
    void setMuted(bool mute);
    // The effects' volume; the music's is apart, 0 to PlayerOptions::volumeLimit as well.
    void setVolume(int32_t newVolume);
    void setMusicVolume(int32_t newVolume);
    // Holds every sound and the music where they are while the game is paused and lets them go
    // on after; called every frame, it acts only on a change.
    void setPaused(bool pause);
    // Called once before SDL_Quit: closes the device.
    void stop();
};
