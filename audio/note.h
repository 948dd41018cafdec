// Note: one entry of a song's phrase, a pitch held for a number of steps (a step is a sixteenth
// note), or a rest.
#pragma once

#include <cstdint>

struct Note {
    static constexpr int8_t rest = -1;

    int8_t pitch;   // semitones, 60 the middle C and 69 the A at 440 Hz; `rest` for silence
    uint8_t steps;  // at least 1
};
