// Phrase: a run of notes that a track plays, often more than once (a bar, a riff, a chord's
// arpeggio), so that a song repeats itself without writing its notes again.
#pragma once

#include <cstdint>

#include "audio/note.h"

struct Phrase {
    const Note* notes;
    int32_t count;

    int32_t steps() const {
        int32_t total = 0;
        for (int32_t i = 0; i < count; ++i) total += notes[i].steps;
        return total;
    }
};

// The phrase of a whole array of notes.
template <int32_t count>
constexpr Phrase phraseOf(const Note (&notes)[count]) {
    return Phrase{notes, count};
}
