/*
 * Renders every sound effect once at the device's rate into float tables, then plays them on a
 * fixed set of voices summed over the music before the master stage. start() must run before
 * anything else, since play() refuses effects while sampleRate is still zero and mix() reads the
 * tables that start() filled. Each voice is stamped with the running count of plays, and play()
 * uses those stamps to choose which voice to take over.
 */
#include "audio/sound_mix.h"

#include <algorithm>

#include "audio/effect_sheet.h"
#include "audio/render_effect.h"

namespace {

// Maps 16-bit samples onto levels so that 32767 becomes 1.0, full scale.
constexpr float sampleToLevel = 1.0f / 32767.0f;

}  // namespace

SoundMix::SoundMix()
    : sampleRate(0), voices{}, plays(0), effectsVolume(1.0f), musicVolume(1.0f), master() {
    // Every voice begins silent, so mix() skips it and play() counts it as free.
    for (Playing& voice : voices) voice = Playing{silent, 0, 0};
}

void SoundMix::start(int32_t rate) {
    // Clamped to at least 1, so even a zero or negative rate renders the effects and opens play().
    sampleRate = std::max(1, rate);
    for (int e = 0; e < soundEffectCount; ++e) {
        const std::vector<int16_t> samples =
            renderEffect(effectSheet(static_cast<SoundEffect>(e)), sampleRate);
        effects[e].resize(samples.size());
        std::transform(samples.begin(), samples.end(), effects[e].begin(),
                       [](int16_t sample) { return static_cast<float>(sample) * sampleToLevel; });
    }
    master.setRate(sampleRate);
    // Runs after the tables are rebuilt, so no voice keeps a position from tables of another
    // length.
    stopEffects();
}

void SoundMix::play(SoundEffect effect) {
    const int index = static_cast<int>(effect);
    if (sampleRate <= 0 || index < 0 || index >= soundEffectCount) return;
    int copies = 0;
    int oldestCopy = -1;
    int free = -1;
    int oldest = 0;
    for (int v = 0; v < voiceCount; ++v) {
        if (voices[v].effect == silent) {
            if (free < 0) free = v;
            continue;
        }
        // `oldest` starts at voice 0 even when that voice is silent; the second test moves it to
        // the first busy voice found.
        if (voices[v].startedAt < voices[oldest].startedAt || voices[oldest].effect == silent) {
            oldest = v;
        }
        if (voices[v].effect != index) continue;
        ++copies;
        if (oldestCopy < 0 || voices[v].startedAt < voices[oldestCopy].startedAt) oldestCopy = v;
    }
    // Example: with AlienHit on two voices, a third AlienHit replaces the earlier of the two even
    // if a voice is free. Otherwise a free voice is used, and failing that the voice playing
    // longest.
    const int chosen = copies >= maxCopiesOfOneEffect ? oldestCopy : free >= 0 ? free : oldest;
    // The stamps rise with each play, so a smaller startedAt means an older voice.
    voices[chosen] = Playing{index, 0, ++plays};
}

void SoundMix::stopEffects() {
    for (Playing& voice : voices) voice.effect = silent;
    master.reset();
}

int SoundMix::copiesPlaying(SoundEffect effect) const {
    return static_cast<int>(
        std::count_if(std::begin(voices), std::end(voices),
                      [&](const Playing& v) { return v.effect == static_cast<int>(effect); }));
}

int SoundMix::voicesPlaying() const {
    return static_cast<int>(std::count_if(std::begin(voices), std::end(voices),
                                          [](const Playing& v) { return v.effect != silent; }));
}

void SoundMix::mix(const float* music, float* out, int32_t count) {
    if (count <= 0) return;
    if (music != nullptr && musicVolume > 0.0f) {
        for (int32_t i = 0; i < count; ++i) out[i] = music[i] * musicVolume;
    } else {
        // Effects are added on top with +=, so without music the buffer has to start from zero.
        std::fill_n(out, count, 0.0f);
    }
    const float effectsLevel = effectsGain * effectsVolume;
    for (Playing& voice : voices) {
        if (voice.effect == silent) continue;
        const std::vector<float>& samples = effects[voice.effect];
        const int32_t left = static_cast<int32_t>(samples.size()) - voice.position;
        // A voice near its end adds only what is left, and the rest of the buffer is left
        // untouched by it.
        const int32_t run = std::min(count, left);
        const float* from = samples.data() + voice.position;
        for (int32_t i = 0; i < run; ++i) out[i] += from[i] * effectsLevel;
        voice.position += run;
        // The voice goes silent within the buffer where its effect runs out.
        if (voice.position >= static_cast<int32_t>(samples.size())) voice.effect = silent;
    }
    master.process(out, count);
}
