// MasterStage: the last step of the mix before the device, the same on the desktop and in the
// page. It takes out any constant offset with a one-pole high-pass far below hearing, then
// passes everything under its threshold untouched and bends what rises above it smoothly
// towards a ceiling under full scale, so that a pile-up of sounds is squeezed rather than
// clipped: no sample ever reaches full scale. The mix's gains keep the usual worst case under the
// threshold; the limiter is for the rest. It keeps two numbers and allocates nothing.
#pragma once

#include <cmath>
#include <cstdint>

class MasterStage {
public:
    static constexpr float highPassHz = 12.0f;
    static constexpr float threshold = 0.80f;  // about -1.9 dBFS: linear below
    static constexpr float ceiling = 0.97f;    // about -0.26 dBFS: never reached

    float pole;  // of the high-pass, from its corner and the rate
    float lastIn;
    float lastOut;

    MasterStage() : pole(0.0f), lastIn(0.0f), lastOut(0.0f) { setRate(48000); }

    void setRate(int32_t sampleRate) {
        constexpr double twoPi = 6.283185307179586;
        pole =
            static_cast<float>(std::exp(-twoPi * highPassHz / (sampleRate > 0 ? sampleRate : 1)));
        reset();
    }
    // Forgets what played, as after a mute: the next sound starts from rest.
    void reset() {
        lastIn = 0.0f;
        lastOut = 0.0f;
    }

    // A level bent above the threshold: continuous, with its slope, at the threshold, and
    // approaching the ceiling however loud the input.
    static float limit(float level) {
        const float magnitude = std::fabs(level);
        if (magnitude <= threshold) return level;
        constexpr float room = ceiling - threshold;
        const float bent = threshold + room * std::tanh((magnitude - threshold) / room);
        return level < 0.0f ? -bent : bent;
    }

    // In place over count levels (1 full scale).
    void process(float* levels, int32_t count) {
        float in = lastIn;
        float out = lastOut;
        for (int32_t i = 0; i < count; ++i) {
            const float next = levels[i];
            out = next - in + pole * out;
            in = next;
            levels[i] = limit(out);
        }
        lastIn = in;
        // A filter left ringing at a level too small to hear would keep the stream from ever
        // falling to true silence.
        lastOut = std::fabs(out) < quietest ? 0.0f : out;
    }

private:
    static constexpr float quietest = 1.0f / 65536.0f;  // under half a 16-bit step
};
