#include "audio/render_effect.h"

#include <algorithm>
#include <cmath>

#include "audio/effect_sheet.h"
#include "audio/noise_generator.h"
#include "audio/wave_tables.h"

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr float fullScale = 32767.0f;
// Each noise voice starts its own sequence from this seed, stepped by the voice's place.
constexpr uint32_t noiseSeed = 0x2545F491u;
constexpr uint32_t noiseSeedStep = 0x9E3779B9u;

int32_t samplesOf(float ms, int32_t sampleRate) {
    return static_cast<int32_t>(std::ceil(static_cast<double>(ms) * sampleRate / 1000.0));
}

// A voice's stretches in samples; rounding each one alike keeps the count and the render in step.
struct Stretches {
    int32_t delay;
    int32_t attack;
    int32_t decay;
    int32_t hold;
    int32_t release;

    Stretches(const Voice& voice, int32_t sampleRate)
        : delay(samplesOf(voice.delayMs, sampleRate)),
          attack(samplesOf(voice.attackMs, sampleRate)),
          decay(samplesOf(voice.decayMs, sampleRate)),
          hold(samplesOf(voice.holdMs, sampleRate)),
          release(samplesOf(voice.releaseMs, sampleRate)) {}

    int32_t sounding() const { return attack + decay + hold + release; }
    int32_t end() const { return delay + sounding(); }
};

// Level of the envelope at sample k of the sounding stretch, from 0 to 1. The release reaches
// exactly 0 on its last sample.
float envelopeAt(const Stretches& s, float sustain, int32_t k) {
    if (k < s.attack) return static_cast<float>(k) / static_cast<float>(s.attack);
    k -= s.attack;
    if (k < s.decay) {
        return 1.0f - (1.0f - sustain) * static_cast<float>(k) / static_cast<float>(s.decay);
    }
    k -= s.decay;
    if (k < s.hold) return sustain;
    k -= s.hold;
    if (s.release <= 1) return 0.0f;
    return sustain * static_cast<float>(s.release - 1 - k) / static_cast<float>(s.release - 1);
}

// Adds one voice into the mix, which is long enough for it.
template <Waveform shape>
void addVoice(const Voice& voice, uint32_t seed, int32_t sampleRate, float* mix) {
    const Stretches stretches(voice, sampleRate);
    const int32_t count = stretches.sounding();
    if (count <= 0) return;
    float* out = mix + stretches.delay;

    // The slide as a constant ratio per sample, the vibrato as a phasor turned by a constant
    // angle per sample: no power or sine per sample.
    const double rate = static_cast<double>(sampleRate);
    double frequency = voice.startHz;
    const double slideStep =
        std::pow(static_cast<double>(voice.endHz) / voice.startHz, 1.0 / count);
    const double vibratoAngle = twoPi * voice.vibratoHz / rate;
    const double turnCos = std::cos(vibratoAngle);
    const double turnSin = std::sin(vibratoAngle);
    const double vibratoDepth = std::exp2(voice.vibratoCents / 1200.0) - 1.0;
    double vibratoSin = 0.0;
    double vibratoCos = 1.0;

    const WaveTables& tables = waveTables();
    int32_t level = 0;
    NoiseGenerator noise(seed);
    float noiseLevel = noise.next();
    double phase = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const double increment = frequency * (1.0 + vibratoDepth * vibratoSin) / rate;
        float wave = noiseLevel;
        if constexpr (shape != Waveform::Noise) {
            level = tables.levelFor(increment, level);
            wave = tables.wave<shape>(level, phase, voice.dutyCycle);
        }
        out[k] += wave * voice.level * envelopeAt(stretches, voice.sustain, k);

        phase += increment;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if constexpr (shape == Waveform::Noise) noiseLevel = noise.next();
        }
        frequency *= slideStep;
        const double turnedSin = vibratoSin * turnCos + vibratoCos * turnSin;
        vibratoCos = vibratoCos * turnCos - vibratoSin * turnSin;
        vibratoSin = turnedSin;
    }
}

void addVoice(const Voice& voice, uint32_t seed, int32_t sampleRate, float* mix) {
    switch (voice.waveform) {
        case Waveform::Square:
            return addVoice<Waveform::Square>(voice, seed, sampleRate, mix);
        case Waveform::Triangle:
            return addVoice<Waveform::Triangle>(voice, seed, sampleRate, mix);
        case Waveform::Sawtooth:
            return addVoice<Waveform::Sawtooth>(voice, seed, sampleRate, mix);
        case Waveform::Noise:
            return addVoice<Waveform::Noise>(voice, seed, sampleRate, mix);
    }
}

}  // namespace

int32_t effectSampleCount(const EffectSheet& sheet, int32_t sampleRate) {
    int32_t count = 0;
    for (int v = 0; v < sheet.voiceCount; ++v) {
        count = std::max(count, Stretches(sheet.voices[v], sampleRate).end());
    }
    return count;
}

std::vector<int16_t> renderEffect(const EffectSheet& sheet, int32_t sampleRate) {
    const int32_t count = effectSampleCount(sheet, sampleRate);
    std::vector<float> mix(static_cast<size_t>(count), 0.0f);
    for (int v = 0; v < sheet.voiceCount; ++v) {
        addVoice(sheet.voices[v], noiseSeed + noiseSeedStep * static_cast<uint32_t>(v), sampleRate,
                 mix.data());
    }
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Sheets keep their sum under full scale; the clamp only guards the conversion.
        const float level = std::min(1.0f, std::max(-1.0f, mix[i]));
        samples[i] = static_cast<int16_t>(std::lrint(level * fullScale));
    }
    return samples;
}
