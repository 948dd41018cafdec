// WaveTables: the periodic waveforms without aliasing, as band-limited wavetables. Each shape is
// kept at a ladder of levels, a level holding the harmonics up to its own highest (summed once
// from their Fourier series); a note reads the richest level whose highest harmonic stays under
// half the rate at its pitch, so that no partial folds back between the harmonics, however high
// the note or steep the slide. Point-sampled edges (a plain square or saw) fold partials back to
// some 10 to 25 dB under the fundamental; these stay over 50 dB under it (tests/
// band_limited_wave_test.cpp). The pulse is two saws a duty cycle apart, so any duty cycle is
// exact, and keeps no constant offset: a narrow pulse swings from -2d to 2 - 2d rather than
// sitting below zero, so that an envelope over it thumps no DC. Noise has no table.
#pragma once

#include <cstdint>

#include "audio/waveform.h"

class WaveTables {
public:
    static constexpr int32_t size = 2048;  // samples a period: room for 1023 harmonics
    static constexpr int32_t levels = 18;
    // Partials are kept this far under half the rate, so that a vibrato's rise stays under it.
    static constexpr double nyquistShare = 0.47;

    int32_t highestHarmonic[levels];
    double largestIncrement[levels];  // periods a sample that the level allows
    // One period of each level, its first sample again at the end, to interpolate without a wrap.
    float saw[levels][size + 1];
    float triangle[levels][size + 1];

    WaveTables();

    // The level for a note advancing `increment` periods a sample, looked for from `from` (the
    // level of the sample before), so that a slide finds it in a step or two.
    int32_t levelFor(double increment, int32_t from) const {
        while (from > 0 && increment > largestIncrement[from]) --from;
        while (from + 1 < levels && increment <= largestIncrement[from + 1]) ++from;
        return from;
    }

    // The wave at a phase in [0, 1) read from a level; roughly in [-1, 1] (a narrow pulse up to
    // 2 - 2d).
    template <Waveform shape>
    float wave(int32_t level, double phase, float dutyCycle) const {
        if constexpr (shape == Waveform::Square) {
            double behind = phase - dutyCycle;
            if (behind < 0.0) behind += 1.0;
            return read(saw[level], behind) - read(saw[level], phase);
        } else if constexpr (shape == Waveform::Sawtooth) {
            return read(saw[level], phase);
        } else if constexpr (shape == Waveform::Triangle) {
            return read(triangle[level], phase);
        } else {
            return 0.0f;
        }
    }

private:
    static float read(const float* table, double phase) {
        const double at = phase * size;
        const int32_t index = static_cast<int32_t>(at);
        const float between = static_cast<float>(at - index);
        return table[index] + (table[index + 1] - table[index]) * between;
    }
};

// The tables, made on the first call (a few milliseconds) and kept for the whole run.
const WaveTables& waveTables();
