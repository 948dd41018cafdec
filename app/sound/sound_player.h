// SoundPlayer: the program's sound. Opens the audio device through SDL_mixer, renders every
// effect once at the device's rate and plays the effects of the game's events each frame, a few
// channels at once with at most two copies of one effect. The music streams through SDL_mixer's
// music hook, under the channels, so that no effect can take its place; it has a volume of its
// own. Without a device it says so in one line and stays silent; every call is then a no-op. It
// owns the samples and the chunks over them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "app/config/settings.h"
#include "app/sound/music_stream.h"
#include "audio/sound_effect.h"
#include "session/music_cue.h"

class GameEventQueue;
struct Mix_Chunk;

class SoundPlayer {
public:
    static constexpr int channelCount = 8;
    static constexpr int maxCopiesOfOneEffect = 2;
    static constexpr int maxVolume = ::maxVolume;  // the settings' bound

    bool playing;  // a device is open
    bool muted;
    bool paused;     // what plays is held, to go on where it stopped
    int32_t volume;  // 0 to maxVolume
    int32_t sampleRate;
    int32_t channels;
    double renderMs;  // how long making every effect took at start-up
    // Each effect interleaved for the device's channels; the chunks play them without a copy.
    std::vector<int16_t> samples[soundEffectCount];
    Mix_Chunk* chunks[soundEffectCount];
    SoundEffect channelEffect[channelCount];  // what each channel last played
    uint32_t channelStartedAt[channelCount];  // order of the plays, to replace the oldest copy
    uint32_t plays;                           // effects played so far
    MusicStream music;                        // played on the mixing thread
    uint16_t musicSerial;                     // of the last cue handed to the music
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
    // The mixer's music hook: the music, written before the effects are mixed over it. Runs on
    // the mixing thread.
    static void mixMusic(void* player, uint8_t* stream, int bytes);
    // The mixer's hook while tracing; runs on the mixing thread.
    static void countMixed(void* player, uint8_t* stream, int bytes);
    // What the mixer has handed to the device since it opened, in sample frames.
    int64_t framesMixed() const;
    // Silences the effects and the music alike.
    void setMuted(bool mute);
    // The effects' volume; the music's is apart, 0 to maxVolume as well.
    void setVolume(int32_t newVolume);
    void setMusicVolume(int32_t newVolume);
    // Holds every sound and the music where they are while the game is paused and lets them go
    // on after; called every frame, it acts only on a change.
    void setPaused(bool pause);
    // Called once before SDL_Quit: closes the device and frees the chunks.
    void stop();
};
