// NoiseGenerator: the noise voices' own random levels, a 32-bit xorshift. Apart from the game's
// generator so that sound never moves the game's sequence, and seeded per voice so that the same
// sheet always gives the same samples.
#pragma once

#include <cstdint>

class NoiseGenerator {
public:
    uint32_t state;

    explicit NoiseGenerator(uint32_t seed) : state(seed != 0 ? seed : 1u) {}

    // A level in [-1, 1).
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};
