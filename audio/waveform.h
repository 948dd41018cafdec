// Waveform: the shape a voice repeats once a period.
#pragma once

#include <cstdint>

enum class Waveform : uint8_t {
    Square,    // high for the duty cycle's share of the period, low for the rest
    Triangle,  // soft and hollow: the quiet whistles
    Sawtooth,  // bright and buzzing
    Noise,     // a new random level every period: hiss high up, rumble low down
};
