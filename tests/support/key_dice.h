// KeyDice: a small seeded generator of the tests' own for random keys and frame times, apart
// from the game's, so that drawing from it never shifts the game's random sequence.
#pragma once

#include <cstdint>

class KeyDice {
public:
    explicit KeyDice(uint32_t seed) : state(seed) {}
    // A value in [0, sides).
    uint32_t roll(uint32_t sides) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % sides;
    }

private:
    uint32_t state;
};
