// SoundMix: what the player hears, mixed the same way on the desktop and in the page. The
// effects are rendered once at the device's rate; a few play at once (at most two copies of one,
// the oldest copy making way for a new one, and with every voice busy the one playing longest),
// summed over the music, each side at its measured gain and the player's volume, and passed
// through the master stage. No SDL and no threads: the front end calls it from the one thread
// that makes the sound, or guards it. It allocates only in start().
#pragma once

#include <cstdint>
#include <vector>

#include "audio/master_stage.h"
#include "audio/sound_effect.h"

class SoundMix {
public:
    static constexpr int voiceCount = 8;
    static constexpr int maxCopiesOfOneEffect = 2;
    static constexpr int silent = -1;
    // The effects' level, set by measured loudness (README, "Levels"); each song has its own
    // (SongSheet::gain), so that the play tune sits under the effects.
    static constexpr float effectsGain = 0.55f;

    // One voice: the effect it plays (or `silent`), where it is, and when it started.
    struct Playing {
        int effect;
        int32_t position;
        uint32_t startedAt;
    };

    int32_t sampleRate;
    std::vector<float> effects[soundEffectCount];  // each effect's levels, 1 full scale
    Playing voices[voiceCount];
    uint32_t plays;       // effects started so far
    float effectsVolume;  // the player's, 0 to 1
    float musicVolume;    // the player's, 0 to 1
    MasterStage master;

    SoundMix();

    // Renders every effect at the rate (positive) and forgets what played.
    void start(int32_t rate);
    void play(SoundEffect effect);
    // Silences every effect at once, and the master's memory with them.
    void stopEffects();
    int copiesPlaying(SoundEffect effect) const;
    int voicesPlaying() const;

    // Writes count mixed levels (1 full scale, never reached) into out: `music` (count levels,
    // or null for none) under the effects, through the master stage. The effects move on.
    void mix(const float* music, float* out, int32_t count);
};
